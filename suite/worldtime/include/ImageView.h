// CImageView: one picture of the suite's HLImages folder, cut into equal
// frames across, placed on a window and drawn a frame at a time, opaque or
// with a colour key. ImageDesc is the request it loads from.
#pragma once

#include "OrbImageLoader.h"

#include <ceplatform.h>

#define IMAGEVIEW_FOLDER L"\\Windows\\QLX\\HLImages\\"
#define IMAGEVIEW_NAME_CHARS 261
#define IMAGEVIEW_KEY RGB(255, 0, 255)

struct ImageDesc {
    HWND owner;
    int id;
    WCHAR lowName[IMAGEVIEW_NAME_CHARS];   // screens up to 320 x 320
    WCHAR highName[IMAGEVIEW_NAME_CHARS];  // larger screens
    COLORREF key;
    bool transparent;
    bool twoState;
    int columns;
    int rows;  // the button strip's only

    ImageDesc() : owner(nullptr), key(IMAGEVIEW_KEY) { Clear(); }
    void Clear();
    void SetNames(const WCHAR* low, const WCHAR* high);
    void CopyFrom(const ImageDesc& other);
};

class CImageView {
public:
    CImageView();
    virtual ~CImageView();
    CImageView(const CImageView&) = delete;
    CImageView& operator=(const CImageView&) = delete;

    virtual void Unload();
    virtual bool Load(const ImageDesc& desc, bool keep);
    virtual void SetPosition(const POINT& at)
    {
        m_x = at.x;
        m_y = at.y;
    }
    virtual void TogglePressed();
    virtual void ResetPressed();
    // 0 on the view, -1 off it.
    virtual int HitTest(const POINT& p);
    virtual void DrawAt(HDC* dc, int frame, const POINT& at);
    // Frames outside the strip draw the toggled state.
    virtual void Draw(HDC* dc, int frame);
    virtual void Redraw(HWND wnd);
    virtual RECT GetRect();

    bool IsLoaded() const { return m_loader.m_hBitmap != nullptr; }
    bool IsReady() const;
    bool EnsureSurface();
    void DropSurface() { m_loader.CacheUnload(); }
    bool IsPressed() const { return m_nSourceX != 0; }
    int FrameWidth() const { return m_nFrameWidth; }
    int FrameHeight() const { return m_nFrameHeight; }
    int ImageWidth() const { return m_loader.GetWidth(); }
    int ImageHeight() const { return m_loader.GetHeight(); }
    int SourceX() const { return m_nSourceX; }
    const ImageDesc& Desc() const { return m_desc; }

protected:
    // The frame's pixels at (x, y) of the target, keyed or copied.
    void Blit(HDC dc, int x, int y, int sourceX, int sourceY, int width, int height);
    // Readies the surface before a paint; DoneDrawing drops it again unless kept.
    void BeginDrawing();
    void DoneDrawing();

    COrbImageLoader m_loader;
    ImageDesc m_desc;
    bool m_bKeep;
    int m_nFrameWidth, m_nFrameHeight;
    int m_x, m_y;
    int m_nSourceX;
};
