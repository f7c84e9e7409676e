// Control wrappers, menus, image lists and drawing, on real controls.
#include <afxwin.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ControlsTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_parent.CreateEx(0, NULL, L"host", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, NULL, NULL));
    }
    void TearDown() override
    {
        m_parent.DestroyWindow();
        AfxDeleteTempMaps();
    }
    CWnd m_parent;
};

TEST_F(ControlsTest, ComboBoxPrefixSearch)
{
    CComboBox combo;
    ASSERT_TRUE(
        combo.Create(WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | WS_VSCROLL, CRect(0, 0, 100, 200), &m_parent, 10));
    for (LPCWSTR s : {L"Storage Card", L"Storage", L"\\", L"SD Card"})
        combo.AddString(s);
    struct Case {
        const wchar_t* prefix;
        int startAfter;
        int found;
    } cases[] = {
        {L"stor", -1, 0}, {L"STORAGE", 0, 1}, {L"sd", -1, 3}, {L"card", -1, CB_ERR}, {L"\\", -1, 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(combo.FindString(c.startAfter, c.prefix), c.found) << c.prefix;
    EXPECT_EQ(combo.SelectString(-1, L"sd c"), 3);
    EXPECT_EQ(combo.GetCurSel(), 3);
    CString text;
    combo.GetLBText(0, text);
    EXPECT_EQ(text, L"Storage Card");
    combo.SetItemData(1, 0xABCDEF);
    EXPECT_EQ(combo.GetItemData(1), (DWORD_PTR)0xABCDEF);
    EXPECT_NE(combo.SetItemHeight(-1, 20), CB_ERR);
    CRect rc;
    combo.GetDroppedControlRect(&rc);
    EXPECT_GT(rc.Height(), 0);
}

TEST_F(ControlsTest, ProgressRanges)
{
    CProgressCtrl bar;
    ASSERT_TRUE(bar.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 100, 10), &m_parent, 11));
    bar.SetRange32(0, 1000000);
    bar.SetPos(750000);
    EXPECT_EQ(bar.GetPos(), 750000) << "32-bit range keeps large positions";
    int lo, hi;
    bar.GetRange(lo, hi);
    EXPECT_EQ(hi, 1000000);
    bar.SetRange(0, 100);
    bar.SetPos(150);
    EXPECT_EQ(bar.GetPos(), 100) << "positions are clamped to the range";
}

static int CALLBACK CompareByData(LPARAM a, LPARAM b, LPARAM sortDown)
{
    int r = (int)(a - b);
    return sortDown ? -r : r;
}

TEST_F(ControlsTest, ListReportViewItemsChecksAndSort)
{
    CListCtrl list;
    ASSERT_TRUE(list.Create(WS_CHILD | WS_VISIBLE | LVS_REPORT, CRect(0, 0, 280, 200), &m_parent, 12));
    list.SetExtendedStyle(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP);
    EXPECT_EQ(list.GetExtendedStyle() & 0x34u, 0x34u);
    EXPECT_EQ(list.InsertColumn(0, L"Name", LVCFMT_LEFT, 100), 0);
    EXPECT_EQ(list.InsertColumn(1, L"Size", LVCFMT_RIGHT, 60), 1);
    ASSERT_NE(list.GetHeaderCtrl(), nullptr);
    EXPECT_EQ(list.GetHeaderCtrl()->GetItemCount(), 2);

    const LPARAM data[] = {30, 10, 20};
    for (int i = 0; i < 3; ++i) {
        CString name;
        name.Format(L"item %d", i);
        int n = list.InsertItem(i, name);
        ASSERT_EQ(n, i);
        list.SetItemData(n, (DWORD_PTR)data[i]);
        list.SetItemText(n, 1, CString(L'x', 300 + i));  // longer than a first guess at the buffer
    }
    EXPECT_EQ(list.GetItemCount(), 3);
    EXPECT_EQ(list.GetItemText(2, 1).GetLength(), 302);
    EXPECT_EQ(list.GetItemText(1, 0), L"item 1");

    EXPECT_EQ(list.GetCheck(0), 0);
    list.SetCheck(0, TRUE);
    EXPECT_EQ(list.GetCheck(0), 1);
    list.SetCheck(0, FALSE);
    EXPECT_EQ(list.GetCheck(0), 0);

    list.SetItemState(2, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    EXPECT_EQ(list.GetSelectedCount(), 1);

    ASSERT_TRUE(list.SortItems(CompareByData, 0));
    std::vector<DWORD_PTR> order;
    for (int i = 0; i < 3; ++i)
        order.push_back(list.GetItemData(i));
    EXPECT_EQ(order, (std::vector<DWORD_PTR>{10, 20, 30}));
    ASSERT_TRUE(list.SortItems(CompareByData, 1));
    EXPECT_EQ(list.GetItemData(0), (DWORD_PTR)30);
    EXPECT_EQ(list.GetItemText(0, 0), L"item 0") << "texts move with their items";

    CRect rc;
    ASSERT_TRUE(list.GetItemRect(1, &rc, LVIR_BOUNDS));
    EXPECT_EQ(list.HitTest(rc.CenterPoint()), 1);
    EXPECT_TRUE(list.EnsureVisible(2, FALSE));
    EXPECT_TRUE(list.DeleteItem(0));
    EXPECT_EQ(list.GetItemCount(), 2);
}

static int CALLBACK CompareTreeData(LPARAM a, LPARAM b, LPARAM) { return (int)(b - a); }

TEST_F(ControlsTest, TreeItemsDataAndSort)
{
    CTreeCtrl tree;
    ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_HASBUTTONS, CRect(0, 0, 200, 200), &m_parent, 13));
    HTREEITEM root = tree.InsertItem(L"root");
    HTREEITEM a = tree.InsertItem(L"a", root);
    HTREEITEM b = tree.InsertItem(L"b", root);
    HTREEITEM c = tree.InsertItem(L"c", root);
    tree.SetItemData(a, 1);
    tree.SetItemData(b, 3);
    tree.SetItemData(c, 2);
    EXPECT_EQ(tree.GetCount(), 4u);
    EXPECT_TRUE(tree.ItemHasChildren(root));
    EXPECT_FALSE(tree.ItemHasChildren(a));
    EXPECT_EQ(tree.GetParentItem(b), root);
    TVSORTCB sort = {root, CompareTreeData, 0};
    ASSERT_TRUE(tree.SortChildrenCB(&sort));
    std::vector<std::wstring> names;
    for (HTREEITEM h = tree.GetChildItem(root); h; h = tree.GetNextSiblingItem(h))
        names.push_back((LPCWSTR)tree.GetItemText(h));
    EXPECT_EQ(names, (std::vector<std::wstring>{L"b", L"c", L"a"}));
    EXPECT_TRUE(tree.Expand(root, TVE_EXPAND));
    EXPECT_TRUE(tree.GetItemState(root, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_TRUE(tree.SelectItem(c));
    EXPECT_EQ(tree.GetSelectedItem(), c);
    EXPECT_TRUE(tree.SetItemText(c, L"renamed"));
    EXPECT_EQ(tree.GetItemText(c), L"renamed");
    EXPECT_EQ(tree.GetItemData(c), (DWORD_PTR)2);
}

TEST_F(ControlsTest, DateTimeNoDateState)
{
    CDateTimeCtrl dt;
    ASSERT_TRUE(dt.CreateEx(0, DATETIMEPICK_CLASSW, NULL, WS_CHILD | WS_VISIBLE | DTS_SHOWNONE, CRect(0, 0, 150, 20),
                            &m_parent, 14));
    SYSTEMTIME st = {2024, 5, 0, 17, 0, 0, 0, 0}, out = {};
    EXPECT_TRUE(dt.SetTime(&st));
    EXPECT_EQ(dt.GetTime(&out), (DWORD)GDT_VALID);
    EXPECT_EQ(out.wDay, 17);
    EXPECT_TRUE(dt.SetTime(NULL));
    EXPECT_EQ(dt.GetTime(&out), (DWORD)GDT_NONE);
}

// An owner-drawn button that counts the drawing requests it gets.
class CCountingButton : public CButton {
public:
    void DrawItem(LPDRAWITEMSTRUCT) override { ++m_nDrawn; }
    int m_nDrawn = 0;
};

// A parent that draws its owner-drawn children itself.
class CDrawingParent : public CWnd {
public:
    afx_msg void OnDrawItem(int, LPDRAWITEMSTRUCT) { ++m_nDrawn; }
    int m_nDrawn = 0;
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDrawingParent, CWnd)
    ON_WM_DRAWITEM()
END_MESSAGE_MAP()

TEST_F(ControlsTest, OwnerDrawRequestsGoToTheButtonUnlessTheParentDraws)
{
    struct Case {
        const char* what;
        bool parentDraws;
        int parentCount, buttonCount;
    } cases[] = {
        {"parent without a drawing handler", false, 0, 1},
        {"parent with its own handler", true, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CDrawingParent drawing;
        CWnd* pParent = &m_parent;
        if (c.parentDraws) {
            ASSERT_TRUE(drawing.CreateEx(0, NULL, L"drawing host", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, NULL, NULL));
            pParent = &drawing;
        }
        CCountingButton button;
        ASSERT_TRUE(button.Create(L"x", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, CRect(0, 0, 40, 20), pParent, 20));
        button.m_nDrawn = 0;
        button.RedrawWindow(NULL, NULL, RDW_INVALIDATE | RDW_UPDATENOW);
        EXPECT_EQ(c.buttonCount > 0, button.m_nDrawn > 0);
        EXPECT_EQ(c.parentCount > 0, drawing.m_nDrawn > 0);
        button.DestroyWindow();
        if (c.parentDraws)
            drawing.DestroyWindow();
    }
}

TEST(MenuTest, BuildCheckEnableByPosition)
{
    CMenu menu;
    ASSERT_TRUE(menu.CreatePopupMenu());
    EXPECT_TRUE(menu.AppendMenu(MF_STRING, 100, L"First"));
    EXPECT_TRUE(menu.AppendMenu(MF_SEPARATOR));
    EXPECT_TRUE(menu.AppendMenu(MF_STRING, 102, L"Third"));
    EXPECT_TRUE(menu.InsertMenu(0, MF_BYPOSITION | MF_STRING, 99, L"Zero"));
    EXPECT_EQ(menu.GetMenuItemCount(), 4u);
    EXPECT_EQ(menu.GetMenuItemID(3), 102u);
    EXPECT_EQ(menu.CheckMenuItem(3, MF_BYPOSITION | MF_CHECKED), (UINT)MF_UNCHECKED);
    EXPECT_TRUE(menu.GetMenuState(102, MF_BYCOMMAND) & MF_CHECKED);
    menu.EnableMenuItem(1, MF_BYPOSITION | MF_GRAYED);
    EXPECT_TRUE(menu.GetMenuState(100, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(menu.CheckMenuItem(55, MF_BYCOMMAND | MF_CHECKED), (UINT)-1) << "no such item";
    CString s;
    menu.GetMenuString(0, s, MF_BYPOSITION);
    EXPECT_EQ(s, L"Zero");
    EXPECT_TRUE(menu.DeleteMenu(2, MF_BYPOSITION));
    EXPECT_EQ(menu.GetMenuItemCount(), 3u);

    CMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    bar.AppendMenu(MF_POPUP, (UINT_PTR)menu.Detach(), L"File");
    CMenu* sub = bar.GetSubMenu(0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetMenuItemCount(), 3u);
    AfxDeleteTempMaps();
    EXPECT_EQ(bar.GetMenuItemCount(), 1u) << "freeing the temporary wrapper leaves the menu alone";
}

TEST(DrawingTest, MemoryDcFillBlitPixelsAndText)
{
    CClientDC screen(NULL);
    CDC mem, copy;
    ASSERT_TRUE(mem.CreateCompatibleDC(&screen));
    ASSERT_TRUE(copy.CreateCompatibleDC(&screen));
    CBitmap bmp, bmp2;
    ASSERT_TRUE(bmp.CreateCompatibleBitmap(&screen, 40, 30));
    ASSERT_TRUE(bmp2.CreateCompatibleBitmap(&screen, 40, 30));
    CBitmap* pOld = mem.SelectObject(&bmp);
    CBitmap* pOld2 = copy.SelectObject(&bmp2);
    ASSERT_NE(pOld, nullptr);

    mem.FillSolidRect(0, 0, 40, 30, RGB(255, 255, 255));
    mem.FillSolidRect(CRect(5, 5, 15, 15), RGB(200, 0, 0));
    EXPECT_EQ(mem.GetPixel(5, 5), RGB(200, 0, 0));
    EXPECT_EQ(mem.GetPixel(15, 15), RGB(255, 255, 255)) << "right and bottom edges stay outside";
    mem.Draw3dRect(20, 5, 10, 10, RGB(0, 0, 255), RGB(0, 255, 0));
    EXPECT_EQ(mem.GetPixel(20, 5), RGB(0, 0, 255));
    EXPECT_EQ(mem.GetPixel(29, 14), RGB(0, 255, 0));
    EXPECT_EQ(mem.GetPixel(25, 10), RGB(255, 255, 255)) << "the inside is not filled";
    mem.SetPixel(1, 1, RGB(1, 2, 3));

    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* pOldPen = mem.SelectObject(&pen);
    mem.MoveTo(0, 25);
    mem.LineTo(10, 25);
    mem.SelectObject(pOldPen);
    EXPECT_EQ(mem.GetPixel(5, 25), RGB(0, 0, 0));

    ASSERT_TRUE(copy.BitBlt(0, 0, 40, 30, &mem, 0, 0, SRCCOPY));
    EXPECT_EQ(copy.GetPixel(1, 1), RGB(1, 2, 3));
    EXPECT_EQ(copy.GetPixel(6, 6), RGB(200, 0, 0));

    LOGFONTW lf = {};
    lf.lfHeight = -12;
    lf.lfQuality = 5;
    wcscpy(lf.lfFaceName, L"Tahoma");
    CFont font;
    ASSERT_TRUE(font.CreateFontIndirect(&lf));
    CFont* pOldFont = mem.SelectObject(&font);
    CSize wide = mem.GetTextExtent(L"WWWW");
    CSize narrow = mem.GetTextExtent(CString(L"iiii"));
    EXPECT_GT(wide.cx, narrow.cx);
    EXPECT_GT(wide.cy, 0);
    CRect rc(0, 0, 40, 30);
    EXPECT_GT(mem.DrawText(L"Hi", -1, &rc, DT_CALCRECT | DT_SINGLELINE), 0);
    mem.SelectObject(pOldFont);

    mem.SelectObject(pOld);
    copy.SelectObject(pOld2);
    AfxDeleteTempMaps();
    BITMAP info;
    EXPECT_EQ(bmp.GetBitmap(&info), (int)sizeof(info)) << "temporary wrappers never delete the objects they wrap";
}

TEST(ImageListTest, MaskedGrowsByFour)
{
    CImageList images;
    ASSERT_TRUE(images.Create(16, 16, ILC_COLOR24 | ILC_MASK, 0, 4));
    CClientDC screen(NULL);
    CDC mem;
    mem.CreateCompatibleDC(&screen);
    CBitmap strip;
    strip.CreateCompatibleBitmap(&screen, 16 * 6, 16);
    CBitmap* pOld = mem.SelectObject(&strip);
    mem.FillSolidRect(0, 0, 96, 16, RGB(255, 0, 255));
    mem.FillSolidRect(2, 2, 4, 4, RGB(0, 0, 0));
    mem.SelectObject(pOld);
    EXPECT_EQ(images.Add(&strip, RGB(255, 0, 255)), 0);
    EXPECT_EQ(images.GetImageCount(), 6);
    IMAGEINFO ii;
    ASSERT_TRUE(images.GetImageInfo(0, &ii));
    EXPECT_NE(ii.hbmMask, (HBITMAP)NULL) << "the colour key made a mask";
    HICON icon = images.ExtractIcon(0);
    EXPECT_NE(icon, (HICON)NULL);
    DestroyIcon(icon);
}

}  // namespace
