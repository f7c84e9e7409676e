// The ".fsc" rule-set file: an archive stream with a signature, a version,
// the header, the four rule lists and the filters whose bits are set.
#include "FSCollect.h"
#include "AppLog.h"
#include "afxarch.h"

namespace {

const wchar_t kSignature[] = L"CFSCollect_FILE_(c)_Quorvantile";
const int kVersion = 3;
const int kFirstVersionWithAge = 3;

void WriteFileTime(CArchive& ar, const FILETIME& ft) { ar << ft.dwHighDateTime << ft.dwLowDateTime; }

void ReadFileTime(CArchive& ar, FILETIME& ft) { ar >> ft.dwHighDateTime >> ft.dwLowDateTime; }

void WriteSize(CArchive& ar, ULONGLONG qw) { ar << (DWORD)(qw & 0xFFFFFFFF) << (DWORD)(qw >> 32); }

ULONGLONG ReadSize(CArchive& ar)
{
    DWORD dwLow, dwHigh;
    ar >> dwLow >> dwHigh;
    return ((ULONGLONG)dwHigh << 32) | dwLow;
}

void WriteFolderRules(CArchive& ar, const std::vector<FSCFOLDERRULE>& rules)
{
    ar << (DWORD)rules.size();
    for (const FSCFOLDERRULE& r : rules)
        ar << r.bEnable << r.strFolder << r.strRuleName << r.bIncludeSubFolders << r.bIncludeRootFolder
           << r.bIncludeFilesInSubfolders << r.bEmptyFoldersOnly << r.dwParams;
}

void WriteFileRules(CArchive& ar, const std::vector<FSCFILERULE>& rules)
{
    ar << (DWORD)rules.size();
    for (const FSCFILERULE& r : rules)
        ar << r.bEnable << r.strFileSpec << r.strRuleName << r.dwParams;
}

// Everything a load may change, so that a file refused part way leaves the
// object as it was.
struct RuleSetState {
    DWORD RuleSetEnabled, Recurse, FolderAttrRequire, FileAttrRequire, FolderAttrExclude, FileAttrExclude, AgeDays;
    DWORD FilterFlags;
    CString Name, StartFolder, GlobalMask;
    FILETIME AccessedAfter, AccessedBefore;
    ULONGLONG MinSize, MaxSize;
    std::vector<FSCFOLDERRULE> IncFolders, ExcFolders;
    std::vector<FSCFILERULE> IncFiles, ExcFiles;

    void Take(CFSCollect& c)
    {
        RuleSetEnabled = c.RuleSetEnabled;
        Recurse = c.Recurse;
        FolderAttrRequire = c.FolderAttrRequire;
        FileAttrRequire = c.FileAttrRequire;
        FolderAttrExclude = c.FolderAttrExclude;
        FileAttrExclude = c.FileAttrExclude;
        AgeDays = c.AgeDays;
        FilterFlags = c.FilterFlags;
        Name = c.Name;
        StartFolder = c.StartFolder;
        GlobalMask = c.GlobalMask;
        AccessedAfter = c.AccessedAfter;
        AccessedBefore = c.AccessedBefore;
        MinSize = c.MinSize;
        MaxSize = c.MaxSize;
        IncFolders = c.IncludeFolderRules();
        ExcFolders = c.ExcludeFolderRules();
        IncFiles = c.IncludeFileRules();
        ExcFiles = c.ExcludeFileRules();
    }

    void Restore(CFSCollect& c) const
    {
        c.RuleSetEnabled = RuleSetEnabled;
        c.Recurse = Recurse;
        c.FolderAttrRequire = FolderAttrRequire;
        c.FileAttrRequire = FileAttrRequire;
        c.FolderAttrExclude = FolderAttrExclude;
        c.FileAttrExclude = FileAttrExclude;
        c.AgeDays = AgeDays;
        c.FilterFlags = FilterFlags;
        c.Name = Name;
        c.StartFolder = StartFolder;
        c.GlobalMask = GlobalMask;
        c.AccessedAfter = AccessedAfter;
        c.AccessedBefore = AccessedBefore;
        c.MinSize = MinSize;
        c.MaxSize = MaxSize;
        c.IncludeFolderRules() = IncFolders;
        c.ExcludeFolderRules() = ExcFolders;
        c.IncludeFileRules() = IncFiles;
        c.ExcludeFileRules() = ExcFiles;
    }
};

}  // namespace

BOOL CFSCollect::SaveCfgToFile(CString strFile)
{
    AppLogTrace(L"CFSCollect::SaveCfgToFile(strFile = %s)...", (LPCWSTR)strFile);
    CString strFullPath = GetRulesFolder() + strFile + L".fsc";
    AppLogNotice(L"  strFullPath = %s", (LPCWSTR)strFullPath);
    CFile file;
    if (!file.Open(strFullPath, CFile::modeCreate | CFile::modeWrite)) {
        AppLogWarn(L"  Could not open file %s", (LPCWSTR)strFullPath);
        AppLogTrace(L"CFSCollect::SaveCfgToFile()");
        return FALSE;
    }
    BOOL bOK = TRUE;
    try {
        CArchive ar(&file, CArchive::store, 4096);
        ar << CString(kSignature) << (DWORD)kVersion << RuleSetEnabled << Name << StartFolder << GlobalMask << Recurse
           << FolderAttrRequire << FileAttrRequire << FolderAttrExclude << FileAttrExclude << AgeDays;
        WriteFolderRules(ar, m_arrIncludeFolders);
        WriteFolderRules(ar, m_arrExcludeFolders);
        WriteFileRules(ar, m_arrIncludeFiles);
        WriteFileRules(ar, m_arrExcludeFiles);
        ar << FilterFlags;
        if (FilterFlags & FSC_FILTER_ACCESSED_AFTER)
            WriteFileTime(ar, AccessedAfter);
        if (FilterFlags & FSC_FILTER_ACCESSED_BEFORE)
            WriteFileTime(ar, AccessedBefore);
        if (FilterFlags & FSC_FILTER_MIN_SIZE)
            WriteSize(ar, MinSize);
        if (FilterFlags & FSC_FILTER_MAX_SIZE)
            WriteSize(ar, MaxSize);
        ar.Close();
        file.Close();
    } catch (CException* e) {
        // A short write (a full card) must not pass for a saved rule set.
        AppLogWarn(L"  Could not write file %s", (LPCWSTR)strFullPath);
        e->Delete();
        bOK = FALSE;
    }
    AppLogTrace(L"CFSCollect::SaveCfgToFile()");
    return bOK;
}

BOOL CFSCollect::LoadCfgFromFile(CString strFile)
{
    AppLogTrace(L"CFSCollect::LoadCfgFromFile(strFile = %s)...", (LPCWSTR)strFile);
    CString strFullPath = GetRulesFolder() + strFile + L".fsc";
    AppLogNotice(L"  strFullPath = %s", (LPCWSTR)strFullPath);
    CFile file;
    if (!file.Open(strFullPath, CFile::modeRead)) {
        AppLogWarn(L" Could not open file %s", (LPCWSTR)strFullPath);
        AppLogTrace(L"CFSCollect::LoadCfgFromFile()");
        return FALSE;
    }
    RuleSetState before;
    before.Take(*this);
    BOOL bOK = FALSE;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        bOK = LoadFrom(ar, strFile);
    } catch (CException* e) {
        AppLogWarn(L" File %s is damaged or cut short, not loaded", (LPCWSTR)strFullPath);
        e->Delete();
        bOK = FALSE;
    }
    if (!bOK)
        before.Restore(*this);
    AppLogTrace(L"CFSCollect::LoadCfgFromFile()");
    return bOK;
}

BOOL CFSCollect::LoadFrom(CArchive& ar, LPCWSTR pszFile)
{
    CString strSignature;
    ar >> strSignature;
    if (strSignature != kSignature) {
        AppLogWarn(L" Incompatible file signature (%s, should be %s)", (LPCWSTR)strSignature, kSignature);
        return FALSE;
    }
    DWORD dwVersion;
    ar >> dwVersion;
    int nVersion = (int)dwVersion;
    AppLogNotice(L"  File version is %d", nVersion);
    if (nVersion > kVersion) {
        AppLogWarn(L" Incompatible file version (file \"%s\" is version %d, current version is %d)...", pszFile,
                   nVersion, kVersion);
        return FALSE;
    }
    ar >> RuleSetEnabled >> Name >> StartFolder >> GlobalMask >> Recurse >> FolderAttrRequire >> FileAttrRequire >>
        FolderAttrExclude >> FileAttrExclude;
    BOOL bAge = nVersion >= kFirstVersionWithAge;
    if (bAge)
        ar >> AgeDays;
    // "Older than N days": last access at most N days before now.
    FSCEXTPARAMS age;
    ZeroMemory(&age, sizeof(age));
    bAge = bAge && AgeDays != 0;
    if (bAge)
        CFSUtil::GetFileTimeDaysAgo(AgeDays, &age.ftAccessedBefore);

    for (int nList = 0; nList < 2; nList++) {
        BOOL bInclude = nList == 0;
        bInclude ? ClearIncludeFolderRules() : ClearExcludeFolderRules();
        DWORD dwCount;
        ar >> dwCount;
        for (DWORD i = 0; i < dwCount; i++) {
            DWORD bEnable, bSub, bRoot, bFiles, bEmpty, dwParams;
            CString strFolder, strName;
            ar >> bEnable >> strFolder >> strName >> bSub >> bRoot >> bFiles >> bEmpty >> dwParams;
            if (bInclude) {
                AddIncludeFolderRule(strName, strFolder, bFiles, bSub, bRoot, bEnable, bEmpty, dwParams);
                if (bAge)
                    SetIncludeFolderRuleExtParams(-1, age);
            } else {
                AddExcludeFolderRule(strName, strFolder, bSub, bEnable, dwParams);
                if (bAge)
                    SetExcludeFolderRuleExtParams(-1, age);
            }
        }
    }
    for (int nList = 0; nList < 2; nList++) {
        BOOL bInclude = nList == 0;
        bInclude ? ClearIncludeFileRules() : ClearExcludeFileRules();
        DWORD dwCount;
        ar >> dwCount;
        for (DWORD i = 0; i < dwCount; i++) {
            DWORD bEnable, dwParams;
            CString strSpec, strName;
            ar >> bEnable >> strSpec >> strName >> dwParams;
            if (bInclude) {
                AddIncludeFileRule(strName, strSpec, bEnable, dwParams);
                if (bAge)
                    SetIncludeFileRuleExtParams(-1, age);
            } else {
                AddExcludeFileRule(strName, strSpec, bEnable, dwParams);
                if (bAge)
                    SetExcludeFileRuleExtParams(-1, age);
            }
        }
    }
    ar >> FilterFlags;
    if (FilterFlags & FSC_FILTER_ACCESSED_AFTER)
        ReadFileTime(ar, AccessedAfter);
    if (FilterFlags & FSC_FILTER_ACCESSED_BEFORE)
        ReadFileTime(ar, AccessedBefore);
    if (FilterFlags & FSC_FILTER_MIN_SIZE)
        MinSize = ReadSize(ar);
    if (FilterFlags & FSC_FILTER_MAX_SIZE)
        MaxSize = ReadSize(ar);
    return TRUE;
}
