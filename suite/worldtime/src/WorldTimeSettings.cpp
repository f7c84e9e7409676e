// The world clock's settings key. Forecast blocks and cached city data are
// written by other programs (or an older copy of ours), so every blob is
// checked for type and size before a byte of it is used.
#include "WorldTimeSettings.h"

#include "CityInfo.h"

#include <ce/connmgr.h>
#include <stdio.h>
#include <string.h>

#include <new>

#include <vector>

namespace {

const WCHAR kWorkStart[] = L"WorkStart";
const WCHAR kWorkEnd[] = L"WorkEnd";
const WCHAR kAwakeStart[] = L"AwakeStart";
const WCHAR kAwakeEnd[] = L"AwakeEnd";
const WCHAR kDownloadFrequency[] = L"DownloadFrequency";
const WCHAR kConnectWhenDocked[] = L"ConnectWhenDocked";
const WCHAR kUseConnectionManager[] = L"UseConnectionManager";
const WCHAR kUseProxy[] = L"UseProxy";
const WCHAR kWeatherHost[] = L"WeatherHost";
const WCHAR kProbeUrl[] = L"ProbeUrl";

// Value names carry a number; 20 characters hold every name of the key.
struct ValueName {
    WCHAR text[20];
    ValueName(const WCHAR* format, int n)
    {
        _snwprintf(text, 20, format, n);
        text[19] = 0;
    }
};

}  // namespace

CWorldTimeSettings::CWorldTimeSettings(bool open) : m_hKey(nullptr)
{
    if (open)
        Open();
}

CWorldTimeSettings::~CWorldTimeSettings() { Close(); }

bool CWorldTimeSettings::Open()
{
    Close();
    if (RegOpenKeyExW(HKEY_CURRENT_USER, WORLDTIME_KEY, 0, KEY_ALL_ACCESS, &m_hKey) != ERROR_SUCCESS) {
        m_hKey = nullptr;
        DWORD disposition;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, WORLDTIME_KEY, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_hKey,
                            &disposition) != ERROR_SUCCESS)
            m_hKey = nullptr;
    }
    return m_hKey != nullptr;
}

void CWorldTimeSettings::Close()
{
    if (m_hKey)
        RegCloseKey(m_hKey);
    m_hKey = nullptr;
}

bool CWorldTimeSettings::ReadDword(const WCHAR* name, DWORD& value)
{
    value = 0;
    if (!m_hKey)
        return false;
    DWORD data = 0, size = sizeof(data), type = 0;
    LONG rc = RegQueryValueExW(m_hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(&data), &size);
    if (rc == ERROR_SUCCESS) {
        value = size == sizeof(data) ? data : 0;
        return true;
    }
    // A longer value is present but not a number of ours.
    return rc == ERROR_MORE_DATA;
}

void CWorldTimeSettings::WriteDword(const WCHAR* name, DWORD value)
{
    if (m_hKey)
        RegSetValueExW(m_hKey, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value), sizeof(value));
}

void CWorldTimeSettings::WriteBool(const WCHAR* name, bool value) { WriteDword(name, value ? 1 : 0); }

void CWorldTimeSettings::ReadCities(CITYSEL* cities, int count)
{
    for (int i = 0; i < count; ++i) {
        ReadDword(ValueName(L"dwCity%i", i).text, cities[i].id);
        if (!m_hKey)
            continue;
        WCHAR code[7];
        DWORD size = sizeof(code), type = 0;
        // A code of 7 or more characters does not fit and leaves the caller's code.
        if (RegQueryValueExW(m_hKey, ValueName(L"City%i", i).text, nullptr, &type, reinterpret_cast<BYTE*>(code),
                             &size) == ERROR_SUCCESS) {
            memset(cities[i].code, 0, sizeof(cities[i].code));
            memcpy(cities[i].code, code, size);
        }
    }
}

void CWorldTimeSettings::WriteCities(const CITYSEL* cities, int count)
{
    if (!m_hKey)
        return;
    for (int i = 0; i < count; ++i) {
        WriteDword(ValueName(L"dwCity%i", i).text, cities[i].id);
        WCHAR code[8];
        memcpy(code, cities[i].code, sizeof(code));
        code[7] = 0;
        RegSetValueExW(m_hKey, ValueName(L"City%i", i).text, 0, REG_SZ, reinterpret_cast<const BYTE*>(code),
                       static_cast<DWORD>((wcslen(code) + 1) * sizeof(WCHAR)));
        RegDeleteValueW(m_hKey, ValueName(L"Forecast%i", i).text);
    }
}

bool CWorldTimeSettings::ReadForecasts(BYTE* blocks, bool* present, int count)
{
    bool any = false;
    for (int i = 0; i < count; ++i) {
        present[i] = false;
        if (!m_hKey)
            continue;
        ValueName name(L"Forecast%i", i);
        BYTE* block = blocks + i * WORLDTIME_FORECAST_BLOCK;
        DWORD type = 0, size = WORLDTIME_FORECAST_BLOCK;
        LONG rc = RegQueryValueExW(m_hKey, name.text, nullptr, &type, block, &size);
        if (rc == ERROR_FILE_NOT_FOUND)
            continue;
        // A block of the wrong type or size is no forecast of ours: dropped, never applied.
        present[i] = rc == ERROR_SUCCESS && type == REG_BINARY && size == WORLDTIME_FORECAST_BLOCK;
        if (!present[i])
            memset(block, 0, WORLDTIME_FORECAST_BLOCK);
        any = any || present[i];
        RegDeleteValueW(m_hKey, name.text);
    }
    return any;
}

bool CWorldTimeSettings::ReadStartDays(DWORD* days, bool* present, int count)
{
    bool any = false;
    for (int i = 0; i < count; ++i) {
        present[i] = false;
        if (!m_hKey)
            continue;
        ValueName name(L"StartDay%i", i);
        DWORD type = 0, size = sizeof(DWORD);
        days[i] = 0;
        LONG rc = RegQueryValueExW(m_hKey, name.text, nullptr, &type, reinterpret_cast<BYTE*>(&days[i]), &size);
        if (rc == ERROR_FILE_NOT_FOUND)
            continue;
        present[i] = rc == ERROR_SUCCESS && type == REG_DWORD && size == sizeof(DWORD) && days[i] <= 6;
        if (!present[i])
            days[i] = 0;
        any = any || present[i];
        RegDeleteValueW(m_hKey, name.text);
    }
    return any;
}

BYTE* CWorldTimeSettings::ReadCityBlob(int slot, DWORD& size)
{
    size = 0;
    if (slot < 0 || slot >= WORLDTIME_CITY_SLOTS || !m_hKey)
        return nullptr;
    DWORD stated = 0;
    if (!ReadDword(ValueName(L"City%i_DataSize", slot + 1).text, stated) || stated == 0 ||
        stated > WORLDTIME_CITY_DATA_MAX)
        return nullptr;
    BYTE* bytes = new (std::nothrow) BYTE[stated];
    if (!bytes)
        return nullptr;
    memset(bytes, 0, stated);
    DWORD type = 0, got = stated;
    if (RegQueryValueExW(m_hKey, ValueName(L"City%i_Data", slot + 1).text, nullptr, &type, bytes, &got) !=
            ERROR_SUCCESS ||
        type != REG_BINARY || got != stated) {
        delete[] bytes;
        return nullptr;
    }
    size = stated;
    return bytes;
}

void CWorldTimeSettings::ReadCityData(int slot, CCityInfo& city)
{
    DWORD size;
    BYTE* bytes = ReadCityBlob(slot, size);
    if (!bytes)
        return;
    city.RestoreCache(size, bytes);
    delete[] bytes;
}

void CWorldTimeSettings::WriteCityData(int slot, DWORD size, const BYTE* bytes)
{
    if (!m_hKey || size == 0 || !bytes || slot < 0 || slot >= WORLDTIME_CITY_SLOTS)
        return;
    WriteDword(ValueName(L"City%i_DataSize", slot + 1).text, size);
    RegSetValueExW(m_hKey, ValueName(L"City%i_Data", slot + 1).text, 0, REG_BINARY, bytes, size);
}

bool CWorldTimeSettings::GetWorkHours(DWORD& start, DWORD& end)
{
    ReadDword(kWorkStart, start);
    return ReadDword(kWorkEnd, end);
}

void CWorldTimeSettings::SetWorkHours(DWORD start, DWORD end)
{
    WriteDword(kWorkStart, start);
    WriteDword(kWorkEnd, end);
}

bool CWorldTimeSettings::GetAwakeHours(DWORD& start, DWORD& end)
{
    ReadDword(kAwakeStart, start);
    return ReadDword(kAwakeEnd, end);
}

void CWorldTimeSettings::SetAwakeHours(DWORD start, DWORD end)
{
    WriteDword(kAwakeStart, start);
    WriteDword(kAwakeEnd, end);
}

DWORD CWorldTimeSettings::GetDownloadFrequency()
{
    DWORD hours;
    return ReadDword(kDownloadFrequency, hours) ? hours : WORLDTIME_DEFAULT_FREQUENCY;
}

void CWorldTimeSettings::SetDownloadFrequency(DWORD hours) { WriteDword(kDownloadFrequency, hours); }

bool CWorldTimeSettings::GetConnectWhenDocked()
{
    DWORD value;
    return ReadDword(kConnectWhenDocked, value) ? value != 0 : true;
}

void CWorldTimeSettings::SetConnectWhenDocked(bool connect) { WriteBool(kConnectWhenDocked, connect); }

bool CWorldTimeSettings::GetUseConnectionManager()
{
    DWORD value;
    return ReadDword(kUseConnectionManager, value) && value != 0;
}

void CWorldTimeSettings::SetUseConnectionManager(bool use) { WriteBool(kUseConnectionManager, use); }

DWORD CWorldTimeSettings::GetUseProxy()
{
    DWORD value;
    ReadDword(kUseProxy, value);
    return value;
}

void CWorldTimeSettings::SetUseProxy(DWORD use) { WriteDword(kUseProxy, use); }

void CWorldTimeSettings::ReadText(const WCHAR* name, const WCHAR* fallback, WCHAR* text, DWORD chars)
{
    DWORD type = 0, size = (chars - 1) * sizeof(WCHAR);
    memset(text, 0, chars * sizeof(WCHAR));
    if (!m_hKey || RegQueryValueExW(m_hKey, name, nullptr, &type, reinterpret_cast<BYTE*>(text), &size) != ERROR_SUCCESS ||
        type != REG_SZ || !text[0]) {
        wcsncpy(text, fallback, chars - 1);
        text[chars - 1] = 0;
    }
}

void CWorldTimeSettings::GetWeatherHost(WCHAR* host, DWORD chars) { ReadText(kWeatherHost, WORLDTIME_DEFAULT_HOST, host, chars); }

void CWorldTimeSettings::GetProbeUrl(WCHAR* url, DWORD chars) { ReadText(kProbeUrl, WORLDTIME_DEFAULT_PROBE, url, chars); }

DWORD CWorldTimeSettings::GetDisplayBank(int bank)
{
    DWORD slot = 0;
    if (bank >= 0 && bank < WORLDTIME_DISPLAY_BANKS)
        ReadDword(ValueName(L"DisplayBank%i", bank).text, slot);
    return slot;
}

void CWorldTimeSettings::SetDisplayBank(int bank, DWORD slot)
{
    if (bank >= 0 && bank < WORLDTIME_DISPLAY_BANKS)
        WriteDword(ValueName(L"DisplayBank%i", bank).text, slot);
}

bool CWorldTimeSettings::IsDocked()
{
    HKEY peer = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, WORLDTIME_PPP_PEER_KEY, 0, KEY_READ, &peer) != ERROR_SUCCESS || !peer)
        return false;
    RegCloseKey(peer);
    ULONG size = 0;
    if (GetAdaptersInfo(nullptr, &size) != ERROR_BUFFER_OVERFLOW || size == 0)
        return false;
    std::vector<BYTE> buffer(size);
    IP_ADAPTER_INFO* adapters = reinterpret_cast<IP_ADAPTER_INFO*>(buffer.data());
    if (GetAdaptersInfo(adapters, &size) != NO_ERROR)
        return false;
    for (IP_ADAPTER_INFO* a = adapters; a; a = a->Next) {
        if (a->CurrentIpAddress && strcmp(a->CurrentIpAddress->IpAddress.String, CONNMGR_DOCKED_ADDRESS) == 0)
            return true;
    }
    return false;
}
