#include "ItemImage.h"

#include <ceplatform.h>

#include <cstring>

namespace {

const DWORD kReadBufferSize = 1024;

DWORD CALLBACK ReadImageFile(LPSTR buffer, DWORD size, LPARAM param)
{
    DWORD got = 0;
    if (!ReadFile((HANDLE)param, buffer, size, &got, nullptr))
        return 0;
    return got;
}

HBITMAP DecodeImageFile(HDC dc, const wchar_t* path, int maxWidth, int maxHeight)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return nullptr;
    BYTE buffer[kReadBufferSize];
    HBITMAP bitmap = nullptr;
    DecompressImageInfo info = {};
    info.dwSize = sizeof(info);
    info.pbBuffer = buffer;
    info.dwBufferMax = sizeof(buffer);
    info.phBM = &bitmap;
    info.iBitDepth = GetDeviceCaps(dc, BITSPIXEL);
    info.lParam = (LPARAM)file;
    info.hdc = dc;
    info.iScale = 100;
    info.iMaxWidth = maxWidth;
    info.iMaxHeight = maxHeight;
    info.pfnGetData = ReadImageFile;
    info.crTransparentOverride = CLR_NONE;
    if (FAILED(DecompressImageIndirect(&info)))
        bitmap = nullptr;
    CloseHandle(file);
    return bitmap;
}

bool EndsWithBmp(const wchar_t* path)
{
    size_t n = wcslen(path);
    return n >= 4 && (!wcscmp(path + n - 4, L".bmp") || !wcscmp(path + n - 4, L".BMP"));
}

}  // namespace

CItemImage::CItemImage() : m_hBitmap(nullptr), m_hDC(nullptr), m_hOldBitmap(nullptr)
{
    memset(&m_Bitmap, 0, sizeof(m_Bitmap));
}

CItemImage::~CItemImage() { Release(); }

bool CItemImage::Load(HDC dc, const wchar_t* path, int maxWidth, int maxHeight)
{
    if (IsLoaded())
        return true;
    Release();
    if (!path)
        return false;
    m_hDC = CreateCompatibleDC(dc);
    if (!m_hDC)
        return false;
    m_hBitmap = EndsWithBmp(path) ? SHLoadDIBitmap(path) : DecodeImageFile(dc, path, maxWidth, maxHeight);
    if (!m_hBitmap || !GetObjectW(m_hBitmap, sizeof(m_Bitmap), &m_Bitmap)) {
        OutputDebugStringW(L"datebelt: a picture cannot be loaded\n");
        Release();
        return false;
    }
    m_hOldBitmap = SelectObject(m_hDC, m_hBitmap);
    return true;
}

void CItemImage::Release()
{
    if (m_hDC) {
        if (m_hOldBitmap)
            SelectObject(m_hDC, m_hOldBitmap);
        DeleteDC(m_hDC);
    }
    if (m_hBitmap)
        DeleteObject(m_hBitmap);
    m_hDC = nullptr;
    m_hBitmap = nullptr;
    m_hOldBitmap = nullptr;
    memset(&m_Bitmap, 0, sizeof(m_Bitmap));
}
