#include "FinderRules.h"
#include "FinderEvents.h"
#include "FSUtil.h"

namespace FinderRules {

namespace {
const wchar_t kMsgQueueFile[] = L"\\Windows\\MsgQueueDataFileMicrosoft";
}

BOOL SkippedByAttributes(DWORD dwAttr, BOOL bSkipROM, BOOL bSkipReadOnly, BOOL bSkipHidden, BOOL bSkipSystem)
{
    return (bSkipROM && (dwAttr & FINDER_ATTR_ROMMODULE)) || (bSkipReadOnly && (dwAttr & FILE_ATTRIBUTE_READONLY)) ||
           (bSkipHidden && (dwAttr & FILE_ATTRIBUTE_HIDDEN)) || (bSkipSystem && (dwAttr & FILE_ATTRIBUTE_SYSTEM));
}

BOOL SkippedByLocation(LPCWSTR pszPath, BOOL bSkipStorage, BOOL bSkipRAM)
{
    return CFSUtil::IsOnStorageCard(pszPath) ? bSkipStorage : bSkipRAM;
}

BOOL IsExcludedSystemFile(LPCWSTR pszPath)
{
    return _wcsnicmp(pszPath, kMsgQueueFile, ARRAYSIZE(kMsgQueueFile) - 1) == 0;
}

CString JoinPath(LPCWSTR pszFolder, LPCWSTR pszName)
{
    CString str(pszFolder);
    if (str.IsEmpty() || str[str.GetLength() - 1] != L'\\')
        str += L'\\';
    return str + pszName;
}

}  // namespace FinderRules
