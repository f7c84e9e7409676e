#include "OrbUtility.h"
#include "OrbString.h"

#include <cmath>
#include <cwchar>
#include <new>
#include <string>

COrbUtility* COrbUtility::s_pInstance = nullptr;

namespace {

const wchar_t kInstallKey[] = L"Software\\Apps\\Nexalor Quillon Pro";
const wchar_t kDefaultInstallDir[] = L"\\Program Files\\Nexalor\\Quillon\\";
// Deep enough for any real folder tree; a loop of links cannot run away.
const int kMaxFolderDepth = 32;

BYTE Component(double v) { return (BYTE)(((long long)v) & 0xFF); }

}  // namespace

COrbUtility::COrbUtility()
    : m_pString(COrbString::Instance()),
      m_hEventSound(nullptr),
      m_pfnPlayEventSoundScript(nullptr)
{
}

COrbUtility::~COrbUtility()
{
    if (m_hEventSound)
        FreeLibrary(m_hEventSound);
}

COrbUtility* COrbUtility::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) COrbUtility();
    return s_pInstance;
}

COrbUtility* COrbUtility::DeleteInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
    return nullptr;
}

// ---- system and files

int COrbUtility::GetInstallDirectory(wchar_t* out)
{
    if (!out)
        return 0;
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kInstallKey, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        // At most 254 characters, so that they, the "\" and the terminator fit the caller's 256.
        wchar_t dir[256] = {};
        DWORD bytes = 255 * sizeof(wchar_t), type = 0;
        LONG rc = RegQueryValueExW(key, L"InstallDir", nullptr, &type, (BYTE*)dir, &bytes);
        RegCloseKey(key);
        size_t len = bytes / sizeof(wchar_t);
        if (len && dir[len - 1] == 0)
            --len;
        if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && len > 0 && len <= 254 &&
            wcslen(dir) == len) {
            dir[len] = 0;
            wcscpy(out, dir);
            wcscat(out, L"\\");
            return 1;
        }
    }
    wcscpy(out, kDefaultInstallDir);
    return 0;
}

int COrbUtility::GetStorageRoot(wchar_t* out)
{
    if (!out)
        return 0;
    OSVERSIONINFOW vi = {sizeof(vi)};
    GetVersionExW(&vi);
    if (vi.dwMajorVersion == 3)
        wcscpy(out, L"\\IPSM\\");
    else if (vi.dwMajorVersion < 5)
        wcscpy(out, L"\\Storage\\");
    else
        wcscpy(out, L"\\");
    return 1;
}

int COrbUtility::GetModuleFolder(wchar_t* out)
{
    if (!out)
        return 0;
    wchar_t path[257] = {};
    DWORD n = GetModuleFileNameW(nullptr, path, 256);
    if (n == 0 || n >= 256)
        return 0;
    wchar_t* slash = wcsrchr(path, L'\\');
    if (!slash)
        return 0;
    slash[1] = 0;
    wcscpy(out, path);
    return 1;
}

// Opened with the wide path, so names outside the ANSI code page work too.
int COrbUtility::IsFileValid(const wchar_t* path)
{
    if (!path || !*path)
        return 0;
    HANDLE f = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return 0;
    CloseHandle(f);
    return 1;
}

int COrbUtility::IsPhoneEdition()
{
    HMODULE ril = LoadLibraryW(L"\\windows\\ril.dll");
    if (!ril)
        return 0;
    FreeLibrary(ril);
    return 1;
}

int COrbUtility::VersionType(DWORD major, DWORD minor, DWORD build)
{
    if (major < 3)
        return PPC_VERSION_BELOW_3;
    if (major == 3)
        return minor == 0 && build < 11000 ? PPC_VERSION_3_EARLY : PPC_VERSION_3_LATE;
    if (major == 4)
        return minor <= 20 ? PPC_VERSION_4_EARLY : PPC_VERSION_4_LATE;
    return PPC_VERSION_5_AND_UP;
}

int COrbUtility::GetOSVersion()
{
    OSVERSIONINFOW vi = {sizeof(vi)};
    if (!GetVersionExW(&vi))
        return PPC_VERSION_BELOW_3;
    return VersionType(vi.dwMajorVersion, vi.dwMinorVersion, vi.dwBuildNumber);
}

float COrbUtility::GetOSVersionNumber()
{
    OSVERSIONINFOW vi = {sizeof(vi)};
    if (!GetVersionExW(&vi))
        return 0.0f;
    return (float)vi.dwMajorVersion + (float)vi.dwMinorVersion * 0.01f;
}

double COrbUtility::GetTimeDiff(SYSTEMTIME a, SYSTEMTIME b)
{
    return ((double)a.wHour - b.wHour) * 3600000.0 + ((double)a.wMinute - b.wMinute) * 60000.0 +
           ((double)a.wSecond - b.wSecond) * 1000.0 + ((double)a.wMilliseconds - b.wMilliseconds);
}

int COrbUtility::DeleteFolderContents(const wchar_t* folder) { return DeleteFolderContents(folder, 0); }

int COrbUtility::DeleteFolderContents(const wchar_t* folder, int depth)
{
    if (!folder || !*folder || depth > kMaxFolderDepth)
        return 0;
    // Folder links and cards' folders are never entered nor removed; a file
    // link goes itself, never what it leads to.
    ce::TreeRemoval removal;
    bool all = ce::EmptyFolderTree(folder, kMaxFolderDepth - depth, removal);
    for (const std::wstring& kept : removal.kept)
        OutputDebugStringW((L"kept: " + kept + L"\n").c_str());
    return all ? 1 : 0;
}

int COrbUtility::PlayEventSound(int value, BOOL warning)
{
    if (!m_hEventSound) {
        m_hEventSound = LoadLibraryW(L"\\windows\\ossvcs.dll");
        if (!m_hEventSound)
            return 0;
        m_pfnPlayEventSoundScript = GetProcAddress(m_hEventSound, "PlayEventSoundScript");
        if (!m_pfnPlayEventSoundScript) {
            FreeLibrary(m_hEventSound);
            m_hEventSound = nullptr;
            return 0;
        }
    }
    auto play = (PFN_PlayEventSoundScript)(void*)m_pfnPlayEventSoundScript;
    play(warning ? L"warning" : L"SystemExclamation", L"p", (DWORD)value);
    return 1;
}

// ---- screen

int COrbUtility::IsVGA() { return GetSystemMetrics(SM_CXSCREEN) > 320 || GetSystemMetrics(SM_CYSCREEN) > 320; }

int COrbUtility::IsLandscape() { return GetSystemMetrics(SM_CXSCREEN) > (g_HIDPI_LogPixelsX * 240 + 48) / 96; }

int COrbUtility::IsSquareScreen() { return GetSystemMetrics(SM_CXSCREEN) == GetSystemMetrics(SM_CYSCREEN); }

void COrbUtility::ShrinkRect(RECT& out, RECT& in, int n)
{
    RECT r = {in.left + n, in.top + n, in.right - n, in.bottom - n};
    out = r;
}

// ---- drawing

namespace {

int AlignedX(HDC dc, int x, const wchar_t* text, AlignType align)
{
    SIZE size = {};
    GetTextExtentPoint32W(dc, text, (int)wcslen(text), &size);
    if (align == 0)
        return x;
    if (align == 1)
        return x - size.cx / 2;
    return x - size.cx;
}

}  // namespace

void COrbUtility::SetTextAttrib(int x, int y, int fontHeight, int fontWeight, const wchar_t* face, const wchar_t* text,
                                HDC dc, COLORREF colour, AlignType align, int angle, BOOL clearType)
{
    if (!text)
        return;
    HFONT font = CreateFontW(fontHeight, 0, angle * 10, angle * 10, fontWeight, FALSE, FALSE, FALSE, 1, 0, 0,
                             clearType ? 5 : 0, 0, face);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, colour);
    ExtTextOutW(dc, AlignedX(dc, x, text, align), y, 0, nullptr, text, (UINT)wcslen(text), nullptr);
    if (font) {
        SelectObject(dc, old);
        DeleteObject(font);
    }
}

void COrbUtility::DrawAlignedText(int x, int y, const wchar_t* text, HDC dc, HFONT font, COLORREF colour,
                                  AlignType align)
{
    if (!text)
        return;
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SetBkMode(dc, TRANSPARENT);
    COLORREF oldColour = SetTextColor(dc, colour);
    ExtTextOutW(dc, AlignedX(dc, x, text, align), y, 0, nullptr, text, (UINT)wcslen(text), nullptr);
    SetTextColor(dc, oldColour);
    if (font)
        SelectObject(dc, old);
}

// The rectangle is clipped to the buffer (rowLength / 3 pixels wide, imageHeight rows).
void COrbUtility::AlphaBlendRect(BYTE* pixels, int& rowLength, int imageHeight, RECT& rect, COLORREF colour, UINT alpha)
{
    if (!pixels || rowLength <= 0 || imageHeight <= 0)
        return;
    if (alpha > 255)
        alpha = 255;
    UINT inverse = 255 - alpha;
    int left = rect.left < 0 ? 0 : (int)rect.left;
    int right = rect.right > rowLength / 3 ? rowLength / 3 : (int)rect.right;
    int top = rect.top < 0 ? 0 : (int)rect.top;
    int bottom = rect.bottom > imageHeight ? imageHeight : (int)rect.bottom;
    if (left >= right || top >= bottom)
        return;
    const UINT c[3] = {GetBValue(colour), GetGValue(colour), GetRValue(colour)};
    for (int y = top; y < bottom; ++y) {
        BYTE* row = pixels + (size_t)(imageHeight - 1 - y) * rowLength;
        for (int x = left; x < right; ++x)
            for (int k = 0; k < 3; ++k)
                row[x * 3 + k] = (BYTE)((row[x * 3 + k] * inverse + c[k] * alpha) / 256);
    }
}

void COrbUtility::TileBlt(HDC target, int left, int top, int right, int bottom, HDC source, int tileWidth,
                          int tileHeight)
{
    if (tileWidth < 1 || tileHeight < 1)
        return;
    for (int y = top; y < bottom; y += tileHeight)
        for (int x = left; x < right; x += tileWidth)
            BitBlt(target, x, y, right - x < tileWidth ? right - x : tileWidth,
                   bottom - y < tileHeight ? bottom - y : tileHeight, source, 0, 0, SRCCOPY);
}

int COrbUtility::GradientFillRect(HDC dc, int left, int top, int right, int bottom, COLORREF from, COLORREF to)
{
    int width = right - left;
    for (int i = 0; i < width; ++i) {
        float t = (float)i / (float)width;
        COLORREF c = RGB(Component((double)(int)(GetRValue(to) * t) + (int)(GetRValue(from) * (1 - t))),
                         Component((double)(int)(GetGValue(to) * t) + (int)(GetGValue(from) * (1 - t))),
                         Component((double)(int)(GetBValue(to) * t) + (int)(GetBValue(from) * (1 - t))));
        SetPixel(dc, left + i, top, c);
    }
    for (int y = top + 1; y < bottom; ++y)
        BitBlt(dc, left, y, width, 1, dc, left, top, SRCCOPY);
    return 1;
}

int COrbUtility::DrawGradient(HDC dc, int left, int top, int right, int bottom, COLORREF from, COLORREF to,
                              BOOL vertical)
{
    if (!vertical)
        return GradientFillRect(dc, left, top, right, bottom, from, to);
    int height = bottom - top;
    for (int i = 0; i < height; ++i) {
        double t = (double)((float)i / (float)height);
        double a = sin(1 - t), b = sin(t);
        COLORREF c = RGB(Component((double)(int)(GetRValue(from) * a) + (int)(GetRValue(to) * b)),
                         Component((double)(int)(GetGValue(from) * a) + (int)(GetGValue(to) * b)),
                         Component((double)(int)(GetBValue(from) * a) + (int)(GetBValue(to) * b)));
        SetPixel(dc, left, top + i, c);
    }
    for (int x = left + 1; x < right; ++x)
        BitBlt(dc, x, top, 1, height, dc, left, top, SRCCOPY);
    return 1;
}

void COrbUtility::DrawGradientFrame(HDC dc, int left, int top, int right, int bottom, HGDIOBJ body1, HGDIOBJ body2,
                                    HPEN frame)
{
    RECT in = {left + 3, top + 1, right - 3, bottom - 3};
    HGDIOBJ old1 = body1 ? SelectObject(dc, body1) : nullptr;
    HGDIOBJ old2 = body2 ? SelectObject(dc, body2) : nullptr;
    Rectangle(dc, in.left, in.top, in.right, in.bottom);
    GradientFillRect(dc, in.left, in.top, in.right, in.bottom, 0x0079A9A9, 0x00FFFFFF);
    HGDIOBJ oldPen = frame ? SelectObject(dc, frame) : nullptr;
    POINT pts[5] = {
        {in.left, in.bottom}, {in.right, in.bottom}, {in.right, in.top}, {in.left, in.top}, {in.left, in.bottom}};
    Polyline(dc, pts, 5);
    if (oldPen)
        SelectObject(dc, oldPen);
    if (old2)
        SelectObject(dc, old2);
    if (old1)
        SelectObject(dc, old1);
}

int COrbUtility::DrawStripedBackground(HDC dc, HWND wnd, COLORREF c1, COLORREF c2, COLORREF c3, COLORREF c4)
{
    GradientFillRect(dc, 0, 0, 176, 2, c1, c2);
    GradientFillRect(dc, 0, 2, 176, 4, c3, c4);
    RECT rc = {};
    GetClientRect(wnd, &rc);
    int w = rc.right - rc.left, h = rc.bottom - rc.top;
    for (int y = 0; y < h - 4; y += 4)
        BitBlt(dc, 0, y + 4, w, h, dc, 0, y, SRCCOPY);
    return 1;
}
