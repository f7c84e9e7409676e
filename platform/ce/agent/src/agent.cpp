// The test agent. Off unless CE_AGENT is set; then it logs dialogs, runs the
// script's rules and answers message boxes. Actions run from a zero-delay
// timer of the agent's own, after the dialog's initialisation has finished.
#include "ce/agent.h"

#include "ce/device.h"
#include "ce/shell.h"

#include <commctrl.h>
#include <wincodec.h>
#include <map>
#include <mutex>
#include <sstream>
#include <vector>

namespace ce {
namespace agent {
namespace {

const wchar_t kTemplateProp[] = L"CeAgentTemplate";
const UINT_PTR kActionTimer = 0xCEA6;
const wchar_t kHiddenWaitsProp[] = L"CeAgentHiddenWaits";

struct Action {
    std::wstring verb;  // click, check, text, combo, end, ok, answer
    int id = 0;
    std::wstring arg;
};

struct Rule {
    bool menu = false;
    bool messageBox = false;
    bool anyDialog = false;
    UINT templateId = 0;
    std::vector<Action> actions;
    bool used = false;
};

struct State {
    int enabled = -1;  // -1 not read yet
    std::wstring logPath;
    std::vector<Rule> rules;
    DialogListener listener;
    DialogListener creationListener;
    MenuListener menuListener;
    RefusalListener refusalListener;
    std::map<HWND, std::pair<UINT, std::vector<Action>>> pending;
    std::map<DWORD, HHOOK> hooks;
};

State& S()
{
    static State s;
    return s;
}
std::recursive_mutex g_lock;

std::wstring Env(const wchar_t* name)
{
    wchar_t buf[1024];
    DWORD n = GetEnvironmentVariableW(name, buf, 1024);
    return (n == 0 || n >= 1024) ? std::wstring() : std::wstring(buf, n);
}

std::wstring ReadTextFile(const std::wstring& path)
{
    HANDLE f =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return L"";
    std::string bytes;
    char buf[4096];
    DWORD got;
    while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got)
        bytes.append(buf, got);
    CloseHandle(f);
    int n = MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)bytes.size(), nullptr, 0);
    std::wstring w(n, L'\0');
    MultiByteToWideChar(CP_UTF8, 0, bytes.data(), (int)bytes.size(), &w[0], n);
    return w;
}

std::wstring Trim(const std::wstring& s)
{
    size_t a = s.find_first_not_of(L" \t\r\n"), b = s.find_last_not_of(L" \t\r\n");
    return a == std::wstring::npos ? L"" : s.substr(a, b - a + 1);
}

Action ParseAction(const std::wstring& text)
{
    Action a;
    std::wistringstream in(Trim(text));
    in >> a.verb;
    if (a.verb == L"answer" || a.verb == L"end" || a.verb == L"choose") {
        in >> a.id;
    } else if (a.verb != L"ok" && a.verb != L"dismiss") {
        in >> a.id;
        std::getline(in, a.arg);
        a.arg = Trim(a.arg);
    }
    return a;
}

std::vector<Rule> ParseScript(const std::wstring& text)
{
    std::vector<Rule> rules;
    std::wistringstream in(text);
    std::wstring line;
    while (std::getline(in, line)) {
        line = Trim(line);
        size_t colon = line.find(L':');
        if (line.compare(0, 5, L"when ") != 0 || colon == std::wstring::npos)
            continue;
        Rule r;
        std::wstring trigger = Trim(line.substr(5, colon - 5));
        if (trigger == L"message box") {
            r.messageBox = true;
        } else if (trigger == L"menu") {
            r.menu = true;
        } else if (trigger.compare(0, 7, L"dialog ") == 0) {
            std::wistringstream t(trigger.substr(7));
            std::wstring id;
            t >> id;
            if (id == L"*")
                r.anyDialog = true;
            else
                r.templateId = (UINT)wcstoul(id.c_str(), nullptr, 10);
        } else {
            continue;
        }
        std::wstring rest = line.substr(colon + 1);
        size_t start = 0;
        while (start <= rest.size()) {
            size_t comma = rest.find(L',', start);
            std::wstring part = rest.substr(start, comma == std::wstring::npos ? std::wstring::npos : comma - start);
            if (!Trim(part).empty())
                r.actions.push_back(ParseAction(part));
            if (comma == std::wstring::npos)
                break;
            start = comma + 1;
        }
        rules.push_back(r);
    }
    return rules;
}

void Log(const std::wstring& line)
{
    std::wstring path = S().logPath;
    if (path.empty())
        return;
    HANDLE f = CreateFileW(path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return;
    std::wstring l = line + L"\n";
    int n = WideCharToMultiByte(CP_UTF8, 0, l.c_str(), (int)l.size(), nullptr, 0, nullptr, nullptr);
    std::string u(n, '\0');
    WideCharToMultiByte(CP_UTF8, 0, l.c_str(), (int)l.size(), &u[0], n, nullptr, nullptr);
    DWORD w;
    WriteFile(f, u.data(), (DWORD)u.size(), &w, nullptr);
    CloseHandle(f);
}

std::wstring WindowText(HWND h)
{
    wchar_t buf[512] = L"";
    GetWindowTextW(h, buf, 512);
    return buf;
}

void RunAction(HWND dlg, const Action& a)
{
    if (a.verb == L"click")
        Click(dlg, a.id);
    else if (a.verb == L"check")
        SetCheck(dlg, a.id, a.arg.empty() ? BST_CHECKED : _wtoi(a.arg.c_str()));
    else if (a.verb == L"text")
        SetText(dlg, a.id, a.arg);
    else if (a.verb == L"combo")
        SelectCombo(dlg, a.id, _wtoi(a.arg.c_str()));
    else if (a.verb == L"end")
        EndWith(dlg, a.id);
    else if (a.verb == L"ok")
        PressCaptionOk(dlg);
    else if (a.verb == L"tray")
        TapTrayIcon(a.id);
    else if (a.verb == L"answer")
        PostMessageW(dlg, WM_COMMAND, MAKEWPARAM(a.id, BN_CLICKED), 0);
}

void CALLBACK ActionTimer(HWND dlg, UINT, UINT_PTR id, DWORD)
{
    KillTimer(dlg, id);
    // A dialog box is shown when its loop first finds the queue empty; on a
    // busy machine this timer comes first. Act on what is on screen: wait for
    // the showing, and answer a dialog that stays hidden after a while anyway.
    const int kHiddenWaits = 100;
    int nWaits = (int)(INT_PTR)GetPropW(dlg, kHiddenWaitsProp);
    if (!IsWindowVisible(dlg) && nWaits < kHiddenWaits) {
        SetPropW(dlg, kHiddenWaitsProp, (HANDLE)(INT_PTR)(nWaits + 1));
        SetTimer(dlg, kActionTimer, 10, ActionTimer);
        return;
    }
    RemovePropW(dlg, kHiddenWaitsProp);
    UINT templateId = 0;
    std::vector<Action> actions;
    DialogListener listener;
    {
        std::lock_guard<std::recursive_mutex> g(g_lock);
        auto it = S().pending.find(dlg);
        if (it == S().pending.end())
            return;
        templateId = it->second.first;
        actions = it->second.second;
        S().pending.erase(it);
        listener = S().listener;
    }
    if (listener)
        listener(dlg, templateId);
    for (const Action& a : actions)
        if (IsWindow(dlg))
            RunAction(dlg, a);
}

// Queues the first unused matching rule's actions (and the listener) for the dialog.
void Schedule(HWND dlg, UINT templateId, bool messageBox)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    std::vector<Action> actions;
    if (Enabled()) {
        for (Rule& r : S().rules) {
            if (r.used)
                continue;
            bool match =
                messageBox ? r.messageBox : (!r.messageBox && !r.menu && (r.anyDialog || r.templateId == templateId));
            if (match) {
                r.used = true;
                actions = r.actions;
                break;
            }
        }
    }
    if (actions.empty() && !S().listener)
        return;
    S().pending[dlg] = {templateId, actions};
    SetTimer(dlg, kActionTimer, 0, ActionTimer);
}

LRESULT CALLBACK CbtHook(int code, WPARAM wp, LPARAM lp)
{
    HHOOK self = nullptr;
    {
        std::lock_guard<std::recursive_mutex> g(g_lock);
        self = S().hooks[GetCurrentThreadId()];
    }
    if (code == HCBT_ACTIVATE) {
        HWND h = reinterpret_cast<HWND>(wp);
        // Activation of another program's window can reach this hook too.
        DWORD pid = 0;
        GetWindowThreadProcessId(h, &pid);
        if (pid != GetCurrentProcessId())
            return CallNextHookEx(self, code, wp, lp);
        wchar_t cls[16] = L"";
        GetClassNameW(h, cls, 16);
        // A dialog without a known template: a system message box.
        if (!wcscmp(cls, L"#32770") && !GetPropW(h, kTemplateProp) && !GetPropW(h, L"CeAgentSeen")) {
            SetPropW(h, L"CeAgentSeen", (HANDLE)1);
            HWND textCtl = GetDlgItem(h, 0xFFFF);
            Log(L"message box\t" + (textCtl ? WindowText(textCtl) : WindowText(h)));
            Schedule(h, 0, true);
        }
    }
    return CallNextHookEx(self, code, wp, lp);
}

void EnsureHook()
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    DWORD tid = GetCurrentThreadId();
    if (S().hooks.count(tid))
        return;
    S().hooks[tid] = SetWindowsHookExW(WH_CBT, CbtHook, nullptr, tid);
}

}  // namespace

bool Enabled()
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    State& s = S();
    if (s.enabled < 0) {
        std::wstring script = Env(L"CE_AGENT");
        s.enabled = script.empty() ? 0 : 1;
        if (s.enabled) {
            s.logPath = Env(L"CE_AGENT_LOG");
            if (s.logPath.empty() && !DeviceDir().empty())
                s.logPath = DeviceDir() + L"agent.log";
            s.rules = script == L"1" ? std::vector<Rule>() : ParseScript(ReadTextFile(script));
        }
    }
    if (s.enabled)
        EnsureHook();
    return s.enabled == 1;
}

void Reset()
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    S().enabled = -1;
    S().rules.clear();
    S().logPath.clear();
    Enabled();
}

void DialogCreated(HWND dlg, UINT templateId)
{
    if (!IsWindow(dlg))
        return;
    SetPropW(dlg, kTemplateProp, (HANDLE)(UINT_PTR)(templateId ? templateId : 0xFFFFFFFF));
    bool on = Enabled();
    if (on) {
        wchar_t line[64];
        swprintf(line, 64, L"dialog\t%u\t", templateId);
        Log(line + WindowText(dlg));
    }
    DialogListener creationListener;
    {
        std::lock_guard<std::recursive_mutex> g(g_lock);
        creationListener = S().creationListener;
    }
    if (creationListener)
        creationListener(dlg, templateId);
    Schedule(dlg, templateId, false);
}

void DialogDestroyed(HWND dlg)
{
    {
        std::lock_guard<std::recursive_mutex> g(g_lock);
        S().pending.erase(dlg);
    }
    if (Enabled()) {
        wchar_t line[64];
        swprintf(line, 64, L"closed\t%u", TemplateId(dlg));
        Log(line);
    }
}

UINT TemplateId(HWND dlg)
{
    UINT_PTR v = (UINT_PTR)GetPropW(dlg, kTemplateProp);
    return (v == 0 || v == 0xFFFFFFFF) ? 0 : (UINT)v;
}

void SetDialogListener(DialogListener listener)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    S().listener = std::move(listener);
}

void SetCreationListener(DialogListener listener)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    S().creationListener = std::move(listener);
}

void ListenToMessageBoxes() { EnsureHook(); }

ControlState ReadControl(HWND dlg, int id)
{
    ControlState st;
    HWND c = GetDlgItem(dlg, id);
    if (!c)
        return st;
    st.exists = true;
    st.text = WindowText(c);
    st.check = (int)SendMessageW(c, BM_GETCHECK, 0, 0);
    st.enabled = IsWindowEnabled(c) != FALSE;
    st.visible = (GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE) != 0;
    GetWindowRect(c, &st.rect);
    MapWindowPoints(nullptr, dlg, reinterpret_cast<POINT*>(&st.rect), 2);
    return st;
}

void SetRefusalListener(RefusalListener listener)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    S().refusalListener = std::move(listener);
}

bool Click(HWND dlg, int id)
{
    HWND c = GetDlgItem(dlg, id);
    const wchar_t* why = nullptr;
    if (!c)
        why = L"missing";
    else if (!(GetWindowLongW(c, GWL_STYLE) & WS_VISIBLE))
        why = L"hidden";
    else if (!IsWindowEnabled(c))
        why = L"disabled";
    if (!why) {
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)c);
        return true;
    }
    // A script or test that taps where no finger could has gone wrong: say so.
    if (Enabled())
        Log(L"refused\tclick " + std::to_wstring(id) + L" " + why);
    RefusalListener listener;
    {
        std::lock_guard<std::recursive_mutex> g(g_lock);
        listener = S().refusalListener;
    }
    if (listener)
        listener(id, why);
    return false;
}

void SetCheck(HWND dlg, int id, int state)
{
    HWND c = GetDlgItem(dlg, id);
    if (!c)
        return;
    SendMessageW(c, BM_SETCHECK, state, 0);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), (LPARAM)c);
}

void SetText(HWND dlg, int id, const std::wstring& text)
{
    HWND c = GetDlgItem(dlg, id);
    if (!c)
        return;
    SetWindowTextW(c, text.c_str());  // edits notify EN_CHANGE themselves
    // A combo box's edit does not: the change is sent as a user's typing would send it.
    wchar_t cls[32] = L"";
    GetClassNameW(c, cls, 32);
    if (_wcsicmp(cls, L"ComboBox") == 0)
        SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_EDITCHANGE), (LPARAM)c);
}

void SelectCombo(HWND dlg, int id, int index)
{
    HWND c = GetDlgItem(dlg, id);
    if (!c)
        return;
    // CB_SETCURSEL does not notify, so the selection change is sent as a user's would be.
    SendMessageW(c, CB_SETCURSEL, index, 0);
    SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), (LPARAM)c);
}

std::vector<MenuItem> ReadMenu(HMENU menu)
{
    std::vector<MenuItem> items;
    std::function<void(HMENU, int)> read = [&](HMENU m, int depth) {
        int n = GetMenuItemCount(m);
        for (int i = 0; i < n; ++i) {
            wchar_t text[256] = L"";
            MENUITEMINFOW mii = {sizeof(mii)};
            mii.fMask = MIIM_ID | MIIM_STATE | MIIM_SUBMENU | MIIM_FTYPE | MIIM_STRING;
            mii.dwTypeData = text;
            mii.cch = 256;
            if (!GetMenuItemInfoW(m, i, TRUE, &mii))
                continue;
            MenuItem item;
            item.id = (mii.hSubMenu || (mii.fType & MFT_SEPARATOR)) ? 0 : mii.wID;
            item.text = text;
            item.checked = (mii.fState & MFS_CHECKED) != 0;
            item.grayed = (mii.fState & MFS_GRAYED) != 0;
            item.depth = depth;
            items.push_back(item);
            if (mii.hSubMenu)
                read(mii.hSubMenu, depth + 1);
        }
    };
    read(menu, 0);
    return items;
}

void SetMenuListener(MenuListener listener)
{
    std::lock_guard<std::recursive_mutex> g(g_lock);
    S().menuListener = std::move(listener);
}

// The system's own menu: ce/shell.h routes the name TrackPopupMenu back here.
static BOOL ShowRealPopupMenu(HMENU menu, UINT flags, int x, int y, HWND owner, const RECT* rect)
{
#pragma push_macro("TrackPopupMenu")
#undef TrackPopupMenu
    return ::TrackPopupMenu(menu, flags, x, y, 0, owner, rect);
#pragma pop_macro("TrackPopupMenu")
}

BOOL TrackPopup(HMENU menu, UINT flags, int x, int y, HWND owner, const RECT* rect)
{
    PopupMenu popup;
    popup.owner = owner;
    popup.items = ReadMenu(menu);
    int answer = -1;
    MenuListener listener;
    bool on = Enabled();
    {
        std::lock_guard<std::recursive_mutex> g(g_lock);
        listener = S().menuListener;
        for (Rule& r : S().rules) {
            if (!on || listener || r.used || !r.menu || r.actions.empty())
                continue;
            r.used = true;
            answer = r.actions[0].verb == L"choose" ? r.actions[0].id : 0;
            break;
        }
    }
    if (on) {
        std::wstring line = L"menu";
        for (const MenuItem& it : popup.items) {
            wchar_t head[48];
            swprintf(head, 48, L"\t%u%s%s ", it.id, it.checked ? L"*" : L"", it.grayed ? L"~" : L"");
            line += head + it.text;
        }
        Log(line);
    }
    if (listener)
        answer = listener(popup);
    if (answer < 0)
        return ShowRealPopupMenu(menu, flags, x, y, owner, rect);
    if (answer == 0)
        return FALSE;
    if (flags & TPM_RETURNCMD)
        return (BOOL)answer;
    PostMessageW(owner, WM_COMMAND, MAKEWPARAM(answer, 0), 0);
    return TRUE;
}

bool TapTrayIcon(UINT id)
{
    for (const TrayIcon& icon : TrayIcons()) {
        if (icon.id != id)
            continue;
        PostMessageW(icon.hwnd, icon.callback, id, WM_LBUTTONDOWN);
        return true;
    }
    return false;
}

void PressCaptionOk(HWND dlg) { SendMessageW(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0); }

void EndWith(HWND dlg, INT_PTR code) { EndDialog(dlg, code); }

namespace {

bool SavePng(HBITMAP bmp, int w, int h, const std::wstring& path)
{
    BITMAPINFO bi = {};
    bi.bmiHeader.biSize = sizeof(bi.bmiHeader);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    std::vector<BYTE> px((size_t)w * h * 4);
    HDC dc = GetDC(nullptr);
    int lines = GetDIBits(dc, bmp, 0, h, px.data(), &bi, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    if (lines != h)
        return false;
    HRESULT init = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    bool ok = false;
    IWICImagingFactory* f = nullptr;
    if (SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                   (void**)&f))) {
        IWICStream* s = nullptr;
        IWICBitmapEncoder* enc = nullptr;
        IWICBitmapFrameEncode* fr = nullptr;
        if (SUCCEEDED(f->CreateStream(&s)) && SUCCEEDED(s->InitializeFromFilename(path.c_str(), GENERIC_WRITE)) &&
            SUCCEEDED(f->CreateEncoder(GUID_ContainerFormatPng, nullptr, &enc)) &&
            SUCCEEDED(enc->Initialize(s, WICBitmapEncoderNoCache)) && SUCCEEDED(enc->CreateNewFrame(&fr, nullptr)) &&
            SUCCEEDED(fr->Initialize(nullptr)) && SUCCEEDED(fr->SetSize(w, h))) {
            WICPixelFormatGUID fmt = GUID_WICPixelFormat32bppBGR;
            ok = SUCCEEDED(fr->SetPixelFormat(&fmt)) && IsEqualGUID(fmt, GUID_WICPixelFormat32bppBGR) &&
                 SUCCEEDED(fr->WritePixels(h, w * 4, (UINT)px.size(), px.data())) && SUCCEEDED(fr->Commit()) &&
                 SUCCEEDED(enc->Commit());
        }
        if (fr)
            fr->Release();
        if (enc)
            enc->Release();
        if (s)
            s->Release();
        f->Release();
    }
    if (SUCCEEDED(init))
        CoUninitialize();
    return ok;
}

}  // namespace

bool CaptureWindow(HWND hwnd, const std::wstring& pngPath)
{
    RECT r;
    if (!GetWindowRect(hwnd, &r))
        return false;
    int w = r.right - r.left, h = r.bottom - r.top;
    if (w <= 0 || h <= 0)
        return false;
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, w, h);
    HGDIOBJ old = SelectObject(mem, bmp);
    // A window on screen is copied from its own pixels, children and all, as
    // just painted: the X screen gets them only when Wine flushes the window,
    // so a copy from there could miss controls painted a moment before.
    // A hidden one draws itself.
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    BOOL drawn = FALSE;
    if (IsWindowVisible(hwnd)) {
        HDC own = GetDCEx(hwnd, nullptr, DCX_WINDOW | DCX_CACHE);
        if (own) {
            drawn = BitBlt(mem, 0, 0, w, h, own, 0, 0, SRCCOPY);
            ReleaseDC(hwnd, own);
        }
    }
    if (!drawn)
        PrintWindow(hwnd, mem, 0);
    SelectObject(mem, old);
    bool ok = SavePng(bmp, w, h, pngPath);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return ok;
}

bool CaptureScreen(const std::wstring& pngPath)
{
    ScreenInfo s = Screen();
    HDC screen = GetDC(nullptr);
    HDC mem = CreateCompatibleDC(screen);
    HBITMAP bmp = CreateCompatibleBitmap(screen, s.width, s.height);
    HGDIOBJ old = SelectObject(mem, bmp);
    BitBlt(mem, 0, 0, s.width, s.height, screen, 0, 0, SRCCOPY);
    SelectObject(mem, old);
    bool ok = SavePng(bmp, s.width, s.height, pngPath);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(nullptr, screen);
    return ok;
}

}  // namespace agent
}  // namespace ce
