// CBmp: a bitmap of the program's resources selected into a memory device
// context of its own, ready to be drawn.
#pragma once

#include <windows.h>

class CBmp {
public:
    CBmp();
    virtual ~CBmp();
    CBmp(const CBmp&) = delete;
    CBmp& operator=(const CBmp&) = delete;

    // Loads the bitmap once; 1 on success (or when one is held), 0 otherwise.
    int Load(HDC reference, HINSTANCE module, UINT id);
    void Release();

    HDC m_hDC = nullptr;
    HBITMAP m_hBitmap = nullptr;
    BITMAP m_Info = {};

private:
    HGDIOBJ m_hOldBitmap = nullptr;
};
