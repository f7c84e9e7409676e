// The weather and currency download on a thread of its own. It ends early
// when the core is going away (its flag and the HTTP client's cancel), and
// holds a reference to the module, so it never runs in code already unloaded.
#include "WorldTimeCore.h"

#include "WeatherText.h"

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

namespace {

const WCHAR kWeatherPath[] = L"/AN/weacombo.php";
const WCHAR kCurrencyPath[] = L"/AN/currency.ini";

DWORD WINAPI DownloadThreadProc(void* param)
{
    CWorldTimeCore* core = static_cast<CWorldTimeCore*>(param);
    core->RunDownload();
    core->Release();
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&DownloadThreadProc), &self);
    FreeLibraryAndExitThread(self, 0);
}

// A weather code as a query value: letters, digits and "-_.~" as they are, the rest percent-encoded.
std::wstring QueryValue(const WCHAR* text)
{
    std::wstring out;
    for (const WCHAR* p = text; *p; ++p) {
        WCHAR c = *p;
        if ((c >= L'a' && c <= L'z') || (c >= L'A' && c <= L'Z') || (c >= L'0' && c <= L'9') || wcschr(L"-_.~", c)) {
            out += c;
            continue;
        }
        char bytes[8];
        int n = WideCharToMultiByte(CP_UTF8, 0, &c, 1, bytes, sizeof(bytes), nullptr, nullptr);
        for (int i = 0; i < n; ++i) {
            WCHAR hex[4];
            _snwprintf(hex, 4, L"%%%02X", static_cast<BYTE>(bytes[i]));
            out.append(hex, 3);
        }
    }
    return out;
}

}  // namespace

bool CWorldTimeCore::StartDownload()
{
    if (IsDownloading())
        return false;
    if (m_hDownload) {
        CloseHandle(m_hDownload);
        m_hDownload = nullptr;
    }
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(&DownloadThreadProc),
                            &self))
        return false;
    AddRef();
    m_hDownload = CreateThread(nullptr, 0, DownloadThreadProc, this, 0, nullptr);
    if (!m_hDownload) {
        InterlockedDecrement(&m_lRefs);
        FreeLibrary(self);
        Log(L"the download thread cannot be made");
        return false;
    }
    return true;
}

bool CWorldTimeCore::IsDownloading() const
{
    return m_hDownload && WaitForSingleObject(m_hDownload, 0) == WAIT_TIMEOUT;
}

bool CWorldTimeCore::BuildWeatherUrl(const WCHAR* host, WCHAR* url, size_t chars, DWORD* ids) const
{
    std::wstring text = std::wstring(L"http://") + host + kWeatherPath;
    int d = 0;
    for (int slot = 0; slot < WORLDTIME_CITY_SLOTS; ++slot) {
        if (ids)
            ids[slot] = 0;
    }
    for (int slot = 0; slot < WORLDTIME_CITY_SLOTS; ++slot) {
        if (!m_pCities[slot].HasCity())
            continue;
        WCHAR key[16];
        _snwprintf(key, 16, L"%ccc%d=", d == 0 ? L'?' : L'&', d);
        key[15] = 0;
        text += key + QueryValue(m_pCities[slot].Text(CITY_TEXT_WEATHER));
        if (ids)
            ids[d] = m_pCities[slot].Id();
        ++d;
    }
    if (d == 0 || text.size() >= chars)
        return false;
    wcscpy(url, text.c_str());
    return true;
}

void CWorldTimeCore::RunDownload()
{
    CWorldTimeSettings settings(true);
    if (!settings.GetConnectWhenDocked() && settings.GetDownloadFrequency() == 0)
        return;
    WCHAR host[128], probe[256];
    settings.GetWeatherHost(host, 128);
    settings.GetProbeUrl(probe, 256);
    if (m_http.Open(probe)) {
        WCHAR url[WORLDTIME_REQUEST_CHARS];
        std::vector<char> reply(WORLDTIME_WEATHER_REPLY);
        // The reply's blocks follow the cities asked for; the user may change
        // cities meanwhile, so each block goes to the city it was asked for.
        DWORD asked[WORLDTIME_CITY_SLOTS];
        Lock();
        bool built = BuildWeatherUrl(host, url, WORLDTIME_REQUEST_CHARS, asked);
        Unlock();
        if (!m_lCancel && built && m_http.Get(url, reply.data(), WORLDTIME_WEATHER_REPLY)) {
            std::vector<char> block(WORLDTIME_WEATHER_BLOCK);
            for (int d = 0; d < WORLDTIME_CITY_SLOTS && asked[d]; ++d) {
                char open[16], close[16];
                snprintf(open, sizeof(open), "<wea%d>", d);
                snprintf(close, sizeof(close), "</wea%d>", d);
                ExtractBetween(reply.data(), open, close, block.data(), block.size());
                bool changed = false;
                Lock();
                for (int slot = 0; slot < WORLDTIME_CITY_SLOTS; ++slot)
                    if (m_pCities[slot].HasCity() && m_pCities[slot].Id() == asked[d])
                        changed = m_pCities[slot].SetWeather(block.data()) || changed;
                Unlock();
                if (changed)
                    PostRefresh(asked[d], false);
            }
        }
        _snwprintf(url, WORLDTIME_REQUEST_CHARS, L"http://%s%s", host, kCurrencyPath);
        url[WORLDTIME_REQUEST_CHARS - 1] = 0;
        if (!m_lCancel && m_http.Get(url, reply.data(), WORLDTIME_CURRENCY_REPLY)) {
            DWORD ids[WORLDTIME_CITY_SLOTS];
            Lock();
            for (int slot = 0; slot < WORLDTIME_CITY_SLOTS; ++slot) {
                m_pCities[slot].SetCurrency(reply.data(), m_http.BytesRead());
                ids[slot] = m_pCities[slot].Id();
            }
            Unlock();
            for (DWORD id : ids)
                if (id)
                    PostRefresh(id, false);
        }
        m_http.Close();
    }
    if (!m_lCancel && ApplyForecasts()) {
        Lock();
        for (int slot = 0; slot < WORLDTIME_CITY_SLOTS; ++slot)
            m_pCities[slot].SaveCache();
        Unlock();
    }
}

bool CWorldTimeCore::ApplyForecasts()
{
    std::vector<BYTE> blocks(WORLDTIME_CITY_SLOTS * WORLDTIME_FORECAST_BLOCK);
    bool present[WORLDTIME_CITY_SLOTS];
    DWORD days[WORLDTIME_CITY_SLOTS];
    bool dayPresent[WORLDTIME_CITY_SLOTS];
    CWorldTimeSettings settings(true);
    if (!settings.ReadForecasts(blocks.data(), present, WORLDTIME_CITY_SLOTS))
        return false;
    settings.ReadStartDays(days, dayPresent, WORLDTIME_CITY_SLOTS);
    SYSTEMTIME today;
    GetLocalTime(&today);
    bool applied = false;
    Lock();
    for (int slot = 0; slot < WORLDTIME_CITY_SLOTS; ++slot) {
        if (present[slot])
            applied = m_pCities[slot].SetForecast(&blocks[slot * WORLDTIME_FORECAST_BLOCK],
                                                  dayPresent[slot] ? days[slot] : today.wDayOfWeek) ||
                      applied;
    }
    Unlock();
    if (applied)
        PostRefresh(0, true);
    return applied;
}

void CWorldTimeCore::PostRefresh(DWORD cityId, bool detail)
{
    // Never a paint from this thread: the window's own thread redraws when it gets to it.
    HWND wnd = static_cast<HWND>(InterlockedCompareExchangePointer(reinterpret_cast<PVOID*>(&m_hRefresh), nullptr, nullptr));
    if (wnd)
        PostMessageW(wnd, WORLDTIME_MSG_REFRESH, cityId, detail ? 1 : 0);
}
