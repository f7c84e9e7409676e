#include "StretchView.h"

void CStretchView::Draw(HDC* dc, int)
{
    BeginDrawing();
    // Stretching needs the picture's surface even for a keyed view; the key is not used.
    if (!m_loader.GetDC())
        m_loader.CacheLoad();
    if (IsLoaded() && m_loader.GetDC())
        StretchBlt(*dc, m_rect.left, m_rect.top, ImageWidth(), m_rect.bottom - m_rect.top, m_loader.GetDC(), 0, 0,
                   ImageWidth(), ImageHeight(), SRCCOPY);
    DoneDrawing();
}
