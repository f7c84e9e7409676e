// A picture drawn off-screen: a memory context holding a bitmap compatible
// with a window's screen context, which a control copies to the screen in one
// step.
#pragma once

#include "ceplatform.h"

class COffscreenPicture {
public:
    COffscreenPicture() {}
    ~COffscreenPicture() { Free(); }
    COffscreenPicture(const COffscreenPicture&) = delete;
    COffscreenPicture& operator=(const COffscreenPicture&) = delete;

    // FALSE, and nothing kept, when the context or the bitmap cannot be had.
    BOOL Make(HDC hdcCompatible, int nWidth, int nHeight);
    void Free();

    HDC m_hdc = NULL;

private:
    HBITMAP m_hbmp = NULL;
    HGDIOBJ m_hOld = NULL;
};
