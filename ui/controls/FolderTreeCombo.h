// The folder picker: a combo box that shows the chosen path and drops down a
// folder tree over its dialog instead of a list. A pick closes the tree and
// tells the dialog with CBN_EDITCHANGE.
#pragma once

#include "FolderTreeCtrl.h"

#include <afxgdi.h>

class CFolderTreeCombo : public CComboBox, public IFolderTreeSink {
    DECLARE_DYNAMIC(CFolderTreeCombo)
public:
    CFolderTreeCombo();
    ~CFolderTreeCombo() override;

    void SetOptions(DWORD dwOptions) { m_dwOptions = dwOptions; }
    DWORD GetOptions() const { return m_dwOptions; }
    // With bSelect the tree opens on the path.
    void SetPath(LPCWSTR pszPath, BOOL bSelect);
    const CString& GetPath() const { return m_strPath; }
    virtual void SetFont(CFont* pFont, BOOL bRedraw = TRUE);

    void ShowDropDown();
    void ToggleDropDown();
    CFolderTreeCtrl* GetTree() const { return m_pTree.get(); }
    BOOL IsDropDownVisible() const;

    void OnFolderSelected(LPCWSTR pszPath) override;
    void OnFileSelected(LPCWSTR pszPath) override;
    void CloseDropDown() override;

protected:
    afx_msg int OnCreate(LPCREATESTRUCT lpCreateStruct);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CRect GetDropButtonRect() const;
    void CreateDropDown();
    void NotifyPathChanged();

    std::unique_ptr<CFolderTreeCtrl> m_pTree;
    CRect m_rcDrop;
    DWORD m_dwOptions;
    CFont m_fontCopy;
    CString m_strPath;
};
