// CItemImage: one picture of the item, decoded once into a memory DC from
// which it is copied at every paint.
#pragma once

#include <windows.h>

class CItemImage {
public:
    CItemImage();
    virtual ~CItemImage();

    // A ".bmp" file through the DIB loader, anything else through the image
    // decompression library; an image already loaded stays as it is.
    bool Load(HDC dc, const wchar_t* path, int maxWidth, int maxHeight);
    void Release();
    bool IsLoaded() const { return m_hDC && m_hBitmap; }

    HDC GetDC() const { return m_hDC; }
    // 0 while nothing is loaded.
    int Width() const { return IsLoaded() ? m_Bitmap.bmWidth : 0; }
    int Height() const { return IsLoaded() ? m_Bitmap.bmHeight : 0; }

private:
    CItemImage(const CItemImage&) = delete;
    CItemImage& operator=(const CItemImage&) = delete;

    HBITMAP m_hBitmap;
    HDC m_hDC;
    BITMAP m_Bitmap;
    HGDIOBJ m_hOldBitmap;
};
