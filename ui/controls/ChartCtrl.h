// A bar chart drawn into an off-screen picture of the control's client size:
// groups of bars (one per series) over a dashed value grid with its labels,
// a value text above each bar, a category text under each group, and a
// legend that a tap puts in front of or behind the bars.
#pragma once

#include "OffscreenPicture.h"

#include <afxwin.h>

#include <vector>

struct CHARTPOINT {
    double m_dX;
    double m_dY;  // bar height in axis units
    CString m_strValue;
    CString m_strCategory;
};

struct CHARTSERIES {
    CString m_strName;
    COLORREF m_crColor;
};

// Label modes of the value axis.
enum {
    CHART_LABELS_NUMBER = 0x1,
    CHART_LABELS_BYTES = 0x2,
};

class CChartCtrl : public CStatic {
    DECLARE_DYNAMIC(CChartCtrl)
public:
    CChartCtrl();
    ~CChartCtrl() override;

    static COLORREF GetSeriesColor(int nIndex);

    void Reset();
    // dYMax and dYStep -1: automatic. A step that is not above 0 counts as
    // automatic, so the grid always ends. The unnamed arguments are kept for
    // the callers' sake and not used.
    void SetAxes(double, double dYMax, double, double dYStep, int, int nDecimals, LPCWSTR, LPCWSTR pszPrefix, LPCWSTR,
                 LPCWSTR pszSuffix, COLORREF, BOOL bSkipZeroLine);
    // Recorded only; the picture draws with the cached Tahoma fonts.
    void SetFont(int nPointSize, int nWeight, int, int, LPCWSTR pszFace, int);
    void SetTitle(BOOL bShowLegend, LPCWSTR pszHeading);
    void AddSeries(LPCWSTR pszName, int);
    int AddPoint(LPCWSTR pszValue, LPCWSTR pszCategory, double dValue);
    int AddPointXY(LPCWSTR pszValue, LPCWSTR pszCategory, double dX, double dY);
    void SetBarsPerGroup(int nBars);
    void SetPlotMargins(int nLeft, int nTop, int nRight, int nBottom);
    void SetLegendRect(int nLeft, int nTop, int nRight, int nBottom);
    void SetByteSizeLabels() { m_dwLabelMode = CHART_LABELS_BYTES; }
    void SetDataReady() { m_bDataReady = TRUE; }

    BOOL CreateBackBuffer();
    void DestroyBackBuffer();
    void Redraw();
    void Refresh();

    CRect GetPlotRect() const;
    CRect GetLegendRect() const;
    int GetGroupCount() const;
    double GetMaxValue() const;
    BOOL IsLegendBehind() const { return m_bLegendBehind; }
    BOOL IsDataReady() const { return m_bDataReady; }
    // The picture the next paint copies; NULL without a back buffer.
    HDC GetBackBufferDC() const { return m_picBack.m_hdc; }
    int GetPointCount() const { return (int)m_arrPoints.size(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void DrawYAxis(HDC hdc);
    void DrawBar(HDC hdc, int nLeft, int nTop, int nRight, int nBottom, COLORREF cr);
    void DrawValueText(HDC hdc, const CString& strText, int x, int nBarWidth, int nTop, int nPlotTop);
    void DrawCategoryText(HDC hdc, const CString& strText, int nLeft, int nWidth, int nTop);
    void DrawLegend(HDC hdc);
    CString FormatLabel(double dValue) const;
    void Paint(HDC hdc);

    std::vector<CHARTPOINT> m_arrPoints;
    std::vector<CHARTSERIES> m_arrSeries;
    int m_nBarsPerGroup;
    double m_dYMax;
    double m_dYStep;
    CString m_strLabelPrefix;
    CString m_strLabelSuffix;
    int m_nLabelDecimals;
    BOOL m_bSkipZeroLine;
    DWORD m_dwLabelMode;
    BOOL m_bDataReady;
    COffscreenPicture m_picBack;
    CRect m_rcClient;
    CRect m_rcMargins;
    CRect m_rcLegend;
    CString m_strLegendHeading;
    BOOL m_bLegendShown;
    BOOL m_bLegendBehind;
    int m_nFontSize;
    int m_nFontWeight;
    CString m_strFontFace;
};
