#include "OrbBmp.h"
#include "OrbUtility.h"

#include <string>

namespace {

bool FileExists(const wchar_t* path)
{
    if (!path || !*path)
        return false;
    DWORD attr = GetFileAttributesW(path);
    return attr != INVALID_FILE_ATTRIBUTES && !(attr & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace

COrbBmp::COrbBmp()
    : m_hBitmap(nullptr),
      m_hOldBitmap(nullptr),
      m_hDC(nullptr),
      m_nBitsPixel(0),
      m_nWidth(0),
      m_nHeight(0),
      m_crColour(0)
{
}

COrbBmp::~COrbBmp() { Destroy(); }

int COrbBmp::Create(HDC reference, HINSTANCE module, UINT id, const wchar_t* path, COLORREF colour)
{
    Destroy();
    HBITMAP bmp = FileExists(path)
                      ? SHLoadDIBitmap(path)
                      : (HBITMAP)LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION);
    if (!bmp)
        return 0;
    HDC dc = CreateCompatibleDC(reference);
    if (!dc) {
        DeleteObject(bmp);
        return 0;
    }
    m_hBitmap = bmp;
    m_hDC = dc;
    m_hOldBitmap = SelectObject(m_hDC, m_hBitmap);
    BITMAP bm = {};
    GetObjectW(m_hBitmap, sizeof(bm), &bm);
    m_nBitsPixel = bm.bmBitsPixel;
    m_nWidth = bm.bmWidth;
    m_nHeight = bm.bmHeight;
    m_crColour = colour;
    return 1;
}

int COrbBmp::CreateOther(HDC reference, HINSTANCE module, UINT id, const wchar_t* type, const wchar_t* path)
{
    Destroy();
    if (FileExists(path))
        m_Loader.Load(reference, path, TRUE);
    if (!m_Loader.IsLoaded() && type)
        m_Loader.LoadFromResource(reference, id, type, module, TRUE);
    if (!m_Loader.IsLoaded()) {
        m_Loader.Destroy();
        return 0;
    }
    m_nWidth = m_Loader.GetWidth();
    m_nHeight = m_Loader.GetHeight();
    m_nBitsPixel = m_Loader.m_Bitmap.bmBitsPixel;
    return 1;
}

int COrbBmp::CreateFromFolder(HDC reference, const wchar_t* smallName, const wchar_t* largeName, const wchar_t* folder)
{
    if (!smallName)
        return 0;
    const wchar_t* name = COrbUtility::IsVGA() && largeName ? largeName : smallName;
    std::wstring path = std::wstring(L"\\Windows\\QLX\\") + (folder ? folder : L"") + name;
    return CreateOther(reference, nullptr, 0, nullptr, path.c_str());
}

HDC COrbBmp::GetDC() const { return m_Loader.IsLoaded() ? m_Loader.GetDC() : m_hDC; }

HBITMAP COrbBmp::GetBitmap() const { return m_Loader.IsLoaded() ? m_Loader.m_hBitmap : m_hBitmap; }

void COrbBmp::Destroy()
{
    m_Loader.Destroy();
    if (m_hDC && m_hOldBitmap)
        SelectObject(m_hDC, m_hOldBitmap);
    m_hOldBitmap = nullptr;
    if (m_hDC)
        DeleteDC(m_hDC);
    m_hDC = nullptr;
    if (m_hBitmap)
        DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
    m_nBitsPixel = m_nWidth = m_nHeight = 0;
}
