// CWorldTimeCore: the one object behind every export of Horalume.dll. It
// owns the four city records, the map index of the city file, the display
// banks of the outside Today item and the download scheduler.
#pragma once

#include "CityInfo.h"
#include "CityMapIndex.h"
#include "HttpClient.h"
#include "ImageView.h"
#include "WorldTimeSettings.h"
#include "ZoneTime.h"

#include <ceplatform.h>

#include <map>

#define WORLDTIME_CITY_FILE L"Horalume.DAT"
// A city line of this many bytes or more is not ours and is skipped.
#define WORLDTIME_LINE_MAX 1000
// Downloads start at most once an hour.
#define WORLDTIME_MIN_DOWNLOAD_GAP_MS 3600000u
#define WORLDTIME_HOUR_MS 3600000u
// Replies of the weather and currency service are read up to these sizes.
#define WORLDTIME_WEATHER_REPLY 100000
#define WORLDTIME_CURRENCY_REPLY 10000
#define WORLDTIME_REQUEST_CHARS 256
#define WORLDTIME_WEATHER_BLOCK 4096
// How long the core's end waits for a cancelled download to finish.
#define WORLDTIME_DOWNLOAD_STOP_MS 5000

#define WORLDTIME_FONT_NORMAL 0
#define WORLDTIME_FONT_BOLD 1
#define WORLDTIME_FONT_SMALL 2
#define WORLDTIME_FONTS 3

class CWorldTimeCore {
public:
    static CWorldTimeCore* GetInstance() { return s_pInstance; }
    static CWorldTimeCore* CreateInstance();
    static void DestroyInstance();
    // Where time-zone rules come from, for every core of the process.
    static void SetZoneRulesSource(ZoneRulesSource source);
    // One line of the core's failures for the debugger's log.
    static void Log(const WCHAR* text);

    virtual ~CWorldTimeCore();

    bool Initialise();
    bool LoadCities();
    bool LoadCityFile(const CITYSEL* sel, int count);
    // The city file's bytes parsed as LoadCityFile does (the file's reader and its tests share it).
    void ParseCityFile(const char* data, size_t size, const CITYSEL* sel, int count);
    static void SetDefaultCities(CITYSEL* sel);
    // flags: WORLDTIME_CHANGED_* of the settings dialog.
    void OnSettingsChanged(DWORD flags);
    bool FillCityLists(HWND* combos, int count);
    bool GetCityCode(DWORD id, WCHAR code[8]) const;

    // The drawing fonts for a tool window of that client rectangle; false unless all three exist.
    bool CreateFonts(const RECT& client);
    HFONT Font(int which) const { return m_hFonts[which]; }
    const WCHAR* GetDayName(int day);
    // The banks' slots, and the pictures the banks are drawn with; false without the icon strip.
    bool ReadDisplayBanks();
    // Loads what the banks draw, once: the small weather icons and each slot's
    // flag marker. True when the icons are loaded.
    bool LoadBankImages();
    // The small weather icons of the banks, and each slot's flag marker; unloaded before LoadBankImages.
    CImageView& BankIcons() { return m_bankIcons; }
    CImageView& BankFlag(int slot) { return m_bankFlags[slot]; }
    bool CycleDisplayBank(int bank);
    DWORD DisplayBank(int bank) const { return m_banks[bank]; }
    bool DrawDisplayBank(HDC dc, const RECT* rect, HFONT font, COLORREF colour, int layout, int bank);
    // The scheduler at tick `now` (milliseconds of uptime).
    bool UpdateData(DWORD now);
    DWORD LastDownloadTick() const { return m_dwLastDownload; }
    // False while one runs or when its thread cannot be made.
    bool StartDownload();
    bool IsDownloading() const;
    // The download's steps, on the download thread.
    void RunDownload();
    // The weather request for the active cities; false when none is active or it does not fit.
    // ids (WORLDTIME_CITY_SLOTS of them) gets the city asked for by each block number, 0 after the last.
    // The caller holds the lock.
    bool BuildWeatherUrl(const WCHAR* host, WCHAR* url, size_t chars, DWORD* ids = nullptr) const;
    bool ApplyForecasts();
    // The download thread's share of the core: the last one let go frees it.
    void AddRef() { InterlockedIncrement(&m_lRefs); }
    void Release();

    bool ZoneRules(WORD zone, TIME_ZONE_INFORMATION& rules);
    CCityInfo* City(int slot) { return m_pCities ? &m_pCities[slot] : nullptr; }
    const CCityMapIndex& MapIndex() const { return m_index; }
    void SetHostWindow(HWND host) { m_hHost = host; }
    bool Almanook() const { return m_bAlmanook; }
    // The window that redraws after a download; refreshes are posted to its thread.
    void SetRefreshWindow(HWND wnd) { InterlockedExchangePointer(reinterpret_cast<PVOID*>(&m_hRefresh), wnd); }
    void PostRefresh(DWORD cityId, bool detail);
    bool RecomputeFlag() const { return m_bRecompute; }

    // Held while a city record is written or drawn.
    void Lock() { EnterCriticalSection(&m_csCities); }
    void Unlock() { LeaveCriticalSection(&m_csCities); }

private:
    CWorldTimeCore();
    // On the thread that made the core: stops the download (bounded) and
    // gives back the window-thread resources, fonts and COM.
    void Shutdown();

    static CWorldTimeCore* s_pInstance;
    static ZoneRulesSource s_zoneRules;

    CCityInfo* m_pCities;
    CCityMapIndex m_index;
    CImageView m_bankIcons;
    CImageView m_bankFlags[WORLDTIME_CITY_SLOTS];
    bool m_bAlmanook;
    HFONT m_hFonts[WORLDTIME_FONTS];
    bool m_bComInitialised;
    WCHAR m_dayNames[7][7];
    std::map<WORD, TIME_ZONE_INFORMATION> m_zones;
    HWND m_hHost;
    HWND m_hRefresh;  // set on the window's thread, read on the download's
    DWORD m_dwLastDownload;
    DWORD m_banks[WORLDTIME_DISPLAY_BANKS];
    bool m_bRecompute;
    CRITICAL_SECTION m_csCities;
    CHttpClient m_http;
    HANDLE m_hDownload;
    volatile LONG m_lCancel;
    volatile LONG m_lRefs;
    bool m_bShutDown;
};

// Posted to the refresh window: wParam the city id (0 for the detail page's forecast), lParam 1 for the forecast.
#define WORLDTIME_MSG_REFRESH (WM_APP + 0x105)

// Change bits the settings dialog hands to CWorldTimeCore::OnSettingsChanged.
#define WORLDTIME_CHANGED_CITIES 1
#define WORLDTIME_CHANGED_HOURS 2
#define WORLDTIME_CHANGED_DOCKED 8
