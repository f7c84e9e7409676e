// CWorldTimeSettings: the world clock's registry key, opened per use on the
// stack, and the docked test the download scheduler asks.
#pragma once

#include <ceplatform.h>

#define WORLDTIME_KEY L"Software\\Nexalor\\Linkstrip\\Horalume"
#define WORLDTIME_CITY_SLOTS 4
#define WORLDTIME_DISPLAY_BANKS 6
// A forecast block left in the key by the program that delivers forecasts.
#define WORLDTIME_FORECAST_BLOCK 3116
// Cached city data larger than this is not ours and is refused unread.
#define WORLDTIME_CITY_DATA_MAX 4096
#define WORLDTIME_DEFAULT_FREQUENCY 8
// The most hours between downloads that the settings dialog offers.
#define WORLDTIME_MAX_FREQUENCY 24
// The weather and currency service, "host" or "host:port".
#define WORLDTIME_DEFAULT_HOST L"www.nexalor.com"
// The address whose connection path is tested before a download; nothing is requested from it.
#define WORLDTIME_DEFAULT_PROBE L"http://www.nexalor.com"

// The docked test: the desktop connection's host entry.
#define WORLDTIME_PPP_PEER_KEY L"Comm\\Tcpip\\Hosts\\ppp_peer"

struct CITYSEL {
    DWORD id;  // 0: no city in the slot
    WCHAR code[8];
};

class CCityInfo;

class CWorldTimeSettings {
public:
    explicit CWorldTimeSettings(bool open);
    ~CWorldTimeSettings();
    CWorldTimeSettings(const CWorldTimeSettings&) = delete;
    CWorldTimeSettings& operator=(const CWorldTimeSettings&) = delete;

    bool Open();
    void Close();

    // False with value 0 when missing; a value stored longer than 4 bytes reads as present with value 0.
    bool ReadDword(const WCHAR* name, DWORD& value);
    void WriteDword(const WCHAR* name, DWORD value);
    void WriteBool(const WCHAR* name, bool value);

    void ReadCities(CITYSEL* cities, int count);
    // Also deletes each slot's delivered forecast, which belonged to the slot's previous city.
    void WriteCities(const CITYSEL* cities, int count);

    // Takes every delivered block of the right type and size into its slot of
    // blocks (count x WORLDTIME_FORECAST_BLOCK bytes) and deletes it; present[i]
    // tells which slots got one. False when no slot had a block.
    bool ReadForecasts(BYTE* blocks, bool* present, int count);
    // Weekdays 0-6 of the first forecast day; present[i] false for a missing or out-of-range value.
    bool ReadStartDays(DWORD* days, bool* present, int count);

    void ReadCityData(int slot, CCityInfo& city);
    void WriteCityData(int slot, DWORD size, const BYTE* bytes);
    // The cached blob of a slot, refused unless it is binary, at most
    // WORLDTIME_CITY_DATA_MAX bytes and exactly its stated size. Caller frees with delete[].
    BYTE* ReadCityBlob(int slot, DWORD& size);

    bool GetWorkHours(DWORD& start, DWORD& end);
    void SetWorkHours(DWORD start, DWORD end);
    bool GetAwakeHours(DWORD& start, DWORD& end);
    void SetAwakeHours(DWORD start, DWORD end);
    DWORD GetDownloadFrequency();
    void SetDownloadFrequency(DWORD hours);
    bool GetConnectWhenDocked();
    void SetConnectWhenDocked(bool connect);
    bool GetUseConnectionManager();
    void SetUseConnectionManager(bool use);
    DWORD GetUseProxy();
    void SetUseProxy(DWORD use);
    void GetWeatherHost(WCHAR* host, DWORD chars);
    void GetProbeUrl(WCHAR* url, DWORD chars);
    DWORD GetDisplayBank(int bank);
    void SetDisplayBank(int bank, DWORD slot);

    static bool IsDocked();

private:
    // A text value, or the fallback when it is missing, empty or not a text.
    void ReadText(const WCHAR* name, const WCHAR* fallback, WCHAR* text, DWORD chars);

    HKEY m_hKey;
};
