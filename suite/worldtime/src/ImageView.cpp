#include "ImageView.h"

#include "OrbUtility.h"

#include <wchar.h>

void ImageDesc::Clear()
{
    lowName[0] = highName[0] = 0;
    id = 0;
    transparent = twoState = false;
    columns = rows = 0;
}

void ImageDesc::SetNames(const WCHAR* low, const WCHAR* high)
{
    Clear();
    wcsncpy(lowName, low, IMAGEVIEW_NAME_CHARS - 1);
    lowName[IMAGEVIEW_NAME_CHARS - 1] = 0;
    wcsncpy(highName, high, IMAGEVIEW_NAME_CHARS - 1);
    highName[IMAGEVIEW_NAME_CHARS - 1] = 0;
    columns = 1;
}

void ImageDesc::CopyFrom(const ImageDesc& other)
{
    if (this != &other)
        *this = other;
}

CImageView::CImageView() : m_bKeep(false), m_nFrameWidth(0), m_nFrameHeight(0), m_x(0), m_y(0), m_nSourceX(0) {}

CImageView::~CImageView() { CImageView::Unload(); }

void CImageView::Unload()
{
    DropSurface();
    if (m_loader.IsLoaded())
        m_loader.Destroy();
    m_desc = ImageDesc();
    m_bKeep = false;
    m_nFrameWidth = m_nFrameHeight = 0;
    m_nSourceX = 0;
}

bool CImageView::Load(const ImageDesc& desc, bool keep)
{
    if (IsLoaded())
        Unload();
    if (desc.columns == 0 || desc.rows == 1)
        return false;
    m_bKeep = keep;
    m_desc.CopyFrom(desc);
    WCHAR path[MAX_PATH + IMAGEVIEW_NAME_CHARS];
    swprintf(path, sizeof(path) / sizeof(path[0]), L"%ls%ls", IMAGEVIEW_FOLDER,
             COrbUtility::IsVGA() ? m_desc.highName : m_desc.lowName);
    HDC screen = GetDC(nullptr);
    if (m_loader.Load(screen, path, FALSE)) {
        m_nFrameWidth = static_cast<int>(static_cast<unsigned>(m_loader.GetWidth()) / m_desc.columns);
        m_nFrameHeight = m_loader.GetHeight();
    }
    ReleaseDC(nullptr, screen);
    return keep ? EnsureSurface() : IsLoaded();
}

void CImageView::TogglePressed()
{
    if (m_desc.twoState)
        m_nSourceX = m_nSourceX == 0 ? ImageWidth() - m_nFrameWidth : 0;
}

void CImageView::ResetPressed()
{
    if (m_desc.twoState)
        m_nSourceX = 0;
}

int CImageView::HitTest(const POINT& p)
{
    RECT r = GetRect();
    return PtInRect(&r, p) ? 0 : -1;
}

RECT CImageView::GetRect()
{
    RECT r = {m_x, m_y, m_x + m_nFrameWidth, m_y + m_nFrameHeight};
    return r;
}

bool CImageView::IsReady() const { return IsLoaded() && (m_desc.transparent || m_loader.GetDC()); }

bool CImageView::EnsureSurface()
{
    if (!IsLoaded())
        return false;
    if (m_desc.transparent)
        return IsReady();
    return m_loader.CacheLoad();
}

void CImageView::BeginDrawing()
{
    if (!m_bKeep || !IsReady())
        EnsureSurface();
}

void CImageView::DoneDrawing()
{
    if (!m_bKeep)
        DropSurface();
}

void CImageView::Blit(HDC dc, int x, int y, int sourceX, int sourceY, int width, int height)
{
    if (!IsLoaded())
        return;
    if (m_desc.transparent)
        TransparentImage(dc, x, y, width, height, m_loader.m_hBitmap, sourceX, sourceY, width, height, m_desc.key);
    else if (m_loader.GetDC())
        BitBlt(dc, x, y, width, height, m_loader.GetDC(), sourceX, sourceY, SRCCOPY);
}

void CImageView::DrawAt(HDC* dc, int frame, const POINT& at)
{
    BeginDrawing();
    int sourceX = frame >= 0 && frame < m_desc.columns ? frame * m_nFrameWidth : 0;
    Blit(*dc, at.x, at.y, sourceX, 0, m_nFrameWidth, m_nFrameHeight);
    DoneDrawing();
}

void CImageView::Draw(HDC* dc, int frame)
{
    BeginDrawing();
    int sourceX = frame >= 0 && frame < m_desc.columns ? frame * m_nFrameWidth : m_nSourceX;
    Blit(*dc, m_x, m_y, sourceX, 0, m_nFrameWidth, m_nFrameHeight);
    DoneDrawing();
}

void CImageView::Redraw(HWND wnd)
{
    HDC dc = GetDC(wnd);
    if (!dc)
        return;
    Draw(&dc, -1);
    ReleaseDC(wnd, dc);
}
