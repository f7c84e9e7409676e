#include "WorldTimeSettingsDlg.h"

#include "CityDetail.h"
#include "HoralumeResource.h"
#include "OrbRegistry.h"
#include "QLLocale.h"
#include "WorldMetrics.h"
#include "WorldTimeCore.h"
#include "WorldTimeWnd.h"

#include <commctrl.h>
#include <stdio.h>

#include <new>

CWorldTimeSettingsDlg* CWorldTimeSettingsDlg::s_pInstance = nullptr;
HINSTANCE CWorldTimeSettingsDlg::s_hRunModule = nullptr;
DWORD CWorldTimeSettingsDlg::s_dwLastChanges = 0;

namespace {

const int kTextChars = 260;
const int kMessageChars = 200;
const UINT kPageTemplates[WORLDTIME_SETTINGS_PAGES] = {IDD_WORLDTIME_CITIES, IDD_WORLDTIME_OTHER};
const UINT kPageNames[WORLDTIME_SETTINGS_PAGES] = {IDS_WT_PAGE_CITIES, IDS_WT_PAGE_OTHER};
// The hour lists in the order of the stored values: AwakeStart, AwakeEnd, WorkStart, WorkEnd.
const int kHourLists[WORLDTIME_HOUR_LISTS] = {IDC_WT_AWAKE_START, IDC_WT_AWAKE_END, IDC_WT_WORK_START,
                                              IDC_WT_WORK_END};

void Log(const WCHAR* text)
{
    WCHAR line[128];
    _snwprintf(line, 128, L"horalume settings: %ls\n", text);
    line[127] = 0;
    OutputDebugStringW(line);
}

LRESULT AddItem(HWND list, int index, const WCHAR* text, DWORD data)
{
    LRESULT item = index < 0 ? SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text))
                             : SendMessageW(list, CB_INSERTSTRING, index, reinterpret_cast<LPARAM>(text));
    if (item >= 0)
        SendMessageW(list, CB_SETITEMDATA, item, data);
    return item;
}

}  // namespace

CWorldTimeSettingsDlg::CWorldTimeSettingsDlg(HWND dlg) : m_hDlg(dlg), m_hPages(), m_hModule(s_hRunModule), m_nCityShift() {}

INT_PTR CWorldTimeSettingsDlg::Run(HINSTANCE module, HWND owner)
{
    s_hRunModule = module;
    s_dwLastChanges = 0;
    INT_PTR result = DialogBoxParamW(module, MAKEINTRESOURCEW(IDD_WORLDTIME_SETTINGS), owner, DialogProc, 0);
    if (result == -1)
        Log(L"the dialog cannot be made");
    return result;
}

void CWorldTimeSettingsDlg::Text(UINT id, const WCHAR* fallback, WCHAR* out, int chars) const
{
    CCityDetail::LoadText(m_hModule, id, fallback, out, chars);
}

INT_PTR CALLBACK CWorldTimeSettingsDlg::DialogProc(HWND dlg, UINT msg, WPARAM wp, LPARAM lp)
{
    CWorldTimeSettingsDlg* self = s_pInstance;
    switch (msg) {
    case WM_INITDIALOG: {
        SHINITDLGINFO init = {SHIDIM_FLAGS, dlg, SHIDIF_DONEBUTTON | SHIDIF_SIZEDLGFULLSCREEN | SHIDIF_SIPDOWN};
        SHInitDialog(&init);
        delete s_pInstance;
        s_pInstance = new (std::nothrow) CWorldTimeSettingsDlg(dlg);
        if (!s_pInstance) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        s_pInstance->OnInitDialog();
        return TRUE;
    }
    case WM_NOTIFY: {
        const NMHDR* header = reinterpret_cast<const NMHDR*>(lp);
        if (!self || !header || header->idFrom != IDC_WT_TABS)
            return FALSE;
        int current = static_cast<int>(SendMessageW(header->hwndFrom, TCM_GETCURSEL, 0, 0));
        if (header->code == TCN_SELCHANGING)
            self->ShowPage(current, false);
        else if (header->code == TCN_SELCHANGE)
            self->ShowPage(current, true);
        return TRUE;
    }
    case WM_COMMAND:
        if (!self)
            return FALSE;
        if (LOWORD(wp) == IDOK) {
            self->OnOk();
            return TRUE;
        }
        if (LOWORD(wp) == IDCANCEL) {
            EndDialog(dlg, IDCANCEL);
            return TRUE;
        }
        return FALSE;
    case WM_DESTROY:
        if (self) {
            for (HWND& page : self->m_hPages) {
                if (page)
                    DestroyWindow(page);
                page = nullptr;
            }
            s_pInstance = nullptr;
            delete self;
        }
        return FALSE;
    }
    return FALSE;
}

void CWorldTimeSettingsDlg::OnInitDialog()
{
    HWND tabs = GetDlgItem(m_hDlg, IDC_WT_TABS);
    RECT client;
    GetClientRect(m_hDlg, &client);
    if (tabs)
        MoveWindow(tabs, 0, 0, client.right, client.bottom, FALSE);
    RECT r = {};
    if (tabs)
        GetClientRect(tabs, &r);
    CLocale locale;
    locale.Initialise();
    const DLGPROC procs[WORLDTIME_SETTINGS_PAGES] = {CitiesPageProc, OtherPageProc};
    for (int i = 0; i < WORLDTIME_SETTINGS_PAGES; ++i) {
        WCHAR name[kTextChars];
        Text(kPageNames[i], L"", name, kTextChars);
        TCITEMW item = {TCIF_TEXT};
        item.pszText = name;
        if (tabs)
            SendMessageW(tabs, TCM_INSERTITEMW, i, reinterpret_cast<LPARAM>(&item));
        UINT id = locale.GetResourceID(kPageTemplates[i]);
        if (!FindResourceW(m_hModule, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(5)))
            id = kPageTemplates[i];
        m_hPages[i] = CreateDialogParamW(m_hModule, MAKEINTRESOURCEW(id), tabs ? tabs : m_hDlg, procs[i], 0);
        if (!m_hPages[i]) {
            Log(L"a page cannot be made");
            continue;
        }
        SetWindowPos(m_hPages[i], HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_SHOWWINDOW);
        MoveWindow(m_hPages[i], r.left + ScaleX(3), r.top + ScaleX(25), r.right - r.left - ScaleX(6),
                   r.bottom - r.top - ScaleX(30), FALSE);
        ShowWindow(m_hPages[i], SW_HIDE);
    }
    if (tabs)
        SendMessageW(tabs, TCM_SETCURSEL, 0, 0);
    ShowPage(WORLDTIME_PAGE_CITIES, true);
    FillCities();
    FillOther();
    WidenHourLists();
    FitCityLists();
}

void CWorldTimeSettingsDlg::FitCityLists()
{
    HWND page = m_hPages[WORLDTIME_PAGE_CITIES];
    HWND first = page ? GetDlgItem(page, IDC_WT_CITY_FIRST) : nullptr;
    HWND last = page ? GetDlgItem(page, IDC_WT_CITY_FIRST + WORLDTIME_CITY_SLOTS - 1) : nullptr;
    if (!first || !last)
        return;
    RECT room, top, bottom;
    GetClientRect(page, &room);
    GetWindowRect(first, &top);
    GetWindowRect(last, &bottom);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&top), 2);
    MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&bottom), 2);
    const int margin = ScaleX(2);
    if (bottom.bottom + margin <= room.bottom)
        return;
    const int height = top.bottom - top.top;
    const int step = (room.bottom - margin - top.top - height) / (WORLDTIME_CITY_SLOTS - 1);
    for (int i = 0; i < WORLDTIME_CITY_SLOTS; ++i) {
        HWND list = GetDlgItem(page, IDC_WT_CITY_FIRST + i);
        if (!list)
            continue;
        RECT r, dropped;
        GetWindowRect(list, &r);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
        SendMessageW(list, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
        int y = top.top + i * step;
        m_nCityShift[i] = r.top - y;
        MoveWindow(list, r.left, y, r.right - r.left, dropped.bottom - dropped.top, FALSE);
    }
}

void CWorldTimeSettingsDlg::WidenHourLists()
{
    HWND page = m_hPages[WORLDTIME_PAGE_OTHER];
    if (!page)
        return;
    RECT room;
    GetClientRect(page, &room);
    const int gap = ScaleX(2);
    // Start and end list of each row, side by side.
    for (int k = 0; k + 1 < WORLDTIME_HOUR_LISTS; k += 2) {
        HWND start = GetDlgItem(page, kHourLists[k]), end = GetDlgItem(page, kHourLists[k + 1]);
        if (!start || !end)
            continue;
        RECT first, dropped;
        GetWindowRect(start, &first);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&first), 2);
        SendMessageW(start, CB_GETDROPPEDCONTROLRECT, 0, reinterpret_cast<LPARAM>(&dropped));
        int width = (room.right - gap - first.left - gap) / 2;
        if (width <= first.right - first.left)
            continue;
        // The height given is the open list's.
        int height = dropped.bottom - dropped.top;
        MoveWindow(start, first.left, first.top, width, height, FALSE);
        MoveWindow(end, first.left + width + gap, first.top, width, height, FALSE);
    }
}

void CWorldTimeSettingsDlg::ShowPage(int page, bool show)
{
    if (page >= 0 && page < WORLDTIME_SETTINGS_PAGES && m_hPages[page])
        ShowWindow(m_hPages[page], show ? SW_SHOW : SW_HIDE);
}

void CWorldTimeSettingsDlg::FillCities()
{
    HWND page = m_hPages[WORLDTIME_PAGE_CITIES];
    if (!page)
        return;
    HWND lists[WORLDTIME_CITY_SLOTS] = {};
    int found = 0;
    for (int i = 0; i < WORLDTIME_CITY_SLOTS; ++i)
        if (HWND list = GetDlgItem(page, IDC_WT_CITY_FIRST + i))
            lists[found++] = list;
    if (CWorldTimeCore* core = CWorldTimeCore::GetInstance())
        if (found == WORLDTIME_CITY_SLOTS)
            core->FillCityLists(lists, found);
    CITYSEL sel[WORLDTIME_CITY_SLOTS];
    memset(sel, 0, sizeof(sel));
    CWorldTimeSettings(true).ReadCities(sel, WORLDTIME_CITY_SLOTS);
    WCHAR none[kTextChars];
    Text(IDS_WT_NONE, L"<none>", none, kTextChars);
    for (int i = 0; i < found; ++i) {
        AddItem(lists[i], 0, none, 0);
        if (sel[i].id == 0)
            SendMessageW(lists[i], CB_SETCURSEL, 0, 0);
    }
}

void CWorldTimeSettingsDlg::FillOther()
{
    HWND page = m_hPages[WORLDTIME_PAGE_OTHER];
    if (!page)
        return;
    CWorldTimeSettings settings(true);
    WCHAR hr[kTextChars], never[kTextChars], am[kTextChars], pm[kTextChars], text[kTextChars];
    Text(IDS_WT_HOURS, L"hr", hr, kTextChars);
    Text(IDS_WT_NEVER, L"<never>", never, kTextChars);
    Text(IDS_WT_AM, L"AM", am, kTextChars);
    Text(IDS_WT_PM, L"PM", pm, kTextChars);
    if (HWND frequency = GetDlgItem(page, IDC_WT_FREQUENCY)) {
        // The blank before one-digit hours keeps the sorted list in numeric order.
        for (int i = 1; i <= WORLDTIME_MAX_FREQUENCY; ++i) {
            _snwprintf(text, kTextChars, L"%2i %ls", i, hr);
            text[kTextChars - 1] = 0;
            AddItem(frequency, -1, text, i);
        }
        AddItem(frequency, 0, never, 0);
        DWORD stored = settings.GetDownloadFrequency();
        if (stored <= WORLDTIME_MAX_FREQUENCY)
            SendMessageW(frequency, CB_SETCURSEL, stored, 0);
    }
    DWORD hours[WORLDTIME_HOUR_LISTS] = {};
    settings.GetAwakeHours(hours[0], hours[1]);
    settings.GetWorkHours(hours[2], hours[3]);
    for (int k = 0; k < WORLDTIME_HOUR_LISTS; ++k) {
        HWND list = GetDlgItem(page, kHourLists[k]);
        if (!list)
            continue;
        // Midnight and noon both show the hour 0.
        for (int h = 0; h < 24; ++h) {
            _snwprintf(text, kTextChars, L"%2i:00 %ls", h < 12 ? h : h - 12, h < 12 ? am : pm);
            text[kTextChars - 1] = 0;
            AddItem(list, h, text, h);
        }
        SendMessageW(list, CB_SETCURSEL, hours[k] < 24 ? hours[k] : 0, 0);
    }
    CheckDlgButton(page, IDC_WT_WHEN_DOCKED, settings.GetConnectWhenDocked() ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(page, IDC_WT_SYNC_NOW, BST_UNCHECKED);
}

bool CWorldTimeSettingsDlg::Selected(int page, int id, DWORD& data) const
{
    HWND list = m_hPages[page] ? GetDlgItem(m_hPages[page], id) : nullptr;
    if (!list)
        return false;
    LRESULT item = SendMessageW(list, CB_GETCURSEL, 0, 0);
    if (item < 0)
        return false;
    data = static_cast<DWORD>(SendMessageW(list, CB_GETITEMDATA, item, 0));
    return true;
}

UINT CWorldTimeSettingsDlg::SaveSettings(DWORD& bits)
{
    bits = 0;
    CWorldTimeSettings settings(true);
    CITYSEL sel[WORLDTIME_CITY_SLOTS];
    memset(sel, 0, sizeof(sel));
    settings.ReadCities(sel, WORLDTIME_CITY_SLOTS);
    CWorldTimeCore* core = CWorldTimeCore::GetInstance();
    for (int i = 0; i < WORLDTIME_CITY_SLOTS; ++i) {
        DWORD id;
        if (!Selected(WORLDTIME_PAGE_CITIES, IDC_WT_CITY_FIRST + i, id) || id == sel[i].id)
            continue;
        sel[i].id = id;
        memset(sel[i].code, 0, sizeof(sel[i].code));
        if (core)
            core->GetCityCode(id, sel[i].code);
        bits |= WORLDTIME_CHANGED_CITIES;
    }
    DWORD hours[WORLDTIME_HOUR_LISTS] = {};
    settings.GetAwakeHours(hours[0], hours[1]);
    settings.GetWorkHours(hours[2], hours[3]);
    for (int k = 0; k < WORLDTIME_HOUR_LISTS; ++k) {
        DWORD hour;
        if (Selected(WORLDTIME_PAGE_OTHER, kHourLists[k], hour) && hour != hours[k]) {
            hours[k] = hour;
            bits |= WORLDTIME_CHANGED_HOURS;
        }
    }
    if (hours[0] >= hours[1] || hours[2] >= hours[3])
        return IDS_WT_BAD_RANGE;
    if (!sel[0].id && !sel[1].id && !sel[2].id && !sel[3].id)
        return IDS_WT_NO_CITY;

    bool written = false;
    if (bits & WORLDTIME_CHANGED_CITIES) {
        settings.WriteCities(sel, WORLDTIME_CITY_SLOTS);
        written = true;
    }
    if (bits & WORLDTIME_CHANGED_HOURS) {
        settings.SetAwakeHours(hours[0], hours[1]);
        settings.SetWorkHours(hours[2], hours[3]);
        written = true;
    }
    DWORD frequency;
    if (Selected(WORLDTIME_PAGE_OTHER, IDC_WT_FREQUENCY, frequency) && frequency != settings.GetDownloadFrequency()) {
        settings.SetDownloadFrequency(frequency);
        bits |= WORLDTIME_CHANGED_FREQUENCY;
        written = true;
    }
    HWND other = m_hPages[WORLDTIME_PAGE_OTHER];
    if (other && GetDlgItem(other, IDC_WT_WHEN_DOCKED)) {
        bool docked = IsDlgButtonChecked(other, IDC_WT_WHEN_DOCKED) == BST_CHECKED;
        if (docked != settings.GetConnectWhenDocked()) {
            settings.SetConnectWhenDocked(docked);
            bits |= WORLDTIME_CHANGED_DOCKED;
            written = true;
        }
    }
    if (other && IsDlgButtonChecked(other, IDC_WT_SYNC_NOW) == BST_CHECKED)
        bits |= WORLDTIME_CHANGED_HOURS | WORLDTIME_CHANGED_DOCKED;
    if (bits)
        if (CWorldTimeWnd* wnd = CWorldTimeWnd::GetInstance())
            wnd->OnSettingsChanged(settings, bits);
    if (written)
        COrbRegistry::SetKey(WORLDTIME_UPDATED_KEY, WORLDTIME_UPDATED_VALUE, 1);
    return 0;
}

void CWorldTimeSettingsDlg::OnOk()
{
    DWORD frequency = 1;
    HWND other = m_hPages[WORLDTIME_PAGE_OTHER];
    if (Selected(WORLDTIME_PAGE_OTHER, IDC_WT_FREQUENCY, frequency) && frequency == 0 && other &&
        IsDlgButtonChecked(other, IDC_WT_WHEN_DOCKED) != BST_CHECKED) {
        WCHAR caption[kTextChars], warning[kTextChars], question[kTextChars], text[kMessageChars];
        Text(IDS_WT_DOWNLOADS_OFF, L"Warning", caption, kTextChars);
        Text(IDS_WT_NO_DOWNLOAD_DATA, L"Core functions will be disabled.", warning, kTextChars);
        Text(IDS_WT_YES_OR_NO, L"Chose Yes to continue, No to change your options. ", question, kTextChars);
        _snwprintf(text, kMessageChars, L"%ls\n\n%ls", warning, question);
        text[kMessageChars - 1] = 0;
        if (MessageBoxW(m_hDlg, text, caption, MB_YESNO | MB_ICONWARNING) != IDYES)
            return;
    }
    DWORD bits = 0;
    UINT error = SaveSettings(bits);
    if (!error) {
        s_dwLastChanges = bits;
        EndDialog(m_hDlg, IDOK);
        return;
    }
    WCHAR caption[kTextChars], reason[kTextChars], retry[kTextChars], text[kMessageChars];
    Text(IDS_WT_SETTINGS_ERROR, L"Settings Error", caption, kTextChars);
    Text(error, L"Invalid selection.", reason, kTextChars);
    Text(IDS_WT_RETRY_OR_CANCEL, L"Chose Retry to return to the Settings Dialog or Cancel to discard changes.", retry,
         kTextChars);
    _snwprintf(text, kMessageChars, L"%ls\n\n%ls", reason, retry);
    text[kMessageChars - 1] = 0;
    if (MessageBoxW(m_hDlg, text, caption, MB_RETRYCANCEL | MB_ICONERROR) == IDCANCEL)
        EndDialog(m_hDlg, IDCANCEL);
}

INT_PTR CALLBACK CWorldTimeSettingsDlg::CitiesPageProc(HWND page, UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_INITDIALOG)
        return TRUE;
    if (msg != WM_PAINT)
        return FALSE;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(page, &ps);
    CWorldTimeWnd* wnd = CWorldTimeWnd::GetInstance();
    if (CWorldTimeCore::GetInstance() && wnd) {
        // Each slot's colour beside its list.
        for (int i = 0; i < WORLDTIME_CITY_SLOTS; ++i) {
            POINT at = {0, ScaleX(3 + 45 * i) - (s_pInstance ? s_pInstance->m_nCityShift[i] : 0)};
            wnd->m_panels[i].m_detail.DrawAt(&dc, 0, at);
        }
    }
    EndPaint(page, &ps);
    return TRUE;
}

INT_PTR CALLBACK CWorldTimeSettingsDlg::OtherPageProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
