// COrbBmp: the image holder of the suite's views. Uncompressed bitmaps (a .bmp
// file or a bitmap resource) it loads itself, compressed images through its loader.
#pragma once

#include "OrbImageLoader.h"

class QLCMN_API COrbBmp {
public:
    COrbBmp();
    virtual ~COrbBmp();

    int Create(HDC reference, HINSTANCE module, UINT id, const wchar_t* path, COLORREF colour);
    int CreateOther(HDC reference, HINSTANCE module, UINT id, const wchar_t* type, const wchar_t* path);
    int CreateFromFolder(HDC reference, const wchar_t* smallName, const wchar_t* largeName, const wchar_t* folder);
    HDC GetDC() const;
    HBITMAP GetBitmap() const;
    void Destroy();

    HBITMAP m_hBitmap;
    HGDIOBJ m_hOldBitmap;
    HDC m_hDC;
    int m_nBitsPixel;
    // Read directly as blit sizes.
    int m_nWidth;
    int m_nHeight;
    COrbImageLoader m_Loader;
    COLORREF m_crColour;

private:
    COrbBmp(const COrbBmp&) = delete;
    COrbBmp& operator=(const COrbBmp&) = delete;
};
