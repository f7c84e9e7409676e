#include "FSLargeFileEnumerator.h"
#include "FinderRules.h"
#include "AppLog.h"

namespace {

DWORD SizeOf(const LARGEFILEITEM& item) { return item.dwSize; }

}  // namespace

CFSLargeFileEnumerator::CFSLargeFileEnumerator() : m_bAbort(FALSE), m_pNotify(NULL)
{
    memset(&m_options, 0, sizeof(m_options));
}

CFSLargeFileEnumerator::~CFSLargeFileEnumerator() {}

void CFSLargeFileEnumerator::Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwEvent, DWORD dwValue)
{
    if (m_pNotify)
        m_pNotify->Notify(pszText1, pszText2, 0, 0, dwEvent, dwValue, 0);
}

BOOL CFSLargeFileEnumerator::EnumLargeFiles(LPCWSTR pszPath)
{
    AppLogTrace(L"CFSLargeFileEnumerator::EnumLargeFiles(strPath = '%s', dwCount = %d)...", pszPath, 0);
    AppLogNotice(L"  bSkipRAM = %s", FinderRules::BoolText(m_options.bSkipRAM));
    AppLogNotice(L"  bSkipStorageCards = %s", FinderRules::BoolText(m_options.bSkipStorage));
    AppLogNotice(L"  bSkipROMFiles = %s", FinderRules::BoolText(m_options.bSkipROM));
    AppLogNotice(L"  bSkipSystemFiles = %s", FinderRules::BoolText(m_options.bSkipSystem));
    AppLogNotice(L"  bSkipHiddenFiles = %s", FinderRules::BoolText(m_options.bSkipHidden));
    AppLogNotice(L"  bSkipReadOnlyFiles = %s", FinderRules::BoolText(m_options.bSkipReadOnly));
    AppLogNotice(L"  nMaxFileCount = %d", m_options.nMaxFileCount);
    m_bAbort = FALSE;
    m_arrItems.clear();
    Notify(NULL, NULL, FSN_LARGEFILE_START, 0);
    CFSUtil::EnumFS(pszPath, L"*.*", this, TRUE);
    FinderRules::ExchangeSort(m_arrItems, SizeOf);
    AppLogNotice(L"  Largest %d files are:", (int)m_arrItems.size());
    for (const LARGEFILEITEM& item : m_arrItems) {
        Notify(item.strPath, NULL, FSN_LARGEFILE_RESULT, item.dwSize);
        AppLogNotice(L"    Size = %u bytes, file = '%s'", item.dwSize, (LPCWSTR)item.strPath);
    }
    Notify(NULL, NULL, FSN_LARGEFILE_END, 0);
    AppLogTrace(L"CFSLargeFileEnumerator::EnumLargeFiles()");
    return TRUE;
}

BOOL CFSLargeFileEnumerator::EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder)
{
    if (m_bAbort)
        return FALSE;
    if (pFindData->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return TRUE;
    CString strPath = FinderRules::JoinPath(pszFolder, pFindData->cFileName);
    BOOL bCounted =
        !FinderRules::SkippedByAttributes(pFindData->dwFileAttributes, m_options.bSkipROM, m_options.bSkipReadOnly,
                                          m_options.bSkipHidden, m_options.bSkipSystem) &&
        !FinderRules::SkippedByLocation(strPath, m_options.bSkipStorage, m_options.bSkipRAM) &&
        !FinderRules::IsExcludedSystemFile(strPath);
    Notify(pFindData->cFileName, pszFolder, FSN_LARGEFILE_ENTRY, 0);
    if (!bCounted)
        return TRUE;
    LARGEFILEITEM item = {strPath, pFindData->nFileSizeLow};
    if ((int)m_arrItems.size() < m_options.nMaxFileCount) {
        m_arrItems.push_back(item);
        return TRUE;
    }
    int nReplace = FinderRules::ReplacementIndex(m_arrItems, item.dwSize, SizeOf);
    if (nReplace >= 0)
        m_arrItems[nReplace] = item;
    return TRUE;
}
