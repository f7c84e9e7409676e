// The view of a cluster map: a static control that draws a CFATGfx as a grid
// of small coloured cells into off-screen layers and copies them to the
// screen on paint. The map tells it through IFSNotify when to redraw; it
// passes the map's events on to the dialog.
#pragma once

#include <afxwin.h>

#include "FATGfx.h"
#include "FSNotify.h"

// The blink timer of the highlighted cells.
#define FATMAP_TIMER_BLINK 35842
// Sent to the forward observer before every redraw.
#define FATMAP_EVENT_REDRAW 26

// Cell colours (0x00BBGGRR).
#define FATMAP_COLOR_FAILED 0x0000FF
#define FATMAP_COLOR_VERIFIED 0x00FF00
#define FATMAP_COLOR_EMPTY 0x5B5B5B
#define FATMAP_COLOR_BAD 0x00FFFF
#define FATMAP_COLOR_RESERVED 0x8000FF
#define FATMAP_COLOR_FRAGMENTED 0xFF8000
#define FATMAP_COLOR_CONTIGUOUS 0xFF0040

class CFATMapCtrl : public CStatic, public IFSNotify {
public:
    CFATMapCtrl();
    virtual ~CFATMapCtrl();

    // Computes the grid from the client size and creates the layers.
    void InitGrid();
    // Draws the grid and the map and shows it.
    void ShowMap();
    // Redraws the cell layer and the highlight layer from the map.
    void RedrawMap();
    // Redraws the highlight layer.
    void DrawCells();
    void ReleaseBuffers();

    // IFSNotify
    virtual BOOL Refresh(BOOL bForce);
    virtual void Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwValue1,
                        DWORD dwValue2);

    // The colour a cell of these bits is drawn in.
    static COLORREF GetCellColor(BYTE bCell);
    // The rectangle of cell i inside its grid line (right and bottom exclusive).
    CRect GetCellRect(int nCell) const;

    void AttachMap(CFATGfx* pMap)
    {
        m_pMap = pMap;
        if (pMap)
            pMap->SetNotify(static_cast<IFSNotify*>(this));
    }
    DWORD GetCellCount() const { return (DWORD)(m_nRows * m_nColumns); }
    int GetRows() const { return m_nRows; }
    int GetColumns() const { return m_nColumns; }
    int GetCellWidth() const { return m_nCellWidth; }
    int GetCellHeight() const { return m_nCellHeight; }
    CPoint GetGridOrigin() const { return CPoint(m_nGridX, m_nGridY); }
    void SetBlinkEnabled(BOOL bEnabled) { m_bBlinkEnabled = bEnabled; }
    void SetForwardNotify(IFSNotify* pNotify) { m_pForwardNotify = pNotify; }
    void SetMapShown(BOOL bShown);
    BOOL IsMapShown() const { return m_bMapShown; }
    void SetUnavailable(BOOL bUnavailable) { m_bUnavailable = bUnavailable; }
    BOOL IsBlinkPhase() const { return m_bBlinkPhase; }
    void InvalidateMap()
    {
        if (m_hWnd)
            Invalidate(FALSE);
    }

protected:
    afx_msg void OnPaint();
    afx_msg void OnTimer(UINT_PTR nIDEvent);
    afx_msg void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    // One off-screen layer: a memory context with a bitmap of the client
    // size, and the bitmap that bitmap replaced in the context.
    struct MAPLAYER {
        CDC m_dc;
        CBitmap m_bitmap;
        HBITMAP m_hOldBitmap;
        MAPLAYER() : m_hOldBitmap(NULL) {}
    };

    void ComputeGrid(int nWidth, int nHeight);
    BOOL CreateLayer(MAPLAYER& layer, CDC* pScreen, int nWidth, int nHeight);
    void ReleaseLayer(MAPLAYER& layer);
    void DrawGrid();
    void PaintMessage(CDC* pDC);

    BOOL m_bUnavailable;
    BOOL m_bHighlightShown;
    BOOL m_bBlinkPhase;
    UINT_PTR m_nTimer;
    BOOL m_bBuffersCreated;
    MAPLAYER m_layerComposition;
    MAPLAYER m_layerGrid;
    MAPLAYER m_layerCells;
    MAPLAYER m_layerHighlight;
    int m_nGridX;
    int m_nGridY;
    int m_nColumns;
    int m_nRows;
    CFATGfx* m_pMap;
    int m_nCellWidth;
    int m_nCellHeight;
    CRect m_rcGrid;
    BOOL m_bMapShown;
    DWORD m_dwLastRefresh;
    BOOL m_bBlinkEnabled;
    IFSNotify* m_pForwardNotify;
};
