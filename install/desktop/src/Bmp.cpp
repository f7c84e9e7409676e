#include "Bmp.h"

CBmp::CBmp() {}

CBmp::~CBmp() { Release(); }

int CBmp::Load(HDC reference, HINSTANCE module, UINT id)
{
    if (m_hBitmap)
        return 1;
    Release();
    m_hDC = CreateCompatibleDC(reference);
    if (!m_hDC)
        return 0;
    m_hBitmap = (HBITMAP)LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (!m_hBitmap) {
        Release();
        return 0;
    }
    GetObjectW(m_hBitmap, sizeof(m_Info), &m_Info);
    m_hOldBitmap = SelectObject(m_hDC, m_hBitmap);
    return 1;
}

void CBmp::Release()
{
    if (m_hDC && m_hOldBitmap)
        SelectObject(m_hDC, m_hOldBitmap);
    m_hOldBitmap = nullptr;
    if (m_hBitmap)
        DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
    if (m_hDC)
        DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_Info = BITMAP{};
}
