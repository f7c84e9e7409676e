// A tool dialog of one list with two buttons below it: the dialog's action
// (Refresh, Add, Test, OK) and Close or Cancel. The list fills on a timer
// shortly after the dialog opens, so that it shows first; its menus open on a
// long tap. A dialog names its controls and where they stand, adds the list's
// columns and what fills it, and may add controls between list and buttons.
#pragma once

#include "ClockDlgsRes.h"
#include "FlatButton.h"
#include "ListCtrlEx.h"
#include "afxwin.h"
#include "afxctrl.h"
#include "DlgLayout.h"

#include <string>
#include <vector>

// The list's rectangle on one screen shape and the left edge of the action
// button (Close stands beside it), in layout units.
struct ListToolPlace {
    int x, y, cx, cy;
    int xButtons;
};

// What sets one list tool dialog apart from another.
struct ListToolParts {
    struct Controls {
        int nList, nAction, nClose;
        // The standard looks of the action and close buttons.
        int nActionLook, nCloseLook;
    } controls;
    struct TitleIcon {
        UINT nLowRes, nHiRes;
    } icon;
    struct Places {
        ListToolPlace portrait, landscape, square;
    } places;
    // The timer of the first fill and how long after opening it comes.
    struct FirstFill {
        UINT_PTR nTimer;
        UINT nDelayMs;
    } firstFill;
    // The window's text, the title band's lines and the list's menus; a
    // dialog whose texts depend on more overrides their getters.
    struct Texts {
        LPCWSTR pszCaption;
        UINT nTitle, nSubtitle;
        UINT nItemMenu, nListMenu;
    } texts;
};

class CDlgListTool : public CDialog {
public:
    // list, action, close: the derived dialog's controls (only their
    // addresses are kept here).
    CDlgListTool(UINT nIDTemplate, CWnd* pParent, const ListToolParts& parts, CListCtrlEx& list, CFlatButton& action,
                 CFlatButton& close);

    DlgLayout m_layout;

protected:
    enum ScreenShape { shapePortrait, shapeLandscape, shapeSquare };

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnCancel() override { EndDialog(IDCANCEL); }
    // Close or Cancel clicked.
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    // A long tap on the list opens its menus.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

    // The list's columns, images and style, and the controls' first values;
    // the layout is in place by then.
    virtual void SetUpList() = 0;
    // Fills the list the first time, once the dialog shows.
    virtual void FirstFill() = 0;
    // Controls standing between the list and the buttons on a screen shape.
    virtual void AddLayoutItems(std::vector<DLGLAYOUTITEM>&, ScreenShape) {}

    virtual std::wstring GetCaption() const;
    virtual std::wstring GetTitle() const;
    virtual std::wstring GetSubtitle() const;
    virtual UINT GetItemMenu() const { return m_parts.texts.nItemMenu; }
    virtual UINT GetListMenu() const { return m_parts.texts.nListMenu; }

    // The font key of the list and the small controls.
    static DWORD ListFont();

    afx_msg void OnPaint();
    afx_msg void OnSize(UINT nType, int cx, int cy);
    afx_msg void OnDestroy();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    DECLARE_MESSAGE_MAP()

private:
    std::vector<DLGLAYOUTITEM> LayoutItems(const ListToolPlace& place, int yButtons, ScreenShape shape);

    const ListToolParts m_parts;
    CListCtrlEx* const m_pList;
    CFlatButton* const m_pAction;
    CFlatButton* const m_pClose;
    UINT_PTR m_nTimer = 0;
};
