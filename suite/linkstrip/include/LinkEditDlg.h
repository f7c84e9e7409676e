// CLinkEditDlg: edits one link of a link tab (name, target, parameters and
// icon) or turns it into the date link; offers every link the application
// link table knows.
#pragma once

#include "AppLinkTable.h"
#include "OrbWnd.h"
#include "TabItem.h"

// The date entry's item data in the links combo.
#define LINK_ENTRY_DATE 0xFFFE

class CLinkEditDlg : public COrbWnd {
public:
    CLinkEditDlg() {}
    ~CLinkEditDlg() override;

    // 1 accepted: the link is then in the members.
    INT_PTR Run(HWND parent, const wchar_t* name, const wchar_t* path, const wchar_t* parameters, BYTE icon,
                DWORD kind);
    // "<" + today in the long date format + ">".
    static std::wstring DateText();
    // The grid's link editor: the dialog run over a link's values.
    static BOOL EditLink(HWND parent, LINKEDIT& link);

    wchar_t* m_pszName = nullptr;
    wchar_t* m_pszPath = nullptr;
    wchar_t* m_pszParameters = nullptr;
    BYTE m_nIcon = 255;
    CAppLinkTable m_table;
    HWND m_hName = nullptr, m_hPath = nullptr, m_hParameters = nullptr, m_hLinks = nullptr;
    DWORD m_dwKind = 1;

protected:
    LRESULT OnInitDialog(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnCommand(HWND hwnd, WPARAM wParam, LPARAM lParam) override;
    LRESULT OnDestroy(HWND hwnd, WPARAM wParam, LPARAM lParam) override;

private:
    void EnableFields(HWND hwnd, BOOL enable);
    void ShowDate(HWND hwnd);
    void ReadFields();
};
