// The device's imaging calls: the image decompression library (PNG, BMP and
// JPEG into a DIB of the DC's depth), transparent copies and DIB files.
#pragma once

#include <windows.h>

// No colour (commctrl spells it too).
#ifndef CLR_NONE
#define CLR_NONE 0xFFFFFFFFL
#endif

extern "C" {

// The decoder's renderer object; never made by this platform (always NULL).
struct IImageRender;

// Reads up to dwBufferMax bytes of the image into szBuffer; returns the count read (0 at the end).
typedef DWORD(CALLBACK* GETIMAGEDATA)(LPSTR szBuffer, DWORD dwBufferMax, LPARAM lParam);
// Told when decoding progresses; bComplete is TRUE once the bitmap is ready.
typedef void(CALLBACK* IMAGEPROGRESS)(IImageRender* pRender, BOOL bComplete, LPARAM lParam);

// Request of DecompressImageIndirect; dwSize = sizeof(DecompressImageInfo).
struct DecompressImageInfo {
    DWORD dwSize;
    LPBYTE pbBuffer;               // staging buffer for pfnGetData (optional)
    DWORD dwBufferMax;             // its size in bytes
    DWORD dwBufferCurrent;         // bytes of the image read so far (filled in)
    HBITMAP* phBM;                 // receives the new bitmap, NULL on failure
    IImageRender** ppImageRender;  // must be NULL
    int iBitDepth;                 // bits per pixel of the bitmap (16, 24 or 32; others give 24)
    LPARAM lParam;                 // handed to both callbacks
    HDC hdc;                       // reference DC of the bitmap
    int iScale;                    // percent; 100 keeps the image's own size
    int iMaxWidth;                 // a larger image is refused
    int iMaxHeight;
    GETIMAGEDATA pfnGetData;
    IMAGEPROGRESS pfnImageProgress;
    COLORREF crTransparentOverride;  // CLR_NONE: none
};

// Decodes the image that pfnGetData delivers. S_OK with *phBM set; E_INVALIDARG for
// a bad request; E_FAIL for data that does not decode, an image beyond the limits
// or a source larger than the decoder takes (64 MB).
HRESULT WINAPI DecompressImageIndirect(DecompressImageInfo* pParams);

// TransparentBlt from a DC or from a bitmap (selected into a scratch DC); pixels of
// the key colour are left out.
BOOL WINAPI TransparentImage(HDC hdcDest, LONG xDst, LONG yDst, LONG cxDst, LONG cyDst, HANDLE hSrc, LONG xSrc,
                             LONG ySrc, LONG cxSrc, LONG cySrc, COLORREF transparentColor);

// Loads a .bmp file as a DIB section; NULL when it cannot.
HBITMAP WINAPI SHLoadDIBitmap(LPCWSTR szFileName);

}  // extern "C"
