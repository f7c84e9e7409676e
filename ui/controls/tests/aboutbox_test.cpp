// The shared About box as a program gives it: its texts on the lines and in
// the title band, the credits started, and Close ending the box with IDOK.
#include <gtest/gtest.h>

#include "DlgAboutBox.h"
#include "ScreenMetrics.h"
#include "ce/agent.h"
#include "testkit/clicks.h"
#include "testkit/pump.h"

#include <string>
#include <vector>

namespace {

enum { kBox = 900, kProduct = 901, kVersion = 902, kSite = 903, kSupport = 904, kFrame = 905, kCredits = 906 };
enum { kClose = 907, kCloseKind = 15 };

const DLGLAYOUTITEM kPortrait[] = {
    {kClose, 48, 139, 43, 13, kCloseKind, NULL, 0x88},
    {kProduct, 7, 21, 125, 8, 0, NULL, 0x89},
    {kVersion, 7, 28, 125, 8, 0, NULL, 7},
    {kSite, 7, 40, 125, 8, 0, NULL, 0x87},
    {kSupport, 7, 47, 125, 8, 0, NULL, 0x87},
    {kFrame, 1, 65, 136, 37, 0, NULL, 0},
    {kCredits, 3, 71, 132, 29, 0, NULL, 0},
    {0},
};
const ABOUTINFO kInfo = {kBox,     kClose, kCredits, kProduct,  kVersion,  kSite,
                         kSupport, 0,      0,        kPortrait, kPortrait, kPortrait};

class CSampleAbout : public CDlg_AboutBox {
public:
    CSampleAbout() : CDlg_AboutBox(kInfo, NULL) {}

protected:
    ABOUTTEXTS LoadTexts() const override
    {
        ABOUTTEXTS texts;
        texts.strTitle = L"About";
        texts.strSubtitle = L"The sample program";
        texts.strProduct = L"Sample";
        texts.strVersion = L"Version 1.2";
        texts.strSite = L"www.example.test";
        texts.strSupport = L"help@example.test";
        texts.credits = {L"\tSample\nv1.2\n", L"one more page"};
        return texts;
    }
};

}  // namespace

TEST(AboutBox, ShowsTheProgramsTextsAndCloseEndsItWithOk)
{
    struct Line {
        int id;
        const wchar_t* text;
    } const lines[] = {{kProduct, L"Sample"},
                       {kVersion, L"Version 1.2"},
                       {kSite, L"www.example.test"},
                       {kSupport, L"help@example.test"}};
    bool bActed = false, bCreditsStarted = false;
    std::vector<std::wstring> shown, band;
    CSampleAbout box;
    ce::agent::SetDialogListener([&](HWND h, UINT id) {
        if (id != kBox || bActed)
            return;
        bActed = true;
        for (const Line& line : lines)
            shown.push_back(ce::agent::ReadControl(h, line.id).text);
        bCreditsStarted = box.m_ctlCredits.IsInitialized() != FALSE;
        testkit::When(
            h, [h] { return !GetUpdateRect(h, NULL, FALSE); },
            [&, h] {
                std::vector<TITLEBANDTEXT> painted;
                if (GetPaintedTitleLines(h, painted))
                    for (const TITLEBANDTEXT& t : painted)
                        band.push_back((LPCWSTR)t.strText);
                testkit::PostClick(h, kClose);
            });
    });
    EXPECT_EQ(box.DoModal(), IDOK);
    ce::agent::SetDialogListener(nullptr);
    ASSERT_TRUE(bActed) << "the box never came up";
    for (size_t i = 0; i < shown.size(); ++i)
        EXPECT_EQ(shown[i], lines[i].text) << "line " << lines[i].id;
    EXPECT_TRUE(bCreditsStarted);
    EXPECT_EQ(band, (std::vector<std::wstring>{L"About", L"The sample program"}));
}
