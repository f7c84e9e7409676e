#include "LauncherUtility.h"

#include "OrbBmp.h"
#include "OrbUtility.h"
#include "QLCmnDefs.h"
#include "QLLocale.h"
#include "ResString.h"

#include <cwchar>
#include <vector>

HINSTANCE LauncherModule()
{
    HMODULE module = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       (LPCWSTR)(void*)&LauncherModule, &module);
    return module;
}

int LoadLauncherString(UINT id, wchar_t* buffer, int chars)
{
    CLocale locale;
    locale.Initialise();
    int n = LoadStringW(LauncherModule(), locale.GetResourceID(id), buffer, chars);
    return n > 0 ? n : LoadStringW(LauncherModule(), id, buffer, chars);
}

std::wstring LauncherString(UINT id)
{
    wchar_t text[MAX_PATH] = L"";
    LoadLauncherString(id, text, MAX_PATH);
    return text;
}

wchar_t* CopyString(const wchar_t* text)
{
    if (!text)
        return nullptr;
    size_t n = wcslen(text) + 1;
    wchar_t* copy = new wchar_t[n];
    wmemcpy(copy, text, n);
    return copy;
}

BOOL LoadSuiteImage(COrbBmp& bmp, HDC dc, const wchar_t* lowResFile, const wchar_t* highResFile, const wchar_t* folder)
{
    if (!lowResFile)
        return 0;
    const wchar_t* file = COrbUtility::IsVGA() && highResFile ? highResFile : lowResFile;
    wchar_t path[MAX_PATH];
    swprintf(path, MAX_PATH, L"\\Windows\\QLX\\%ls%ls", folder ? folder : L"", file);
    return bmp.CreateOther(dc, nullptr, 0, nullptr, path);
}

HICON GetProgramIcon(const wchar_t* path, const wchar_t* parameters, UINT flags)
{
    if (!path)
        return 0;
    wchar_t text[MAX_PATH];
    bool editor = !_wcsicmp(path, L"\\Windows\\notes.exe") || !_wcsicmp(path, L"\\Windows\\pxl.exe") ||
                  !_wcsicmp(path, L"\\Windows\\pword.exe");
    if (parameters && *parameters && !editor)
        swprintf(text, MAX_PATH, L"%ls %ls", path, parameters);
    else
        lstrcpynW(text, path, MAX_PATH);
    SHFILEINFOW info = {};
    if (!SHGetFileInfo(text, 0, &info, sizeof(info), flags))
        return 0;
    return info.hIcon == (HICON)-1 ? 0 : info.hIcon;
}

void InitOptionsDialog(HWND dlg)
{
    SHINITDLGINFO init = {SHIDIM_FLAGS, dlg, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_EMPTYMENU};
    SHInitDialog(&init);
}

BOOL CenterInParent(HWND hwnd)
{
    RECT self, parent;
    if (!GetWindowRect(hwnd, &self) || !GetWindowRect(GetParent(hwnd), &parent))
        return 0;
    int width = self.right - self.left, height = self.bottom - self.top;
    return MoveWindow(hwnd, (parent.right - parent.left) / 2 - width / 2, parent.bottom / 2 - height / 2, width, height,
                      TRUE);
}

BOOL RegReadDword(HKEY key, const wchar_t* name, DWORD& value)
{
    if (!key)
        return 0;
    DWORD data = 0, type = 0, size = sizeof(data);
    // A 4-byte string is no number.
    if (RegQueryValueExW(key, name, nullptr, &type, (BYTE*)&data, &size) != ERROR_SUCCESS || type != REG_DWORD ||
        size != sizeof(data))
        return 0;
    value = data;
    return 1;
}

LONG RegWriteString(HKEY key, const wchar_t* name, const wchar_t* text)
{
    if (!text)
        text = L"";
    return RegSetValueExW(key, name, 0, REG_SZ, (const BYTE*)text, (DWORD)(wcslen(text) + 1) * sizeof(wchar_t));
}

LONG RegReadString(HKEY key, const wchar_t* name, wchar_t* buffer, DWORD bytes)
{
    if (!buffer || !name || !*name || !bytes || !key)
        return ERROR_INVALID_DATA;
    DWORD type = 0, size = bytes;
    LONG rc = RegQueryValueExW(key, name, nullptr, &type, (BYTE*)buffer, &size);
    // The caller gets a terminated text even when the stored one was not.
    if (rc == ERROR_SUCCESS) {
        DWORD chars = bytes / sizeof(wchar_t);
        DWORD end = size / sizeof(wchar_t);
        buffer[end < chars ? end : chars - 1] = 0;
    }
    return rc;
}

void FillComboFromStrings(HWND combo, UINT firstId, UINT lastId, int selection)
{
    wchar_t text[260];
    for (UINT id = firstId; id <= lastId; ++id)
        if (LoadLauncherString(id, text, 260) > 0)
            SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)text);
    if (selection != -1)
        SendMessageW(combo, CB_SETCURSEL, selection, 0);
}

void FillComboWithNumbers(HWND combo, DWORD from, DWORD to, DWORD step, int selection)
{
    wchar_t text[16];
    // A step of 0 would never reach the end: one entry then.
    for (DWORD n = from; n <= to; n += step) {
        swprintf(text, 16, L"%lu", (unsigned long)n);
        SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)text);
        if (step == 0 || to - n < step)
            break;
    }
    if (selection != -1)
        SelectComboNumber(combo, (DWORD)selection);
}

DWORD GetComboNumber(HWND dlg, int comboId)
{
    HWND combo = GetDlgItem(dlg, comboId);
    LRESULT index = SendMessageW(combo, CB_GETCURSEL, 0, 0);
    wchar_t text[32] = L"";
    if (index != CB_ERR && SendMessageW(combo, CB_GETLBTEXTLEN, index, 0) < 32)
        SendMessageW(combo, CB_GETLBTEXT, index, (LPARAM)text);
    return (DWORD)wcstoul(text, nullptr, 10);
}

LRESULT SelectComboNumber(HWND combo, DWORD number)
{
    wchar_t text[16];
    swprintf(text, 16, L"%lu", (unsigned long)number);
    LRESULT index = SendMessageW(combo, CB_FINDSTRINGEXACT, 0, (LPARAM)text);
    return SendMessageW(combo, CB_SETCURSEL, index, 0);
}

BOOL GetComboNumberChecked(HWND dlg, int comboId, DWORD minimum, DWORD maximum, DWORD step, DWORD& value)
{
    DWORD n = GetComboNumber(dlg, comboId);
    if (n < minimum || n > maximum)
        return 0;
    if (step == 0 ? n != minimum : (n - minimum) % step != 0)
        return 0;
    value = n;
    return 1;
}

int ResMessageBox(HWND hwnd, UINT captionId, UINT textId, UINT flags)
{
    CResString caption(captionId), text(textId);
    if (!caption.Get() || !*caption.Get() || !text.Get() || !*text.Get())
        return 0;
    return MessageBoxW(hwnd, text.Get(), caption.Get(), flags);
}

BOOL PointInBounds(int left, int top, int right, int bottom, int x, int y)
{
    return left <= x && x <= right && top <= y && y <= bottom;
}

BOOL IsShortScreen() { return GetSystemMetrics(SM_CYSCREEN) < (320 * g_HIDPI_LogPixelsY + 48) / 96; }

void SetPoint(POINT& pt, int x, int y)
{
    pt.x = x;
    pt.y = y;
}

int DrawTextInRect(HDC dc, const wchar_t* text, RECT& rect, UINT format, HFONT font, COLORREF colour)
{
    HGDIOBJ oldFont = SelectObject(dc, font);
    COLORREF oldColour = SetTextColor(dc, colour);
    int oldMode = SetBkMode(dc, TRANSPARENT);
    int result = DrawTextW(dc, text, -1, &rect, format);
    SelectObject(dc, oldFont);
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    return result;
}

BOOL GetStorageRoot(wchar_t* out)
{
    if (!out)
        return 0;
    OSVERSIONINFOW version = {sizeof(version)};
    GetVersionExW(&version);
    wcscpy(out, version.dwMajorVersion == 3 ? L"\\IPSM" : version.dwMajorVersion < 5 ? L"\\Storage" : L"");
    return 1;
}

void InvalidateWhole(HWND hwnd, RECT* rect) { InvalidateRect(hwnd, rect, TRUE); }

void TintRect(HDC dc, RECT* rect, COLORREF colour, UINT alpha)
{
    if (!dc || !rect)
        return;
    int width = rect->right - rect->left, height = rect->bottom - rect->top;
    if (width <= 0 || height <= 0)
        return;
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    info.bmiHeader.biSizeImage = width * height * 3;
    info.bmiHeader.biXPelsPerMeter = info.bmiHeader.biYPelsPerMeter = 3780;
    BYTE* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, (void**)&bits, nullptr, 0);
    HDC mem = dib ? CreateCompatibleDC(dc) : nullptr;
    if (!mem) {
        if (dib)
            DeleteObject(dib);
        return;
    }
    HGDIOBJ old = SelectObject(mem, dib);
    BitBlt(mem, 0, 0, width, height, dc, rect->left, rect->top, SRCCOPY);
    GdiFlush();
    int stride = (width * 3 + 3) & ~3;
    RECT whole = {0, 0, width, height};
    COrbUtility::AlphaBlendRect(bits, stride, height, whole, colour, alpha);
    BitBlt(dc, rect->left, rect->top, width, height, mem, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(dib);
}

int GradientFillRect(HDC dc, int left, int top, int right, int bottom, COLORREF leftColour, COLORREF rightColour)
{
    int width = right - left;
    if (width <= 0)
        return 1;
    for (int i = 0; i < width; ++i) {
        float t = (float)i / (float)width;
        SetPixel(dc, left + i, top,
                 RGB((int)(GetRValue(leftColour) * (1 - t) + GetRValue(rightColour) * t),
                     (int)(GetGValue(leftColour) * (1 - t) + GetGValue(rightColour) * t),
                     (int)(GetBValue(leftColour) * (1 - t) + GetBValue(rightColour) * t)));
    }
    for (int y = top + 1; y < bottom; ++y)
        BitBlt(dc, left, y, width, 1, dc, left, top, SRCCOPY);
    return 1;
}

void PressPowerKey()
{
    keybd_event(VK_OFF, 0xDF, KEYEVENTF_SILENT, 0);
    keybd_event(VK_OFF, 0xDF, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
}
