// The extended list: typed sorting with its tie rule, the per-item records
// behind the caller values, row colours, the reflected notifications and the
// tap notification in select-on-tap mode.
#include <gtest/gtest.h>

#include "ListCtrlEx.h"
#include "ce/shell.h"
#include "testkit/textfit.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

class CHostDlg : public CDialog {
public:
    CHostDlg() : CDialog(700, NULL) { m_bFullScreen = FALSE; }
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_LISTCTRLEX_TAP)
            m_taps.push_back(lParam);
        return CDialog::WindowProc(message, wParam, lParam);
    }
    std::vector<LPARAM> m_taps;
};

class ListCtrlExTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dlg.Create(700, NULL));
        RECT r = {0, 0, 300, 200};
        ASSERT_TRUE(m_list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL, r, &m_dlg, 1071));
        m_list.SetAutoSizeColumns(FALSE);
        m_list.InsertColumn(0, L"Name", LVCFMT_LEFT, 80);
        m_list.InsertColumn(1, L"Value", LVCFMT_LEFT, 80);
    }
    void TearDown() override { m_dlg.DestroyWindow(); }

    void Fill(const std::vector<std::pair<LPCWSTR, LPCWSTR>>& rows)
    {
        for (size_t i = 0; i < rows.size(); ++i) {
            int n = m_list.InsertItem(-1, rows[i].first, 0);
            ASSERT_EQ((int)i, n);
            m_list.SetItemText(n, 1, rows[i].second);
            m_list.SetItemData(n, (DWORD)(100 + i));
        }
    }
    std::wstring Order()
    {
        std::wstring s;
        for (int i = 0; i < m_list.GetItemCount(); ++i)
            s += (LPCWSTR)m_list.GetItemText(i, 0);
        return s;
    }
    LRESULT NotifyFromList(NMHDR& hdr)
    {
        hdr.hwndFrom = m_list.m_hWnd;
        hdr.idFrom = 1071;
        return ::SendMessageW(m_dlg.m_hWnd, WM_NOTIFY, 1071, (LPARAM)&hdr);
    }

    CHostDlg m_dlg;
    CListCtrlEx m_list;
};

}  // namespace

TEST(ListCtrlExSize, ByteSizeTextsReadAsBytes)
{
    struct Case {
        LPCWSTR text;
        LONGLONG value;
    } const cases[] = {
        {L"512", 512},
        {L"1.50 KB", 1024 + 500},
        {L"3 K", 3 * 1024 + 30},  // no point: the fraction is the whole part again
        {L"2.25 MB", 2 * 1048576LL + 25 * 10240LL},
        {L"7.01 GB", 7 * 1073741824LL + 1 * 10485760LL},
        {L"4000.00 GB", 4000 * 1073741824LL},  // beyond 32 bits
        {L"1.50 kb", 1},                       // units are case-sensitive
        {L"", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.value, CListCtrlEx::ParseByteSize(c.text)) << (LPCWSTR)c.text;
}

TEST_F(ListCtrlExTest, SortsByTypeWithTiesByFirstColumn)
{
    Fill({{L"b", L"10"}, {L"a", L"9"}, {L"d", L"10"}, {L"c", L"100"}});
    struct Case {
        int type;
        LPCWSTR ascending, descending;
    } const cases[] = {
        // Integers and sizes: larger first in ascending direction; equal values by name.
        {eColInteger, L"cbda", L"adbc"},
        // Text: "10" < "100" < "9"; the tie of the two "10" by name.
        {eColText, L"bdca", L"acdb"},
        // Decimal: smaller first.
        {eColDecimal, L"abdc", L"cdba"},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(m_list.SetColumnType(1, c.type));
        m_list.SortByColumn(0);  // reset the direction on another column
        m_list.SortByColumn(1);
        EXPECT_TRUE(m_list.IsSortAscending());
        EXPECT_EQ(c.ascending, Order()) << c.type;
        m_list.SortByColumn(1);
        EXPECT_FALSE(m_list.IsSortAscending());
        EXPECT_EQ(c.descending, Order()) << c.type;
    }
    // The caller values travel with their rows.
    for (int i = 0; i < 4; ++i) {
        std::wstring name = (LPCWSTR)m_list.GetItemText(i, 0);
        EXPECT_EQ(100u + (DWORD)(name[0] == L'b'   ? 0
                                 : name[0] == L'a' ? 1
                                 : name[0] == L'd' ? 2
                                                   : 3),
                  m_list.GetItemData(i))
            << name;
    }
}

TEST_F(ListCtrlExTest, ColumnTypesAndRecords)
{
    EXPECT_EQ(2, m_list.GetColumnCount());
    EXPECT_FALSE(m_list.SetColumnType(2, eColDate));
    EXPECT_FALSE(m_list.SetColumnType(-1, eColDate));
    EXPECT_EQ(-1, m_list.GetColumnType(2));
    EXPECT_EQ(eColText, m_list.GetColumnType(1));

    Fill({{L"x", L"1"}, {L"y", L"2"}});
    // An item inserted by the base list has no record: its data reads 0 until set.
    int n = m_list.CListCtrl::InsertItem(2, L"z");
    EXPECT_EQ(0u, m_list.GetItemData(n));
    EXPECT_TRUE(m_list.SetItemData(n, 7));
    EXPECT_EQ(7u, m_list.GetItemData(n));
    EXPECT_TRUE(m_list.DeleteItem(0));
    EXPECT_EQ(101u, m_list.GetItemData(0));
    EXPECT_TRUE(m_list.DeleteAllItems());
    EXPECT_EQ(0, m_list.GetItemCount());
}

// A first column wider than the list leaves the last one no header room:
// sized to fit, every column is still as wide as its widest text.
TEST_F(ListCtrlExTest, FittedColumnsHoldTheirTexts)
{
    const std::wstring longName(60, L'n');
    Fill({{longName.c_str(), L"1259.84 clusters/min"}, {L"a", L"Yes"}});
    m_list.AutoSizeColumns();
    for (int c = 0; c < 2; ++c) {
        SCOPED_TRACE(c);
        int widest = 0;
        for (int r = 0; r < m_list.GetItemCount(); ++r)
            widest = std::max(widest, ListView_GetStringWidth(m_list.m_hWnd, (LPCWSTR)m_list.GetItemText(r, c)));
        EXPECT_GE(m_list.GetColumnWidth(c), widest);
    }
    EXPECT_GT(m_list.GetColumnWidth(0), 300) << "the long name is not cut to the list's width";
}

// Headings wider than every text, first, middle and last: inserted narrower
// and sized to fit, each reads whole in the header.
TEST_F(ListCtrlExTest, FittedColumnsHoldTheirHeadings)
{
    auto heading = [this](int c, const wchar_t* text) {
        LVCOLUMNW col = {};
        col.mask = LVCF_TEXT;
        col.pszText = const_cast<wchar_t*>(text);
        ListView_SetColumn(m_list.m_hWnd, c, &col);
    };
    heading(0, L"Duplicate of:");
    heading(1, L"Parameters:");
    m_list.InsertColumn(2, L"Fragmented files after", LVCFMT_LEFT, 20);
    EXPECT_EQ(std::vector<std::wstring>{}, testkit::ClippedHeadings(m_list.m_hWnd)) << "as inserted";
    Fill({{L"a", L"1"}, {L"b", L"2"}});
    m_list.SetItemText(0, 2, L"0");
    m_list.AutoSizeColumns();
    EXPECT_EQ(std::vector<std::wstring>{}, testkit::ClippedHeadings(m_list.m_hWnd));
}

TEST_F(ListCtrlExTest, HeaderClickSortsOnlyWhenEnabled)
{
    Fill({{L"b", L"1"}, {L"a", L"2"}});
    NMLISTVIEW nm = {};
    nm.hdr.code = LVN_COLUMNCLICK;
    nm.iItem = -1;
    nm.iSubItem = 0;
    NotifyFromList(nm.hdr);
    EXPECT_EQ(L"ba", Order());
    m_list.EnableColumnSort(TRUE);
    NotifyFromList(nm.hdr);
    EXPECT_EQ(L"ab", Order());
    EXPECT_EQ(0, m_list.GetSortColumn());
}

TEST_F(ListCtrlExTest, AlternateRowColoursPerItemIndex)
{
    Fill({{L"a", L""}, {L"b", L""}});
    NMLVCUSTOMDRAW cd = {};
    cd.nmcd.hdr.code = NM_CUSTOMDRAW;
    cd.nmcd.dwDrawStage = CDDS_PREPAINT;
    EXPECT_EQ(CDRF_NOTIFYITEMDRAW, NotifyFromList(cd.nmcd.hdr));
    cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT;
    EXPECT_EQ(CDRF_NOTIFYSUBITEMDRAW, NotifyFromList(cd.nmcd.hdr));

    cd.nmcd.dwDrawStage = CDDS_ITEMPREPAINT | CDDS_SUBITEM;
    cd.clrTextBk = 0x123456;
    cd.nmcd.dwItemSpec = 0;
    EXPECT_EQ(CDRF_DODEFAULT, NotifyFromList(cd.nmcd.hdr));
    EXPECT_EQ(0x123456u, cd.clrTextBk) << "colours are off by default";

    m_list.SetRowColors(TRUE);
    for (DWORD item : {0u, 1u, 2u}) {
        cd.nmcd.dwItemSpec = item;
        NotifyFromList(cd.nmcd.hdr);
        EXPECT_EQ(item % 2 ? 0xFFFFFFu : 0xFFF3DFu, cd.clrTextBk) << item;
    }
}

TEST_F(ListCtrlExTest, SelectOnTapSelectsAndNotifiesEveryStylusUp)
{
    Fill({{L"first", L""}, {L"second", L""}, {L"third", L""}});
    m_list.SetNotifyWnd(&m_dlg);
    m_list.SetSelectOnTap(TRUE);
    ce::SetNextGesture(0);
    RECT r;
    m_list.GetItemRect(2, &r, LVIR_BOUNDS);
    LPARAM at = MAKELPARAM(r.left + 5, (r.top + r.bottom) / 2);
    ::SendMessageW(m_list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
    ::SendMessageW(m_list.m_hWnd, WM_LBUTTONUP, 0, at);
    EXPECT_EQ(2, m_list.GetSelectedItem());
    int sel = -1;
    EXPECT_EQ(1, m_list.GetSelectedItems(1, &sel));
    EXPECT_EQ(2, sel);
    ASSERT_EQ(1u, m_dlg.m_taps.size());
    EXPECT_EQ(at, m_dlg.m_taps[0]);

    // Below the last row: nothing is selected anew, the tap is still reported.
    ce::SetNextGesture(0);
    LPARAM below = MAKELPARAM(10, 190);
    ::SendMessageW(m_list.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, below);
    ::SendMessageW(m_list.m_hWnd, WM_LBUTTONUP, 0, below);
    EXPECT_EQ(2, m_list.GetSelectedItem());
    EXPECT_EQ(2u, m_dlg.m_taps.size());
}

TEST_F(ListCtrlExTest, CheckBoxOperationsCountItems)
{
    m_list.SetExtendedStyle(LVS_EX_CHECKBOXES);
    Fill({{L"a", L""}, {L"b", L""}, {L"c", L""}});
    EXPECT_EQ(3, m_list.CheckAll());
    EXPECT_EQ(3, m_list.GetCheckedCount());
    m_list.SetCheck(1, FALSE);
    EXPECT_EQ(3, m_list.InvertChecks());
    EXPECT_EQ(1, m_list.GetCheckedCount());
    EXPECT_EQ(1, m_list.GetCheck(1));
    EXPECT_EQ(3, m_list.UncheckAll());
    EXPECT_EQ(0, m_list.GetCheckedCount());
}
