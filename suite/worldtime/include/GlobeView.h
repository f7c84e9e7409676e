// CGlobeView: the small globe over the map's bottom-left corner, a strip of
// 24 frames (frame k centred on 15k degrees east) with the night side
// darkened, turned frame by frame to a tapped map column.
#pragma once

#include "ImageView.h"

#include <vector>

#define GLOBE_FRAMES 24
#define GLOBE_ID 825

class CGlobeView : public CImageView {
public:
    CGlobeView();

    void Unload() override;
    void Draw(HDC* dc, int frame) override;
    void Redraw(HWND wnd) override;
    bool LoadGlobe(HWND owner, const RECT& map);

    int FrameFor(int mapX) const;
    // Turns through falling frame numbers to the tapped column's frame; false when already there.
    bool RotateTo(HWND wnd, const POINT& p);
    double CentreLongitude() const;
    int CurrentFrame() const { return m_nFrame; }
    // Shows a frame at once (the source offset and a redraw).
    void ShowFrame(HWND wnd, int frame);

    // The night side of a frame w x h for the Sun's east longitude.
    void ShadeNight(BYTE* bits, int w, int h, double sunLongitude);
    // The globe column under the Sun for a frame centred on `centre` degrees east.
    static int SubSolarColumn(int w, double sunLongitude, double centre);

private:
    RECT m_map;
    int m_nPixelsPerFrame;
    int m_nFrame;
    COLORREF m_key;
    std::vector<short> m_terminator;
};
