// The panel as host of the tool libraries: loading, creation, showing, the
// refusals and the teardown order, with the recording libraries.
#include "panel_fixture.h"

#include "AmpdeckResource.h"

#include "ce/agent.h"

#include "testkit/events.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"

#include <gmock/gmock.h>

using ::testing::ElementsAre;
using ::testing::IsEmpty;

void PanelTest::SetUp()
{
    panelkit::SetInstallDir(panelkit::Plugins());
    DeleteFileW(L"\\Windows\\Zemlo.dll");
    RECT work = ce::WorkArea();
    m_hFrame = CreateWindowExW(0, L"STATIC", L"frame", WS_POPUP | WS_VISIBLE, work.left, work.top,
                               work.right - work.left, work.bottom - work.top, nullptr, nullptr, nullptr, nullptr);
    m_pPanel = CToolPanel::GetInstance();
    m_pPanel->m_hFrame = m_hFrame;
    m_nFirstCall = panelkit::CallCount();
}

void PanelTest::TearDown()
{
    CToolPanel::DeleteInstance();
    DestroyWindow(m_hFrame);
}

TEST_F(PanelTest, OneLibraryServesSeveralPagesWithOneWindowEach)
{
    m_pPanel->ShowPage(PAGE_CLEAN);
    HWND clean = Tool(PWR_KIND_CLEAN);
    HMODULE library = m_pPanel->m_Modules[SLOT_GRIDWATT].hModule;
    m_pPanel->ShowPage(PAGE_ALERT);
    EXPECT_TRUE(Shown(PWR_KIND_ALERT));
    EXPECT_FALSE(IsWindowVisible(clean));
    m_pPanel->ShowPage(PAGE_CLEAN);
    EXPECT_EQ(Tool(PWR_KIND_CLEAN), clean);
    EXPECT_TRUE(Shown(PWR_KIND_CLEAN));
    EXPECT_FALSE(Shown(PWR_KIND_ALERT));
    EXPECT_EQ(m_pPanel->m_Modules[SLOT_GRIDWATT].hModule, library);
    EXPECT_THAT(NewCalls(), ElementsAre("Gridwatt.dll\tPwrCreate\t2", "Gridwatt.dll\tPwrCreate\t4"));
    RECT rc;
    GetWindowRect(clean, &rc);
    MapWindowPoints(nullptr, m_hFrame, (POINT*)&rc, 2);
    EXPECT_EQ(rc.left, 0);
    EXPECT_EQ(rc.top, 0);
    EXPECT_EQ(rc.right, 240);
    EXPECT_EQ(rc.bottom, 214);
}

TEST_F(PanelTest, TheTimeLibraryIsInitialisedOnceRightBeforeItsOnlyWindow)
{
    m_pPanel->ShowPage(PAGE_TIME);
    m_pPanel->ShowPage(PAGE_ADJUST);
    m_pPanel->ShowPage(PAGE_TIME);
    EXPECT_THAT(NewCalls(),
                ElementsAre("Horalume.dll\tPwrInit", "Horalume.dll\tPwrCreate\t5", "Gridwatt.dll\tPwrCreate\t3"));
    EXPECT_TRUE(Shown(PWR_KIND_TIME));
}

TEST_F(PanelTest, TeardownReleasesTheLibrariesInTheirFixedOrder)
{
    ASSERT_TRUE(panelkit::CopyPlugin(L"Zemlo.dll", L"\\Windows\\Zemlo.dll"));
    for (int page : {PAGE_TIME, PAGE_LIGHT, PAGE_BATTERY, PAGE_ADJUST})
        m_pPanel->ShowPage(page);
    size_t before = panelkit::CallCount();
    CToolPanel::DeleteInstance();
    EXPECT_THAT(panelkit::Texts(panelkit::Calls(before)),
                ElementsAre("Gridwatt.dll\tPwrDestroy", "Zemlo.dll\tPwrDestroy", "Backglow.dll\tPwrDestroy",
                            "Horalume.dll\tPwrDestroy", "Horalume.dll\tHLUninitialize"));
    for (const wchar_t* name : {L"Gridwatt.dll", L"Zemlo.dll", L"Backglow.dll", L"Horalume.dll"})
        EXPECT_EQ(GetModuleHandleW(name), nullptr) << testkit::Utf8(name);
    for (const std::string& call : NewCalls())
        EXPECT_EQ(call.find("PwrShow"), std::string::npos) << call;
}

TEST_F(PanelTest, TheHelpPageStartsTheViewerAndChangesNothingElse)
{
    ASSERT_TRUE(CopyFileW(L"\\Windows\\cerecorder.exe", L"\\Windows\\peghelp.exe", FALSE));
    m_pPanel->ShowPage(PAGE_CLEAN);
    size_t events = testkit::DeviceEvents("program started").size();
    m_pPanel->ShowPage(PAGE_HELP);
    std::vector<std::string> started;
    EXPECT_TRUE(
        testkit::PumpUntil([&] { return (started = testkit::DeviceEvents("program started")).size() > events; }));
    ASSERT_GT(started.size(), events);
    EXPECT_EQ(started[events], "program started\tpeghelp.exe\tfile:zmhelp.htp#Main_Contents");
    EXPECT_EQ(m_pPanel->m_nCurrentPage, PAGE_CLEAN);
    EXPECT_TRUE(Shown(PWR_KIND_CLEAN));
}

TEST_F(PanelTest, AMissingLibraryShowsNoWindowAndIsTriedAgain)
{
    std::wstring folder = L"\\Temp\\later";
    CreateDirectoryW(folder.c_str(), nullptr);
    DeleteFileW((folder + L"\\Gridwatt.dll").c_str());
    panelkit::SetInstallDir(folder);
    m_pPanel->ShowPage(PAGE_TIME);  // the time library is missing too: nothing shown
    m_pPanel->ShowPage(PAGE_ADJUST);
    EXPECT_EQ(m_pPanel->m_nCurrentPage, PAGE_ADJUST);
    EXPECT_EQ(Tool(PWR_KIND_ADJUST), nullptr);
    EXPECT_EQ(m_pPanel->m_Modules[SLOT_GRIDWATT].hModule, nullptr);

    ASSERT_TRUE(panelkit::CopyPlugin(L"Gridwatt.dll", (folder + L"\\Gridwatt.dll").c_str()));
    m_pPanel->ShowPage(PAGE_ADJUST);
    EXPECT_TRUE(Shown(PWR_KIND_ADJUST));
    EXPECT_THAT(NewCalls(), ElementsAre("Gridwatt.dll\tPwrCreate\t3"));
}

TEST_F(PanelTest, LibrariesOutsideTheContractOrFoundOnlyByARelativePathAreRefused)
{
    // A copy the search path would find from the device's root, named without its folder.
    CreateDirectoryW(L"\\plugins", nullptr);
    ASSERT_TRUE(panelkit::CopyPlugin(L"Gridwatt.dll", L"\\plugins\\Gridwatt.dll"));
    for (const std::wstring& folder : {panelkit::BrokenPlugins(), std::wstring(L"plugins")}) {
        CToolPanel::DeleteInstance();
        m_pPanel = CToolPanel::GetInstance();
        m_pPanel->m_hFrame = m_hFrame;
        panelkit::SetInstallDir(folder);
        m_pPanel->ShowPage(PAGE_CLEAN);
        EXPECT_EQ(m_pPanel->m_Modules[SLOT_GRIDWATT].hModule, nullptr) << testkit::Utf8(folder);
        EXPECT_EQ(Tool(PWR_KIND_CLEAN), nullptr);
        EXPECT_EQ(GetModuleHandleW(L"Gridwatt.dll"), nullptr);
    }
    EXPECT_THAT(NewCalls(), IsEmpty());
}

TEST_F(PanelTest, ABatteryLibraryWithOnlyItsWindowCallsIsShownAndReleased)
{
    ASSERT_TRUE(CopyFileW((panelkit::BatteryPlugins() + L"\\Zemlo.dll").c_str(), L"\\Windows\\Zemlo.dll", FALSE));
    m_pPanel->ShowPage(PAGE_BATTERY);
    EXPECT_NE(m_pPanel->m_Modules[SLOT_BATTERY].hModule, nullptr);
    EXPECT_TRUE(Shown(PWR_KIND_BATTERY)) << "not the uninstalled page";
    m_pPanel->ShowPage(PAGE_CLEAN);
    m_pPanel->ShowPage(PAGE_BATTERY);
    EXPECT_TRUE(Shown(PWR_KIND_BATTERY));
    CToolPanel::DeleteInstance();
    EXPECT_EQ(GetModuleHandleW(L"Zemlo.dll"), nullptr);
    EXPECT_THAT(NewCalls(), ElementsAre("Zemlo.dll\tPwrCreate\t1", "Gridwatt.dll\tPwrCreate\t2",
                                        "Gridwatt.dll\tPwrDestroy", "Zemlo.dll\tPwrDestroy"));
}

TEST_F(PanelTest, AToolWindowThatWentAwayIsMadeAgain)
{
    m_pPanel->ShowPage(PAGE_CLEAN);
    DestroyWindow(Tool(PWR_KIND_CLEAN));
    m_pPanel->ShowPage(PAGE_ALERT);
    m_pPanel->ShowPage(PAGE_CLEAN);
    EXPECT_TRUE(Shown(PWR_KIND_CLEAN));
    EXPECT_THAT(NewCalls(),
                ElementsAre("Gridwatt.dll\tPwrCreate\t2", "Gridwatt.dll\tPwrCreate\t4", "Gridwatt.dll\tPwrCreate\t2"));
}

TEST_F(PanelTest, TheSettingsPageRunsTheItemsOptionsDialogs)
{
    std::vector<UINT> opened;
    ce::agent::SetDialogListener([&](HWND dlg, UINT id) {
        opened.push_back(id);
        if (id == 500)
            ce::agent::EndWith(dlg, IDOK);
    });
    // The launcher's library stands in with a recording one that carries an options dialog.
    ASSERT_TRUE(panelkit::CopyPlugin(L"Zemlo.dll", L"\\Windows\\Linkstrip.dll"));
    m_pPanel->ShowPage(PAGE_SETTINGS);
    HWND page = Tool(kSettingsEntry);
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(IsWindowVisible(page));
    EXPECT_EQ(m_pPanel->m_nCurrentPage, PAGE_SETTINGS);
    EXPECT_EQ(ce::agent::ReadControl(page, IDC_SETTINGS_PROMPT).text, L"Select an option for more Settings:");

    ce::agent::Click(page, IDC_LAUNCHER_OPTIONS);
    ce::agent::Click(page, IDC_LAUNCHER_OPTIONS2);
    EXPECT_THAT(opened, ElementsAre(IDD_PANEL_SETTINGS, 500u, 500u));
    // No battery item installed: nothing happens.
    ce::agent::Click(page, IDC_BATTERY_OPTIONS);
    EXPECT_EQ(opened.size(), 3u);
    ASSERT_TRUE(panelkit::CopyPlugin(L"Zemlo.dll", L"\\Windows\\Zemlo.dll"));
    ce::agent::Click(page, IDC_BATTERY_OPTIONS);
    EXPECT_EQ(opened.size(), 4u);
    EXPECT_THAT(NewCalls(), ElementsAre("Linkstrip.dll\toptions", "Linkstrip.dll\toptions", "Zemlo.dll\toptions"));
    EXPECT_TRUE(IsWindowVisible(page));
    ce::agent::SetDialogListener(nullptr);

    // Showing a tool hides the page; choosing it again shows the same page.
    m_pPanel->ShowPage(PAGE_CLEAN);
    EXPECT_FALSE(IsWindowVisible(page));
    m_pPanel->ShowPage(PAGE_SETTINGS);
    EXPECT_EQ(Tool(kSettingsEntry), page);
    EXPECT_TRUE(IsWindowVisible(page));
}
