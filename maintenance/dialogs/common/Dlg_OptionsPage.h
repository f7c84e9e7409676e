// A module's options page: the header buttons Cancel, Back and Next over the
// page's own rows, laid out for each screen shape, its title band and its
// window title. Back ends the page with the back code and Cancel the module;
// Next is the page's own: it stores the choices and ends the page, or stays.
#pragma once

#include "afxwin.h"
#include "DlgLayout.h"
#include "FlatButton.h"

#include <initializer_list>

class CDlg_OptionsPage : public CDialog {
public:
    CDlg_OptionsPage(UINT nIDTemplate, UINT nTitle, UINT nSubtitle);

    CFlatButton m_btnCancel, m_btnBack, m_btnNext;
    DlgLayout m_layout;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    // After the base initialisation: the page's rows with the header row
    // under the title band, and the window's title.
    void LayOut(UINT nIconLo, UINT nIconHi, std::initializer_list<DLGLAYOUTITEM> portrait,
                std::initializer_list<DLGLAYOUTITEM> landscape, std::initializer_list<DLGLAYOUTITEM> square);
    virtual CString PageTitle() const;
    virtual CString PageSubtitle() const;
    virtual void OnNext() = 0;

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnNextButton();
    afx_msg void OnBackButton();
    afx_msg void OnCancelButton();
    DECLARE_MESSAGE_MAP()

private:
    const UINT m_nTitle, m_nSubtitle;
};
