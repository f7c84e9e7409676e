// The cleanup pages on every screen shape a device has: each control wholly
// on the screen and inside its page, none over another, each reached by a
// tap at its centre, its text whole, the title band clear of the header
// icon; and Cancel and OK (or Next) close the page when tapped.
#include <gtest/gtest.h>

#include "Cfg.h"
#include "CleanupDlgsRes.h"
#include "Dlg_FSCollect_FileRule.h"
#include "Dlg_FSCollect_Filter.h"
#include "Dlg_FSCollect_FolderRule.h"
#include "Dlg_FSCollect_RuleSet.h"
#include "Dlg_FSCollect_Rules.h"
#include "Dlg_Notify_Queue_Params.h"
#include "Dlg_Pim_Cleanup_Params.h"
#include "Dlg_Registry_Cleanup_Params.h"
#include "Dlg_Relloc_Params.h"
#include "Dlg_Relloc_Params_Data.h"
#include "Dlg_Relloc_Params_Folder.h"
#include "Dlg_Relloc_Request.h"
#include "ModuleDlgFrame.h"
#include "ScreenMetrics.h"
#include "TarnwellRes.h"
#include "ce/agent.h"
#include "dialog_suite.h"
#include "testkit/paths.h"
#include "testkit/placement.h"
#include "testkit/pump.h"
#include "testkit/textfit.h"
#include "tests/title_band_faults.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace testkit;

const wchar_t kSettingsRoot[] = L"Software\\PageShapeTests";

DialogHandlers g_on;

struct Shape {
    int w, h;
};
const Shape kShapes[] = {{240, 320}, {320, 240}, {240, 240}, {480, 640}};

std::wstring ShapeName(const Shape& s) { return std::to_wstring(s.w) + L"x" + std::to_wstring(s.h); }

// What a person finds wrong on the page as it stands: placement, clipped
// texts, and title band lines that run under the header icon or are cut.
std::vector<std::wstring> PageFaults(HWND h)
{
    std::vector<std::wstring> faults = PlacementFaults(h);
    for (const std::wstring& f : ClippedTexts(h))
        faults.push_back(f);
    for (const std::wstring& f : BlankControls(h))
        faults.push_back(f);
    for (const std::wstring& f : TitleBandFaults(h))
        faults.push_back(f);
    return faults;
}

// One page: how to run it, its confirming button and what that ends with;
// ready says when the page has settled (painted, its own timers done); a
// box to tick first where the page's defaults leave OK disabled.
struct Page {
    const wchar_t* name;
    UINT dialog;
    int ok;
    INT_PTR okEnd;
    std::function<INT_PTR()> run;
    std::function<bool()> ready;
    int tickFirst = 0;
};

std::shared_ptr<CFSCollect> RuleSet()
{
    auto c = std::make_shared<CFSCollect>();
    c->SetName(L"Tmp files");
    c->AddIncludeFileRule(L"Temporary", L"*.tmp", TRUE, 0);
    return c;
}

std::vector<Page> Pages()
{
    std::vector<Page> pages;
    auto modal = [](auto make) {
        return [make]() -> INT_PTR {
            auto dlg = make();
            return dlg->DoModal();
        };
    };
    auto always = [] { return true; };
    pages.push_back({L"folder_rule", IDD_FSC_FOLDER_RULE, IDC_FSC_RULE_OK, IDOK, modal([] {
                         auto d = std::make_shared<CDlg_FSCollect_FolderRule>();
                         FSCFOLDERRULE r = d->GetRule();
                         r.strRuleName = L"Temp";
                         d->SetRule(r);
                         return d;
                     }),
                     always});
    pages.push_back({L"file_rule", IDD_FSC_FILE_RULE, IDC_FSC_RULE_OK, IDOK, modal([] {
                         auto d = std::make_shared<CDlg_FSCollect_FileRule>();
                         FSCFILERULE r = d->GetRule();
                         r.strRuleName = L"Temp";
                         d->SetRule(r);
                         return d;
                     }),
                     always});
    pages.push_back({L"rule_set", IDD_FSC_RULESET, IDC_HDR_NEXT, MODULE_END_NEXT,
                     [] {
                         auto c = RuleSet();
                         CDlg_FSCollect_RuleSet d;
                         d.m_pFSCollect = c.get();
                         return d.DoModal();
                     },
                     always});
    pages.push_back({L"filter", IDD_FSC_FILTER, IDC_HDR_NEXT, MODULE_END_NEXT,
                     [] {
                         auto c = RuleSet();
                         CDlg_FSCollect_Filter d;
                         d.m_pFSCollect = c.get();
                         return d.DoModal();
                     },
                     always});
    pages.push_back({L"rules", IDD_FSC_RULES, IDC_HDR_NEXT, MODULE_END_NEXT,
                     [] {
                         auto c = RuleSet();
                         CDlg_FSCollect_Rules d;
                         d.m_pFSCollect = c.get();
                         return d.DoModal();
                     },
                     always});
    pages.push_back({L"pim_options", IDD_PIM_CLEANUP_PARAMS, IDC_HDR_NEXT, MODULE_END_NEXT,
                     modal([] { return std::make_shared<CDlg_Pim_Cleanup_Params>(); }), always});
    pages.push_back({L"relocate_options", IDD_RELOC_PARAMS, IDC_HDR_NEXT, MODULE_END_NEXT,
                     modal([] { return std::make_shared<CDlg_Relloc_Params>(); }), always, IDC_RELOC_FILES});
    auto data = std::make_shared<CDlg_Relloc_Params_Data*>(nullptr);
    pages.push_back({L"relocate_data", IDD_RELOC_DATA, IDC_HDR_NEXT, MODULE_END_NEXT,
                     [data] {
                         CDlg_Relloc_Params_Data d;
                         *data = &d;
                         INT_PTR n = d.DoModal();
                         *data = nullptr;
                         return n;
                     },
                     // The sizes are in the labels once the start timer has run.
                     [data] { return *data && (*data)->m_bPainted && (*data)->m_nTimer == 0; }});
    // The folder page in both modes, each on a folder it lets through.
    for (BOOL bTarget : {FALSE, TRUE})
        pages.push_back({bTarget ? L"relocate_target" : L"relocate_source", IDD_RELOC_FOLDER, IDC_HDR_NEXT,
                         MODULE_END_NEXT, modal([bTarget] {
                             RelocRequest().strSrc = L"\\Reloc Shapes";
                             RelocRequest().strDest = L"\\Reloc Shapes Target";
                             auto d = std::make_shared<CDlg_Relloc_Params_Folder>();
                             d->SetTargetMode(bTarget);
                             return d;
                         }),
                         always});
    pages.push_back({L"notification_options", IDD_NQ_PARAMS, IDC_HDR_NEXT, MODULE_END_NEXT,
                     modal([] { return std::make_shared<CDlg_Notify_Queue_Params>(); }), always});
    pages.push_back({L"registry_options", IDD_REGCLEANUP_PARAMS, IDC_HDR_NEXT, MODULE_END_NEXT,
                     modal([] { return std::make_shared<CDlg_Registry_Cleanup_Params>(); }), always});
    return pages;
}

class PageShapes : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        StartDialogSuite(kSettingsRoot, L"page_shapes_test.log", &g_on);
        // The option pages open on the settings' defaults, as in the program.
        CCfg::LoadSettings();
    }
    static void TearDownTestSuite()
    {
        WriteDeviceProfile(ScreenProfile(240, 320));
        EndDialogSuite(kSettingsRoot);
    }
    void SetUp() override { g_on.clear(); }
    void TearDown() override { g_on.clear(); }
};

}  // namespace

TEST_F(PageShapes, EveryControlFitsAndCancelAndOKAnswerATap)
{
    const std::vector<Page> pages = Pages();
    for (const Shape& shape : kShapes) {
        ASSERT_TRUE(WriteDeviceProfile(ScreenProfile(shape.w, shape.h)));
        for (const Page& page : pages) {
            // First Cancel, then OK: each a tap at the button's centre.
            for (int button : {(int)IDC_HDR_CANCEL, page.ok}) {
                SCOPED_TRACE(Utf8(std::wstring(page.name) + L" at " + ShapeName(shape) + L", tapping " +
                                  std::to_wstring(button)));
                bool checked = false, tapped = false;
                g_on[page.dialog] = [&, button](HWND h) {
                    std::function<bool()> ready = page.ready;
                    When(
                        h,
                        [h, ready] {
                            std::vector<TITLEBANDTEXT> lines;
                            return ::IsWindowVisible(h) && GetPaintedTitleLines(h, lines) && ready();
                        },
                        [&, h, button] {
                            if (button == IDC_HDR_CANCEL) {
                                checked = true;
                                for (const std::wstring& f : PageFaults(h))
                                    ADD_FAILURE() << Utf8(f);
                                ce::agent::CaptureWindow(h, Artifact(L"shapes\\" + std::wstring(page.name) + L"_" +
                                                                     ShapeName(shape) + L".png"));
                            }
                            if (page.tickFirst && !::IsWindowEnabled(::GetDlgItem(h, button))) {
                                EXPECT_TRUE(TapAtCentre(::GetDlgItem(h, page.tickFirst)));
                            }
                            tapped = TapAtCentre(::GetDlgItem(h, button));
                            // A button that cannot be tapped leaves the page open: end it here.
                            if (!tapped && ::IsWindow(h))
                                ce::agent::EndWith(h, -1);
                        });
                };
                const INT_PTR end = page.run();
                EXPECT_TRUE(tapped) << "the button took no tap";
                EXPECT_EQ(button == IDC_HDR_CANCEL ? (INT_PTR)IDCANCEL : page.okEnd, end);
                if (button == IDC_HDR_CANCEL) {
                    EXPECT_TRUE(checked);
                }
            }
        }
    }
}
