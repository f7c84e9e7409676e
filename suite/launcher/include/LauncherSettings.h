// CLauncherSettings: everything the launcher keeps between runs, under HKCU
// "SOFTWARE\Nexalor\Linkstrip": options, one "Tab<n>" key per tab with its
// links, the pending link for the tab-choice program, the reload flag, the
// item window and the applet cache. Other programs read and write the same
// values, so the two binary records below are byte-exact.
#pragma once

#include <ceplatform.h>

#include <string>

#define LAUNCHER_KEY L"SOFTWARE\\Nexalor\\Linkstrip"
// The applet cache.
#define LAUNCHER_CPL_KEY LAUNCHER_KEY L"\\CPL"

#pragma pack(push, 1)
// "Icon<i>" of a tab key: 16 bytes, little-endian.
struct LinkIconRecord {
    BYTE icon;  // index into the icon strips; 255 = the target's own icon
    BYTE unused[3];
    DWORD kind;  // LinkKind
    LONG column, row;
};
// "Link": the link waiting to be filed into a tab, 1,544 bytes.
struct PendingLink {
    wchar_t name[256];
    wchar_t path[256];
    wchar_t parameters[256];
    BYTE icon;
    BYTE unused[3];
    DWORD kind;
};
#pragma pack(pop)
static_assert(sizeof(LinkIconRecord) == 16, "the stored icon record has 16 bytes");
static_assert(sizeof(PendingLink) == 1544, "the stored pending link has 1,544 bytes");

// What the reminder thread reads while the item's thread may rewrite it.
struct ReminderOptions {
    int on, whenMuted, volumeMode, playTime, repeatInterval, giveUpTime;
    std::wstring soundOrdinary, soundTask, soundAlarm;
};

class CLauncherSettings {
public:
    CLauncherSettings();
    virtual ~CLauncherSettings();
    CLauncherSettings(const CLauncherSettings&) = delete;
    CLauncherSettings& operator=(const CLauncherSettings&) = delete;

    int Open();
    int Close();

    int Load();
    int Save();
    int SaveOptions();
    int SaveCplFingerprint();
    // 1 once after another writer set "Updated" = 1, which is then deleted.
    int CheckUpdated();
    int SetUpdated();
    int Commit() { return 1; }
    int SetTodayWindow(HWND hwnd);
    // The applet cache, subkey "CPL": "cplN", "cplP", "cplR", "cplI" + n.
    int DeleteCplCache();
    int WriteCplEntry(int n, const wchar_t* name, const wchar_t* path, const wchar_t* parameters, BYTE icon);
    int WritePendingLink(const wchar_t* name, const wchar_t* path, const wchar_t* parameters, BYTE icon, DWORD kind);
    // The stored "Link" when it has exactly the record's size.
    int ReadPendingLink(PendingLink& link);
    int DeletePendingLink();

    // Tabs: keys named exactly "Tab" and a decimal number, from 0 without gaps.
    int CountTabs();
    int OpenTab(int n);
    int ReadTabHeader(wchar_t* title, DWORD& titleId, DWORD& showTitle, wchar_t* titleLocation);
    int ReadTabType(DWORD& type);
    int ReadLink(int i, wchar_t* name, wchar_t* path, wchar_t* parameters);
    int ReadLinkIcon(int i, BYTE& icon, DWORD& kind, POINT& position);
    int WriteTabHeader(const wchar_t* title, DWORD titleId, DWORD showTitle, const wchar_t* titleLocation);
    int WriteTabType(DWORD type);
    int WriteLink(int i, const wchar_t* name, const wchar_t* path, const wchar_t* parameters);
    int WriteLinkIcon(int i, BYTE icon, DWORD kind, POINT position);
    int DeleteLink(int i);
    // 1 when the new tab's key holds its header and type; 0 leaves no key behind.
    int AppendTab(const wchar_t* title, DWORD titleId, DWORD showTitle, DWORD type, const wchar_t* titleLocation);
    // 0, with the keys still numbered without gaps, when a step fails.
    int DeleteTab(int n);
    int SwapTabs(int a, int b);
    // After an interrupted swap or delete (Load calls it): a "TempTab" goes
    // into the first missing tab number, a tab left aside by a delete goes.
    int RecoverTempTab();

    ReminderOptions GetReminderOptions();

    DWORD m_dwCplFingerprint = 0;
    int m_nCleanTemp = 1, m_nCleanCookies = 1, m_nCleanInternetFiles = 0, m_nAutoClean = 0;
    int m_nReminderOn = 1, m_nReminderWhenMuted = 1;
    wchar_t* m_pszSoundOrdinary;
    wchar_t* m_pszSoundTask;
    wchar_t* m_pszSoundAlarm;
    wchar_t* m_pszExplorer;
    int m_nVolumeMode = 3, m_nPlayTime = 10, m_nRepeatInterval = 5, m_nGiveUpTime = 30;
    int m_nTitleShow = 0, m_nLargeTitle = 0, m_nUseCurrentHeight = 1, m_nUseTransition = 1;
    int m_nHintShown = 0, m_nShowStart = 1, m_nTapNHold = 0, m_nStartTransparent = 0;
    int m_nCloseWindow = 1, m_nTapXCloses = 0, m_nShowSync = 0, m_nAutoCloseMinutes = 0;
    // The item controller's icon lock, kept in "LockIcons".
    BOOL m_bLockIcons = FALSE;
    // Only the item controller keeps the lock: a tool library's store neither
    // reads nor writes "LockIcons".
    BOOL m_bOwnsIconLock = TRUE;

private:
    HKEY m_hTabKey = nullptr;
    HKEY m_hKey = nullptr;
    CRITICAL_SECTION m_reminderLock;
};
