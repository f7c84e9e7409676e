// The progress bar of the tool dialogs: answers the progress-bar messages
// itself, draws a flat or shaded bar off-screen, writes the percentage (or
// the window text) across it in two colours that swap at the bar's edge, and
// can show the job's elapsed, remaining or total time at the two ends.
#pragma once

#include "OffscreenPicture.h"

#include <afxwin.h>

// Colours of the controls: this value means the system's colour for the part.
#define CLR_CONTROL_DEFAULT 0xFF000000
// Messages beyond the platform bar's own.
#define PBM_SETTEXTCOLOR (WM_USER + 100)
#define PBM_SHOWTEXT (WM_USER + 101)

// String ids the bar's time texts are loaded by from the program's table;
// a program without them gets the English texts.
#define IDS_PRG_NA 31
#define IDS_PRG_SECOND 106
#define IDS_PRG_SECONDS 107
#define IDS_PRG_MINUTE 108
#define IDS_PRG_MINUTES 109
#define IDS_PRG_HOUR 110
#define IDS_PRG_HOURS 111
#define IDS_PRG_LEFT 112
#define IDS_PRG_PASSED 113
#define IDS_PRG_TOTAL 114
#define IDS_PRG_DAY 115
#define IDS_PRG_DAYS 116

class CTextProgressCtrl : public CProgressCtrl {
    DECLARE_DYNAMIC(CTextProgressCtrl)
public:
    typedef DWORD (*PFN_TICKCOUNT)();

    CTextProgressCtrl();
    ~CTextProgressCtrl() override;

    // Each returns the previous colour; CLR_CONTROL_DEFAULT is the system's.
    COLORREF SetBarColor(COLORREF cr);
    COLORREF SetBkColor(COLORREF cr);
    COLORREF SetTextColor(COLORREF cr);
    // Takes the look switches of the program again; shows at the next paint.
    void ReloadSettings();
    // The job's time counts from now; a new range, or a position set back to
    // the lower end, restarts it as well.
    void RestartTimer();
    void HideTimes();
    void ResetShadowColors();

    // The two time texts at tick dwNow, the left one passed or total, the
    // right one left: empty before a second has passed or while the bar
    // stands at an end, and the right one empty under a second.
    void GetTimeTexts(DWORD dwNow, CString& strLeft, CString& strRight) const;
    // "1 minute", "2 hours, 5 minutes"; "N/A" from six days on.
    static CString FormatDuration(DWORD dwMs);
    // Tests give the bar a fake clock; null restores the system's.
    static void SetTickSource(PFN_TICKCOUNT pfn);

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    COLORREF ResolvedBar() const;
    COLORREF ResolvedBk() const;
    void MakePictures();
    void RenderBarAndBackground();
    // The three pictures are made and freed together.
    BOOL PicturesMade() const { return m_picComp.m_hdc != NULL; }
    void FreePictures();
    void Render(HDC hdcTarget);
    void DrawTexts(HDC hdc, const RECT& rcText, const RECT& rcClip, COLORREF crText, COLORREF crShadow,
                   COLORREF crOther, LPCWSTR pszCentre, const CString& strLeft, const CString& strRight);
    void KeepTimesClearOfCentre(HDC hdc, const RECT& rcText, const CString& strCentre, CString& strLeft,
                                CString& strRight) const;
    LRESULT SetPosition(int nPos);
    void Repaint();

    int m_nLower, m_nUpper, m_nPos, m_nStep;
    CString m_strText;
    BOOL m_bShowText;
    COLORREF m_crText, m_crBar, m_crBk;
    UINT m_nTextFormat;
    BOOL m_bShadow;
    COLORREF m_crShadowBar, m_crShadowRest;
    DWORD m_dwStartTick;
    BOOL m_bGradient, m_bShowTimes, m_bShowTotal;
    COffscreenPicture m_picComp, m_picBk, m_picBar;
    SIZE m_sizePictures;
};
