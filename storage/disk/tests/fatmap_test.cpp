// The cluster-map view in a window: grid geometry per screen kind, the colour
// of cells of known state on screen (also written as a screenshot that
// fatmap_png_check.py decodes), the highlight frame and its blinking,
// throttled refreshes, the events passed on to the dialog, the message shown
// while the map is off or not yet shown, and release on destroy.
#include <afxwin.h>

#include "FATMapCtrl.h"
#include "ScreenMetrics.h"
#include "StorageSettings.h"
#include "ce/agent.h"
#include "testkit/paths.h"
#include "testkit/pump.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <string>
#include <vector>

namespace {

const int kWidth = 230, kHeight = 150;
const UINT kMapId = 1034;

// fatmap_png_check.py reads the pictures from there.
std::wstring Shot(const std::string& name) { return testkit::Artifact("fatmap_shots\\" + name); }

// Map settings for one test, back to the configuration's values afterwards.
struct ScopedMapSettings {
    ScopedMapSettings(DWORD dwOn, DWORD dwRefresh = 500)
        : m_on(StorageSettings().FATBmp_Enabled),
          m_size(StorageSettings().FATBmp_CellSize),
          m_refresh(StorageSettings().FATBmp_RefreshTime)
    {
        StorageSettings().FATBmp_Enabled = dwOn;
        StorageSettings().FATBmp_CellSize = 3;
        StorageSettings().FATBmp_RefreshTime = dwRefresh;
    }
    ~ScopedMapSettings()
    {
        StorageSettings().FATBmp_Enabled = m_on;
        StorageSettings().FATBmp_CellSize = m_size;
        StorageSettings().FATBmp_RefreshTime = m_refresh;
        SetHiResFlagForMode(eScreenMode_240x320);
    }
    DWORD m_on, m_size, m_refresh;
};

struct Event {
    DWORD code, pos, total, v1, v2;
    std::wstring t1, t2;
};

class CRecorder : public IFSNotify {
public:
    void Notify(LPCWSTR t1, LPCWSTR t2, DWORD pos, DWORD total, DWORD code, DWORD v1, DWORD v2) override
    {
        m_events.push_back({code, pos, total, v1, v2, t1 ? t1 : L"", t2 ? t2 : L""});
    }
    size_t Count(DWORD code) const
    {
        size_t n = 0;
        for (const Event& e : m_events)
            n += e.code == code;
        return n;
    }
    std::vector<Event> m_events;
};

// A borderless popup at the screen's corner holding the map control over its
// whole client area, so that screenshot pixels are control pixels.
struct MapWindow {
    MapWindow()
    {
        EXPECT_TRUE(parent.CreateEx(0, NULL, L"map host", WS_POPUP | WS_VISIBLE, 0, 0, kWidth, kHeight, NULL, NULL));
        EXPECT_TRUE(map.Create(L"", WS_CHILD | WS_VISIBLE, CRect(0, 0, kWidth, kHeight), &parent, kMapId));
        testkit::PumpMessages();
    }
    ~MapWindow()
    {
        if (parent.m_hWnd)
            parent.DestroyWindow();
    }
    // What the screen shows at a control pixel, after pending paints.
    COLORREF Pixel(int x, int y)
    {
        map.UpdateWindow();
        CClientDC dc(&map);
        return dc.GetPixel(x, y);
    }
    CWnd parent;
    CFATMapCtrl map;
};

// A map of 1000 clusters spread one to a cell over the control's cells.
struct SmallMap {
    explicit SmallMap(CFATMapCtrl& ctl)
    {
        vol.m_dwClusterCount = 1000;
        EXPECT_TRUE(gfx.CreateFATMap(&vol, ctl.GetCellCount()));
        EXPECT_EQ(1u, gfx.GetClustersPerCell());
        ctl.AttachMap(&gfx);
    }
    FATVOLUME vol;
    CFATGfx gfx;
};

// Waits, pumping, until the screen itself (what a screenshot copies) shows
// the colour at a control pixel: the window system copies window surfaces to
// the screen a little later.
bool WaitForScreen(MapWindow& w, CPoint p, COLORREF colour)
{
    w.map.ClientToScreen(&p);
    return testkit::PumpUntil([&] {
        HDC screen = GetDC(NULL);
        COLORREF now = GetPixel(screen, p.x, p.y);
        ReleaseDC(NULL, screen);
        return now == colour;
    });
}

CPoint Centre(const CRect& r) { return CPoint((r.left + r.right) / 2, (r.top + r.bottom) / 2); }

std::string Hex(COLORREF c)
{
    char s[16];
    sprintf(s, "0x%06lX", (unsigned long)c);
    return s;
}

}  // namespace

TEST(FATMapCtrlGrid, CellsAndMarginsFollowTheClientSizeAndScreen)
{
    struct Case {
        int mode, hires, cell, columns, rows, originX, originY;
        CRect cell0, cell47;
    } const cases[] = {
        {eScreenMode_240x320, 0, 4, 46, 30, 0, 0, CRect(1, 1, 5, 5), CRect(6, 6, 10, 10)},
        {eScreenMode_480x640, 1, 7, 28, 18, 2, 2, CRect(3, 3, 10, 10), CRect(155, 11, 162, 18)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("high resolution " + std::to_string(c.hires));
        ScopedMapSettings on(1);
        SetHiResFlagForMode(c.mode);
        ASSERT_EQ(c.hires, IsHiResScreen());
        MapWindow w;
        w.map.InitGrid();
        EXPECT_EQ(c.cell, w.map.GetCellWidth());
        EXPECT_EQ(c.cell, w.map.GetCellHeight());
        EXPECT_EQ(c.columns, w.map.GetColumns());
        EXPECT_EQ(c.rows, w.map.GetRows());
        EXPECT_EQ((DWORD)(c.columns * c.rows), w.map.GetCellCount());
        EXPECT_EQ(CPoint(c.originX, c.originY), w.map.GetGridOrigin());
        EXPECT_EQ(c.cell0, w.map.GetCellRect(0));
        EXPECT_EQ(c.cell47, w.map.GetCellRect(47));
        EXPECT_EQ(CRect(0, 0, 0, 0), w.map.GetCellRect(c.columns * c.rows)) << "no cell past the grid";
    }
}

TEST(FATMapCtrlPaint, CellsOfKnownStateShowTheirColoursOnScreen)
{
    ScopedMapSettings on(1);
    SetHiResFlagForMode(eScreenMode_240x320);
    MapWindow w;
    w.map.InitGrid();
    SmallMap m(w.map);
    // A cell's colour is ORed with the grid's grey; precedence 0x40, 0x20, 0x08, 0x04, 0x02, 0x01.
    struct Case {
        DWORD cell;
        BYTE bits;
        COLORREF shown;
        const char* what;
    } const cases[] = {
        {2, 0x00, 0x5B5B5B, "free"},
        {3, 0x01, 0xFF5B5B, "contiguous"},
        {4, 0x02, 0xFFDB5B, "fragmented"},
        {5, 0x03, 0xFFDB5B, "fragmented over contiguous"},
        {6, 0x04, 0xDB5BFF, "reserved"},
        {7, 0x05, 0xDB5BFF, "reserved over contiguous"},
        {8, 0x08, 0x5BFFFF, "bad"},
        {9, 0x0C, 0x5BFFFF, "bad over reserved"},
        {10, 0x20, 0x5BFF5B, "verified"},
        {11, 0x28, 0x5BFF5B, "verified over bad"},
        {12, 0x40, 0x5B5BFF, "failed"},
        {13, 0x60, 0x5B5BFF, "failed over verified"},
        {100, 0x81, 0xFF5B5B, "highlighted contiguous"},
        {1100, 0x00, 0xFFFFFF, "past the used cells"},
    };
    for (const Case& c : cases)
        if (c.bits)
            m.gfx.SetCell(c.cell, c.bits);
    w.map.ShowMap();
    ASSERT_TRUE(w.map.IsMapShown());

    std::vector<std::string> lines;
    for (const Case& c : cases) {
        CPoint p = Centre(w.map.GetCellRect(c.cell));
        EXPECT_EQ(Hex(c.shown), Hex(w.Pixel(p.x, p.y))) << c.what << ", cell " << c.cell;
        lines.push_back(std::to_string(p.x) + " " + std::to_string(p.y) + " " + Hex(c.shown) + " " + c.what);
    }
    // The highlighted cell has a white frame on the grid line; its neighbour keeps the grid's dots.
    CRect hl = w.map.GetCellRect(100);
    EXPECT_EQ(Hex(0xFFFFFF), Hex(w.Pixel(hl.left - 1, hl.top + 1)));
    EXPECT_EQ(Hex(0xFFFFFF), Hex(w.Pixel(hl.right, hl.bottom)));
    lines.push_back(std::to_string(hl.left - 1) + " " + std::to_string(hl.top + 1) + " 0xFFFFFF highlight frame");
    CRect plain = w.map.GetCellRect(3);
    COLORREF line = w.Pixel(plain.left - 1, plain.top + 1);
    EXPECT_TRUE(line == 0xC0C0C0 || line == 0x808080) << Hex(line);
    // The last cell stands for no cluster.
    CPoint last = Centre(w.map.GetCellRect(w.map.GetCellCount() - 1));
    EXPECT_EQ(Hex(0xFFFFFF), Hex(w.Pixel(last.x, last.y)));

    CPoint fragmented = Centre(w.map.GetCellRect(4));
    EXPECT_TRUE(WaitForScreen(w, fragmented, 0xFFDB5B));
    ASSERT_TRUE(ce::agent::CaptureWindow(w.parent.m_hWnd, Shot("fatmap_cells.png")));
    FILE* expect = _wfopen(Shot("fatmap_cells.expect").c_str(), L"w");
    ASSERT_TRUE(expect != NULL);
    for (const std::string& l : lines)
        fprintf(expect, "%s\n", l.c_str());
    fclose(expect);
}

TEST(FATMapCtrlPaint, HighlightBlinksOnlyWhenBlinkingIsOn)
{
    for (BOOL blink : {TRUE, FALSE}) {
        SCOPED_TRACE(blink ? "blinking" : "steady");
        ScopedMapSettings on(1);
        SetHiResFlagForMode(eScreenMode_240x320);
        MapWindow w;
        w.map.InitGrid();
        SmallMap m(w.map);
        m.gfx.SetCell(200, FATMAP_HIGHLIGHT | FATMAP_CONTIGUOUS);
        w.map.SetBlinkEnabled(blink);
        w.map.ShowMap();
        CRect r = w.map.GetCellRect(200);
        auto frameWhite = [&] { return w.Pixel(r.left - 1, r.top + 1) == 0xFFFFFF; };
        if (!blink) {
            EXPECT_TRUE(frameWhite());
            w.map.SendMessage(WM_TIMER, FATMAP_TIMER_BLINK);
            EXPECT_TRUE(frameWhite()) << "no blinking when it is off";
            continue;
        }
        // The blink timer runs: wait (pumping) for it to flip the phase.
        BOOL phase = w.map.IsBlinkPhase();
        EXPECT_FALSE(phase);
        EXPECT_FALSE(frameWhite()) << "hidden in the first phase";
        DWORD start = GetTickCount();
        while (w.map.IsBlinkPhase() == phase && GetTickCount() - start < 5000) {
            testkit::PumpMessages();
            Sleep(10);
        }
        ASSERT_NE(phase, w.map.IsBlinkPhase()) << "timer 35842 never fired";
        EXPECT_TRUE(frameWhite());
        EXPECT_EQ(Hex(0xFF5B5B), Hex(w.Pixel(Centre(r).x, Centre(r).y))) << "the cell keeps its colour";
        w.map.SendMessage(WM_TIMER, FATMAP_TIMER_BLINK);
        EXPECT_FALSE(frameWhite());
        EXPECT_EQ(Hex(0xFF5B5B), Hex(w.Pixel(Centre(r).x, Centre(r).y)));
    }
}

TEST(FATMapCtrlRefresh, RedrawsAreThrottledUnlessForced)
{
    ScopedMapSettings on(1, 500);
    SetHiResFlagForMode(eScreenMode_240x320);
    MapWindow w;
    w.map.InitGrid();
    SmallMap m(w.map);
    CRecorder dlg;
    w.map.SetForwardNotify(&dlg);
    w.map.ShowMap();
    CPoint p = Centre(w.map.GetCellRect(50));
    EXPECT_EQ(Hex(0x5B5B5B), Hex(w.Pixel(p.x, p.y)));

    // A change within the refresh time waits, whatever the engine asks.
    m.gfx.SetCell(50, FATMAP_BAD);
    ASSERT_TRUE(m.gfx.IsDirty());
    for (int i = 0; i < 5; ++i)
        w.map.Refresh(FALSE);
    EXPECT_EQ(0u, dlg.Count(26));
    EXPECT_EQ(Hex(0x5B5B5B), Hex(w.Pixel(p.x, p.y))) << "not redrawn yet";
    EXPECT_TRUE(m.gfx.IsDirty());

    // A forced refresh redraws at once, tells the dialog and clears dirty.
    w.map.Refresh(TRUE);
    EXPECT_EQ(1u, dlg.Count(26));
    EXPECT_EQ(Hex(0x5BFFFF), Hex(w.Pixel(p.x, p.y)));
    EXPECT_FALSE(m.gfx.IsDirty());

    // Right after it, even a dirty map waits again.
    m.gfx.SetCell(51, FATMAP_BAD);
    w.map.Refresh(FALSE);
    EXPECT_EQ(1u, dlg.Count(26));

    // Once the refresh time has passed, a clean map is left alone and a dirty one is redrawn.
    StorageSettings().FATBmp_RefreshTime = 40;
    DWORD start = GetTickCount();
    while (GetTickCount() - start <= 100) {
        testkit::PumpMessages();
        Sleep(10);
    }
    m.gfx.SetDirty(FALSE);
    w.map.Refresh(FALSE);
    EXPECT_EQ(1u, dlg.Count(26)) << "nothing changed";
    m.gfx.SetDirty(TRUE);
    w.map.Refresh(FALSE);
    EXPECT_EQ(2u, dlg.Count(26));
    CPoint q = Centre(w.map.GetCellRect(51));
    EXPECT_EQ(Hex(0x5BFFFF), Hex(w.Pixel(q.x, q.y)));
}

TEST(FATMapCtrlEvents, OnlyTheMapEventsReachTheDialog)
{
    ScopedMapSettings on(1);
    MapWindow w;
    CRecorder dlg;
    w.map.SetForwardNotify(&dlg);
    // 27 is no event at all.
    const DWORD codes[] = {
        FSN_MOVE_COPY_START,   FSN_DEFRAG_UPDATE_DOTDOT, FATMAP_EVENT_SCAN_START, FATMAP_EVENT_SCAN_CLUSTER,
        FATMAP_EVENT_ITEM,     FATMAP_EVENT_SCAN_END,    FATMAP_EVENT_REDRAW,     27,
        FSN_DEFRAG_NO_FREE_RUN};
    for (DWORD code : codes)
        w.map.Notify(L"name", L"\\folder", 7, 9, code, 11, 13);
    ASSERT_EQ(5u, dlg.m_events.size());
    for (size_t i = 0; i < dlg.m_events.size(); ++i) {
        const Event& e = dlg.m_events[i];
        EXPECT_EQ(FATMAP_EVENT_SCAN_START + i, e.code);
        EXPECT_EQ(L"name", e.t1);
        EXPECT_EQ(L"\\folder", e.t2);
        EXPECT_EQ(7u, e.pos);
        EXPECT_EQ(9u, e.total);
        EXPECT_EQ(11u, e.v1);
        EXPECT_EQ(13u, e.v2);
    }
    // Without a dialog the events are dropped quietly.
    w.map.SetForwardNotify(NULL);
    w.map.Notify(NULL, NULL, 0, 0, FATMAP_EVENT_SCAN_CLUSTER, 0, 0);
}

namespace {

// The left and right end of the text drawn on the grid's middle line:
// pixels that are neither the background white nor the frame.
std::pair<int, int> TextSpan(MapWindow& w)
{
    int lo = kWidth, hi = -1;
    w.map.UpdateWindow();
    CClientDC dc(&w.map);
    for (int y = kHeight / 2 - 3; y <= kHeight / 2 + 3; ++y)
        for (int x = 2; x < kWidth - 2; ++x)
            if (dc.GetPixel(x, y) != 0xFFFFFF) {
                lo = std::min(lo, x);
                hi = std::max(hi, x);
            }
    return {lo, hi};
}

int TextWidth(MapWindow& w, const wchar_t* text)
{
    CClientDC dc(&w.map);
    HGDIOBJ old = dc.SelectObject((HGDIOBJ)FontCache::GetFont(7));
    SIZE s;
    GetTextExtentPoint32W(dc, text, lstrlenW(text), &s);
    dc.SelectObject(old);
    return s.cx;
}

}  // namespace

TEST(FATMapCtrlMessage, ShownUntilTheMapIsAndWheneverTheMapIsOff)
{
    struct Case {
        DWORD on;
        BOOL unavailable, show;
        const wchar_t* text;
        const char* shot;
    } const cases[] = {
        {1, FALSE, FALSE, L"Analyzing the file system...", "fatmap_analyzing.png"},
        {1, TRUE, FALSE, L"FAT map not available...", "fatmap_unavailable.png"},
        {0, FALSE, TRUE, L"FAT map not available...", "fatmap_off.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shot);
        ScopedMapSettings settings(c.on);
        SetHiResFlagForMode(eScreenMode_240x320);
        MapWindow w;
        w.map.InitGrid();
        FATVOLUME vol;
        vol.m_dwClusterCount = 1000;
        CFATGfx gfx;
        if (!c.on) {
            w.map.SetMapShown(TRUE);
            EXPECT_FALSE(w.map.IsMapShown()) << "kept off while the map is off";
        }
        w.map.AttachMap(&gfx);
        w.map.SetUnavailable(c.unavailable);
        CRecorder dlg;
        w.map.SetForwardNotify(&dlg);
        if (c.show) {
            gfx.CreateFATMap(&vol, 1380);
            w.map.ShowMap();
            EXPECT_FALSE(w.map.IsMapShown());
            w.map.Refresh(TRUE);
            EXPECT_EQ(0u, dlg.Count(26)) << "no redraw while the map is off";
        }
        w.map.Invalidate();
        // A white client with the grid's black frame and the centred text in between.
        EXPECT_EQ(Hex(0xFFFFFF), Hex(w.Pixel(kWidth / 2, 5)));
        EXPECT_EQ(Hex(0), Hex(w.Pixel(0, kHeight / 2)));
        EXPECT_EQ(Hex(0), Hex(w.Pixel(kWidth / 2, 0)));
        std::pair<int, int> span = TextSpan(w);
        int width = TextWidth(w, c.text);
        int left = (kWidth + 1 - width) / 2;
        EXPECT_NEAR(left, span.first, 3) << "text " << span.first << ".." << span.second << ", width " << width;
        EXPECT_NEAR(left + width, span.second, 4) << "text " << span.first << ".." << span.second;
        EXPECT_TRUE(WaitForScreen(w, CPoint(0, kHeight / 2), 0));
        EXPECT_TRUE(ce::agent::CaptureWindow(w.parent.m_hWnd, Shot(c.shot)));
    }
}

TEST(FATMapCtrlLifecycle, DestroyReleasesTheLayersAndANewGridCanFollow)
{
    ScopedMapSettings on(1);
    SetHiResFlagForMode(eScreenMode_240x320);
    MapWindow w;
    w.map.InitGrid();
    SmallMap m(w.map);
    m.gfx.SetCell(30, FATMAP_BAD);
    w.map.SetBlinkEnabled(TRUE);
    w.map.ShowMap();
    CPoint p = Centre(w.map.GetCellRect(30));
    EXPECT_EQ(Hex(0x5BFFFF), Hex(w.Pixel(p.x, p.y)));

    // A screen change: layers released, the message until the map is shown again.
    w.map.ReleaseBuffers();
    EXPECT_FALSE(w.map.IsMapShown());
    w.map.Invalidate();
    EXPECT_EQ(Hex(0xFFFFFF), Hex(w.Pixel(p.x, p.y)));
    w.map.InitGrid();
    w.map.ShowMap();
    EXPECT_EQ(Hex(0x5BFFFF), Hex(w.Pixel(p.x, p.y)));

    w.map.DestroyWindow();
    EXPECT_FALSE(w.map.IsMapShown());
    // A late refresh from the engine after the window is gone does no harm.
    w.map.Refresh(TRUE);
}
