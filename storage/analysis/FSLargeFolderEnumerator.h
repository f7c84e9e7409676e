// The largest folders below a folder, largest first, with their file and
// sub-folder counts at any depth, size and size on disk.
#pragma once

#include "FSUtil.h"
#include "FSNotify.h"
#include "FinderEvents.h"

#include <map>
#include <string>
#include <vector>

struct LARGEFOLDERITEM {
    CString strPath;  // without a trailing backslash
    DWORD dwFiles;
    DWORD dwSubFolders;
    ULONGLONG qwSize;
    ULONGLONG qwSizeOnDisk;
};

// The option block, in the order the settings store it.
struct LARGEFOLDEROPTIONS {
    int nMaxFolderCount;
    DWORD bSkipStorage;
    DWORD bSkipRAM;
    DWORD bSkipMountPoints;
    DWORD bSkipROM;
    DWORD bSkipSystem;
    DWORD bSkipHidden;
    DWORD bSkipReadOnly;
};

class CFSLargeFolderEnumerator : public IEnumFS {
public:
    CFSLargeFolderEnumerator();
    virtual ~CFSLargeFolderEnumerator();

    BOOL EnumLargeFolders(LPCWSTR pszPath);
    BOOL GetFolderUsedSpace(LPCWSTR pszFolder, DWORD* pdwFiles, DWORD* pdwSubFolders, ULONGLONG* pqwSize,
                            ULONGLONG* pqwSizeOnDisk);
    virtual BOOL EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder);

    void Abort() { m_bAbort = TRUE; }
    void ClearAbort() { m_bAbort = FALSE; }
    void SetNotify(IFSNotify* pNotify) { m_pNotify = pNotify; }
    void SetOptions(const LARGEFOLDEROPTIONS& options) { m_options = options; }
    const LARGEFOLDEROPTIONS& GetOptions() const { return m_options; }

    int GetCount() const { return (int)m_arrItems.size(); }
    const LARGEFOLDERITEM& GetItem(int nIndex) const { return m_arrItems[nIndex]; }
    int GetFoldersMeasured() const { return m_nFoldersMeasured; }

private:
    // One folder met by the walk; its sums (with its path) cover its own
    // entries until the walk ends, then its whole tree.
    struct Node {
        DWORD dwAttr;
        int nParent;  // -1 for the start folder
        LARGEFOLDERITEM sums;
    };

    void Notify(LPCWSTR pszText, DWORD dwPos, DWORD dwEvent, DWORD dwValue);
    void Walk(LPCWSTR pszFolder);
    BOOL IsCandidate(const Node& node);
    void LogUsedSpace(const LARGEFOLDERITEM& item);
    void Keep(const LARGEFOLDERITEM& item);
    DWORD ClusterSizeOf(LPCWSTR pszPath);

    LARGEFOLDEROPTIONS m_options;
    std::vector<LARGEFOLDERITEM> m_arrItems;
    int m_nFoldersMeasured;
    IFSNotify* m_pNotify;
    volatile BOOL m_bAbort;
    std::vector<Node> m_arrNodes;
    std::map<std::wstring, int> m_mapNodes;           // folder path as the walker passes it
    std::map<std::wstring, DWORD> m_mapClusterSizes;  // by root folder, for one walk
};
