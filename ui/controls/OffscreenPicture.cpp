#include "OffscreenPicture.h"

BOOL COffscreenPicture::Make(HDC hdcCompatible, int nWidth, int nHeight)
{
    Free();
    m_hdc = CreateCompatibleDC(hdcCompatible);
    m_hbmp = CreateCompatibleBitmap(hdcCompatible, nWidth > 0 ? nWidth : 1, nHeight > 0 ? nHeight : 1);
    if (!m_hdc || !m_hbmp) {
        Free();
        return FALSE;
    }
    m_hOld = SelectObject(m_hdc, m_hbmp);
    return TRUE;
}

void COffscreenPicture::Free()
{
    if (m_hdc) {
        if (m_hOld)
            SelectObject(m_hdc, m_hOld);
        DeleteDC(m_hdc);
    }
    if (m_hbmp)
        DeleteObject(m_hbmp);
    m_hdc = NULL;
    m_hbmp = NULL;
    m_hOld = NULL;
}
