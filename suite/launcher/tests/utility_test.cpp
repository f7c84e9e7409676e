// The launcher's shared helpers: combo numbers, registry values, strings,
// drawing and the storage root, at their edges.
#include "LauncherUtility.h"
#include "ResString.h"

#include "testkit/canvas.h"
#include "testkit/paths.h"
#include "testkit/test_device.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>

namespace {

const UINT IDS_CAPTION = 10, IDS_TEXT = 11, IDS_MISSING = 99;

// A dialog-less parent with one combo box, as the option pages have.
class ComboHost {
public:
    ComboHost()
    {
        m_parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
        m_combo = CreateWindowExW(0, L"COMBOBOX", L"", WS_CHILD | CBS_DROPDOWNLIST, 0, 0, 80, 200, m_parent,
                                  (HMENU)(INT_PTR)kId, nullptr, nullptr);
    }
    ~ComboHost() { DestroyWindow(m_parent); }
    std::wstring Text(int i)
    {
        wchar_t buf[32] = L"";
        SendMessageW(m_combo, CB_GETLBTEXT, i, (LPARAM)buf);
        return buf;
    }
    int Count() { return (int)SendMessageW(m_combo, CB_GETCOUNT, 0, 0); }
    void Add(const wchar_t* text) { SendMessageW(m_combo, CB_ADDSTRING, 0, (LPARAM)text); }

    static const int kId = 100;
    HWND m_parent, m_combo;
};

}  // namespace

TEST(LauncherUtility, NumberCombos)
{
    ComboHost host;
    FillComboWithNumbers(host.m_combo, 1, 10, 3, 7);
    ASSERT_EQ(host.Count(), 4);
    EXPECT_EQ(host.Text(0) + host.Text(1) + host.Text(2) + host.Text(3), L"14710");
    EXPECT_EQ(GetComboNumber(host.m_parent, ComboHost::kId), 7u);

    struct Case {
        const wchar_t* text;
        DWORD minimum, maximum, step;
        bool accepted;
    } cases[] = {
        {L"5", 5, 60, 5, true},  {L"10", 5, 60, 5, true},  {L"60", 5, 60, 5, true},
        {L"7", 5, 60, 5, false}, {L"65", 5, 60, 5, false}, {L"0", 5, 60, 5, false},
        {L"5", 5, 60, 0, true},  {L"10", 5, 60, 0, false}, {L"abc", 1, 60, 1, false},
    };
    for (const Case& c : cases) {
        SendMessageW(host.m_combo, CB_RESETCONTENT, 0, 0);
        host.Add(c.text);
        SendMessageW(host.m_combo, CB_SETCURSEL, 0, 0);
        DWORD value = 12345;
        EXPECT_EQ(GetComboNumberChecked(host.m_parent, ComboHost::kId, c.minimum, c.maximum, c.step, value) != 0,
                  c.accepted)
            << testkit::Utf8(c.text) << " step " << c.step;
        EXPECT_EQ(value, c.accepted ? wcstoul(c.text, nullptr, 10) : 12345u);
    }

    // Steps that would never reach the end, or run past the largest number.
    SendMessageW(host.m_combo, CB_RESETCONTENT, 0, 0);
    FillComboWithNumbers(host.m_combo, 4, 9, 0, -1);
    EXPECT_EQ(host.Count(), 1);
    SendMessageW(host.m_combo, CB_RESETCONTENT, 0, 0);
    FillComboWithNumbers(host.m_combo, 0xFFFFFFF0u, 0xFFFFFFFFu, 0x20, -1);
    EXPECT_EQ(host.Count(), 1);
}

TEST(LauncherUtility, RegistryValuesOfTheirOwnType)
{
    HKEY key;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\LauncherUtilityTest", 0, nullptr, 0, KEY_ALL_ACCESS,
                              nullptr, &key, nullptr),
              ERROR_SUCCESS);
    DWORD seven = 7;
    RegSetValueExW(key, L"Number", 0, REG_DWORD, (const BYTE*)&seven, 4);
    RegSetValueExW(key, L"Text", 0, REG_SZ, (const BYTE*)L"ab", 4);
    DWORD value = 0;
    EXPECT_TRUE(RegReadDword(key, L"Number", value));
    EXPECT_EQ(value, 7u);
    value = 0;
    EXPECT_FALSE(RegReadDword(key, L"Text", value));
    EXPECT_FALSE(RegReadDword(nullptr, L"Number", value));
    EXPECT_EQ(value, 0u);

    EXPECT_EQ(RegWriteString(key, L"Name", L"Apps"), ERROR_SUCCESS);
    wchar_t buf[8] = L"";
    EXPECT_EQ(RegReadString(key, L"Name", buf, sizeof(buf)), ERROR_SUCCESS);
    EXPECT_STREQ(buf, L"Apps");
    for (auto args : {std::make_tuple((const wchar_t*)nullptr, (DWORD)sizeof(buf), key),
                      std::make_tuple(L"", (DWORD)sizeof(buf), key), std::make_tuple(L"Name", (DWORD)0, key),
                      std::make_tuple(L"Name", (DWORD)sizeof(buf), (HKEY) nullptr)})
        EXPECT_EQ(RegReadString(std::get<2>(args), std::get<0>(args), buf, std::get<1>(args)), ERROR_INVALID_DATA);
    RegCloseKey(key);
    RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\LauncherUtilityTest");
}

TEST(LauncherUtility, StringsOfTheModule)
{
    CResString text;
    EXPECT_EQ(text.Load(IDS_TEXT), 0);
    EXPECT_STREQ(text.Get(), L"Text of the box");
    EXPECT_EQ(text.Load(IDS_CAPTION), 1);
    CResString missing;
    EXPECT_EQ(missing.Load(IDS_MISSING), E_FAIL);
    EXPECT_EQ(missing.Get(), nullptr);
    // Without a caption nothing is shown.
    EXPECT_EQ(ResMessageBox(nullptr, IDS_MISSING, IDS_TEXT, MB_OK), 0);
}

TEST(LauncherUtility, TintAndGradientAtTheirEdges)
{
    testkit::CCanvas a(8, 4, RGB(200, 100, 50)), b(8, 4, RGB(200, 100, 50));
    RECT rc = {2, 1, 6, 3};
    TintRect(a.m_dc, &rc, RGB(0, 0, 255), 300);
    TintRect(b.m_dc, &rc, RGB(0, 0, 255), 255);
    EXPECT_EQ(a.At(3, 2), b.At(3, 2));
    // (c * 0 + 255 * 255) >> 8: a full tint still loses the last step.
    EXPECT_EQ(a.At(3, 2), RGB(0, 0, 254));
    EXPECT_EQ(a.At(0, 0), RGB(200, 100, 50));
    TintRect(nullptr, &rc, 0, 10);
    TintRect(a.m_dc, nullptr, 0, 10);

    testkit::CCanvas g(10, 3);
    EXPECT_EQ(GradientFillRect(g.m_dc, 5, 0, 5, 3, RGB(0, 0, 0), RGB(255, 255, 255)), 1);
    EXPECT_EQ(GradientFillRect(g.m_dc, 6, 0, 2, 3, RGB(0, 0, 0), RGB(255, 255, 255)), 1);
    EXPECT_EQ(g.Count(RGB(255, 0, 255)), 30);
    GradientFillRect(g.m_dc, 0, 0, 10, 3, RGB(0, 0, 0), RGB(200, 100, 0));
    EXPECT_EQ(g.At(0, 2), RGB(0, 0, 0));
    EXPECT_EQ(g.At(5, 1), RGB(100, 50, 0));
    EXPECT_EQ(g.At(9, 0), RGB(180, 90, 0));
}

TEST(LauncherUtility, StorageRootFollowsTheOsVersion)
{
    testkit::CTestDevice dev("");
    struct Case {
        const char* version;
        const wchar_t* root;
    } cases[] = {{"3.0", L"\\IPSM"}, {"4.20", L"\\Storage"}, {"4.21", L"\\Storage"}, {"5.1", L""}, {"6.0", L""}};
    for (const Case& c : cases) {
        ASSERT_TRUE(testkit::WriteDeviceProfile(std::string("[os]\nVersion=") + c.version + "\n"));
        wchar_t root[16] = L"junk";
        EXPECT_TRUE(GetStorageRoot(root));
        EXPECT_STREQ(root, c.root) << c.version;
    }
    EXPECT_FALSE(GetStorageRoot(nullptr));
}

TEST(LauncherUtility, PowerKeyIsOnePressOfTheDevicesKey)
{
    testkit::CTestDevice dev("");
    PressPowerKey();
    EXPECT_EQ(dev.Events(), (std::vector<std::string>{"power off\tkeybd_event"}));
}
