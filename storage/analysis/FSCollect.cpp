// The rule set: defaults, rule lists, macros and the file helpers of the
// cleanup. The ".fsc" file is FSCollectFile.cpp, the walk FSCollectRun.cpp.
#include "FSCollect.h"
#include "AppLog.h"
#include "DataLocation.h"
#include "FSCollectStrings.h"
#include "FinderRules.h"
#include "RegHelper.h"

namespace {

const size_t kMaxRules = 10000;  // a list takes rules while it holds no more

const LPCWSTR kFileMasks[] = {
    L"*",     L"*.~*",   L"*.2bp", L"*.bak", L"*.bin", L"*.cab", L"*.chk",  L"*.cfg", L"*.cpl", L"*.bmp", L"*.dat",
    L"*.dll", L"*.doc",  L"*.ebo", L"*.exe", L"*.gif", L"*.htm", L"*.html", L"*.ico", L"*.inf", L"*.ini", L"*.jpe",
    L"*.jpg", L"*.jpeg", L"*.lnk", L"*.log", L"*.mp3", L"*.pdf", L"*.png",  L"*.psw", L"*.pwd", L"*.pwi", L"*.pwt",
    L"*.pxl", L"*.pxt",  L"*.tmp", L"*.txt", L"*.wav", L"*.xlt", L"*.xml",  L"*.xls", L"*.zip",
};

struct MacroLocation {
    LPCWSTR pszName;
    DWORD dwKind;
};

const MacroLocation kLocations[] = {
    {L"AVANTGO_CACHE", eDataLoc_AvantGo},   {L"IE_CACHE", eDataLoc_IECache},
    {L"IE_HISTORY", eDataLoc_IEHistory},    {L"IE_COOKIES", eDataLoc_IECookies},
    {L"WINDOWS", eDataLoc_Windows},         {L"MY_DOCS", eDataLoc_MyDocuments},
    {L"PROG_FILES", eDataLoc_ProgramFiles}, {L"NETFRONT_CACHE", eDataLoc_NetFrontCache},
    {L"OPERA_CACHE", eDataLoc_OperaCache},  {L"APPDATA", eDataLoc_AppData},
};

LPCWSTR BoolText(DWORD b) { return FinderRules::BoolText(b); }

CString DefaultCardName(size_t n)
{
    if (n == 0)
        return CString(L"Storage Card");
    CString str;
    str.Format(L"Storage Card%d", (int)n + 1);
    return str;
}

BOOL HasComponent(const CString& strPath, LPCWSTR pszComponent)
{
    int nStart = 0;
    while (nStart <= strPath.GetLength()) {
        int nEnd = strPath.Find(L'\\', nStart);
        if (nEnd < 0)
            nEnd = strPath.GetLength();
        if (strPath.Mid(nStart, nEnd - nStart) == pszComponent)
            return TRUE;
        nStart = nEnd + 1;
    }
    return FALSE;
}

template <class RULE>
BOOL SetLastExtParams(std::vector<RULE>& rules, int nIndex, const FSCEXTPARAMS& params, LPCWSTR pszMethod)
{
    if (rules.empty() || nIndex >= (int)rules.size() || nIndex < -1) {
        AppLogWarn(L"CFSCollect::%s() Index out of range...", pszMethod);
        return FALSE;
    }
    rules[nIndex == -1 ? rules.size() - 1 : (size_t)nIndex].ExtParams = params;
    return TRUE;
}

FSCEXTPARAMS NoExtParams()
{
    FSCEXTPARAMS p;
    ZeroMemory(&p, sizeof(p));
    return p;
}

}  // namespace

// ---------------------------------------------------------------- the object

CFSCollect::CFSCollect() : AbortFlag(0), SizeOnly(0), TotalSize(0), MatchList(NULL), m_bStartOnCard(FALSE)
{
    ZeroMemory(&AccessedAfter, sizeof(AccessedAfter));
    ZeroMemory(&AccessedBefore, sizeof(AccessedBefore));
    Reset();
    RefreshStorageCards();
}

CFSCollect::~CFSCollect() {}

void CFSCollect::Reset()
{
    Name = LoadResString(IDS_FSC_UNNAMED_RULE_SET);
    FilterFlags = 0;
    FileAttrExclude = 0;
    FileAttrRequire = 0xFFFFFFFF;
    FolderAttrExclude = 0;
    FolderAttrRequire = 0xFFFFFFFF;
    MinSize = 0;
    MaxSize = 0xFFFFFFFF;
    StartFolder = L"\\";
    AgeDays = 0;
    GlobalMask = L"*.*";
    Recurse = 1;
    AbortFlag = 0;
    RuleSetEnabled = 1;
    ClearIncludeFolderRules();
    ClearExcludeFolderRules();
    ClearIncludeFileRules();
    ClearExcludeFileRules();
}

int CFSCollect::RefreshStorageCards()
{
    CardNames.clear();
    WIN32_FIND_DATAW fd;
    HANDLE h = ::FindFirstFileW(L"\\*", &fd);
    if (h == INVALID_HANDLE_VALUE)
        return 0;
    do {
        if ((fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY)) ==
            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY))
            CardNames.push_back(CString(fd.cFileName));
    } while (::FindNextFileW(h, &fd));
    ::FindClose(h);
    return (int)CardNames.size();
}

// ---------------------------------------------------------------- rules

int CFSCollect::AddIncludeFolderRule(CString strRuleName, CString strFolder, BOOL bIncludeFilesInSubfolders,
                                     BOOL bIncludeSubFolders, BOOL bIncludeRootFolder, BOOL bEnable,
                                     BOOL bEmptyFoldersOnly, DWORD dwParams)
{
    AppLogTrace(L"CFSCollect::AddIncludeFolderRule(strRuleName = '%s', strFolder = '%s', bIncludeFilesInSubfolders = "
                L"%s, bIncludeSubFolders = %s, bIncludeRootFolder = %s, bEnable = %s, dwParams = 0x%x)...",
                (LPCWSTR)strRuleName, (LPCWSTR)strFolder, BoolText(bIncludeFilesInSubfolders),
                BoolText(bIncludeSubFolders), BoolText(bIncludeRootFolder), BoolText(bEnable), dwParams);
    if (m_arrIncludeFolders.size() > kMaxRules) {
        AppLogWarn(L"CFSCollect::AddIncludeFolder() Maximum number of include folders reached, aborting...");
        return (int)m_arrIncludeFolders.size();
    }
    FSCFOLDERRULE r;
    r.strRuleName = strRuleName;
    r.strFolder = strFolder;
    r.strResolvedFolder = ResolveRuleFolder(strFolder);
    // A bare pattern names no one place, so only an absolute folder must
    // exist; of one with a wildcard, the fixed folder before the wildcard.
    BOOL bAbsolute = !r.strResolvedFolder.IsEmpty() && r.strResolvedFolder[0] == L'\\';
    CString strFixed = r.strResolvedFolder;
    int nWild = strFixed.FindOneOf(L"*?");
    if (bAbsolute && nWild >= 0) {
        strFixed = strFixed.Left(nWild);
        int nSlash = strFixed.ReverseFind(L'\\');
        strFixed = strFixed.Left(nSlash > 0 ? nSlash : 1);
    }
    BOOL bExists = !r.strResolvedFolder.IsEmpty() && (!bAbsolute || strFixed == L"\\" || CFSUtil::FileExists(strFixed));
    r.bEnable = bExists ? bEnable : FALSE;
    r.bIncludeFilesInSubfolders = bIncludeFilesInSubfolders;
    r.bIncludeSubFolders = bIncludeSubFolders;
    r.bIncludeRootFolder = bIncludeRootFolder;
    r.bEmptyFoldersOnly = bEmptyFoldersOnly;
    r.dwParams = dwParams;
    r.ExtParams = NoExtParams();
    m_arrIncludeFolders.push_back(r);
    AppLogTrace(L"CFSCollect::AddIncludeFolderRule()");
    return (int)m_arrIncludeFolders.size();
}

int CFSCollect::AddExcludeFolderRule(CString strRuleName, CString strFolder, BOOL bIncludeSubFolders, BOOL bEnable,
                                     DWORD dwParams)
{
    AppLogTrace(L"CFSCollect::AddExcludeFolderRule(strRuleName = '%s', strFolder = '%s', bIncludeSubFolders = %s, "
                L"bEnable = %s, dwParams = 0x%x)...",
                (LPCWSTR)strRuleName, (LPCWSTR)strFolder, BoolText(bIncludeSubFolders), BoolText(bEnable), dwParams);
    if (m_arrExcludeFolders.size() > kMaxRules) {
        AppLogWarn(L"CFSCollect::AddExcludeFolder() Maximum number of exclude folders reached, aborting...");
        return (int)m_arrExcludeFolders.size();
    }
    FSCFOLDERRULE r;
    r.bEnable = bEnable;
    r.strRuleName = strRuleName;
    r.strFolder = strFolder;
    r.strResolvedFolder = ResolveRuleFolder(strFolder);
    r.bIncludeFilesInSubfolders = 1;
    r.bIncludeSubFolders = bIncludeSubFolders;
    r.bIncludeRootFolder = 1;
    r.bEmptyFoldersOnly = 0;
    r.dwParams = dwParams;
    r.ExtParams = NoExtParams();
    m_arrExcludeFolders.push_back(r);
    AppLogTrace(L"CFSCollect::AddExcludeFolderRule()");
    return (int)m_arrExcludeFolders.size();
}

int CFSCollect::AddIncludeFileRule(CString strRuleName, CString strFileSpec, BOOL bEnable, DWORD dwParams)
{
    AppLogTrace(L"CFSCollect::AddIncludeFileRule(strRuleName = '%s', strFileSpec = '%s', bEnable = %s, dwParams = "
                L"0x%x)...",
                (LPCWSTR)strRuleName, (LPCWSTR)strFileSpec, BoolText(bEnable), dwParams);
    if (m_arrIncludeFiles.size() > kMaxRules) {
        AppLogWarn(L"CFSCollect::AddIncludeFileRule() Maximum number of include files reached, aborting...");
        return (int)m_arrIncludeFiles.size();
    }
    FSCFILERULE r = {bEnable ? 1u : 0u, strRuleName, strFileSpec, dwParams, NoExtParams()};
    m_arrIncludeFiles.push_back(r);
    AppLogTrace(L"CFSCollect::AddIncludeFileRule()");
    return (int)m_arrIncludeFiles.size();
}

int CFSCollect::AddExcludeFileRule(CString strRuleName, CString strFileSpec, BOOL bEnable, DWORD dwParams)
{
    AppLogTrace(L"CFSCollect::AddExcludeFileRule(strRuleName = '%s', strFileSpec = '%s', bEnable = %s, dwParams = "
                L"0x%x)...",
                (LPCWSTR)strRuleName, (LPCWSTR)strFileSpec, BoolText(bEnable), dwParams);
    if (m_arrExcludeFiles.size() > kMaxRules) {
        AppLogWarn(L"CFSCollect::AddExcludeFileRule() Maximum number of include files reached, aborting...");
        return (int)m_arrExcludeFiles.size();
    }
    FSCFILERULE r = {bEnable ? 1u : 0u, strRuleName, strFileSpec, dwParams, NoExtParams()};
    m_arrExcludeFiles.push_back(r);
    AppLogTrace(L"CFSCollect::AddExcludeFileRule()");
    return (int)m_arrExcludeFiles.size();
}

int CFSCollect::AddIncludeFolderRuleRec(const FSCFOLDERRULE& r)
{
    return AddIncludeFolderRule(r.strRuleName, r.strFolder, r.bIncludeFilesInSubfolders, r.bIncludeSubFolders,
                                r.bIncludeRootFolder, r.bEnable, r.bEmptyFoldersOnly, r.dwParams);
}

int CFSCollect::AddExcludeFolderRuleRec(const FSCFOLDERRULE& r)
{
    return AddExcludeFolderRule(r.strRuleName, r.strFolder, r.bIncludeSubFolders, r.bEnable, r.dwParams);
}

int CFSCollect::AddIncludeFileRuleRec(const FSCFILERULE& r)
{
    return AddIncludeFileRule(r.strRuleName, r.strFileSpec, r.bEnable, r.dwParams);
}

int CFSCollect::AddExcludeFileRuleRec(const FSCFILERULE& r)
{
    return AddExcludeFileRule(r.strRuleName, r.strFileSpec, r.bEnable, r.dwParams);
}

BOOL CFSCollect::SetIncludeFolderRuleExtParams(int nIndex, const FSCEXTPARAMS& params)
{
    return SetLastExtParams(m_arrIncludeFolders, nIndex, params, L"SetIncludeFolderRuleExtParams");
}

BOOL CFSCollect::SetExcludeFolderRuleExtParams(int nIndex, const FSCEXTPARAMS& params)
{
    return SetLastExtParams(m_arrExcludeFolders, nIndex, params, L"SetExcludeFolderRuleExtParams");
}

BOOL CFSCollect::SetIncludeFileRuleExtParams(int nIndex, const FSCEXTPARAMS& params)
{
    return SetLastExtParams(m_arrIncludeFiles, nIndex, params, L"SetIncludeFileRuleExtParams");
}

BOOL CFSCollect::SetExcludeFileRuleExtParams(int nIndex, const FSCEXTPARAMS& params)
{
    return SetLastExtParams(m_arrExcludeFiles, nIndex, params, L"SetExcludeFileRuleExtParams");
}

// ---------------------------------------------------------------- helpers

CString CFSCollect::GetRulesFolder()
{
    CString strFolder = GetProgramFolder();
    if (strFolder.IsEmpty() || strFolder[strFolder.GetLength() - 1] != L'\\')
        strFolder += L"\\";
    strFolder += L"FSCRules";
    ::CreateDirectoryW(strFolder, NULL);
    return strFolder + L"\\";
}

const LPCWSTR* CFSCollect::GetFileMasks(int* pnCount)
{
    *pnCount = (int)(sizeof(kFileMasks) / sizeof(kFileMasks[0]));
    return kFileMasks;
}

LPCWSTR CFSCollect::GetMatchTypeName(DWORD dwType)
{
    switch (dwType) {
    case eFSC_MT_Root_Folder:
        return L"eFSC_MT_Root_Folder";
    case eFSC_MT_Sub_Folder:
        return L"eFSC_MT_Sub_Folder";
    case eFSC_MT_Inc_Folder:
        return L"eFSC_MT_Inc_Folder";
    case eFSC_MT_Inc_File:
        return L"eFSC_MT_Inc_File";
    default:
        return L"eFSC_MT_Unknown";
    }
}

CString CFSCollect::GetFreeRuleSetFileName(LPCWSTR pszName, LPCWSTR pszKeep)
{
    CString strBase(pszName ? pszName : L"");
    if (!CFSUtil::MakeSafeFileName(strBase))
        return CString();
    CString strFolder = GetRulesFolder();
    CString strName = strBase;
    for (int n = 2;; n++) {
        if (pszKeep && strName.CompareNoCase(pszKeep) == 0)
            return strName;
        if (!CFSUtil::FileExists(strFolder + strName + L".fsc"))
            return strName;
        strName.Format(L"%s%d", (LPCWSTR)strBase, n);
    }
}

// ---------------------------------------------------------------- macros

CString CFSCollect::ExpandPath(LPCWSTR pszText)
{
    CString strText(pszText ? pszText : L"");
    ExpandTokens(strText, this, L'%');
    return strText;
}

BOOL CFSCollect::ResolveMacro(LPCWSTR pszName, CString& strValue)
{
    CString strName(pszName ? pszName : L"");
    CString strHead = strName.Left(4);
    strValue.Empty();
    if (strHead.CompareNoCase(L"HKEY") == 0 || strHead.CompareNoCase(L"HKLM") == 0 ||
        strHead.CompareNoCase(L"HKCU") == 0 || strHead.CompareNoCase(L"HKCR") == 0 ||
        strHead.CompareNoCase(L"HKU\\") == 0) {
        HKEY hRoot;
        CString strKey, strValueName;
        if (!RegHelper::ParseKeyPath(strName, hRoot, strKey, strValueName) ||
            !RegHelper::GetString(strValue, strKey, strValueName, hRoot))
            strValue.Empty();
    } else if (strName.GetLength() == 5 && strName.Left(4).CompareNoCase(L"CARD") == 0 && strName[4] >= L'1' &&
               strName[4] <= L'4') {
        size_t n = (size_t)(strName[4] - L'1');
        strValue = n < CardNames.size() ? CardNames[n] : DefaultCardName(n);
    } else {
        for (const MacroLocation& loc : kLocations)
            if (strName.CompareNoCase(loc.pszName) == 0)
                strValue = GetDataLocation(loc.dwKind);
    }
    return !strValue.IsEmpty();
}

// The folder a rule works on. Macros come from outside (the registry, shipped
// files), so what they give must be one plain absolute folder below the root;
// anything else would let a rule reach places nobody named.
CString CFSCollect::ResolveRuleFolder(LPCWSTR pszFolder)
{
    CString strTyped(pszFolder ? pszFolder : L"");
    CString strResolved = ExpandPath(strTyped);
    if (strResolved.IsEmpty()) {
        if (!strTyped.IsEmpty())
            AppLogWarn(L"  Rule folder '%s' could not be resolved, the rule collects nothing...", (LPCWSTR)strTyped);
        return strResolved;
    }
    while (strResolved.Find(L"\\\\") >= 0)
        strResolved.Replace(L"\\\\", L"\\");
    if (strResolved.GetLength() > 1 && strResolved[strResolved.GetLength() - 1] == L'\\')
        strResolved = strResolved.Left(strResolved.GetLength() - 1);
    BOOL bFromMacro = strTyped.Find(L'%') >= 0;
    BOOL bUnsafe = HasComponent(strResolved, L"..") || HasComponent(strResolved, L".");
    if (bFromMacro)
        bUnsafe = bUnsafe || strResolved[0] != L'\\' || strResolved == L"\\" || strResolved.FindOneOf(L"*?") >= 0;
    if (bUnsafe) {
        AppLogWarn(L"  Rule folder '%s' resolves to '%s', which is not a plain folder, the rule collects nothing...",
                   (LPCWSTR)strTyped, (LPCWSTR)strResolved);
        return CString();
    }
    return strResolved;
}
