// One cleanup rule set: where to look, the filters, and four ordered rule
// lists (include/exclude folders, include/exclude files); its ".fsc" file; and
// the walk that collects what the rules select.
#pragma once

#include "FSUtil.h"
#include "FSCMatchList.h"
#include "FSEmptyFolderEnumerator.h"
#include "ProgramStart.h"

#include <atomic>
#include <vector>

// Filter bits of CFSCollect::FilterFlags.
enum {
    FSC_FILTER_SKIP_CARDS = 0x01,
    FSC_FILTER_SKIP_RAM = 0x02,
    FSC_FILTER_ACCESSED_BEFORE = 0x04,
    FSC_FILTER_ACCESSED_AFTER = 0x08,
    FSC_FILTER_MIN_SIZE = 0x10,
    FSC_FILTER_MAX_SIZE = 0x20,
};

// What made an entry a match.
enum eFSCMatchType {
    eFSC_MT_Root_Folder = 1,
    eFSC_MT_Sub_Folder = 2,
    eFSC_MT_Inc_Folder = 3,
    eFSC_MT_Inc_File = 4,
};

// Per-rule bounds on the files a rule takes; zero fields are unset.
struct FSCEXTPARAMS {
    FILETIME ftAccessedAfter;
    FILETIME ftAccessedBefore;
    DWORD bZeroLengthOnly;
    DWORD dwReserved;
};

struct FSCFOLDERRULE {
    DWORD bEnable;
    CString strRuleName;
    CString strFolder;          // as typed: absolute ("\..."), or a name pattern
    CString strResolvedFolder;  // macros expanded when added; empty never matches
    DWORD bIncludeFilesInSubfolders;
    DWORD bIncludeSubFolders;
    DWORD bIncludeRootFolder;
    DWORD bEmptyFoldersOnly;
    DWORD dwParams;  // carried into the matches, not interpreted
    FSCEXTPARAMS ExtParams;
};

struct FSCFILERULE {
    DWORD bEnable;
    CString strRuleName;
    CString strFileSpec;
    DWORD dwParams;
    FSCEXTPARAMS ExtParams;
};

class CFSCollect : public IEnumFS, public ITokenResolver {
public:
    CFSCollect();
    virtual ~CFSCollect();

    void Reset();
    int RefreshStorageCards();

    void SetName(CString strName) { Name = strName; }
    void SetStartFolder(CString strFolder) { StartFolder = strFolder; }
    void SetFileMask(CString strMask) { GlobalMask = strMask; }

    int AddIncludeFolderRule(CString strRuleName, CString strFolder, BOOL bIncludeFilesInSubfolders,
                             BOOL bIncludeSubFolders, BOOL bIncludeRootFolder, BOOL bEnable, BOOL bEmptyFoldersOnly,
                             DWORD dwParams);
    int AddExcludeFolderRule(CString strRuleName, CString strFolder, BOOL bIncludeSubFolders, BOOL bEnable,
                             DWORD dwParams);
    int AddIncludeFileRule(CString strRuleName, CString strFileSpec, BOOL bEnable, DWORD dwParams);
    int AddExcludeFileRule(CString strRuleName, CString strFileSpec, BOOL bEnable, DWORD dwParams);
    int AddIncludeFolderRuleRec(const FSCFOLDERRULE& rule);
    int AddExcludeFolderRuleRec(const FSCFOLDERRULE& rule);
    int AddIncludeFileRuleRec(const FSCFILERULE& rule);
    int AddExcludeFileRuleRec(const FSCFILERULE& rule);

    void ClearIncludeFolderRules() { m_arrIncludeFolders.clear(); }
    void ClearExcludeFolderRules() { m_arrExcludeFolders.clear(); }
    void ClearIncludeFileRules() { m_arrIncludeFiles.clear(); }
    void ClearExcludeFileRules() { m_arrExcludeFiles.clear(); }

    // nIndex -1 is the last rule, the only one callers name.
    BOOL SetIncludeFolderRuleExtParams(int nIndex, const FSCEXTPARAMS& params);
    BOOL SetExcludeFolderRuleExtParams(int nIndex, const FSCEXTPARAMS& params);
    BOOL SetIncludeFileRuleExtParams(int nIndex, const FSCEXTPARAMS& params);
    BOOL SetExcludeFileRuleExtParams(int nIndex, const FSCEXTPARAMS& params);

    std::vector<FSCFOLDERRULE>& IncludeFolderRules() { return m_arrIncludeFolders; }
    std::vector<FSCFOLDERRULE>& ExcludeFolderRules() { return m_arrExcludeFolders; }
    std::vector<FSCFILERULE>& IncludeFileRules() { return m_arrIncludeFiles; }
    std::vector<FSCFILERULE>& ExcludeFileRules() { return m_arrExcludeFiles; }

    static CString GetRulesFolder();
    // The 42 masks the mask boxes offer, in their order.
    static const LPCWSTR* GetFileMasks(int* pnCount);
    static LPCWSTR GetMatchTypeName(DWORD dwType);
    // The rule-set file name (without folder and extension) for a set name:
    // a valid file name, numbered from 2 on while that file exists. A name that
    // equals strKeep (without regard to case) is free: it is the set's own file.
    static CString GetFreeRuleSetFileName(LPCWSTR pszName, LPCWSTR pszKeep = NULL);

    CString ExpandPath(LPCWSTR pszText);
    // A rule's folder as the walk uses it: macros expanded, and empty when
    // what they give is not one plain folder (see FSCollect.cpp).
    CString ResolveRuleFolder(LPCWSTR pszFolder);
    virtual BOOL ResolveMacro(LPCWSTR pszName, CString& strValue);
    virtual BOOL Resolve(LPCWSTR pszToken, CString& strValue) { return ResolveMacro(pszToken, strValue); }

    BOOL SaveCfgToFile(CString strFile);
    BOOL LoadCfgFromFile(CString strFile);

    BOOL CollectFiles(BOOL bSizeOnly, CFSCMatchList* pMatchList);
    virtual BOOL EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder);

    // Read and written by the driving dialogs.
    FILETIME AccessedAfter;
    FILETIME AccessedBefore;
    CString Name;
    DWORD FilterFlags;
    DWORD FileAttrExclude;
    DWORD FileAttrRequire;
    DWORD FolderAttrExclude;
    DWORD FolderAttrRequire;
    ULONGLONG MinSize;
    ULONGLONG MaxSize;
    CString StartFolder;
    DWORD AgeDays;
    CString GlobalMask;
    DWORD Recurse;
    std::atomic<DWORD> AbortFlag;  // set by the dialog's thread during a walk
    DWORD RuleSetEnabled;
    DWORD SizeOnly;
    ULONGLONG TotalSize;
    CFSCMatchList* MatchList;
    std::vector<CString> CardNames;

private:
    BOOL LoadFrom(CArchive& ar, LPCWSTR pszFile);
    void AddMatch(DWORD bFolder, LPCWSTR pszPath, DWORD dwType, DWORD dwParams);
    BOOL MatchExtParams(const FSCEXTPARAMS& params, LPCWSTR pszFolder, LPCWSTR pszName);
    BOOL FindExcludeFolderEntry(LPCWSTR pszPath, LPCWSTR pszName);
    BOOL FindExcludeFolderOfFile(LPCWSTR pszFolder);
    const FSCFOLDERRULE* FindRootFolderRule(LPCWSTR pszPath, LPCWSTR pszName);
    const FSCFOLDERRULE* FindSubFolderRule(LPCWSTR pszPath);
    const FSCFOLDERRULE* FindIncludeFolderOfFile(LPCWSTR pszFolder, LPCWSTR pszName);
    const FSCFILERULE* FindFileRule(const std::vector<FSCFILERULE>& rules, LPCWSTR pszFolder, LPCWSTR pszName);
    BOOL IsEmptyFolderFor(const FSCFOLDERRULE& rule, LPCWSTR pszPath);

    CFSEmptyFolderEnumerator m_emptyFolders;
    BOOL m_bStartOnCard;  // where the walk's start folder leads
    std::vector<FSCFOLDERRULE> m_arrIncludeFolders;
    std::vector<FSCFOLDERRULE> m_arrExcludeFolders;
    std::vector<FSCFILERULE> m_arrIncludeFiles;
    std::vector<FSCFILERULE> m_arrExcludeFiles;
};
