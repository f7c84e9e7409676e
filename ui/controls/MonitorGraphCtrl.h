// The live processor-load graph of the header bar: a copy of the sampler's
// history (or of the owner's samples) drawn as a curve over a shaded background with a percentage scale,
// a grid and the current load as its label.
#pragma once

#include "Monitor.h"
#include "OffscreenPicture.h"

#include <afxwin.h>

class CMonitorGraphCtrl : public CStatic {
    DECLARE_DYNAMIC(CMonitorGraphCtrl)
public:
    CMonitorGraphCtrl();
    ~CMonitorGraphCtrl() override;

    void SetDefaults();
    // Restarts the sampler, makes the pictures; FALSE when they cannot be had.
    BOOL Initialize();
    BOOL Reinitialize();
    // Takes one sample and shows it.
    void UpdateFromMonitor();
    // Samples an owner keeps itself, newest first, each a load 0-100: as many
    // as the graph is wide are copied; SetLabel then shows them.
    void SetSamples(const BYTE* pLoads, int nCount);
    void SetLabel(LPCWSTR pszLabel);

    void SetBackColors(COLORREF crFace, COLORREF crBorder);
    void SetCurveColor(COLORREF cr);
    void SetShowScale(BOOL bShow) { m_bShowScale = bShow; }
    void SetGradientBackground(BOOL bGradient) { m_bGradient = bGradient; }
    void SetShowGrid(BOOL bGrid) { m_bGrid = bGrid; }
    void SetScrollingGrid(BOOL bScrolling) { m_bScrollingGrid = bScrolling; }
    void SetCurveStyle(int nStyle) { m_nCurveStyle = nStyle; }

    BOOL IsInitialized() const { return m_bInitialized; }
    const CString& GetLabel() const { return m_strLabel; }
    // The value shown i pixels left of the newest one.
    int GetValue(int i) const { return (m_pHistory && i >= 0 && i < kHistory) ? m_pHistory[i] : 0; }
    // The plot area inside the client rectangle.
    CRect GetPlotRect() const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    // A copy of as many samples as the sampler keeps.
    static const int kHistory = CMonitor::eHistory;
    // The three surfaces are made and freed together.
    BOOL SurfacesMade() const { return m_surfComp.m_hdc != NULL; }
    void FreeSurfaces();
    void DrawBackground();
    void DrawCurveLayer();
    void Paint(HDC hdcTarget);

    BOOL m_bInitialized;
    CRect m_rcClient;
    WORD* m_pHistory;
    CString m_strLabel;
    BOOL m_bLabelDirty;
    BOOL m_bShowScale, m_bGradient, m_bGrid, m_bScrollingGrid;
    COLORREF m_crBack1, m_crBack2, m_crCurve, m_crLabel, m_crScale;
    int m_nCurveWidth, m_nCurveStyle, m_nGridSpacing, m_nGridOffset;
    COffscreenPicture m_surfBack, m_surfCurve, m_surfComp;
};
