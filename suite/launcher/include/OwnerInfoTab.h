// COwnerInfoTab: the tab that shows the device owner's name, telephone and
// e-mail from the owner record, with a dial button on phone devices.
#pragma once

#include "TabItem.h"

#include <string>

// Tab types stored as a tab's "TitleType".
enum { TAB_TYPE_LINKS = 0, TAB_TYPE_OWNER = 1, TAB_TYPE_TASKS = 2, TAB_TYPE_HOSTED = 3 };

// Icon of the owner tab in the small strip, and its title id.
#define OWNER_TAB_ICON 10

class COwnerInfoTab : public CTabItem {
public:
    explicit COwnerInfoTab(CLauncherSettings& settings) : CTabItem(settings) {}
    ~COwnerInfoTab() override { ResetOwner(); }

    void Reset() override;
    int Initialise(int tabIndex, int kind, const wchar_t* title, POINT origin, CAppLinkTable* table, HWND itemWindow,
                   int rowCache) override;
    int DefaultHeader(int kind, const wchar_t* title, std::wstring& header, BYTE& icon, BOOL& showTitle) override;
    int Draw(COrbGDI& surface, HFONT font, RECT content, POINT origin, HBRUSH inner, HBRUSH outer,
             BOOL focusInContent) override;
    void OnPenDown(HWND, POINT, POINT, BOOL) override {}
    int OnPenMove(HWND, POINT) override { return 0; }
    void OnPenUp(HWND itemWindow, POINT point) override;
    int GetRowCount() override { return 2; }
    int OnNavigate(UINT key) override;
    int OnAction(HWND itemWindow) override;
    int Layout(BOOL, RECT, POINT, int) override { return 1; }
    int GetType() override { return TAB_TYPE_OWNER; }

    // 1 when the phone library placed the call.
    int Dial();
    static void OpenOwnerSettings();

    int m_bPhone = 0;
    int m_bButtonFocused = 0;
    RECT m_rcButton = {0, 0, 0, 0};
    wchar_t* m_pszTelephone = nullptr;

private:
    void ResetOwner();
};

// The owner record's fields, read from the platform's binary record.
struct OWNERFIELDS {
    std::wstring name, telephone, email;
};
bool ReadOwnerRecord(OWNERFIELDS& fields);
