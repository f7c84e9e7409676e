// The kit's text check on edit fields: a text the program put in a field must
// read whole; what the user typed, or a field that scrolls, may run on. A
// combo box's field reads its chosen item whole.
#include <gtest/gtest.h>

#include "testkit/textfit.h"

#include <commctrl.h>

#include <string>
#include <vector>

namespace {

class TextFitTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_owner = CreateWindowW(L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 300, 200, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
        ASSERT_TRUE(m_owner);
    }
    void TearDown() override { DestroyWindow(m_owner); }

    // A field the program fills after making it, as a dialog's fields are.
    HWND Edit(const wchar_t* text, DWORD style, int width, int height)
    {
        HWND edit = CreateWindowW(L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_BORDER | style, 0, 0, width, height,
                                  m_owner, (HMENU)(INT_PTR)kEdit, nullptr, nullptr);
        if (edit)
            SetWindowTextW(edit, text);
        return edit;
    }

    static const int kEdit = 201;
    HWND m_owner = nullptr;
};

const wchar_t kLong[] = L"\\Storage Card\\Benchmark results\\card benchmark report.txt";

TEST_F(TextFitTest, EditFieldsReadWholeWhenTheProgramFilledThem)
{
    struct Case {
        const char* name;
        const wchar_t* text;
        DWORD style;
        int width, height;
        bool typedByUser;
        bool clipped;
    } const cases[] = {
        {"a long initial text", kLong, ES_AUTOHSCROLL, 80, 20, false, true},
        {"a long read-only text", kLong, ES_AUTOHSCROLL | ES_READONLY, 80, 20, false, true},
        {"a long text the user typed", kLong, ES_AUTOHSCROLL, 80, 20, true, false},
        {"read-only stays the program's even when changed", kLong, ES_AUTOHSCROLL | ES_READONLY, 80, 20, true, true},
        {"a short text", L"report.txt", ES_AUTOHSCROLL, 200, 20, false, false},
        {"a short text in a narrow field", L"report.txt", ES_AUTOHSCROLL, 20, 20, false, true},
        {"a password", kLong, ES_AUTOHSCROLL | ES_PASSWORD, 80, 20, false, false},
        {"a field with a scroll bar", kLong, ES_MULTILINE | WS_VSCROLL, 80, 40, false, false},
        {"wrapped lines within the field", L"one two three", ES_MULTILINE, 200, 60, false, false},
        {"wrapped lines below the field", kLong, ES_MULTILINE, 80, 20, false, true},
        {"an empty field", L"", ES_AUTOHSCROLL, 10, 20, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND edit = Edit(c.text, c.style, c.width, c.height);
        ASSERT_TRUE(edit);
        if (c.typedByUser)
            SendMessageW(edit, EM_SETMODIFY, TRUE, 0);
        std::vector<std::wstring> faults = testkit::ClippedTexts(m_owner);
        EXPECT_EQ(c.clipped ? 1u : 0u, faults.size());
        if (c.clipped && faults.size() == 1) {
            EXPECT_EQ(0u, faults[0].find(std::to_wstring(kEdit) + L" edit: \"" + c.text + L"\" needs "));
        }
        DestroyWindow(edit);
    }
}

// A combo box's own field shows its choice: it is measured with the choices.
TEST_F(TextFitTest, ComboBoxFieldIsLeftToItsChoices)
{
    HWND combo = CreateWindowW(L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | CBS_DROPDOWN | CBS_AUTOHSCROLL, 0, 0, 60, 100,
                               m_owner, (HMENU)(INT_PTR)kEdit, nullptr, nullptr);
    ASSERT_TRUE(combo);
    SetWindowTextW(combo, kLong);
    EXPECT_TRUE(testkit::ClippedTexts(m_owner).empty());
}

// A drop-down list's field shows the chosen value whole, whatever the other
// items are; with nothing chosen it shows nothing to cut.
TEST_F(TextFitTest, ComboBoxFieldShowsItsChosenItemWhole)
{
    struct Case {
        const char* name;
        DWORD style;
        int width;
        int chosen;  // -1: none
        bool enabled;
        bool clipped;
    } const cases[] = {
        {"a short value in a wide list", CBS_DROPDOWNLIST, 120, 0, true, false},
        {"a short value in a list hardly wider than its arrow", CBS_DROPDOWNLIST, 24, 0, true, true},
        {"a long value in a wide list", CBS_DROPDOWNLIST, 120, 1, true, true},
        {"nothing chosen in a narrow list", CBS_DROPDOWNLIST, 24, -1, true, false},
        {"a value chosen in an editable list too narrow for it", CBS_DROPDOWN | CBS_AUTOHSCROLL, 24, 0, true, true},
        {"a long notice in a disabled list", CBS_DROPDOWNLIST, 120, 1, false, false},
    };
    const wchar_t* const items[] = {L"31", kLong};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND combo = CreateWindowW(L"COMBOBOX", L"", WS_CHILD | WS_VISIBLE | WS_VSCROLL | c.style, 0, 0, c.width, 100,
                                   m_owner, (HMENU)(INT_PTR)kEdit, nullptr, nullptr);
        ASSERT_TRUE(combo);
        for (const wchar_t* item : items)
            SendMessageW(combo, CB_ADDSTRING, 0, (LPARAM)item);
        SendMessageW(combo, CB_SETCURSEL, c.chosen, 0);
        EnableWindow(combo, c.enabled);
        std::vector<std::wstring> faults = testkit::ClippedTexts(m_owner);
        EXPECT_EQ(c.clipped ? 1u : 0u, faults.size());
        if (c.clipped && faults.size() == 1) {
            EXPECT_EQ(0u, faults[0].find(std::to_wstring(kEdit) + L" combo box: \"" + items[c.chosen] + L"\" needs "));
        }
        DestroyWindow(combo);
    }
}

// A report list's cell cut by the list's right edge as it first shows reads
// as a shorter text; one wholly beyond the edge is reached by scrolling.
TEST_F(TextFitTest, ListCellsCutAtTheListsEdgeAreTold)
{
    struct Case {
        const char* name;
        int width;
        bool cut;
    } const cases[] = {
        {"every column inside the list", 300, false},
        {"the size column across the edge", 130, true},
        {"the size column wholly beyond the edge", 84, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HWND list = CreateWindowW(WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 0, 0, c.width, 100, m_owner,
                                  (HMENU)(INT_PTR)kEdit, nullptr, nullptr);
        ASSERT_TRUE(list);
        const wchar_t* const texts[] = {L"Storage Card", L"63.85 MB"};
        for (int col = 0; col < 2; ++col) {
            LVCOLUMNW column = {LVCF_FMT | LVCF_WIDTH};
            column.fmt = col ? LVCFMT_RIGHT : LVCFMT_LEFT;
            column.cx = 80;
            ListView_InsertColumn(list, col, &column);
        }
        LVITEMW item = {LVIF_TEXT};
        item.pszText = const_cast<LPWSTR>(texts[0]);
        ListView_InsertItem(list, &item);
        ListView_SetItemText(list, 0, 1, const_cast<LPWSTR>(texts[1]));
        std::vector<std::wstring> faults = testkit::CellsCutAtTheEdge(list);
        ASSERT_EQ(c.cut ? 1u : 0u, faults.size());
        if (c.cut) {
            EXPECT_EQ(0u, faults[0].find(std::to_wstring(kEdit) + L" list cell 0,1: \"63.85 MB\" ends at "));
        }
        DestroyWindow(list);
    }
}

}  // namespace
