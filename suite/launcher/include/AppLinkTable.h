// CAppLinkTable: everything a link can point to, in four groups that the
// default link sets draw from: Apps (Start menu and built-in targets, with a
// Games folder inside), Settings (applets, hardware buttons, journal pages)
// and Docs (My Documents).
#pragma once

#include <ceplatform.h>

#include <string>

class CLauncherSettings;

enum LinkGroup { LinkGroupApps = 0, LinkGroupGames = 1, LinkGroupDocs = 2, LinkGroupSettings = 3, LinkGroupAll = 9 };

class CAppLinkTable {
public:
    static const int kMaxEntries = 200;

    CAppLinkTable() {}
    virtual ~CAppLinkTable() { Clear(); }
    CAppLinkTable(const CAppLinkTable&) = delete;
    CAppLinkTable& operator=(const CAppLinkTable&) = delete;

    // Fills the table; the applets come from the settings' cache while their
    // files are unchanged, and are asked with the owner window otherwise.
    int Build(CLauncherSettings& settings, HWND owner);
    int Clear();
    int Add(const wchar_t* name, const wchar_t* path, const wchar_t* parameters, BYTE icon);
    int GetEntry(int index, wchar_t* name, wchar_t* path, wchar_t* parameters, BYTE& icon);
    int GetGroupCount(int group);
    int Find(int group, const wchar_t* name, const wchar_t* path);
    // The named entry when there is one, else the group's next (buffers of MAX_PATH).
    int GetNext(int group, wchar_t* name, wchar_t* path, wchar_t* parameters, BYTE& icon, BOOL wrap);
    int Count() const { return m_nCount; }

private:
    struct Entry {
        wchar_t* name = nullptr;
        wchar_t* path = nullptr;
        wchar_t* parameters = nullptr;
        BYTE icon = 255;
    };

    void Scan(const std::wstring& folder, const std::wstring& gamesMarker, int depth);
    void AddBuiltIns();
    void AddJournal();
    void CopyOut(int index, wchar_t* name, wchar_t* path, wchar_t* parameters, BYTE& icon);

    Entry m_entries[kMaxEntries];
    int m_nCount = 0;
    int m_nAppsCursor = 0, m_nGamesCursor = 0;
    int m_nAppsStart = 0, m_nAppsEnd = 0;
    int m_nGamesStart = 0, m_nGamesLast = 0;
    int m_nDocsCursor = 0, m_nDocsStart = 0, m_nDocsEnd = 0;
    int m_nSettingsCursor = 0, m_nSettingsStart = 0, m_nSettingsEnd = 0;
    int m_nAllCursor = 0;
};
