#include "TabsPage.h"

#include "AppLinkTable.h"
#include "LauncherResource.h"
#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "OptionsResource.h"
#include "OrbGDI.h"
#include "TabBar.h"
#include "TabEditDlg.h"
#include "TabItem.h"

#include <string>

namespace {

void Log(const std::wstring& text) { OutputDebugStringW((L"linkstrip tabs page: " + text + L"\n").c_str()); }

CLauncherSettings& Settings() { return LauncherShared().m_settings; }

int SelectedRow(HWND hwnd)
{
    return (int)SendDlgItemMessageW(hwnd, IDC_TAB_LIST, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED);
}

// The small strip copied into an image list of its icons; grey without the strip.
HIMAGELIST MakeImageList(HWND hwnd)
{
    const COrbBmp& strip = LauncherShared().m_smallIcons;
    bool loaded = strip.GetDC() && strip.m_nHeight > 0;
    int side = loaded ? strip.m_nHeight : Scale(16);
    int width = loaded ? strip.m_nWidth : 55 * side;
    HDC screen = GetDC(hwnd);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, width, side);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all = {0, 0, width, side};
    if (loaded)
        BitBlt(dc, 0, 0, width, side, strip.GetDC(), 0, 0, SRCCOPY);
    else
        FillRect(dc, &all, (HBRUSH)GetStockObject(GRAY_BRUSH));
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(hwnd, screen);
    HIMAGELIST images = ImageList_Create(side, side, ILC_COLOR24 | ILC_MASK, width / side, 0);
    bool added = images && ImageList_AddMasked(images, bitmap, ORB_TRANSPARENT_KEY) >= 0;
    DeleteObject(bitmap);
    if (!added && images) {
        ImageList_Destroy(images);
        images = nullptr;
    }
    return images;
}

const int kButtons[] = {IDC_ADD_TAB, IDC_EDIT_TAB, IDC_MOVE_UP, IDC_MOVE_DOWN, IDC_DELETE_TAB};

RECT ChildRect(HWND hwnd, int id)
{
    RECT r = {};
    HWND child = GetDlgItem(hwnd, id);
    GetWindowRect(child, &r);
    MapWindowPoints(nullptr, hwnd, (POINT*)&r, 2);
    return r;
}

}  // namespace

// The title column is as wide as the list, or as the longest title, and the
// list scrolls to it then.
void CTabsPage::FitTitleColumn(HWND list)
{
    HWND header = ListView_GetHeader(list);
    if (!header || Header_GetItemCount(header) < 2)
        return;
    RECT client;
    GetClientRect(list, &client);
    int width = client.right - ListView_GetColumnWidth(list, 0);
    int rows = ListView_GetItemCount(list);
    for (int n = 0; n < rows; ++n) {
        wchar_t title[256] = L"";
        ListView_GetItemText(list, n, 1, title, 256);
        int need = ListView_GetStringWidth(list, title) + Scale(12);
        if (need > width)
            width = need;
    }
    ListView_SetColumnWidth(list, 1, width);
}

// The buttons keep the right edge, their gaps where the page is tall enough
// and share its height where it is not; the list takes the rest.
LRESULT CTabsPage::OnSize(HWND hwnd, WPARAM, LPARAM)
{
    HWND list = GetDlgItem(hwnd, IDC_TAB_LIST);
    if (!list)
        return 0;
    RECT page;
    GetClientRect(hwnd, &page);
    RECT first = ChildRect(hwnd, kButtons[0]);
    int width = first.right - first.left, height = first.bottom - first.top;
    int margin = Scale(4);
    int top = margin, bottom = page.bottom - margin;
    int left = page.right - margin - width;
    const int count = sizeof(kButtons) / sizeof(kButtons[0]);
    if (!m_bTemplateKept) {
        // The template's own tops, taken once before anything moves.
        for (int i = 0; i < count; ++i)
            m_nTemplateTops[i] = ChildRect(hwnd, kButtons[i]).top - first.top;
        m_bTemplateKept = true;
    }
    bool roomy = top + m_nTemplateTops[count - 1] + height <= bottom;
    int step = count > 1 ? (bottom - top - height) / (count - 1) : 0;
    for (int i = 0; i < count; ++i) {
        int y = roomy ? top + m_nTemplateTops[i] : top + i * step;
        MoveWindow(GetDlgItem(hwnd, kButtons[i]), left, y, width, height, TRUE);
    }
    MoveWindow(list, margin, top, left - 2 * margin, bottom - top, TRUE);
    FitTitleColumn(list);
    return 0;
}

CTabsPage::~CTabsPage()
{
    if (m_hImages)
        ImageList_Destroy(m_hImages);
}

LRESULT CTabsPage::OnInitDialog(HWND hwnd, WPARAM, LPARAM)
{
    m_bTemplateKept = false;
    InitOptionsDialog(hwnd);
    CLauncherShared& shared = LauncherShared();
    HDC dc = GetDC(hwnd);
    if (!shared.m_smallIcons.GetDC())
        LoadSuiteImage(shared.m_smallIcons, dc, L"iconarray16.png", L"iconarray.png", L"LKImages\\");
    if (!shared.m_largeIcons.GetDC())
        LoadSuiteImage(shared.m_largeIcons, dc, L"iconarray.png", L"iconarray64.png", L"LKImages\\");
    ReleaseDC(hwnd, dc);
    // Opened where the launcher never ran (from the power panel), the store
    // holds no tab yet: the list shows the tabs the launcher's first start
    // makes, and they are written only when the user keeps or edits them.
    m_bFirstStartShown = Settings().CountTabs() == 0;
    m_firstStart = m_bFirstStartShown ? CTabBar::FirstStartHeaders() : std::vector<TABHEADER>();

    if (m_hImages)
        ImageList_Destroy(m_hImages);
    m_hImages = MakeImageList(hwnd);
    if (!m_hImages) {
        Log(L"the tab icons cannot be listed");
        return 0;
    }
    HWND list = GetDlgItem(hwnd, IDC_TAB_LIST);
    ListView_SetImageList(list, m_hImages, LVSIL_SMALL);
    int side = 0, unused = 0;
    ImageList_GetIconSize(m_hImages, &side, &unused);
    RECT client;
    GetClientRect(list, &client);
    LVCOLUMNW column = {LVCF_FMT | LVCF_WIDTH};
    column.fmt = LVCFMT_CENTER;
    column.cx = side + Scale(5);
    int iconColumn = column.cx;
    if (ListView_InsertColumn(list, 0, &column) < 0)
        return 0;
    column.fmt = LVCFMT_LEFT;
    column.cx = client.right - iconColumn;
    if (ListView_InsertColumn(list, 1, &column) < 0)
        return 0;
    ListView_SetExtendedListViewStyle(list, LVS_EX_FULLROWSELECT);
    RECT page;
    GetClientRect(hwnd, &page);
    OnSize(hwnd, SIZE_RESTORED, MAKELPARAM(page.right, page.bottom));
    // No focus yet: it would activate the options dialog inside its own set-up.
    FillList(list, 0);
    return 1;
}

int CTabsPage::TabCount() { return m_bFirstStartShown ? (int)m_firstStart.size() : Settings().CountTabs(); }

void CTabsPage::ReadTab(int n, TABHEADER& header)
{
    if (m_bFirstStartShown) {
        header = m_firstStart[n];
        return;
    }
    CLauncherSettings& settings = Settings();
    wchar_t title[256] = L"";
    DWORD icon = 0, show = 1;
    settings.OpenTab(n);
    settings.ReadTabHeader(title, icon, show, nullptr);
    settings.Close();
    header.title = title;
    header.icon = (BYTE)icon;
    header.showTitle = show;
}

void CTabsPage::StoreShownTabs()
{
    if (!m_bFirstStartShown)
        return;
    m_bFirstStartShown = false;
    CTabBar firstStart;
    if (firstStart.BuildFirstStart(nullptr))
        Log(L"no tab yet: the first start's set written");
}

void CTabsPage::FillList(HWND list, int selected)
{
    ListView_DeleteAllItems(list);
    int count = TabCount();
    for (int n = 0; n < count; ++n) {
        TABHEADER header;
        ReadTab(n, header);
        LVITEMW row = {LVIF_IMAGE | LVIF_STATE};
        row.iItem = n;
        row.iImage = header.icon;
        if (n == selected)
            row.state = row.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        ListView_InsertItem(list, &row);
        ListView_SetItemText(list, n, 1, &header.title[0]);
    }
    FitTitleColumn(list);
}

void CTabsPage::Refilled(HWND hwnd, int selected)
{
    HWND list = GetDlgItem(hwnd, IDC_TAB_LIST);
    FillList(list, selected);
    m_bChanged = TRUE;
    SetFocus(list);
}

int CTabsPage::AddTab(HWND hwnd)
{
    CLauncherSettings& settings = Settings();
    // The bar has 20 slots: a tab beyond them would never be shown.
    if (TabCount() >= CTabBar::kMaxTabs) {
        Log(L"20 tabs are there already; no tab is added");
        MessageBoxW(hwnd, LauncherString(IDS_TAB_LIMIT).c_str(), LauncherString(IDS_MENU_ADD_TAB).c_str(),
                    MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    CTabEditDlg dialog;
    if (dialog.Run(hwnd, nullptr, 255, TRUE, TabTypeLinks, nullptr) != 1)
        return 0;
    StoreShownTabs();
    int n = settings.CountTabs();
    BOOL stored = settings.AppendTab(dialog.m_pszName, dialog.m_nIcon, dialog.m_bShowText, dialog.m_dwType,
                                     dialog.m_dwType == TabTypeHosted ? dialog.m_pszPluginPath : nullptr);
    settings.Close();
    if (!stored) {
        Log(L"the new tab cannot be stored; not added");
        return 0;
    }
    if (dialog.m_dwType == TabTypeLinks && dialog.m_dwDefaultSet != TAB_NO_DEFAULT_SET) {
        CAppLinkTable table;
        table.Build(settings, LauncherShared().m_hItemWindow);
        CTabItem tab(settings);
        tab.Initialise(n, (int)dialog.m_dwDefaultSet, dialog.m_pszName, POINT{0, 0}, &table,
                       LauncherShared().m_hItemWindow, 0);
        tab.m_nIcon = dialog.m_nIcon;
        tab.m_bShowTitle = dialog.m_bShowText;
        tab.Save(TAB_SAVE_HEADER, 0);
    }
    Refilled(hwnd, 0);
    return 1;
}

int CTabsPage::EditTab(HWND hwnd, int row)
{
    CLauncherSettings& settings = Settings();
    TABHEADER header;
    ReadTab(row, header);
    CTabEditDlg dialog;
    if (dialog.Run(hwnd, header.title.c_str(), header.icon, header.showTitle, TabTypeLinks, nullptr) != 1)
        return 0;
    StoreShownTabs();
    // No library given: a hosted tab keeps its own.
    settings.OpenTab(row);
    settings.WriteTabHeader(dialog.m_pszName, dialog.m_nIcon, dialog.m_bShowText, nullptr);
    settings.Close();
    Refilled(hwnd, 0);
    return 1;
}

int CTabsPage::DeleteTab(HWND hwnd, int row)
{
    wchar_t title[256] = L"";
    ListView_GetItemText(GetDlgItem(hwnd, IDC_TAB_LIST), row, 1, title, 256);
    std::wstring question = LauncherString(IDS_DELETE_TAB_QUESTION);
    size_t at = question.find(L"%s");
    if (at != std::wstring::npos)
        question.replace(at, 2, title);
    if (MessageBoxW(hwnd, question.c_str(), LauncherString(IDS_MENU_DELETE_TAB).c_str(), MB_YESNO) != IDYES)
        return 0;
    StoreShownTabs();
    if (!Settings().DeleteTab(row)) {
        Log(L"tab " + std::to_wstring(row) + L" cannot be deleted");
        return 0;
    }
    Refilled(hwnd, 0);
    return 1;
}

LRESULT CTabsPage::OnCommand(HWND hwnd, WPARAM wParam, LPARAM)
{
    int id = LOWORD(wParam);
    if (EndOnDialogKey(hwnd, id))
        return 1;
    int selected = SelectedRow(hwnd);
    switch (id) {
    case IDC_ADD_TAB:
        return AddTab(hwnd);
    case IDC_EDIT_TAB:
        return selected >= 0 ? EditTab(hwnd, selected) : 0;
    case IDC_DELETE_TAB:
        return selected >= 0 ? DeleteTab(hwnd, selected) : 0;
    case IDC_MOVE_UP:
    case IDC_MOVE_DOWN: {
        int other = id == IDC_MOVE_UP ? selected - 1 : selected + 1;
        if (selected < 0 || other < 0 || other >= TabCount())
            return 1;
        StoreShownTabs();
        if (!Settings().SwapTabs(selected, other)) {
            Log(L"tabs " + std::to_wstring(selected) + L" and " + std::to_wstring(other) + L" cannot be swapped");
            return 1;
        }
        Refilled(hwnd, other);
        return 1;
    }
    }
    return 0;
}
