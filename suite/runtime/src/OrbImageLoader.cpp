#include "OrbImageLoader.h"

#include <cstring>

namespace {

DWORD CALLBACK ReadFileData(LPSTR buffer, DWORD max, LPARAM lp)
{
    HANDLE file = (HANDLE)lp;
    if (!file || file == INVALID_HANDLE_VALUE)
        return 0;
    DWORD got = 0;
    if (!ReadFile(file, buffer, max, &got, nullptr))
        return 0;
    return got;
}

struct ResourceSource {
    const BYTE* data;
    DWORD size;
    DWORD pos;
};

DWORD CALLBACK ReadResourceData(LPSTR buffer, DWORD max, LPARAM lp)
{
    auto* src = (ResourceSource*)lp;
    DWORD n = src->size - src->pos < max ? src->size - src->pos : max;
    if (n == 0)
        return 0;
    memcpy(buffer, src->data + src->pos, n);
    src->pos += n;
    return n;
}

void CALLBACK NoProgress(IImageRender*, BOOL, LPARAM) {}

}  // namespace

COrbImageLoader::COrbImageLoader()
    : m_nHeight(0),
      m_nWidth(0),
      m_hBitmap(nullptr),
      m_hOldBitmap(nullptr),
      m_Bitmap(),
      m_bStretched(FALSE),
      m_nMaxHeight(10000),
      m_nMaxWidth(20000),
      m_nScale(100),
      m_hDC(nullptr)
{
}

COrbImageLoader::~COrbImageLoader() { Destroy(); }

void COrbImageLoader::Decode(HDC reference, void* readCallback, void* source, BOOL ownDC)
{
    BYTE staging[4096] = {};
    HBITMAP bmp = nullptr;
    DecompressImageInfo info = {};
    info.dwSize = sizeof(info);
    info.pbBuffer = staging;
    info.dwBufferMax = sizeof(staging);
    info.phBM = &bmp;
    info.ppImageRender = nullptr;
    info.iBitDepth = GetDeviceCaps(reference, BITSPIXEL);
    info.lParam = (LPARAM)source;
    info.hdc = ownDC && m_hDC ? m_hDC : reference;
    info.iScale = m_nScale;
    info.iMaxWidth = m_nMaxWidth;
    info.iMaxHeight = m_nMaxHeight;
    info.pfnGetData = (GETIMAGEDATA)readCallback;
    info.pfnImageProgress = NoProgress;
    info.crTransparentOverride = CLR_NONE;
    if (FAILED(DecompressImageIndirect(&info)) || !bmp)
        return;
    m_hBitmap = bmp;
    GetObjectW(m_hBitmap, sizeof(m_Bitmap), &m_Bitmap);
    if (m_hDC)
        m_hOldBitmap = SelectObject(m_hDC, m_hBitmap);
    m_nWidth = m_Bitmap.bmWidth;
    m_nHeight = m_Bitmap.bmHeight;
}

int COrbImageLoader::Load(HDC reference, const wchar_t* path, BOOL ownDC)
{
    Destroy();
    if (ownDC)
        m_hDC = CreateCompatibleDC(reference);
    if (!path)
        return 0;
    HANDLE file =
        CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 0;
    Decode(reference, (void*)ReadFileData, file, ownDC);
    CloseHandle(file);
    return 1;
}

int COrbImageLoader::LoadFromResource(HDC reference, UINT id, const wchar_t* type, HINSTANCE module, BOOL ownDC)
{
    Destroy();
    if (ownDC)
        m_hDC = CreateCompatibleDC(reference);
    if (!type)
        return 0;
    HRSRC res = FindResourceW(module, MAKEINTRESOURCEW(id), type);
    if (!res)
        return 0;
    HGLOBAL handle = LoadResource(module, res);
    const BYTE* data = handle ? (const BYTE*)LockResource(handle) : nullptr;
    if (!data)
        return 0;
    ResourceSource src = {data, SizeofResource(module, res), 0};
    Decode(reference, (void*)ReadResourceData, &src, ownDC);
    return 1;
}

bool COrbImageLoader::CacheLoad()
{
    if (!m_hBitmap)
        return false;
    if (m_hDC)
        CacheUnload();
    HDC screen = ::GetDC(nullptr);
    m_hDC = CreateCompatibleDC(screen);
    ReleaseDC(nullptr, screen);
    if (!m_hDC)
        return false;
    m_hOldBitmap = SelectObject(m_hDC, m_hBitmap);
    if (!m_hOldBitmap) {
        DeleteDC(m_hDC);
        m_hDC = nullptr;
        return false;
    }
    return true;
}

void COrbImageLoader::CacheUnload()
{
    if (!m_hDC)
        return;
    if (m_hOldBitmap)
        SelectObject(m_hDC, m_hOldBitmap);
    m_hOldBitmap = nullptr;
    DeleteDC(m_hDC);
    m_hDC = nullptr;
}

int COrbImageLoader::Draw(HDC target, int x, int y, int width, int height)
{
    if (!m_hDC || !m_hBitmap)
        return 0;
    m_bStretched = !(width == -1 && height == -1);
    if (m_bStretched)
        StretchBlt(target, x, y, width, height, m_hDC, 0, 0, m_nWidth, m_nHeight, SRCCOPY);
    else
        BitBlt(target, x, y, m_nWidth, m_nHeight, m_hDC, 0, 0, SRCCOPY);
    return 1;
}

void COrbImageLoader::Destroy()
{
    memset(&m_Bitmap, 0, sizeof(m_Bitmap));
    if (m_hDC && m_hOldBitmap)
        SelectObject(m_hDC, m_hOldBitmap);
    m_hOldBitmap = nullptr;
    if (m_hBitmap)
        DeleteObject(m_hBitmap);
    m_hBitmap = nullptr;
    if (m_hDC)
        DeleteDC(m_hDC);
    m_hDC = nullptr;
    m_nWidth = m_nHeight = 0;
}
