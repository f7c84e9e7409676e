// The world clock's core. COM is joined for the zone rules and left again
// only when the join succeeded, so a host that already chose another model
// keeps its own.
#include "WorldTimeCore.h"

#include "CityPanel.h"

#include "OrbUtility.h"
#include "WorldMetrics.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#define ALMANOOK_KEY L"Software\\Apps\\Nexalor Almanook"
// City files are a few hundred lines; anything far larger is not ours.
#define WORLDTIME_CITY_FILE_MAX (4 * 1024 * 1024)

CWorldTimeCore* CWorldTimeCore::s_pInstance = nullptr;
ZoneRulesSource CWorldTimeCore::s_zoneRules = PoomZoneRules;

void CWorldTimeCore::Log(const WCHAR* text)
{
    OutputDebugStringW(L"horalume: ");
    OutputDebugStringW(text);
    OutputDebugStringW(L"\n");
}

namespace {

const CITYSEL kDefaultCities[WORLDTIME_CITY_SLOTS] = {
    {194, L"0194"}, {10001, L"10001"}, {183, L"0183"}, {90001, L"90001"}};

}  // namespace

CWorldTimeCore::CWorldTimeCore()
    : m_pCities(nullptr),
      m_bAlmanook(false),
      m_hHost(nullptr),
      m_hRefresh(nullptr),
      m_dwLastDownload(0),
      m_bRecompute(false),
      m_hDownload(nullptr),
      m_lCancel(0),
      m_lRefs(1),
      m_bShutDown(false)
{
    ReadWorldDpi();
    memset(m_dayNames, 0, sizeof(m_dayNames));
    memset(m_hFonts, 0, sizeof(m_hFonts));
    memset(m_banks, 0, sizeof(m_banks));
    InitializeCriticalSection(&m_csCities);
    HRESULT hr = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    m_bComInitialised = SUCCEEDED(hr);
    HKEY key;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ALMANOOK_KEY, 0, KEY_READ, &key) == ERROR_SUCCESS) {
        m_bAlmanook = true;
        RegCloseKey(key);
    }
}

void CWorldTimeCore::Shutdown()
{
    if (m_bShutDown)
        return;
    m_bShutDown = true;
    SetRefreshWindow(nullptr);
    if (m_hDownload) {
        // The request is abandoned through its handles; the thread ends by itself.
        InterlockedExchange(&m_lCancel, 1);
        m_http.Cancel();
        // One that does not end in time keeps its share of the core and frees it when it ends.
        if (WaitForSingleObject(m_hDownload, WORLDTIME_DOWNLOAD_STOP_MS) != WAIT_OBJECT_0)
            Log(L"the download did not stop in time");
    }
    for (HFONT& font : m_hFonts)
        if (font) {
            DeleteObject(font);
            font = nullptr;
        }
    if (m_bComInitialised)
        CoUninitialize();
    m_bComInitialised = false;
}

void CWorldTimeCore::Release()
{
    if (InterlockedDecrement(&m_lRefs) == 0)
        delete this;
}

CWorldTimeCore::~CWorldTimeCore()
{
    Shutdown();
    if (m_hDownload)
        CloseHandle(m_hDownload);
    m_http.Close();
    delete[] m_pCities;
    m_pCities = nullptr;
    m_index.Clear();
    DeleteCriticalSection(&m_csCities);
}

CWorldTimeCore* CWorldTimeCore::CreateInstance()
{
    if (s_pInstance)
        return s_pInstance;
    s_pInstance = new (std::nothrow) CWorldTimeCore();
    if (s_pInstance && !s_pInstance->Initialise()) {
        delete s_pInstance;
        s_pInstance = nullptr;
    }
    return s_pInstance;
}

void CWorldTimeCore::DestroyInstance()
{
    CWorldTimeCore* core = s_pInstance;
    s_pInstance = nullptr;
    if (!core)
        return;
    core->Shutdown();
    core->Release();
}

void CWorldTimeCore::SetZoneRulesSource(ZoneRulesSource source)
{
    s_zoneRules = source ? source : PoomZoneRules;
    if (s_pInstance)
        s_pInstance->m_zones.clear();
}

bool CWorldTimeCore::Initialise()
{
    if (!m_pCities) {
        m_pCities = new (std::nothrow) CCityInfo[WORLDTIME_CITY_SLOTS];
        if (!m_pCities)
            return false;
        for (int i = 0; i < WORLDTIME_CITY_SLOTS; ++i)
            m_pCities[i].SetSlot(i);
    }
    if (!LoadCities()) {
        // Nothing was read, so nothing is saved back over the cache either.
        for (int i = 0; i < WORLDTIME_CITY_SLOTS; ++i)
            m_pCities[i].Reset();
        delete[] m_pCities;
        m_pCities = nullptr;
        return false;
    }
    CWorldTimeSettings settings(true);
    for (int i = 0; i < WORLDTIME_CITY_SLOTS; ++i)
        settings.ReadCityData(i, m_pCities[i]);
    StartDownload();
    return true;
}

void CWorldTimeCore::SetDefaultCities(CITYSEL* sel) { memcpy(sel, kDefaultCities, sizeof(kDefaultCities)); }

bool CWorldTimeCore::LoadCities()
{
    CITYSEL sel[WORLDTIME_CITY_SLOTS];
    memset(sel, 0, sizeof(sel));
    CWorldTimeSettings settings(true);
    settings.ReadCities(sel, WORLDTIME_CITY_SLOTS);
    bool none = true;
    for (const CITYSEL& s : sel)
        none = none && s.id == 0;
    if (none) {
        SetDefaultCities(sel);
        settings.WriteCities(sel, WORLDTIME_CITY_SLOTS);
    }
    return LoadCityFile(sel, WORLDTIME_CITY_SLOTS);
}

bool CWorldTimeCore::LoadCityFile(const CITYSEL* sel, int count)
{
    WCHAR path[MAX_PATH + 20] = L"";
    COrbUtility::Instance()->GetInstallDirectory(path);
    wcscat(path, WORLDTIME_CITY_FILE);
    HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        Log(L"the city file cannot be opened");
        return false;
    }
    DWORD size = GetFileSize(file, nullptr);
    if (size == INVALID_FILE_SIZE || size > WORLDTIME_CITY_FILE_MAX) {
        CloseHandle(file);
        Log(L"the city file cannot be read");
        return false;
    }
    std::vector<char> data(size);
    DWORD got = 0;
    bool ok = size == 0 || (ReadFile(file, data.data(), size, &got, nullptr) && got == size);
    CloseHandle(file);
    if (!ok) {
        Log(L"the city file cannot be read");
        return false;
    }
    ParseCityFile(data.data(), data.size(), sel, count);
    return true;
}

void CWorldTimeCore::ParseCityFile(const char* data, size_t size, const CITYSEL* sel, int count)
{
    if (!m_pCities)
        return;
    bool collect = !m_index.HasLines();
    size_t at = 0;
    while (at < size) {
        size_t end = at;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        // The end of the file ends the last line too; an overlong line is skipped whole.
        if (end - at < WORLDTIME_LINE_MAX && data[at] >= '0' && data[at] <= '9') {
            std::string line(data + at, end - at);
            const char* first = line.c_str();
            const char* last = first + line.size();
            DWORD id = static_cast<DWORD>(strtoul(first, nullptr, 10));
            CITYLINE parsed = {};
            if (id >= 1) {
                int slot = -1;
                for (int i = 0; i < count && slot < 0; ++i)
                    slot = sel[i].id == id ? i : -1;
                if (slot >= 0) {
                    Lock();
                    CCityInfo& city = m_pCities[slot];
                    if (city.Id() != id)
                        city.ParseLine(first, last, parsed);
                    else
                        CCityInfo().ParseLine(first, last, parsed);
                    for (int j = slot + 1; j < count; ++j) {
                        if (sel[j].id == id && m_pCities[j].Id() != id)
                            m_pCities[j].CopyFrom(city);
                    }
                    Unlock();
                } else {
                    CCityInfo().ParseLine(first, last, parsed);
                }
                if (collect)
                    m_index.Add(parsed);
            }
        }
        at = end;
        if (at < size) {
            char ending = data[at++];
            // CR LF and LF CR end one line.
            if (at < size && (data[at] == '\r' || data[at] == '\n') && data[at] != ending)
                ++at;
        }
    }
}

void CWorldTimeCore::OnSettingsChanged(DWORD flags)
{
    if (!(flags & WORLDTIME_CHANGED_CITIES) || !m_pCities)
        return;
    CITYSEL sel[WORLDTIME_CITY_SLOTS];
    memset(sel, 0, sizeof(sel));
    CWorldTimeSettings(true).ReadCities(sel, WORLDTIME_CITY_SLOTS);
    Lock();
    CCityInfo previous[WORLDTIME_CITY_SLOTS];
    for (int i = 0; i < WORLDTIME_CITY_SLOTS; ++i) {
        if (sel[i].id == 0)
            m_pCities[i].Reset();
        previous[i].CopyFrom(m_pCities[i]);
    }
    bool missing = false;
    for (int i = 0; i < WORLDTIME_CITY_SLOTS; ++i) {
        if (m_pCities[i].Id() == sel[i].id)
            continue;
        for (const CCityInfo& p : previous) {
            if (p.Id() == sel[i].id)
                m_pCities[i].CopyFrom(p);
        }
        missing = missing || m_pCities[i].Id() != sel[i].id;
    }
    Unlock();
    if (missing)
        LoadCityFile(sel, WORLDTIME_CITY_SLOTS);
}

bool CWorldTimeCore::FillCityLists(HWND* combos, int count)
{
    if (count != WORLDTIME_CITY_SLOTS || !combos)
        return false;
    m_index.ForEach([&](const CITYLINE& line) {
        std::wstring text = line.name + L", " + line.country;
        for (int k = 0; k < count; ++k) {
            LRESULT item = SendMessageW(combos[k], CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
            if (item < 0)
                continue;
            SendMessageW(combos[k], CB_SETITEMDATA, item, line.sel.id);
            if (m_pCities && line.sel.id == m_pCities[k].Id())
                SendMessageW(combos[k], CB_SETCURSEL, item, 0);
        }
    });
    return true;
}

bool CWorldTimeCore::GetCityCode(DWORD id, WCHAR code[8]) const
{
    if (id == 0)
        return false;
    bool found = false;
    m_index.ForEach([&](const CITYLINE& line) {
        if (!found && line.sel.id == id) {
            memcpy(code, line.sel.code, sizeof(line.sel.code));
            found = true;
        }
    });
    return found;
}

bool CWorldTimeCore::CreateFonts(const RECT&)
{
    static const struct {
        int weight, height;
    } kFonts[WORLDTIME_FONTS] = {{FW_NORMAL, 13}, {FW_BOLD, 13}, {FW_NORMAL, 11}};
    bool all = true;
    for (int i = 0; i < WORLDTIME_FONTS; ++i) {
        if (!m_hFonts[i]) {
            LOGFONTW lf = {};
            lf.lfHeight = ScaleX(kFonts[i].height);
            lf.lfWeight = kFonts[i].weight;
            wcscpy(lf.lfFaceName, L"Tahoma");
            m_hFonts[i] = CreateFontIndirectW(&lf);
        }
        all = all && m_hFonts[i];
    }
    return all;
}

const WCHAR* CWorldTimeCore::GetDayName(int day)
{
    if (day < 0 || day > 6)
        return nullptr;
    // 2 January 2005 was a Sunday.
    SYSTEMTIME date = {2005, 1, 0, static_cast<WORD>(2 + day), 0, 0, 0, 0};
    if (!GetDateFormatW(LOCALE_USER_DEFAULT, 0, &date, L"ddd", m_dayNames[day], 7))
        m_dayNames[day][0] = 0;
    return m_dayNames[day];
}

bool CWorldTimeCore::ReadDisplayBanks()
{
    m_bRecompute = false;
    CWorldTimeSettings settings(true);
    for (int b = 0; b < WORLDTIME_DISPLAY_BANKS; ++b) {
        DWORD slot = settings.GetDisplayBank(b);
        m_banks[b] = slot < WORLDTIME_CITY_SLOTS ? slot : 0;
        if (m_pCities && m_pCities[m_banks[b]].HasCity())
            m_bRecompute = true;
        else
            CycleDisplayBank(b);
    }
    return LoadBankImages();
}

bool CWorldTimeCore::LoadBankImages()
{
    if (!m_bankIcons.IsLoaded()) {
        ImageDesc desc;
        desc.SetNames(L"weather_icons_12_QVGA.png", L"weather_icons_12_VGA.png");
        desc.columns = WEATHER_ICON_CELLS;
        // Keyed: the banks lie on the outside item's own background.
        desc.transparent = true;
        if (!m_bankIcons.Load(desc, false))
            Log(L"the banks' weather icons cannot be loaded");
    }
    for (int slot = 0; slot < WORLDTIME_CITY_SLOTS; ++slot) {
        if (m_bankFlags[slot].IsLoaded())
            continue;
        ImageDesc desc;
        WCHAR low[32], high[32];
        swprintf(low, 32, L"flag%d.png", slot + 1);
        swprintf(high, 32, L"flag%d_VGA.png", slot + 1);
        desc.SetNames(low, high);
        desc.columns = WORLDTIME_FLAG_FRAMES;
        desc.transparent = true;
        m_bankFlags[slot].Load(desc, false);
    }
    return m_bankIcons.IsLoaded();
}

bool CWorldTimeCore::CycleDisplayBank(int bank)
{
    if (bank < 0 || bank >= WORLDTIME_DISPLAY_BANKS || !m_pCities)
        return false;
    DWORD idx = m_banks[bank];
    for (int i = 0; i < WORLDTIME_CITY_SLOTS; ++i) {
        idx = (idx + 1) % WORLDTIME_CITY_SLOTS;
        if (m_pCities[idx].HasCity()) {
            m_banks[bank] = idx;
            CWorldTimeSettings(true).SetDisplayBank(bank, idx);
            m_bRecompute = true;
            return true;
        }
    }
    return false;
}

bool CWorldTimeCore::DrawDisplayBank(HDC dc, const RECT* rect, HFONT font, COLORREF colour, int layout, int bank)
{
    if (bank < 0 || bank >= WORLDTIME_DISPLAY_BANKS || !m_pCities)
        return false;
    Lock();
    bool drawn = m_pCities[m_banks[bank]].Draw(dc, rect, font, colour, layout);
    Unlock();
    return drawn;
}

bool CWorldTimeCore::UpdateData(DWORD now)
{
    DWORD since = now - m_dwLastDownload;
    // A tick count that went backwards (a wrap) does not block.
    if (m_dwLastDownload != 0 && now >= m_dwLastDownload && since <= WORLDTIME_MIN_DOWNLOAD_GAP_MS)
        return false;
    CWorldTimeSettings settings(true);
    bool docked = settings.GetConnectWhenDocked() && CWorldTimeSettings::IsDocked();
    if (!docked) {
        DWORD frequency = settings.GetDownloadFrequency();
        if (frequency == 0)
            return false;
        // A value another program stored may be larger than the dialog offers;
        // its hours in milliseconds would not fit 32 bits.
        if (frequency > WORLDTIME_MAX_FREQUENCY)
            frequency = WORLDTIME_MAX_FREQUENCY;
        if (since <= frequency * WORLDTIME_HOUR_MS)
            return true;
    }
    m_dwLastDownload = now;
    StartDownload();
    return true;
}

bool CWorldTimeCore::ZoneRules(WORD zone, TIME_ZONE_INFORMATION& rules)
{
    auto known = m_zones.find(zone);
    if (known != m_zones.end()) {
        rules = known->second;
        return true;
    }
    if (!s_zoneRules(zone, rules))
        return false;
    m_zones[zone] = rules;
    return true;
}
