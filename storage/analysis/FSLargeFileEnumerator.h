// The largest files below a folder, largest first.
#pragma once

#include "FSUtil.h"
#include "FSNotify.h"
#include "FinderEvents.h"

#include <vector>

struct LARGEFILEITEM {
    CString strPath;
    DWORD dwSize;  // low 32 bits, as the find data report it
};

// The option block, in the order the settings store it.
struct LARGEFILEOPTIONS {
    int nMaxFileCount;
    DWORD bSkipStorage;
    DWORD bSkipRAM;
    DWORD bSkipROM;
    DWORD bSkipSystem;
    DWORD bSkipHidden;
    DWORD bSkipReadOnly;
};

class CFSLargeFileEnumerator : public IEnumFS {
public:
    CFSLargeFileEnumerator();
    virtual ~CFSLargeFileEnumerator();

    BOOL EnumLargeFiles(LPCWSTR pszPath);
    virtual BOOL EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder);

    void Stop() { m_bAbort = TRUE; }
    void SetNotify(IFSNotify* pNotify) { m_pNotify = pNotify; }
    void ClearNotify() { m_pNotify = NULL; }
    void SetOptions(const LARGEFILEOPTIONS& options) { m_options = options; }
    const LARGEFILEOPTIONS& GetOptions() const { return m_options; }

    int GetCount() const { return (int)m_arrItems.size(); }
    const LARGEFILEITEM& GetItem(int nIndex) const { return m_arrItems[nIndex]; }

private:
    void Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwEvent, DWORD dwValue);

    LARGEFILEOPTIONS m_options;
    std::vector<LARGEFILEITEM> m_arrItems;
    volatile BOOL m_bAbort;
    IFSNotify* m_pNotify;
};
