// The animated credits of an About box: a drifting amber plasma of three
// noise layers that follow the stylus, with credit pages scrolling over it
// from bottom to top, one after another. The pages are the owner's.
#pragma once

#include "DibBitmap.h"
#include "OffscreenPicture.h"

#include <afxwin.h>

#include <vector>

class CCreditsCtrl : public CStatic {
    DECLARE_DYNAMIC(CCreditsCtrl)
public:
    CCreditsCtrl();
    ~CCreditsCtrl() override;

    // Page texts in order, the first one the title page. A line's first
    // character may choose its font: tab bold 10 points, vertical tab italic,
    // carriage return bold 8 points.
    void SetPages(const std::vector<CString>& pages);
    // Takes the client size, makes the layers and starts the 50 ms timer.
    // FALSE (the control stays white) for an empty control or without memory.
    BOOL Init();
    void SetRunning(BOOL bRunning) { m_bRunning = bRunning; }
    // One animation step; the timer runs it.
    void Tick();

    BOOL IsInitialized() const { return m_bInitialized; }
    int GetPageIndex() const { return m_nPage; }
    int GetTextY() const { return m_nTextY; }
    POINT GetVelocity() const { return {m_dx, m_dy}; }
    // x1, y1, x2, y2, x3, y3.
    void GetLayerOffsets(int* pOffsets) const;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void GenerateLayer(std::vector<DWORD>& layer);
    int Displace(int v, int r) const;
    void BuildPalette();
    void ComposeFrame();
    void RenderPage(HDC hdc);
    void Paint(HDC hdcTarget);
    void FreeAll();

    int m_nWidth, m_nHeight;
    std::vector<DWORD> m_layers[3];
    int m_x1, m_y1, m_x2, m_y2, m_x3, m_y3;
    int m_dx, m_dy, m_nPointerSpeed;
    int m_nLastX, m_nLastY;
    int m_nRoughness;
    DWORD m_palette[256];
    BITMAPINFO m_bmiSection;
    HBITMAP m_hSection;
    DWORD* m_pPixels;
    CDibBitmap m_picture;
    COffscreenPicture m_picComp, m_picPage;
    std::vector<CString> m_arrPages;
    int m_nTextY, m_nPage;
    BOOL m_bRunning, m_bInitialized;
};
