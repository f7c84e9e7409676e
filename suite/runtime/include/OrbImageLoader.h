// COrbImageLoader: decodes compressed images (PNG, JPEG, BMP) from a file or a
// resource into a bitmap, optionally selected into a memory DC of its own.
#pragma once

#include "QLCmnDefs.h"

class QLCMN_API COrbImageLoader {
public:
    COrbImageLoader();
    virtual ~COrbImageLoader();

    int Load(HDC reference, const wchar_t* path, BOOL ownDC);
    int LoadFromResource(HDC reference, UINT id, const wchar_t* type, HINSTANCE module, BOOL ownDC);
    int IsLoaded() const { return m_hBitmap != nullptr; }
    HDC GetDC() const { return m_hDC; }
    int GetWidth() const { return m_nWidth; }
    int GetHeight() const { return m_nHeight; }
    bool CacheLoad();
    void CacheUnload();
    int Draw(HDC target, int x, int y, int width, int height);
    void Destroy();

    int m_nHeight;
    int m_nWidth;
    // Read directly by the views: the decoded bitmap (NULL when nothing is loaded) and its description.
    HBITMAP m_hBitmap;
    HGDIOBJ m_hOldBitmap;
    BITMAP m_Bitmap;
    BOOL m_bStretched;
    int m_nMaxHeight;
    int m_nMaxWidth;
    int m_nScale;
    HDC m_hDC;

private:
    COrbImageLoader(const COrbImageLoader&) = delete;
    COrbImageLoader& operator=(const COrbImageLoader&) = delete;
    void Decode(HDC reference, void* readCallback, void* source, BOOL ownDC);
};
