#include "ButtonStripView.h"

void CButtonStripView::Unload()
{
    CImageView::Unload();
    m_nSelectedY = 0;
}

bool CButtonStripView::Load(const ImageDesc& desc, bool keep)
{
    if (desc.rows < 2)
        return false;
    bool loaded = CImageView::Load(desc, keep);
    m_nFrameHeight = static_cast<int>(static_cast<unsigned>(ImageHeight()) / m_desc.rows);
    return loaded;
}

RECT CButtonStripView::ButtonRect(int index) const
{
    RECT r;
    r.left = m_bHorizontal ? m_x + index * (m_nFrameWidth + m_nSpacing) : m_x;
    r.top = m_bHorizontal ? m_y : m_y + index * (m_nFrameHeight + m_nSpacing);
    r.right = r.left + m_nFrameWidth;
    r.bottom = r.top + m_nFrameHeight;
    return r;
}

RECT CButtonStripView::GetRect()
{
    int n = m_desc.rows;
    RECT r = {m_x, m_y, m_x + m_nFrameWidth, m_y + m_nFrameHeight};
    if (n <= 0)
        return r;
    if (m_bHorizontal)
        r.right = m_x + (n - 1) * m_nSpacing + n * m_nFrameWidth;
    else
        r.bottom = m_y + (n - 1) * m_nSpacing + n * m_nFrameHeight;
    return r;
}

int CButtonStripView::HitTest(const POINT& p)
{
    for (int i = 0; i < m_desc.rows; ++i) {
        RECT r = ButtonRect(i);
        if (PtInRect(&r, p))
            return i;
    }
    return -1;
}

void CButtonStripView::Layout(RECT& out, const POINT& at, int spacing, bool horizontal)
{
    m_x = at.x;
    m_y = at.y;
    m_nSpacing = spacing;
    m_bHorizontal = horizontal;
    if (IsLoaded()) {
        out = GetRect();
    } else {
        RECT none = {at.x, at.y, at.x, at.y};
        out = none;
    }
}

void CButtonStripView::Select(unsigned index)
{
    if (index < static_cast<unsigned>(m_desc.rows))
        m_nSelectedY = static_cast<int>(index) * m_nFrameHeight;
}

void CButtonStripView::Draw(HDC* dc, int)
{
    BeginDrawing();
    for (int i = 0; i < m_desc.rows; ++i) {
        int sourceX = m_desc.twoState && i * m_nFrameHeight != m_nSelectedY ? m_nFrameWidth : 0;
        RECT r = ButtonRect(i);
        Blit(*dc, r.left, r.top, sourceX, i * m_nFrameHeight, m_nFrameWidth, m_nFrameHeight);
    }
    DoneDrawing();
}
