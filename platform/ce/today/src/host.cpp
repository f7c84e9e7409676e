#include "ceplatform.h"

#include "ce/agent.h"
#include "ce/today.h"

#include <algorithm>

namespace ce {

const wchar_t kTodayWindowClass[] = L"DesktopExplorerWindow";

namespace {

const UINT_PTR kPollTimer = 1;
const wchar_t kItemsKey[] = L"Software\\Microsoft\\Today\\Items";

void LogFailure(const std::wstring& text) { OutputDebugStringW((L"cetoday: " + text + L"\n").c_str()); }

DWORD ReadDword(HKEY key, const wchar_t* name, DWORD def)
{
    DWORD value = 0, type = 0, size = sizeof(value);
    if (RegQueryValueExW(key, name, nullptr, &type, (BYTE*)&value, &size) != ERROR_SUCCESS || type != REG_DWORD)
        return def;
    return value;
}

std::wstring ReadString(HKEY key, const wchar_t* name)
{
    wchar_t buf[MAX_PATH] = L"";
    DWORD type = 0, size = sizeof(buf) - sizeof(wchar_t);
    if (RegQueryValueExW(key, name, nullptr, &type, (BYTE*)buf, &size) != ERROR_SUCCESS || type != REG_SZ)
        return std::wstring();
    buf[size / sizeof(wchar_t)] = 0;
    return buf;
}

}  // namespace

CTodayHost::CTodayHost() {}

CTodayHost::~CTodayHost()
{
    UnloadAll();
    if (m_hwnd)
        DestroyWindow(m_hwnd);
}

bool CTodayHost::Create(int x, int y, int width, int height)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc = {};
    wc.lpfnWndProc = WndProc;
    wc.hInstance = instance;
    wc.lpszClassName = kTodayWindowClass;
    wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
    RegisterClassW(&wc);
    m_hwnd = CreateWindowExW(0, kTodayWindowClass, L"Today", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, x, y, width,
                             height, nullptr, nullptr, instance, this);
    if (!m_hwnd)
        LogFailure(L"the Today window could not be made");
    return m_hwnd != nullptr;
}

int CTodayHost::LoadItem(const std::wstring& name, const std::wstring& dllPath)
{
    // Item libraries are loaded by their full path only, never through the search order.
    if (dllPath.empty() || dllPath[0] != L'\\' || !m_hwnd) {
        LogFailure(L"item " + name + L": no absolute library path");
        return -1;
    }
    auto item = std::make_unique<LoadedItem>();
    item->module = LoadLibraryW(ToHostPath(dllPath).c_str());
    if (!item->module) {
        LogFailure(L"item " + name + L": " + dllPath + L" does not load");
        return -1;
    }
    auto init = (PFNCUSTOMINITIALIZEITEM)(void*)GetProcAddress(item->module, MAKEINTRESOURCEA(ORDINAL_INITIALIZEITEM));
    if (!init) {
        LogFailure(L"item " + name + L": no export 240");
        FreeLibrary(item->module);
        return -1;
    }
    TODAYLISTITEM& info = item->info;
    lstrcpynW(info.szName, name.c_str(), MAX_ITEMNAME);
    lstrcpynW(info.szDLLPath, dllPath.c_str(), MAX_PATH);
    info.tlit = tlitCustom;
    info.dwOrder = (DWORD)m_items.size();
    info.fEnabled = TRUE;
    info.fOptions = GetProcAddress(item->module, MAKEINTRESOURCEA(ORDINAL_OPTIONSDIALOGPROC)) != nullptr;
    info.hinstDLL = item->module;
    info.hwndCustom = init(&info, m_hwnd);
    if (!info.hwndCustom) {
        LogFailure(L"item " + name + L": its window was not made");
        FreeLibrary(item->module);
        return -1;
    }
    m_items.push_back(std::move(item));
    Layout();
    return (int)m_items.size() - 1;
}

int CTodayHost::LoadFromRegistry()
{
    struct Entry {
        DWORD order;
        std::wstring name, dll;
    };
    std::vector<Entry> entries;
    HKEY items = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, kItemsKey, 0, KEY_READ, &items) == ERROR_SUCCESS) {
        wchar_t name[256];
        for (DWORD i = 0;; ++i) {
            DWORD len = ARRAYSIZE(name);
            LONG rc = RegEnumKeyExW(items, i, name, &len, nullptr, nullptr, nullptr, nullptr);
            if (rc == ERROR_MORE_DATA)
                continue;
            if (rc != ERROR_SUCCESS)
                break;
            HKEY key = nullptr;
            if (RegOpenKeyExW(items, name, 0, KEY_READ, &key) != ERROR_SUCCESS)
                continue;
            Entry e = {ReadDword(key, L"Order", 0), name, ReadString(key, L"DLL")};
            bool enabled = ReadDword(key, L"Enabled", 1) != 0;
            RegCloseKey(key);
            if (enabled && !e.dll.empty() && e.dll[0] == L'\\')
                entries.push_back(e);
        }
        RegCloseKey(items);
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.order < b.order; });
    int loaded = 0;
    for (const Entry& e : entries)
        if (LoadItem(e.name, e.dll) >= 0)
            ++loaded;
    Poll();
    return loaded;
}

void CTodayHost::UnloadAll()
{
    // Windows first, while their code is still loaded.
    for (auto& item : m_items)
        if (IsWindow(item->info.hwndCustom))
            DestroyWindow(item->info.hwndCustom);
    for (auto& item : m_items)
        FreeLibrary(item->module);
    m_items.clear();
    m_nSelected = -1;
}

TODAYLISTITEM* CTodayHost::Item(int index)
{
    return index >= 0 && index < ItemCount() ? &m_items[index]->info : nullptr;
}

int CTodayHost::Poll()
{
    int changed = 0;
    for (auto& item : m_items)
        if (SendMessageW(item->info.hwndCustom, WM_TODAYCUSTOM_QUERYREFRESHCACHE, (WPARAM)&item->info, 0))
            ++changed;
    // Sizes come from cyp whether or not the item said so: a first poll sizes every item.
    Layout();
    return changed;
}

void CTodayHost::SetPollPeriod(UINT ms)
{
    if (ms)
        SetTimer(m_hwnd, kPollTimer, ms, nullptr);
    else
        KillTimer(m_hwnd, kPollTimer);
}

LRESULT CTodayHost::Send(int index, UINT msg, WPARAM wParam, LPARAM lParam)
{
    TODAYLISTITEM* info = Item(index);
    return info ? SendMessageW(info->hwndCustom, msg, wParam, lParam) : 0;
}

void CTodayHost::Select(int index)
{
    if (index == m_nSelected || !Item(index))
        return;
    int previous = m_nSelected;
    m_nSelected = index;
    Send(previous, WM_TODAYCUSTOM_LOSTSELECTION);
    Send(index, WM_TODAYCUSTOM_RECEIVEDSELECTION);
}

void CTodayHost::Pen(int index, UINT msg, int x, int y)
{
    Send(index, msg, msg == WM_LBUTTONUP ? 0 : MK_LBUTTON, MAKELPARAM(x, y));
}

INT_PTR CTodayHost::ShowOptions(int index)
{
    TODAYLISTITEM* info = Item(index);
    if (!info)
        return -1;
    auto proc = (DLGPROC)(void*)GetProcAddress(info->hinstDLL, MAKEINTRESOURCEA(ORDINAL_OPTIONSDIALOGPROC));
    if (!proc) {
        LogFailure(std::wstring(L"item ") + info->szName + L": no export 241");
        return -1;
    }
    return DialogBoxParamW(info->hinstDLL, MAKEINTRESOURCEW(IDD_TODAY_CUSTOM), m_hwnd, proc, (LPARAM)info);
}

bool CTodayHost::Capture(const std::wstring& pngPath) const { return agent::CaptureWindow(m_hwnd, pngPath); }

COLORREF CTodayHost::Color(WPARAM index) const
{
    switch (index) {
    case TODAYCOLOR_HIGHLIGHT:
        return GetSysColor(TODAYCOLOR_HIGHLIGHT);
    case TODAYCOLOR_HIGHLIGHTEDTEXT:
        return GetSysColor(COLOR_HIGHLIGHTTEXT);
    default:
        return RGB(0, 0, 0);
    }
}

COLORREF CTodayHost::WatermarkColor(int x, int y)
{
    // Soft bands that change with the row, and a faint column stripe, so a
    // picture shows where an item copied its background from.
    int band = (y / 8) % 16;
    int stripe = (x / 16) % 2 ? 8 : 0;
    return RGB(200 + band * 2 - stripe, 220 + band, 255 - stripe);
}

void CTodayHost::PaintWatermark(const TODAYDRAWWATERMARKINFO& info) const
{
    POINT origin = {0, 0};
    if (info.hwnd)
        MapWindowPoints(info.hwnd, m_hwnd, &origin, 1);
    // One fill per block of equal colour: up to the next band edge (8 rows)
    // and stripe edge (16 columns) of the host.
    for (int y = info.rc.top; y < info.rc.bottom;) {
        int hostY = y + origin.y;
        int bottom = std::min<int>(info.rc.bottom, y + 8 - ((hostY % 8) + 8) % 8);
        for (int x = info.rc.left; x < info.rc.right;) {
            int hostX = x + origin.x;
            int end = std::min<int>(info.rc.right, x + 16 - ((hostX % 16) + 16) % 16);
            HBRUSH brush = CreateSolidBrush(WatermarkColor(hostX, hostY));
            RECT run = {x, y, end, bottom};
            FillRect(info.hdc, &run, brush);
            DeleteObject(brush);
            x = end;
        }
        y = bottom;
    }
}

void CTodayHost::Layout()
{
    RECT client;
    GetClientRect(m_hwnd, &client);
    int y = 0;
    bool moved = false;
    for (auto& item : m_items) {
        RECT wanted = {0, y, client.right, y + (int)item->info.cyp}, now;
        GetWindowRect(item->info.hwndCustom, &now);
        MapWindowPoints(nullptr, m_hwnd, (POINT*)&now, 2);
        // Every poll lays out: only a change is drawn again.
        if (!EqualRect(&wanted, &now)) {
            SetWindowPos(item->info.hwndCustom, nullptr, wanted.left, wanted.top, wanted.right - wanted.left,
                         wanted.bottom - wanted.top, SWP_NOZORDER | SWP_NOACTIVATE);
            moved = true;
        }
        y = wanted.bottom;
    }
    if (moved)
        InvalidateRect(m_hwnd, nullptr, TRUE);
}

int CTodayHost::IndexOf(HWND hwnd) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i]->info.hwndCustom == hwnd)
            return (int)i;
    return -1;
}

LRESULT CALLBACK CTodayHost::WndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam)
{
    if (msg == WM_NCCREATE)
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, (LONG_PTR)((CREATESTRUCTW*)lParam)->lpCreateParams);
    auto host = (CTodayHost*)GetWindowLongPtrW(hwnd, GWLP_USERDATA);
    if (host && host->m_hwnd == hwnd)
        return host->OnMessage(msg, wParam, lParam);
    return DefWindowProcW(hwnd, msg, wParam, lParam);
}

LRESULT CTodayHost::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case TODAYM_GETCOLOR:
        return (LRESULT)Color(wParam);
    case TODAYM_DRAWWATERMARK:
        if (lParam)
            PaintWatermark(*(TODAYDRAWWATERMARKINFO*)lParam);
        return TRUE;
    case TODAYM_TOOKSELECTION: {
        // The item took the selection itself; only the one that had it is told.
        int index = IndexOf((HWND)wParam);
        if (index >= 0 && index != m_nSelected) {
            int previous = m_nSelected;
            m_nSelected = index;
            Send(previous, WM_TODAYCUSTOM_LOSTSELECTION);
        }
        return 0;
    }
    case WM_TIMER:
        if (wParam == kPollTimer)
            Poll();
        return 0;
    case WM_SETTINGCHANGE:
        if (wParam == SETTINGCHANGE_TODAYITEMS) {
            UnloadAll();
            LoadFromRegistry();
        }
        return 0;
    case WM_ERASEBKGND: {
        RECT rc;
        GetClientRect(m_hwnd, &rc);
        TODAYDRAWWATERMARKINFO info = {(HDC)wParam, rc, nullptr};
        PaintWatermark(info);
        return 1;
    }
    case WM_DESTROY:
        UnloadAll();
        if (m_bQuitOnDestroy)
            PostQuitMessage(0);
        m_hwnd = nullptr;
        return 0;
    }
    return DefWindowProcW(m_hwnd, msg, wParam, lParam);
}

}  // namespace ce
