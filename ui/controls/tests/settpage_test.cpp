// The shared settings page driven as a user would: a box shows its value,
// plainly or inverted, and a click writes it back and marks the box's group
// in the word of the program that gave the sheet, and no other group.
#include <gtest/gtest.h>

#include "DlgSettPage.h"
#include "ce/agent.h"
#include "testkit/clicks.h"

namespace {

enum { kPage = 800, kOk = 801, kCancel = 802, kPlain = 803, kInverted = 804, kTitle = 810, kSubtitle = 811 };
enum { kPlainGroup = 0x004, kInvertedGroup = 0x100, kButtonsGroup = 0x020 };

DWORD g_dwChanged, g_dwPlain, g_dwInverted;

const SETTSHEETINFO kSheet = {kOk, kCancel, &g_dwChanged, kButtonsGroup, 6};
const SETTPLACE kPlaces[] = {{kPlain, 7, 27, 0, 0, eSettCheck}, {kInverted, 7, 39, 0, 0, eSettCheck}, {0}};
const SETTPAGEINFO kInfo = {kPage, kTitle, kSubtitle, 0, 0, kPlaces, NULL, NULL, FALSE};
const SETTBOX kBoxes[] = {
    {kPlain, &g_dwPlain, kPlainGroup, FALSE},
    {kInverted, &g_dwInverted, kInvertedGroup, TRUE},
    {0},
};

class CSamplePage : public CDlg_Sett_Page {
public:
    CSamplePage() : CDlg_Sett_Page(kSheet, kInfo, kBoxes) {}
};

}  // namespace

TEST(SettingsPage, BoxShowsItsValueAndAClickWritesItAndMarksItsGroup)
{
    struct Case {
        int box;
        DWORD stored;
        bool ticked;       // as the page opens
        DWORD afterClick;  // the value once clicked
        DWORD group;
    } const cases[] = {
        {kPlain, 0, false, 1, kPlainGroup},
        {kPlain, 1, true, 0, kPlainGroup},
        {kInverted, 0, true, 1, kInvertedGroup},
        {kInverted, 1, false, 0, kInvertedGroup},
    };
    for (const Case& c : cases) {
        DWORD& dwValue = c.box == kPlain ? g_dwPlain : g_dwInverted;
        g_dwPlain = g_dwInverted = 7;  // any other value reads as set
        dwValue = c.stored;
        // A word the program keeps for other groups too: the click adds its own.
        g_dwChanged = 0x800;
        bool bActed = false;
        ce::agent::SetDialogListener([&](HWND h, UINT id) {
            if (id != kPage || bActed)
                return;
            bActed = true;
            EXPECT_EQ(IsDlgButtonChecked(h, c.box) == BST_CHECKED, c.ticked) << "box " << c.box;
            EXPECT_TRUE(testkit::Click(h, c.box));
            testkit::PostClick(h, kCancel);
        });
        CSamplePage page;
        CPropertySheet sheet(L"Settings");
        sheet.AddPage(&page);
        // The page's own Cancel ends the whole sheet.
        EXPECT_EQ(sheet.DoModal(), IDCANCEL);
        ce::agent::SetDialogListener(nullptr);
        ASSERT_TRUE(bActed) << "the page never came up";
        EXPECT_EQ(dwValue, c.afterClick) << "box " << c.box << " stored " << c.stored;
        EXPECT_EQ(g_dwChanged, 0x800u | c.group) << "box " << c.box;
        EXPECT_EQ(c.box == kPlain ? g_dwInverted : g_dwPlain, 7u) << "the other box's value was touched";
    }
}
