// The large-folder search measures the whole tree in one walk: each file is
// added to its own folder, then every folder's sums are added to its parent's
// in reverse walk order. Measuring each candidate with a walk of its own
// would read every file once per folder above it.
#include "FSLargeFolderEnumerator.h"
#include "FinderRules.h"
#include "AppLog.h"

namespace {

ULONGLONG SizeOf(const LARGEFOLDERITEM& item) { return item.qwSize; }

CString WithoutTrailingBackslash(LPCWSTR pszPath)
{
    CString str(pszPath);
    CFSUtil::RemoveTrailingBackslash(str);
    return str;
}

}  // namespace

CFSLargeFolderEnumerator::CFSLargeFolderEnumerator() : m_nFoldersMeasured(0), m_pNotify(NULL), m_bAbort(FALSE)
{
    memset(&m_options, 0, sizeof(m_options));
}

CFSLargeFolderEnumerator::~CFSLargeFolderEnumerator() {}

void CFSLargeFolderEnumerator::Notify(LPCWSTR pszText, DWORD dwPos, DWORD dwEvent, DWORD dwValue)
{
    if (m_pNotify)
        m_pNotify->Notify(pszText, NULL, dwPos, 0, dwEvent, dwValue, 0);
}

DWORD CFSLargeFolderEnumerator::ClusterSizeOf(LPCWSTR pszPath)
{
    std::wstring strRoot = (LPCWSTR)CFSUtil::GetRootFolder(pszPath);
    auto it = m_mapClusterSizes.find(strRoot);
    if (it == m_mapClusterSizes.end())
        it = m_mapClusterSizes.emplace(strRoot, CFSUtil::GetClusterSize(pszPath)).first;
    return it->second;
}

void CFSLargeFolderEnumerator::Walk(LPCWSTR pszFolder)
{
    m_arrNodes.clear();
    m_mapClusterSizes.clear();
    m_mapNodes.clear();
    Node root = {FILE_ATTRIBUTE_DIRECTORY, -1, {}};
    root.sums.strPath = WithoutTrailingBackslash(pszFolder);
    m_arrNodes.push_back(root);
    m_mapNodes[(LPCWSTR)root.sums.strPath] = 0;
    CFSUtil::EnumFS(root.sums.strPath, L"*.*", this, TRUE);
    for (size_t k = m_arrNodes.size(); k-- > 1;) {
        const LARGEFOLDERITEM& s = m_arrNodes[k].sums;
        LARGEFOLDERITEM& p = m_arrNodes[m_arrNodes[k].nParent].sums;
        p.dwFiles += s.dwFiles;
        p.dwSubFolders += s.dwSubFolders + 1;
        p.qwSize += s.qwSize;
        p.qwSizeOnDisk += s.qwSizeOnDisk;
    }
}

BOOL CFSLargeFolderEnumerator::EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder)
{
    if (m_bAbort)
        return FALSE;
    Notify(pFindData->cFileName, 0, FSN_LARGEFOLDER_ENTRY, 0);
    if (!wcscmp(pFindData->cFileName, L".") || !wcscmp(pFindData->cFileName, L".."))
        return TRUE;
    auto it = m_mapNodes.find((LPCWSTR)WithoutTrailingBackslash(pszFolder));
    if (it == m_mapNodes.end())
        return TRUE;
    int nParent = it->second;
    CString strPath = FinderRules::JoinPath(pszFolder, pFindData->cFileName);
    DWORD dwAttr = pFindData->dwFileAttributes;
    if (dwAttr & FILE_ATTRIBUTE_DIRECTORY) {
        Node node = {dwAttr, nParent, {}};
        node.sums.strPath = strPath;
        m_mapNodes[(LPCWSTR)strPath] = (int)m_arrNodes.size();
        m_arrNodes.push_back(node);
        return TRUE;
    }
    // Every file counts; only the sizes follow the skip options.
    LARGEFOLDERITEM& sums = m_arrNodes[nParent].sums;
    sums.dwFiles++;
    if (!FinderRules::SkippedByAttributes(dwAttr, m_options.bSkipROM, m_options.bSkipReadOnly, m_options.bSkipHidden,
                                          m_options.bSkipSystem) &&
        !FinderRules::IsExcludedSystemFile(strPath)) {
        // The find data's size and the volume's cluster size spare a look-up per file.
        sums.qwSize += pFindData->nFileSizeLow;
        sums.qwSizeOnDisk += CFSUtil::RoundToClusters(pFindData->nFileSizeLow, ClusterSizeOf(strPath));
    }
    return TRUE;
}

BOOL CFSLargeFolderEnumerator::IsCandidate(const Node& node)
{
    if (FinderRules::SkippedByAttributes(node.dwAttr, m_options.bSkipROM, m_options.bSkipReadOnly,
                                         m_options.bSkipHidden, m_options.bSkipSystem))
        return FALSE;
    if (FinderRules::SkippedByLocation(node.sums.strPath + L"\\", m_options.bSkipStorage, m_options.bSkipRAM))
        return FALSE;
    return !(m_options.bSkipMountPoints && (node.dwAttr & FINDER_ATTR_MOUNT) == FINDER_ATTR_MOUNT);
}

void CFSLargeFolderEnumerator::LogUsedSpace(const LARGEFOLDERITEM& item)
{
    AppLogNotice(L"  Folder '%s' holds %u %s and %u %s, %I64u bytes", (LPCWSTR)item.strPath, item.dwSubFolders,
                 item.dwSubFolders == 1 ? L"folder" : L"folders", item.dwFiles, item.dwFiles == 1 ? L"file" : L"files",
                 item.qwSize);
}

void CFSLargeFolderEnumerator::Keep(const LARGEFOLDERITEM& item)
{
    if ((int)m_arrItems.size() < m_options.nMaxFolderCount) {
        m_arrItems.push_back(item);
        return;
    }
    int nReplace = FinderRules::ReplacementIndex(m_arrItems, item.qwSize, SizeOf);
    if (nReplace >= 0)
        m_arrItems[nReplace] = item;
}

BOOL CFSLargeFolderEnumerator::EnumLargeFolders(LPCWSTR pszPath)
{
    AppLogTrace(L"CFSLargeFolderEnumerator::EnumLargeFolders(strPath = '%s')...", pszPath);
    m_nFoldersMeasured = 0;
    Notify(NULL, 0, FSN_LARGEFOLDER_START, 0);
    Walk(pszPath);
    // Candidates in walk order, so the replacement rule sees them as a walk would.
    for (size_t k = 1; k < m_arrNodes.size(); k++) {
        const Node& node = m_arrNodes[k];
        if (!IsCandidate(node))
            continue;
        m_nFoldersMeasured++;
        Notify(node.sums.strPath + L"\\", m_nFoldersMeasured, FSN_LARGEFOLDER_MEASURE, 0);
        LogUsedSpace(node.sums);
        Keep(node.sums);
    }
    FinderRules::ExchangeSort(m_arrItems, SizeOf);
    AppLogNotice(L"  %d folders scanned.", m_nFoldersMeasured);
    AppLogNotice(L"  Largest %d folders are:", (int)m_arrItems.size());
    for (size_t k = 0; k < m_arrItems.size(); k++) {
        const LARGEFOLDERITEM& item = m_arrItems[k];
        Notify(item.strPath, 0, FSN_LARGEFOLDER_RESULT, (DWORD)k);
        AppLogNotice(L"    Folder = '%s', Size = %I64d bytes, files = %d, sub-folders = %d.", (LPCWSTR)item.strPath,
                     item.qwSize, item.dwFiles, item.dwSubFolders);
    }
    m_arrNodes.clear();
    m_mapNodes.clear();
    Notify(NULL, 0, FSN_LARGEFOLDER_END, 0);
    AppLogTrace(L"CFSLargeFolderEnumerator::EnumLargeFolders()");
    return TRUE;
}

BOOL CFSLargeFolderEnumerator::GetFolderUsedSpace(LPCWSTR pszFolder, DWORD* pdwFiles, DWORD* pdwSubFolders,
                                                  ULONGLONG* pqwSize, ULONGLONG* pqwSizeOnDisk)
{
    AppLogTrace(L"CFSLargeFolderEnumerator::GetFolderUsedSpace(strFolder = '%s')...", pszFolder);
    m_nFoldersMeasured++;
    Notify(pszFolder, m_nFoldersMeasured, FSN_LARGEFOLDER_MEASURE, 0);
    Walk(pszFolder);
    LARGEFOLDERITEM item = m_arrNodes[0].sums;
    m_arrNodes.clear();
    m_mapNodes.clear();
    LogUsedSpace(item);
    *pdwFiles = item.dwFiles;
    *pdwSubFolders = item.dwSubFolders;
    *pqwSize = item.qwSize;
    *pqwSizeOnDisk = item.qwSizeOnDisk;
    AppLogTrace(L"CFSLargeFolderEnumerator::GetFolderUsedSpace()");
    return TRUE;
}
