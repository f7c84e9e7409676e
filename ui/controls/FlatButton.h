// The owner-drawn push button of tarnwell's dialogs: a classic raised look or
// a flat look that shows its edge only under the pointer, an optional icon
// beside or above the caption, an embossed caption when disabled, and metrics
// doubled on high-resolution screens.
#pragma once

#include <afxwin.h>

class CFlatButton : public CButton {
    DECLARE_DYNAMIC(CFlatButton)
public:
    CFlatButton();
    ~CFlatButton() override;

    // Takes the four look switches of the configuration again; draws nothing.
    void LoadStyleSettings();

    // Icons from the current resource module at the resource's own size;
    // ids 1 and 2 may be 0 (none). Entry 0 is the active icon, 1 the normal
    // one, 2 the disabled one.
    int SetIcons(WORD nIdActive, DWORD dwWidthActive, DWORD dwHeightActive, WORD nIdNormal, DWORD dwWidthNormal,
                 DWORD dwHeightNormal, WORD nIdDisabled, DWORD dwWidthDisabled, DWORD dwHeightDisabled);
    // The button owns the handles from here on; without an active icon it
    // keeps none. Returns 0.
    int SetIconHandles(HICON hActive, DWORD dwWidthActive, DWORD dwHeightActive, HICON hNormal, DWORD dwWidthNormal,
                       DWORD dwHeightNormal, HICON hDisabled, DWORD dwWidthDisabled, DWORD dwHeightDisabled);
    void FreeIcons(BOOL bDestroy);
    // 0 icon left of the caption, 1 above it, 2 right of it. Returns 0, or 4
    // for a value above 2 (the alignment stays). SetAlign always repaints.
    int SetIconAlign(UINT nAlign, BOOL bRedraw);
    int SetAlign(UINT nAlign);
    // The flat or the raised look, whatever the switch says. Returns 0.
    int SetFlat(BOOL bFlat, BOOL bRedraw);
    int SetDefaultColors();
    void CancelHover();

    virtual int PaintBorder(CDC* pDC, const CRect& rc);
    virtual int PaintBackground(CDC* pDC, const CRect& rc);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    // Copy of the flat-look switch; a caller may overwrite it before the
    // button is first drawn.
    BOOL m_bFlat;

protected:
    void PreSubclassWindow() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    afx_msg void OnMouseMove(UINT nFlags, CPoint point);
    afx_msg BOOL OnClicked();
    afx_msg void OnEnable(BOOL bEnable);
    afx_msg UINT OnGetDlgCode();
    afx_msg void OnDestroy();
    afx_msg void OnKillFocus(CWnd* pNewWnd);
    afx_msg void OnCancelMode();
    afx_msg void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    afx_msg void OnLButtonDown(UINT nFlags, CPoint point);
    afx_msg LRESULT OnSetStyle(WPARAM wParam, LPARAM lParam);
    afx_msg LRESULT OnMouseLeave(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    enum { eStateActive, eStateNormal, eStateFocused };
    struct ICONENTRY {
        HICON hIcon;
        DWORD dwWidth;
        DWORD dwHeight;
    };

    void DrawButtonIcon(CDC* pDC, const CRect& rcItem, CRect& rcText, BOOL bHasCaption);
    CRect PlaceIcon(const CRect& rcItem, CRect& rcText, BOOL bHasCaption, DWORD dwWidth, DWORD dwHeight) const;
    static void CALLBACK HoverTimerProc(HWND hWnd, UINT nMsg, UINT_PTR nIdEvent, DWORD dwTime);

    BOOL m_bShowIcons;
    BOOL m_bPointerOver;
    BOOL m_bPressed;
    BOOL m_bFocused;
    BOOL m_bDisabled;
    BOOL m_bDefault;
    BOOL m_bCheckBox;
    BYTE m_nAlign;
    BOOL m_bDrawBorder;
    BOOL m_bDrawFlatFocus;
    COLORREF m_crBack[3];
    COLORREF m_crText[3];
    ICONENTRY m_icons[3];
    DWORD m_dwCheck;
    UINT_PTR m_nHoverTimer;
};
