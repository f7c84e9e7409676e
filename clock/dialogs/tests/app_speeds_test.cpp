// Application speeds from the main dialog: entries added, edited and removed
// through dialogs 152, 153 and 154, each change found in the profile as the
// engine reads it; and the results of the Choose speed dialog.
#include "scripted_dialogs.h"

#include "CConfig.h"
#include "DlgAppSpeed.h"
#include "DlgAppSpeeds.h"
#include "DlgChooseSpeed.h"
#include "EngineUI.h"
#include "SettingsStore.h"
#include "SpeedState.h"
#include "ce/agent.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <commctrl.h>

using namespace corvanta;

namespace {

const wchar_t kAppOne[] = L"\\Temp\\one.exe";
const wchar_t kAppTwo[] = L"\\Temp\\two.exe";
const DWORD SI_497MHZ = 900;

std::wstring ProfileString(LPCWSTR name)
{
    std::wstring value;
    if (!SettingsStore::GetString(value, SettingsStore::GetProfileKey().c_str(), name, HKEY_LOCAL_MACHINE))
        return L"<missing>";
    return value;
}

std::wstring Cell(HWND hDlg, int nListId, int nRow, int nColumn)
{
    wchar_t text[512] = L"";
    ListView_GetItemText(GetDlgItem(hDlg, nListId), nRow, nColumn, text, 512);
    return text;
}

int Rows(HWND hDlg, int nListId) { return ListView_GetItemCount(GetDlgItem(hDlg, nListId)); }

bool Enabled(HWND hDlg, int nId) { return ce::agent::ReadControl(hDlg, nId).enabled; }

// The table as the profile holds it: count, then value and name of each entry.
struct StoredEntry {
    DWORD dwValue;
    std::wstring strName;
};
std::vector<StoredEntry> StoredTable()
{
    std::vector<StoredEntry> entries;
    DWORD dwCount = 0;
    SettingsStore::QueryProfileDWORD(dwCount, L"AppSpds");
    for (DWORD i = 0; i < dwCount; ++i) {
        DWORD dwValue = 0;
        SettingsStore::QueryProfileDWORD(dwValue, FormatText(L"AppSpd%03d", int(i)).c_str());
        entries.push_back({dwValue, ProfileString(FormatText(L"AppName%03d", int(i)).c_str())});
    }
    return entries;
}

void ExpectStored(const std::vector<StoredEntry>& expected)
{
    const std::vector<StoredEntry> stored = StoredTable();
    ASSERT_EQ(stored.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(stored[i].dwValue, expected[i].dwValue) << "entry " << i;
        EXPECT_EQ(stored[i].strName, expected[i].strName) << "entry " << i;
    }
}

class AppSpeedsTest : public ScriptedDialogsTest {
protected:
    void SetUp() override
    {
        ScriptedDialogsTest::SetUp();
        SeedFavorites();
        for (const wchar_t* app : {kAppOne, kAppTwo})
            ASSERT_TRUE(testkit::WriteBytes(std::wstring(L"D:") + app, "MZ"));
        m_nBoxAnswer = IDYES;
    }

    static void SeedTable(const std::vector<StoredEntry>& entries)
    {
        SetProfile(L"AppSpds", DWORD(entries.size()));
        for (size_t i = 0; i < entries.size(); ++i) {
            SetProfile(FormatText(L"AppSpd%03d", int(i)).c_str(), entries[i].dwValue);
            SettingsStore::SetProfileString(FormatText(L"AppName%03d", int(i)).c_str(), entries[i].strName);
        }
    }

    // Dialog 152 is ready once its rows show the table.
    static bool Filled(HWND h) { return Rows(h, IDC_APP_SPEEDS_LIST) == CConfig::AppSpeeds.nCount; }
    static bool FavoritesListed(HWND h) { return Rows(h, IDC_CHOOSE_LIST) == CConfig::Favorites.nCount; }

    // Dialog 154: the favourite of a row, or a symbolic speed, then Ok.
    void ExpectChoice(int nRow, int nRadio = IDC_CHOOSE_USER_DEFINED)
    {
        Expect(
            IDD_CHOOSE_SPEED,
            [nRow, nRadio](HWND h) {
                ChooseRadio(h, IDC_CHOOSE_USER_DEFINED, IDC_CHOOSE_SLOWEST, nRadio);
                if (nRow >= 0)
                    TapRow(h, IDC_CHOOSE_LIST, nRow);
                EXPECT_TRUE(Enabled(h, IDC_DLG_OK));
                ce::agent::Click(h, IDC_DLG_OK);
            },
            FavoritesListed);
    }

    // Dialog 153 for a new entry: the path typed, a speed chosen in 154, the flags.
    void ExpectNewEntry(const std::wstring& strPath, int nRow, int nRadio, int nForce, int nForeground)
    {
        Expect(IDD_APP_SPEED, [=](HWND h) {
            EXPECT_FALSE(Enabled(h, IDC_DLG_OK)) << "nothing chosen yet";
            TypeText(h, IDC_APP_SPEED_APPLICATION, strPath);
            EXPECT_FALSE(Enabled(h, IDC_DLG_OK)) << "no speed yet";
            ce::agent::Click(h, IDC_APP_SPEED_CHANGE);
            ce::agent::SetCheck(h, IDC_APP_SPEED_FORCE, nForce);
            ce::agent::SetCheck(h, IDC_APP_SPEED_FOREGROUND, nForeground);
            ASSERT_TRUE(Enabled(h, IDC_DLG_OK));
            ce::agent::Click(h, IDC_DLG_OK);
        });
        ExpectChoice(nRow, nRadio);
    }
};

}  // namespace

TEST_F(AppSpeedsTest, NewEntriesAreStoredAsChosenAndOnlyAnIdenticalPathIsRefused)
{
    // A favourite with force, then the same file in other letter case at the
    // fastest speed in front only, then the first path again.
    ExpectNewEntry(kAppOne, 1, IDC_CHOOSE_USER_DEFINED, 1, 0);
    ExpectNewEntry(L"\\TEMP\\ONE.EXE", -1, IDC_CHOOSE_FASTEST, 0, 1);
    ExpectNewEntry(kAppOne, -1, IDC_CHOOSE_SLOWEST, 0, 0);
    Expect(
        IDD_APP_SPEEDS,
        [&](HWND h) {
            ce::agent::Click(h, IDC_APP_SPEEDS_ADD);
            ExpectStored({{FAVORITE_497MHZ | APPSPEED_FORCE, kAppOne}});
            ASSERT_EQ(Rows(h, IDC_APP_SPEEDS_LIST), 1);
            EXPECT_EQ(Cell(h, IDC_APP_SPEEDS_LIST, 0, 0), kAppOne);
            EXPECT_EQ(Cell(h, IDC_APP_SPEEDS_LIST, 0, 2), std::to_wstring(SI_497MHZ));
            EXPECT_EQ(CConfig::AppSpeeds.dwSI[0], SI_497MHZ) << "read back by the engine";

            ce::agent::Click(h, IDC_APP_SPEEDS_ADD);
            ExpectStored({{FAVORITE_497MHZ | APPSPEED_FORCE, kAppOne},
                          {APPSPEED_FASTEST | APPSPEED_FOREGROUND_ONLY, L"\\TEMP\\ONE.EXE"}});
            ASSERT_EQ(Rows(h, IDC_APP_SPEEDS_LIST), 2);
            EXPECT_EQ(Cell(h, IDC_APP_SPEEDS_LIST, 1, 1), L"Use fastest speed available");
            EXPECT_EQ(Cell(h, IDC_APP_SPEEDS_LIST, 1, 2), L"N/A");
            Screenshot(L"app_speeds_240x320.png");

            ce::agent::Click(h, IDC_APP_SPEEDS_ADD);
            ASSERT_EQ(m_Boxes.size(), 1u);
            EXPECT_NE(m_Boxes[0].find(L"This application is already in the list."), std::wstring::npos);
            EXPECT_EQ(StoredTable().size(), 2u);
            EXPECT_EQ(Rows(h, IDC_APP_SPEEDS_LIST), 2);

            ce::agent::SetCheck(h, IDC_APP_SPEEDS_ENABLE, 1);
            EXPECT_EQ(Profile(L"EnableAppSS"), 1u);
            EXPECT_TRUE(CSpeedState::AppSpeedsOn);
            ce::agent::Click(h, IDC_SPEED_CLOSE);
        },
        Filled);
    RunScript([](CCorvantaDlg& main) { main.OpenAppSpeeds(); });
}

TEST_F(AppSpeedsTest, EditsKeepTheProgramAndRemovalsRenumberAndStopTheDefaultAtOnce)
{
    const std::wstring strDefault = L"<Default>";
    SeedTable(
        {{FAVORITE_497MHZ | APPSPEED_FORCE, kAppOne}, {APPSPEED_FASTEST, kAppTwo}, {APPSPEED_SLOWEST, strDefault}});
    // The edit: the program cannot change, the force flag goes.
    Expect(IDD_APP_SPEED, [&](HWND h) {
        EXPECT_FALSE(Enabled(h, IDC_APP_SPEED_APPLICATION));
        EXPECT_FALSE(Enabled(h, IDC_APP_SPEED_CAPTURE));
        EXPECT_EQ(ce::agent::ReadControl(h, IDC_APP_SPEED_FORCE).check, BST_CHECKED);
        ce::agent::SetCheck(h, IDC_APP_SPEED_FORCE, 0);
        ce::agent::Click(h, IDC_DLG_OK);
    });
    // A new default once the old one is gone.
    Expect(IDD_APP_SPEED, [&](HWND h) {
        EXPECT_FALSE(Enabled(h, IDC_APP_SPEED_APPLICATION));
        EXPECT_FALSE(Enabled(h, IDC_APP_SPEED_FORCE));
        EXPECT_EQ(ce::agent::ReadControl(h, IDC_APP_SPEED_APPLICATION).text, strDefault);
        ce::agent::Click(h, IDC_APP_SPEED_CHANGE);
        ce::agent::Click(h, IDC_DLG_OK);
    });
    ExpectChoice(-1, IDC_CHOOSE_SLOWEST);
    Expect(
        IDD_APP_SPEEDS,
        [&](HWND h) {
            ASSERT_TRUE(CConfig::HasDefaultAppSpeed);
            Command(h, ID_APP_SPEEDS_SET_DEFAULT);
            ASSERT_EQ(m_Boxes.size(), 1u);
            EXPECT_NE(m_Boxes[0].find(L"The default application speed setting is already configured."),
                      std::wstring::npos);

            TapRow(h, IDC_APP_SPEEDS_LIST, 0);
            Command(h, ID_APP_SPEEDS_EDIT);
            ExpectStored({{FAVORITE_497MHZ, kAppOne}, {APPSPEED_FASTEST, kAppTwo}, {APPSPEED_SLOWEST, strDefault}});
            EXPECT_EQ(Cell(h, IDC_APP_SPEEDS_LIST, 0, 2), std::to_wstring(SI_497MHZ));

            TapRow(h, IDC_APP_SPEEDS_LIST, -1);
            Command(h, ID_APP_SPEEDS_REMOVE);
            ASSERT_EQ(m_Boxes.size(), 2u);
            EXPECT_NE(m_Boxes[1].find(L"No application selected."), std::wstring::npos);

            m_nBoxAnswer = IDNO;
            TapRow(h, IDC_APP_SPEEDS_LIST, 0);
            Command(h, ID_APP_SPEEDS_REMOVE);
            EXPECT_EQ(StoredTable().size(), 3u) << "No keeps the entry";
            m_nBoxAnswer = IDYES;
            Command(h, ID_APP_SPEEDS_REMOVE);
            ExpectStored({{APPSPEED_FASTEST, kAppTwo}, {APPSPEED_SLOWEST, strDefault}});
            ASSERT_EQ(Rows(h, IDC_APP_SPEEDS_LIST), 2);
            CDlgAppSpeeds& dlg = Dlg<CDlgAppSpeeds>(h);
            EXPECT_EQ(dlg.m_lstApps.GetItemData(0), 0u);
            EXPECT_EQ(dlg.m_lstApps.GetItemData(1), 1u);
            EXPECT_EQ(std::wstring(dlg.m_lstApps.GetItemText(1, 0)), strDefault);

            TapRow(h, IDC_APP_SPEEDS_LIST, 1);
            Command(h, ID_APP_SPEEDS_REMOVE);
            ExpectStored({{APPSPEED_FASTEST, kAppTwo}});
            EXPECT_FALSE(CConfig::HasDefaultAppSpeed) << "a removed default must not stay in effect";

            Command(h, ID_APP_SPEEDS_SET_DEFAULT);
            ExpectStored({{APPSPEED_FASTEST, kAppTwo}, {APPSPEED_SLOWEST, strDefault}});
            EXPECT_TRUE(CConfig::HasDefaultAppSpeed);
            ce::agent::Click(h, IDC_SPEED_CLOSE);
        },
        Filled);
    RunScript([](CCorvantaDlg& main) { main.OpenAppSpeeds(); });
}

TEST_F(AppSpeedsTest, ChooseSpeedEndsWithTheSettingOrTheSymbolicSpeedOrNothing)
{
    struct Case {
        int nRadio;
        int nRow;  // -1: none tapped
        int nButton;
        INT_PTR nResult;
        int nSI;
    };
    const Case cases[] = {
        {IDC_CHOOSE_USER_DEFINED, 1, IDC_DLG_OK, FAVORITE_497MHZ, int(SI_497MHZ)},
        {IDC_CHOOSE_SLOWEST, 1, IDC_DLG_OK, APPSPEED_SLOWEST, 0},
        {IDC_CHOOSE_FASTEST, -1, IDC_DLG_OK, APPSPEED_FASTEST, 0},
        {IDC_CHOOSE_USER_DEFINED, 0, IDC_DLG_CANCEL, 0, 0},
    };
    for (const Case& c : cases)
        Expect(
            IDD_CHOOSE_SPEED,
            [c](HWND h) {
                EXPECT_FALSE(Enabled(h, IDC_DLG_OK)) << "nothing chosen yet";
                ChooseRadio(h, IDC_CHOOSE_USER_DEFINED, IDC_CHOOSE_SLOWEST, c.nRadio);
                if (c.nRow >= 0)
                    TapRow(h, IDC_CHOOSE_LIST, c.nRow);
                ce::agent::Click(h, c.nButton);
            },
            FavoritesListed);
    std::vector<std::pair<INT_PTR, int>> results;
    RunScript([&](CCorvantaDlg&) {
        for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
            CDlgChooseSpeed dlg;
            const INT_PTR nResult = dlg.DoModal();
            results.push_back({nResult, dlg.m_nSI});
        }
    });
    ASSERT_EQ(results.size(), sizeof cases / sizeof cases[0]);
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ(results[i].first, cases[i].nResult) << "case " << i;
        if (cases[i].nResult) {
            EXPECT_EQ(results[i].second, cases[i].nSI) << "case " << i;
        }
    }
}

TEST_F(AppSpeedsTest, WithoutFavoritesOnlyTheSymbolicSpeedsCanBeChosen)
{
    SetProfile(L"Favorites", 0);
    Expect(IDD_CHOOSE_SPEED, [](HWND h) {
        EXPECT_EQ(Rows(h, IDC_CHOOSE_LIST), 0);
        EXPECT_FALSE(Enabled(h, IDC_DLG_OK));
        ChooseRadio(h, IDC_CHOOSE_USER_DEFINED, IDC_CHOOSE_SLOWEST, IDC_CHOOSE_SLOWEST);
        EXPECT_TRUE(Enabled(h, IDC_DLG_OK));
        Screenshot(L"choose_speed_240x320.png");
        ce::agent::Click(h, IDC_DLG_OK);
    });
    INT_PTR nResult = -1;
    RunScript([&](CCorvantaDlg&) {
        CDlgChooseSpeed dlg;
        nResult = dlg.DoModal();
    });
    EXPECT_EQ(nResult, INT_PTR(APPSPEED_SLOWEST));
}
