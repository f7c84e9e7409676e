// The drop-down of the folder picker: a tree of the device's folders (and,
// when asked, files) read as the user expands them and dropped again when
// collapsed. A tapped item goes back to its owner through IFolderTreeSink.
#pragma once

#include "EnumFS.h"

#include <afxwin.h>
#include <afxctrl.h>
#include <memory>
#include <unordered_map>

#define IDC_FOLDER_TREE 4096

class IFolderTreeSink {
public:
    virtual ~IFolderTreeSink() {}
    virtual void OnFolderSelected(LPCWSTR pszPath) = 0;
    virtual void OnFileSelected(LPCWSTR pszPath) = 0;
    virtual void CloseDropDown() = 0;
};

enum { FTI_TYPE_FOLDER = 1, FTI_TYPE_FILE = 3 };

// The data of one tree item.
struct FOLDERTREEITEM {
    DWORD dwType;
    int nImage, nSelectedImage;
    CString strDisplayName;
    BOOL bLoaded;
    HTREEITEM hPlaceholder;
    // A folder: its full path and name; a file: its folder and file name.
    CString strPath, strName;
};

// Folder path helpers of the picker.
CString AddBackslash(LPCWSTR psz);
CString AppendPath(LPCWSTR pszFolder, LPCWSTR pszName);
CString RemoveBackslash(LPCWSTR psz);
// Lists folder\pattern to the receiver, deeper too with bRecurse; stops when
// the receiver says FALSE.
void EnumFolder(LPCWSTR pszFolder, LPCWSTR pszPattern, IEnumFS* pReceiver, BOOL bRecurse);

class CFolderTreeCtrl : public CTreeCtrl, public IEnumFS {
    DECLARE_DYNAMIC(CFolderTreeCtrl)
public:
    // pdwOptions is the owner's options word, read at each use.
    explicit CFolderTreeCtrl(const DWORD* pdwOptions);
    ~CFolderTreeCtrl() override;

    void SetSink(IFolderTreeSink* pSink);
    void SetNotifications(BOOL bOn) { m_bNotify = bOn; }
    // Selects the folder of the path, loading the folders on the way; FALSE
    // when it is not found (nothing is selected then).
    BOOL SelectPath(LPCWSTR pszPath);
    HTREEITEM FindPath(LPCWSTR pszPath);
    const FOLDERTREEITEM* GetRecord(HTREEITEM hItem) const;

    BOOL EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder) override;
    BOOL PreCreateWindow(CREATESTRUCT& cs) override;

protected:
    afx_msg void OnItemExpanding(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnSelChanged(NMHDR* pNMHDR, LRESULT* pResult);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    BOOL PassesFolderFilter(const WIN32_FIND_DATAW& fd) const;
    BOOL IsFolderEmpty(LPCWSTR pszPattern) const;
    CString GetTreeDisplayName(LPCWSTR pszName) const;
    void FillRoot();
    void FillFolder(HTREEITEM hItem, FOLDERTREEITEM* pRecord);
    void LoadChildren(HTREEITEM hItem);
    void OnCollapse(HTREEITEM hItem);
    HTREEITEM InsertTreeItem(FOLDERTREEITEM* pRecord, BOOL bHasContent);
    void AddPlaceholder(HTREEITEM hItem, FOLDERTREEITEM* pRecord);
    void DeleteSubtree(HTREEITEM hItem);
    void DeleteItemAndRecord(HTREEITEM hItem);
    void SortChildrenOf(HTREEITEM hItem);
    HTREEITEM FindChildLoaded(HTREEITEM hItem, const CString& strToken);
    HTREEITEM FindChild(HTREEITEM hItem, const CString& strToken) const;
    FOLDERTREEITEM* Record(HTREEITEM hItem) const;
    static int CALLBACK CompareItems(LPARAM lParam1, LPARAM lParam2, LPARAM lParamSort);

    IFolderTreeSink* m_pSink;
    const DWORD* m_pdwOptions;
    BOOL m_bNotify;
    HTREEITEM m_hRoot, m_hCurrent;
    // Every record the tree inserted, by its address (the item's data).
    std::unordered_map<FOLDERTREEITEM*, std::unique_ptr<FOLDERTREEITEM>> m_mapRecords;
};
