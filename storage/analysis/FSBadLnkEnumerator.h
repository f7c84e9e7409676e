// Shortcut files (".lnk") whose target is missing or that are no readable
// shortcut, with a repaired text where an unquoted target with blanks names
// an existing file. The shortcut readers are the foundation's (ProgramLinks.h).
#pragma once

#include "FSUtil.h"
#include "FSNotify.h"
#include "FinderEvents.h"
#include "ProgramLinks.h"

#include <vector>

// Issue codes of a listed shortcut; this finder gives the last two.
enum BadLnkIssue {
    BADLNK_TOO_SMALL = 0,
    BADLNK_TOO_LARGE = 1,
    BADLNK_BAD_SYNTAX = 2,
    BADLNK_TARGET_MISSING = 3,
    BADLNK_ACCESS_DENIED = 4,
};

struct BADLNKITEM {
    CString strName;
    CString strFolder;  // as the walker passed it
    DWORD dwFileSize;
    CString strTarget;  // cut by the reader's rule; empty for an unreadable shortcut
    DWORD dwIssue;      // BadLnkIssue
    BOOL bCanBeFixed;
    CString strFixedTarget;
    CString strFixedLnkData;  // the whole new contents of the shortcut file
};

// The option block, in the order the settings store it.
struct BADLNKOPTIONS {
    DWORD bSkipRAM;
    DWORD bSkipStorage;
};

class CFSBadLnkEnumerator : public IEnumFS {
public:
    CFSBadLnkEnumerator();
    virtual ~CFSBadLnkEnumerator();

    BOOL EnumBadLnkFiles(LPCWSTR pszPath);
    virtual BOOL EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder);
    BOOL CheckLink(LPCWSTR pszName, LPCWSTR pszFolder, DWORD dwFileSize);

    // Replaces a shortcut file's contents with the text in the ANSI code page.
    // The text goes to a new file beside it first, so a failed write leaves
    // the shortcut as it was; its attributes are kept either way.
    static BOOL WriteLinkFile(LPCWSTR pszPath, LPCWSTR pszLnkData);

    void SetNotify(IFSNotify* pNotify) { m_pNotify = pNotify; }
    void Abort() { m_bAbort = TRUE; }
    void SetOptions(const BADLNKOPTIONS& options) { m_options = options; }

    int GetCount() const { return (int)m_arrItems.size(); }
    const BADLNKITEM& GetItem(int nIndex) const { return m_arrItems[nIndex]; }
    int GetBadCount() const { return m_nBadLinks; }
    int GetExaminedCount() const { return m_nExamined; }

private:
    IFSNotify* m_pNotify;
    int m_nBadLinks;
    volatile BOOL m_bAbort;
    int m_nExamined;
    BADLNKOPTIONS m_options;
    std::vector<BADLNKITEM> m_arrItems;
};
