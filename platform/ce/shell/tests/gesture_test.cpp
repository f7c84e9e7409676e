// Tap-and-hold on lists and trees with a real stylus (the pointer's own
// button, through the input queue): a held stylus selects the item under it
// and tells the parent, a quick tap reaches the control as before.
#include <gtest/gtest.h>

#include "ce/gestures.h"
#include "ceplatform.h"
#include "testkit/pump.h"

#include <string>

namespace {

struct Seen {
    int holds = 0;
    NMRGINFO last = {};
    int upsAtControl = 0;
};
Seen g_seen;
WNDPROC g_listInner = nullptr;
WNDPROC g_treeInner = nullptr;

void Stylus(DWORD flags)
{
    INPUT in = {};
    in.type = INPUT_MOUSE;
    in.mi.dwFlags = flags;
    SendInput(1, &in, sizeof(in));
}

LRESULT CALLBACK ParentProc(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_NOTIFY && reinterpret_cast<NMHDR*>(l)->code == GN_CONTEXTMENU) {
        ++g_seen.holds;
        g_seen.last = *reinterpret_cast<NMRGINFO*>(l);
        // The menu is up: the user lifts the stylus.
        Stylus(MOUSEEVENTF_LEFTUP);
        return 0;
    }
    return DefWindowProcW(h, m, w, l);
}

// What a class library's subclass would see above the platform's.
LRESULT CALLBACK OuterList(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_LBUTTONUP)
        ++g_seen.upsAtControl;
    return CallWindowProcW(g_listInner, h, m, w, l);
}

LRESULT CALLBACK OuterTree(HWND h, UINT m, WPARAM w, LPARAM l)
{
    if (m == WM_LBUTTONUP)
        ++g_seen.upsAtControl;
    return CallWindowProcW(g_treeInner, h, m, w, l);
}

class GestureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ce::EnableTapAndHold();
        WNDCLASSW wc = {};
        wc.lpfnWndProc = ParentProc;
        wc.lpszClassName = L"GestureTestParent";
        RegisterClassW(&wc);
        m_parent = CreateWindowExW(WS_EX_TOPMOST, L"GestureTestParent", L"g", WS_POPUP | WS_VISIBLE, 40, 40, 200, 200,
                                   nullptr, nullptr, nullptr, nullptr);
        ASSERT_TRUE(m_parent);
        m_list = CreateWindowExW(0, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS, 0, 0,
                                 200, 120, m_parent, (HMENU)7, nullptr, nullptr);
        m_tree = CreateWindowExW(0, WC_TREEVIEWW, L"", WS_CHILD | WS_VISIBLE | TVS_SHOWSELALWAYS, 0, 120, 200, 80,
                                 m_parent, (HMENU)8, nullptr, nullptr);
        ASSERT_TRUE(m_list && m_tree);
        g_listInner = (WNDPROC)SetWindowLongPtrW(m_list, GWLP_WNDPROC, (LONG_PTR)OuterList);
        g_treeInner = (WNDPROC)SetWindowLongPtrW(m_tree, GWLP_WNDPROC, (LONG_PTR)OuterTree);
        LVCOLUMNW col = {};
        col.mask = LVCF_WIDTH | LVCF_TEXT;
        col.cx = 180;
        col.pszText = const_cast<wchar_t*>(L"Name");
        SendMessageW(m_list, LVM_INSERTCOLUMNW, 0, (LPARAM)&col);
        for (int i = 0; i < 3; ++i) {
            std::wstring text = L"row " + std::to_wstring(i);
            LVITEMW it = {};
            it.mask = LVIF_TEXT;
            it.iItem = i;
            it.pszText = &text[0];
            SendMessageW(m_list, LVM_INSERTITEMW, 0, (LPARAM)&it);
        }
        for (int i = 0; i < 2; ++i) {
            std::wstring text = L"node " + std::to_wstring(i);
            TVINSERTSTRUCTW ins = {};
            ins.hInsertAfter = TVI_LAST;
            ins.item.mask = TVIF_TEXT;
            ins.item.pszText = &text[0];
            m_nodes[i] = (HTREEITEM)SendMessageW(m_tree, TVM_INSERTITEMW, 0, (LPARAM)&ins);
        }
        SetForegroundWindow(m_parent);
        testkit::PumpMessages();
        g_seen = Seen();
    }
    void TearDown() override
    {
        if (m_parent)
            DestroyWindow(m_parent);
    }

    // Screen point of a list row's middle, or of the list below its rows.
    POINT ListPoint(int row)
    {
        RECT r = {};
        if (row >= 0) {
            r.left = LVIR_BOUNDS;
            SendMessageW(m_list, LVM_GETITEMRECT, row, (LPARAM)&r);
        } else {
            RECT last = {LVIR_BOUNDS};
            SendMessageW(m_list, LVM_GETITEMRECT, 2, (LPARAM)&last);
            r = {last.left, last.bottom + 10, last.right, last.bottom + 12};
        }
        POINT p = {20, (r.top + r.bottom) / 2};
        ClientToScreen(m_list, &p);
        return p;
    }
    POINT TreePoint(int node)
    {
        // The message takes the item in the rectangle's place.
        union {
            RECT r;
            HTREEITEM item;
        } in = {};
        in.item = m_nodes[node];
        SendMessageW(m_tree, TVM_GETITEMRECT, TRUE, (LPARAM)&in);
        RECT r = in.r;
        POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(m_tree, &p);
        return p;
    }
    int SelectedRow() { return (int)SendMessageW(m_list, LVM_GETNEXTITEM, (WPARAM)-1, LVNI_SELECTED); }

    HWND m_parent = nullptr, m_list = nullptr, m_tree = nullptr;
    HTREEITEM m_nodes[2] = {};
};

enum Where { kListRow, kListEmpty, kTreeNode };

struct HoldCase {
    const char* name;
    Where where;
    int index;  // row or node
    bool held;  // else a quick tap: pen-down and pen-up queued together
};

TEST_F(GestureTest, HeldStylusOpensTheMenuAndATapReachesTheControl)
{
    const HoldCase cases[] = {
        {"held on a row", kListRow, 1, true},
        {"held on empty space", kListEmpty, -1, true},
        {"quick tap on a row", kListRow, 2, false},
        {"held on a tree node", kTreeNode, 1, true},
    };
    for (const HoldCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Row 0 selected before, so a hold that changes nothing shows.
        LVITEMW sel = {};
        sel.stateMask = LVIS_SELECTED;
        SendMessageW(m_list, LVM_SETITEMSTATE, (WPARAM)-1, (LPARAM)&sel);
        sel.state = LVIS_SELECTED;
        SendMessageW(m_list, LVM_SETITEMSTATE, 0, (LPARAM)&sel);
        SendMessageW(m_tree, TVM_SELECTITEM, TVGN_CARET, (LPARAM)m_nodes[0]);
        g_seen = Seen();

        POINT p = c.where == kTreeNode ? TreePoint(c.index) : ListPoint(c.index);
        HWND ctl = c.where == kTreeNode ? m_tree : m_list;
        ASSERT_TRUE(SetCursorPos(p.x, p.y));
        ASSERT_EQ(WindowFromPoint(p), ctl) << "nothing covers the control";
        if (c.held) {
            Stylus(MOUSEEVENTF_LEFTDOWN);
            ASSERT_TRUE(testkit::PumpUntil([] { return g_seen.holds > 0; }));
            // The pen-up went with the gesture.
            ASSERT_TRUE(testkit::PumpUntil([] { return !(GetAsyncKeyState(VK_LBUTTON) & 0x8000); }));
            testkit::PumpMessages();
            EXPECT_EQ(g_seen.holds, 1);
            EXPECT_EQ(g_seen.upsAtControl, 0) << "a pen-up after a hold is no tap";
            EXPECT_EQ(g_seen.last.hdr.hwndFrom, ctl);
            EXPECT_EQ(g_seen.last.hdr.idFrom, (UINT_PTR)GetDlgCtrlID(ctl));
            EXPECT_EQ(g_seen.last.ptAction.x, p.x);
            EXPECT_EQ(g_seen.last.ptAction.y, p.y);
            if (c.where == kTreeNode) {
                EXPECT_EQ((HTREEITEM)SendMessageW(m_tree, TVM_GETNEXTITEM, TVGN_CARET, 0), m_nodes[c.index]);
            } else {
                EXPECT_EQ(g_seen.last.dwItemSpec, DWORD(c.index));
                EXPECT_EQ(SelectedRow(), c.index < 0 ? 0 : c.index) << "empty space keeps the selection";
            }
        } else {
            INPUT tap[2] = {};
            tap[0].type = tap[1].type = INPUT_MOUSE;
            tap[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
            tap[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
            SendInput(2, tap, sizeof(INPUT));
            // The control takes the tap itself: its row becomes the selection.
            ASSERT_TRUE(testkit::PumpUntil([&] { return SelectedRow() == c.index; }));
            EXPECT_EQ(g_seen.holds, 0);
        }
    }
}

}  // namespace
