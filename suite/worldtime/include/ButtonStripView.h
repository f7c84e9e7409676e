// CButtonStripView: a row or column of buttons cut from one picture, one
// picture row per button; in a two-state picture column 0 is the selected
// look and column 1 the look of the others.
#pragma once

#include "ImageView.h"

class CButtonStripView : public CImageView {
public:
    CButtonStripView() : m_nSelectedY(0), m_nSpacing(0), m_bHorizontal(true) {}

    void Unload() override;
    // Refuses fewer than two rows.
    bool Load(const ImageDesc& desc, bool keep) override;
    void TogglePressed() override {}
    // The index of the button under p, or -1.
    int HitTest(const POINT& p) override;
    void Draw(HDC* dc, int frame) override;
    RECT GetRect() override;

    // Places the strip; out is its whole rectangle (empty while no picture is decoded).
    void Layout(RECT& out, const POINT& at, int spacing, bool horizontal);
    void Select(unsigned index);
    int Rows() const { return m_desc.rows; }
    RECT ButtonRect(int index) const;
    int Selected() const { return m_nFrameHeight ? m_nSelectedY / m_nFrameHeight : 0; }

private:
    int m_nSelectedY;
    int m_nSpacing;
    bool m_bHorizontal;
};
