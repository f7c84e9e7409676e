#include "FATMapCtrl.h"

#include "MessagePump.h"
#include "ProgramStart.h"
#include "ScreenMetrics.h"
#include "StorageSettings.h"

#define IDS_FATMAP_ANALYZING 79
#define IDS_FATMAP_UNAVAILABLE 90

#define FATMAP_COLOR_GRID_LIGHT 0xC0C0C0
#define FATMAP_COLOR_GRID_DARK 0x808080
#define FATMAP_COLOR_WHITE 0xFFFFFF
#define FATMAP_COLOR_BLACK 0x000000

BEGIN_MESSAGE_MAP(CFATMapCtrl, CStatic)
    ON_WM_PAINT()
    ON_WM_TIMER()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

CFATMapCtrl::CFATMapCtrl()
    : m_bUnavailable(FALSE),
      m_bHighlightShown(TRUE),
      m_bBlinkPhase(FALSE),
      m_nTimer(0),
      m_bBuffersCreated(FALSE),
      m_nGridX(0),
      m_nGridY(0),
      m_nColumns(0),
      m_nRows(0),
      m_pMap(NULL),
      m_rcGrid(0, 0, 0, 0),
      m_bMapShown(FALSE),
      m_dwLastRefresh(GetTickCount()),
      m_bBlinkEnabled(FALSE),
      m_pForwardNotify(NULL)
{
    int nSize = (int)StorageSettings().FATBmp_CellSize;
    if (IsHiResScreen() == 1)
        nSize *= 2;
    m_nCellWidth = nSize + 1;
    m_nCellHeight = nSize + 1;
}

CFATMapCtrl::~CFATMapCtrl()
{
    ReleaseLayer(m_layerComposition);
    ReleaseLayer(m_layerGrid);
    ReleaseLayer(m_layerCells);
    ReleaseLayer(m_layerHighlight);
}

COLORREF CFATMapCtrl::GetCellColor(BYTE bCell)
{
    if (bCell & FATMAP_FAILED)
        return FATMAP_COLOR_FAILED;
    if (bCell & FATMAP_VERIFIED)
        return FATMAP_COLOR_VERIFIED;
    if (bCell == 0)
        return FATMAP_COLOR_EMPTY;
    if (bCell & FATMAP_BAD)
        return FATMAP_COLOR_BAD;
    if (bCell & FATMAP_RESERVED)
        return FATMAP_COLOR_RESERVED;
    if (bCell & FATMAP_FRAGMENTED)
        return FATMAP_COLOR_FRAGMENTED;
    if (bCell & FATMAP_CONTIGUOUS)
        return FATMAP_COLOR_CONTIGUOUS;
    return FATMAP_COLOR_EMPTY;
}

void CFATMapCtrl::SetMapShown(BOOL bShown) { m_bMapShown = CFATGfx::IsMapEnabled() ? bShown : FALSE; }

void CFATMapCtrl::ComputeGrid(int nWidth, int nHeight)
{
    int nPitchX = m_nCellWidth + 1;
    int nPitchY = m_nCellHeight + 1;
    m_nColumns = nWidth / nPitchX;
    m_nRows = nHeight / nPitchY;
    int nGridWidth = m_nColumns * nPitchX + 1;
    int nGridHeight = m_nRows * nPitchY + 1;
    m_nGridX = (nWidth - nGridWidth) / 2;
    m_nGridY = (nHeight - nGridHeight) / 2;
    m_rcGrid.SetRect(m_nGridX, m_nGridY, m_nGridX + nGridWidth, m_nGridY + nGridHeight);
}

CRect CFATMapCtrl::GetCellRect(int nCell) const
{
    if (m_nColumns <= 0 || nCell < 0 || nCell >= m_nRows * m_nColumns)
        return CRect(0, 0, 0, 0);
    int nRow = nCell / m_nColumns;
    int nColumn = nCell % m_nColumns;
    return CRect(m_nGridX + nColumn * (m_nCellWidth + 1) + 1, m_nGridY + nRow * (m_nCellHeight + 1) + 1,
                 m_nGridX + (nColumn + 1) * (m_nCellWidth + 1), m_nGridY + (nRow + 1) * (m_nCellHeight + 1));
}

BOOL CFATMapCtrl::CreateLayer(MAPLAYER& layer, CDC* pScreen, int nWidth, int nHeight)
{
    if (!layer.m_dc.CreateCompatibleDC(pScreen))
        return FALSE;
    if (!layer.m_bitmap.CreateCompatibleBitmap(pScreen, nWidth, nHeight)) {
        layer.m_dc.DeleteDC();
        return FALSE;
    }
    layer.m_hOldBitmap = (HBITMAP)layer.m_dc.SelectObject((HGDIOBJ)layer.m_bitmap.GetSafeHandle());
    return TRUE;
}

void CFATMapCtrl::ReleaseLayer(MAPLAYER& layer)
{
    if (layer.m_dc.GetSafeHdc() != NULL) {
        if (layer.m_hOldBitmap != NULL)
            layer.m_dc.SelectObject((HGDIOBJ)layer.m_hOldBitmap);
        layer.m_dc.DeleteDC();
    }
    layer.m_hOldBitmap = NULL;
    layer.m_bitmap.DeleteObject();
}

void CFATMapCtrl::InitGrid()
{
    if (!CFATGfx::IsMapEnabled() || m_bBuffersCreated || m_hWnd == NULL)
        return;
    CRect rc;
    GetClientRect(&rc);
    ComputeGrid(rc.Width(), rc.Height());
    CClientDC dc(this);
    BOOL bOk = CreateLayer(m_layerComposition, &dc, rc.Width(), rc.Height()) &&
               CreateLayer(m_layerGrid, &dc, rc.Width(), rc.Height()) &&
               CreateLayer(m_layerCells, &dc, rc.Width(), rc.Height()) &&
               CreateLayer(m_layerHighlight, &dc, rc.Width(), rc.Height());
    if (!bOk) {
        AppLogErr(L"  Unable to create the cluster map's drawing layers (%d x %d)", rc.Width(), rc.Height());
        ReleaseLayer(m_layerComposition);
        ReleaseLayer(m_layerGrid);
        ReleaseLayer(m_layerCells);
        ReleaseLayer(m_layerHighlight);
        return;
    }
    m_bBuffersCreated = TRUE;
}

void CFATMapCtrl::DrawGrid()
{
    if (!m_bBuffersCreated)
        return;
    CDC& dc = m_layerGrid.m_dc;
    CRect rc;
    GetClientRect(&rc);
    CPen pen(PS_SOLID, 1, FATMAP_COLOR_BLACK);
    CBrush brush(FATMAP_COLOR_WHITE);
    CPen* pOldPen = dc.SelectObject(&pen);
    CBrush* pOldBrush = dc.SelectObject(&brush);
    dc.Rectangle(&rc);
    dc.SelectObject(pOldBrush);
    dc.SelectObject(pOldPen);
    dc.FillSolidRect(&m_rcGrid, FATMAP_COLOR_EMPTY);
    // Cells past the used ones stand for no cluster.
    if (m_pMap != NULL) {
        DWORD dwCells = GetCellCount();
        DWORD dwEnd = m_pMap->GetMapSize() < dwCells ? m_pMap->GetMapSize() : dwCells;
        for (DWORD i = m_pMap->GetUsedCells(); i < dwEnd; ++i) {
            CRect rcCell = GetCellRect((int)i);
            dc.FillSolidRect(&rcCell, FATMAP_COLOR_WHITE);
        }
    }
    // Dotted grid lines.
    int nLeft = m_rcGrid.left, nTop = m_rcGrid.top, nRight = m_rcGrid.right, nBottom = m_rcGrid.bottom;
    for (int y = nTop; y < nBottom; y += m_nCellHeight + 1) {
        for (int x = nLeft; x < nRight; x += 2) {
            dc.SetPixel(x, y, FATMAP_COLOR_GRID_LIGHT);
            if (y < nBottom - 2 && x + 1 < nRight)
                dc.SetPixel(x + 1, y, FATMAP_COLOR_GRID_DARK);
        }
    }
    for (int x = nLeft; x < nRight; x += m_nCellWidth + 1) {
        for (int y = nTop; y < nBottom; y += 2) {
            dc.SetPixel(x, y, FATMAP_COLOR_GRID_LIGHT);
            if (x < nRight - 2 && y + 1 < nBottom)
                dc.SetPixel(x, y + 1, FATMAP_COLOR_GRID_DARK);
        }
    }
}

void CFATMapCtrl::RedrawMap()
{
    if (!m_bBuffersCreated)
        return;
    CDC& dc = m_layerCells.m_dc;
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, FATMAP_COLOR_BLACK);
    int nCells = m_nRows * m_nColumns;
    for (int i = 0; i < nCells; ++i) {
        CRect rcCell = GetCellRect(i);
        dc.FillSolidRect(&rcCell, GetCellColor(m_pMap ? m_pMap->GetCell((DWORD)i) : 0));
    }
    DrawCells();
}

void CFATMapCtrl::DrawCells()
{
    if (!m_bBuffersCreated)
        return;
    CDC& dc = m_layerHighlight.m_dc;
    CRect rc;
    GetClientRect(&rc);
    dc.FillSolidRect(&rc, FATMAP_COLOR_BLACK);
    if (m_pMap == NULL)
        return;
    int nCells = m_nRows * m_nColumns;
    for (int i = 0; i < nCells; ++i) {
        BYTE bCell = m_pMap->GetCell((DWORD)i);
        if (!(bCell & FATMAP_HIGHLIGHT))
            continue;
        CRect rcCell = GetCellRect(i);
        CRect rcFrame = rcCell;
        rcFrame.InflateRect(1, 1);
        dc.FillSolidRect(&rcFrame, FATMAP_COLOR_WHITE);
        dc.FillSolidRect(&rcCell, GetCellColor(bCell));
    }
}

void CFATMapCtrl::ShowMap()
{
    if (CFATGfx::IsMapEnabled()) {
        DrawGrid();
        m_bMapShown = TRUE;
    }
    PumpMessages();
    InvalidateMap();
    RedrawMap();
    m_bUnavailable = FALSE;
    if (m_bBlinkEnabled && m_hWnd != NULL)
        m_nTimer = SetTimer(FATMAP_TIMER_BLINK, 500);
    InvalidateMap();
}

void CFATMapCtrl::ReleaseBuffers()
{
    if (!CFATGfx::IsMapEnabled() || !m_bBuffersCreated)
        return;
    ReleaseLayer(m_layerComposition);
    ReleaseLayer(m_layerGrid);
    ReleaseLayer(m_layerCells);
    ReleaseLayer(m_layerHighlight);
    m_bBuffersCreated = FALSE;
    m_bMapShown = FALSE;
}

void CFATMapCtrl::PaintMessage(CDC* pDC)
{
    CRect rc;
    GetClientRect(&rc);
    pDC->FillSolidRect(&rc, FATMAP_COLOR_WHITE);
    ComputeGrid(rc.Width(), rc.Height());
    HFONT hFont = FontCache::GetFont(IsHiResScreen() == 1 ? 134 : 7);
    HGDIOBJ hOldFont = hFont ? pDC->SelectObject((HGDIOBJ)hFont) : NULL;
    CPen pen(PS_SOLID, 1, FATMAP_COLOR_BLACK);
    CPen* pOldPen = pDC->SelectObject(&pen);
    pDC->Rectangle(&m_rcGrid);
    pDC->SelectObject(pOldPen);
    pDC->SetBkMode(TRANSPARENT);
    BOOL bUnavailable = m_bUnavailable || !CFATGfx::IsMapEnabled();
    CString strText = LoadResString(bUnavailable ? IDS_FATMAP_UNAVAILABLE : IDS_FATMAP_ANALYZING);
    CRect rcShadow = m_rcGrid;
    rcShadow.OffsetRect(1, 1);
    UINT nFormat = DT_CENTER | DT_VCENTER | DT_SINGLELINE;
    pDC->SetTextColor(FATMAP_COLOR_GRID_LIGHT);
    pDC->DrawText(strText, &rcShadow, nFormat);
    pDC->SetTextColor(FATMAP_COLOR_BLACK);
    pDC->DrawText(strText, &m_rcGrid, nFormat);
    if (hOldFont)
        pDC->SelectObject(hOldFont);
}

void CFATMapCtrl::OnPaint()
{
    CPaintDC dc(this);
    if (m_bMapShown && CFATGfx::IsMapEnabled() && m_bBuffersCreated) {
        CRect rc;
        GetClientRect(&rc);
        CDC& comp = m_layerComposition.m_dc;
        comp.BitBlt(0, 0, rc.Width(), rc.Height(), &m_layerGrid.m_dc, 0, 0, SRCCOPY);
        comp.BitBlt(0, 0, rc.Width(), rc.Height(), &m_layerCells.m_dc, 0, 0, SRCPAINT);
        if (m_bHighlightShown && (m_bBlinkPhase || !m_bBlinkEnabled))
            comp.BitBlt(0, 0, rc.Width(), rc.Height(), &m_layerHighlight.m_dc, 0, 0, SRCPAINT);
        dc.BitBlt(0, 0, rc.Width(), rc.Height(), &comp, 0, 0, SRCCOPY);
        return;
    }
    PaintMessage(&dc);
}

void CFATMapCtrl::OnTimer(UINT_PTR nIDEvent)
{
    if (nIDEvent == FATMAP_TIMER_BLINK && CFATGfx::IsMapEnabled() && m_bBlinkEnabled) {
        m_bBlinkPhase = !m_bBlinkPhase;
        InvalidateMap();
        PumpMessages();
    }
    CStatic::OnTimer(nIDEvent);
}

void CFATMapCtrl::OnDestroy()
{
    if (m_nTimer != 0) {
        KillTimer(m_nTimer);
        m_nTimer = 0;
    }
    ReleaseBuffers();
    CStatic::OnDestroy();
}

BOOL CFATMapCtrl::Refresh(BOOL bForce)
{
    if (!CFATGfx::IsMapEnabled())
        return bForce;
    if (!bForce) {
        if (GetTickCount() - m_dwLastRefresh <= StorageSettings().FATBmp_RefreshTime)
            return bForce;
        if (m_pMap == NULL || !m_pMap->IsDirty())
            return bForce;
    }
    if (m_pForwardNotify)
        m_pForwardNotify->Notify(L"", L"", 0, 0, FATMAP_EVENT_REDRAW, 0, 0);
    RedrawMap();
    InvalidateMap();
    PumpMessages();
    m_dwLastRefresh = GetTickCount();
    if (m_pMap)
        m_pMap->SetDirty(FALSE);
    return bForce;
}

void CFATMapCtrl::Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwValue1,
                         DWORD dwValue2)
{
    if (dwEvent < FATMAP_EVENT_SCAN_START || dwEvent > FATMAP_EVENT_REDRAW)
        return;
    if (m_pForwardNotify)
        m_pForwardNotify->Notify(pszText1, pszText2, dwPos, dwTotal, dwEvent, dwValue1, dwValue2);
}
