// CStretchView: a picture stretched in height to a rectangle, at its own width
// (the detail page's background).
#pragma once

#include "ImageView.h"

class CStretchView : public CImageView {
public:
    CStretchView() : m_rect() {}

    void Draw(HDC* dc, int frame) override;
    void SetRect(const RECT& rect) { m_rect = rect; }
    const RECT& Rect() const { return m_rect; }

private:
    RECT m_rect;
};
