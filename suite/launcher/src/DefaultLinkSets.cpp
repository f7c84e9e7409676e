// The default link sets of a new link tab: fixed records looked up in the
// application link table, so the result follows what the device has.
#include "AppLinkTable.h"
#include "LauncherResource.h"
#include "LauncherUtility.h"
#include "Link.h"
#include "OrbUtility.h"
#include "TabItem.h"

#include <string>
#include <vector>

namespace {

struct LinkRecord {
    int kind, group, column, row;
    std::wstring name, path;
};

std::vector<LinkRecord> AppsSet()
{
    COrbUtility* utility = COrbUtility::Instance();
    bool old = utility->GetOSVersionNumber() < 4.21;
    bool calculatorProduct = utility->IsFileValid(L"\\Program Files\\Nexalor\\Tallyo\\Tallyo.exe");
    return {
        {LinkKindDate, 0, 0, 0, L"", L""},
        {1, 0, 5, 0, L"", LauncherString(IDS_POWER_OFF)},
        {1, 0, 6, 0, L"", LauncherString(IDS_SOFT_RESET)},
        {1, 0, 7, 0, L"Calendar", L""},
        {1, 0, 8, 0, L"Contacts", L""},
        {1, 0, 9, 0, L"Tasks", L""},
        {1, 0, 10, 0, old ? L"Inbox" : L"Messaging", L""},
        {2, 0, 11, 0, L"Internet Explorer", L""},
        {1, 0, 0, 1, L"Cellvane", L""},
        {1, 0, 1, 1, L"Horalume", L""},
        {1, 0, 2, 1, L"Scourly", L""},
        {1, 0, 3, 1, L"Belltide", L""},
        {1, 0, 4, 1, L"Trimora", L""},
        {1, 0, 5, 1, L"File Explorer", L""},
        {1, 0, 6, 1, L"Windows Media", L""},
        {1, 0, 7, 1, old ? L"Pictures" : L"Pictures & Videos", L""},
        {1, 0, 8, 1, LauncherString(IDS_FIND), L""},
        {1, 0, 9, 1, calculatorProduct ? L"Tallyo" : L"Calculator", L""},
        {1, 0, 10, 1, L"Pocket MSN", L""},
    };
}

std::vector<LinkRecord> DocsSet()
{
    bool mobile = COrbUtility::Instance()->GetOSVersion() > 4;
    std::vector<LinkRecord> set = {
        {2, 0, 0, 0, mobile ? L"Word Mobile" : L"Pocket Word", L""},
        {2, 0, 2, 0, mobile ? L"PowerPoint Mobile" : L"File Explorer", L""},
        {2, 0, 4, 0, mobile ? L"Excel Mobile" : L"Pocket Excel", L""},
        {2, 2, 6, 0, L"NOTES: Blank Note", L""},
    };
    for (int row = 0; row < 2; ++row)
        for (int column = 8; column <= 12; ++column)
            set.push_back({1, 2, column, row, L"", L""});
    return set;
}

std::vector<LinkRecord> RowOfNext(int group)
{
    std::vector<LinkRecord> set;
    for (int column = 0; column < 13; ++column)
        set.push_back({1, group, column, 0, L"", L""});
    return set;
}

void FillRecord(CTabItem& tab, int i, const LinkRecord& record, CAppLinkTable* table)
{
    CLink* link = new CLink;
    wchar_t name[MAX_PATH], path[MAX_PATH], parameters[MAX_PATH] = L"";
    lstrcpynW(name, record.name.c_str(), MAX_PATH);
    lstrcpynW(path, record.path.c_str(), MAX_PATH);
    BYTE icon = 255;
    if (record.kind != LinkKindDate && table)
        table->GetNext(record.group, name, path, parameters, icon, TRUE);
    link->Set(record.kind, *name ? name : nullptr, *path ? path : nullptr, *parameters ? parameters : nullptr, icon);
    tab.PutLink(i, link, record.column, record.row);
}

}  // namespace

void DefaultLinkSetLook(int kind, BYTE& icon, BOOL& showTitle)
{
    switch (kind) {
    case 0:
        icon = 61;
        break;
    case 1:
        icon = 62;
        showTitle = FALSE;
        break;
    case 2:
        icon = 0;
        break;
    case 3:
        icon = 23;
        showTitle = FALSE;
        break;
    }
}

int FillDefaultLinkSet(CTabItem& tab, int kind, CAppLinkTable* table)
{
    if (!table)
        return 0;
    DefaultLinkSetLook(kind, tab.m_nIcon, tab.m_bShowTitle);
    std::vector<LinkRecord> set;
    switch (kind) {
    case 0:
        set = AppsSet();
        break;
    case 1: {
        // Many games as two rows of small icons, a few as large ones.
        bool small = table->GetGroupCount(LinkGroupGames) > 6;
        int limit = small ? 26 : 6, width = small ? 1 : 2;
        for (int i = 0; i < limit; ++i) {
            wchar_t name[MAX_PATH] = L"", path[MAX_PATH] = L"", parameters[MAX_PATH] = L"";
            BYTE icon = 255;
            if (!table->GetNext(LinkGroupGames, name, path, parameters, icon, TRUE))
                break;
            CLink* link = new CLink;
            link->Set(small ? LinkKindSmall : LinkKindLarge, name, path, *parameters ? parameters : nullptr, icon);
            tab.PutLink(i, link, (i % 13) * width, i / 13);
        }
        return 1;
    }
    case 2:
        set = DocsSet();
        break;
    case 3:
        set = RowOfNext(LinkGroupSettings);
        break;
    default:
        set = RowOfNext(kind);
        break;
    }
    for (size_t i = 0; i < set.size(); ++i)
        FillRecord(tab, (int)i, set[i], table);
    return 1;
}
