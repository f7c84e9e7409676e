// The device registry: what programs write lands under the device's own Wine
// key, checked with the raw Wine API and with Wine's reg.exe; whole-tree
// delete; walks see only the device.
#include <gtest/gtest.h>

#include "ceplatform.h"
#include "raw_registry.h"

#include <set>
#include <string>
#include <vector>

namespace {

const wchar_t kTestKey[] = L"Software\\RegBridgeTest";
const wchar_t kDeviceHklm[] = L"Software\\CeDevice\\HKEY_LOCAL_MACHINE";

std::wstring DevicePath(const wchar_t* root, const std::wstring& sub)
{
    return std::wstring(L"Software\\CeDevice\\") + root + L"\\" + sub;
}

class RegistryBridge : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (HKEY root : {HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, HKEY_CLASSES_ROOT, HKEY_USERS})
            ce_RegDeleteKeyW(root, kTestKey);
    }
    void TearDown() override { SetUp(); }
};

TEST_F(RegistryBridge, WritesLandUnderTheDeviceKeyOfEachRoot)
{
    struct Case {
        HKEY root;
        const wchar_t* name;
    } cases[] = {
        {HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE"},
        {HKEY_CURRENT_USER, L"HKEY_CURRENT_USER"},
        {HKEY_CLASSES_ROOT, L"HKEY_CLASSES_ROOT"},
        {HKEY_USERS, L"HKEY_USERS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name);
        HKEY h;
        DWORD disp = 0;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(c.root, L"Software\\RegBridgeTest\\Sub", 0, nullptr, 0, KEY_WRITE,
                                                 nullptr, &h, &disp));
        EXPECT_EQ((DWORD)REG_CREATED_NEW_KEY, disp);
        DWORD v = 0x12345678;
        ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(h, L"Num", 0, REG_DWORD, (const BYTE*)&v, sizeof(v)));
        ASSERT_EQ(ERROR_SUCCESS, RegCloseKey(h));

        // Seen raw under the device key, and not in Wine's own root.
        DWORD got = 0, type = 0;
        ASSERT_TRUE(raw::QueryDword(HKEY_LOCAL_MACHINE, DevicePath(c.name, L"Software\\RegBridgeTest\\Sub"), L"Num",
                                    &got, &type));
        EXPECT_EQ((DWORD)REG_DWORD, type);
        EXPECT_EQ(0x12345678u, got);
        EXPECT_FALSE(raw::KeyExists(c.root, kTestKey));
    }
}

TEST_F(RegistryBridge, WineRegQueryShowsWhatWasWritten)
{
    HKEY h;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTestKey, 0, nullptr, 0, 0, nullptr, &h, nullptr));
    const wchar_t text[] = L"hello device";
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(h, L"Greeting", 0, REG_SZ, (const BYTE*)text, sizeof(text)));
    RegCloseKey(h);

    std::string out =
        raw::RunReg(L"query \"HKLM\\Software\\CeDevice\\HKEY_LOCAL_MACHINE\\Software\\RegBridgeTest\" /v Greeting");
    EXPECT_NE(std::string::npos, out.find("Greeting")) << out;
    EXPECT_NE(std::string::npos, out.find("REG_SZ")) << out;
    EXPECT_NE(std::string::npos, out.find("hello device")) << out;
}

TEST_F(RegistryBridge, KeyOpenedForReadingCanBeWritten)
{
    HKEY h;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTestKey, 0, nullptr, 0, 0, nullptr, &h, nullptr));
    RegCloseKey(h);
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTestKey, 0, KEY_READ, &h));
    DWORD v = 7;
    EXPECT_EQ(ERROR_SUCCESS, RegSetValueExW(h, L"W", 0, REG_DWORD, (const BYTE*)&v, sizeof(v)));
    RegCloseKey(h);
}

TEST_F(RegistryBridge, DeleteKeyRemovesTheWholeSubtree)
{
    HKEY h;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\RegBridgeTest\\A\\B\\C", 0, nullptr, 0, 0,
                                             nullptr, &h, nullptr));
    DWORD v = 1;
    RegSetValueExW(h, L"Deep", 0, REG_DWORD, (const BYTE*)&v, sizeof(v));
    RegCloseKey(h);
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, L"Software\\RegBridgeTest\\Keep", 0, nullptr, 0, 0,
                                             nullptr, &h, nullptr));
    RegCloseKey(h);

    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\RegBridgeTest\\A"));
    EXPECT_FALSE(raw::KeyExists(HKEY_LOCAL_MACHINE, DevicePath(L"HKEY_LOCAL_MACHINE", L"Software\\RegBridgeTest\\A")));
    EXPECT_TRUE(
        raw::KeyExists(HKEY_LOCAL_MACHINE, DevicePath(L"HKEY_LOCAL_MACHINE", L"Software\\RegBridgeTest\\Keep")));

    // Through an open sub-key handle as well.
    HKEY parent;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, kTestKey, 0, KEY_READ, &parent));
    EXPECT_EQ(ERROR_SUCCESS, RegDeleteKeyW(parent, L"Keep"));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegDeleteKeyW(parent, L"Keep"));
    RegCloseKey(parent);
}

TEST_F(RegistryBridge, RefusesToDeleteAHiveOrTouchOtherRoots)
{
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegDeleteKeyW(HKEY_LOCAL_MACHINE, L""));
    EXPECT_EQ(ERROR_INVALID_PARAMETER, RegDeleteKeyW(HKEY_LOCAL_MACHINE, nullptr));
    EXPECT_TRUE(raw::KeyExists(HKEY_LOCAL_MACHINE, kDeviceHklm));

    HKEY h = nullptr;
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegOpenKeyExW(HKEY_CURRENT_CONFIG, L"Software", 0, KEY_READ, &h));
    EXPECT_EQ(ERROR_INVALID_HANDLE, RegCloseKey(HKEY_CURRENT_CONFIG));
    // Closing a root is harmless and the root stays usable.
    EXPECT_EQ(ERROR_SUCCESS, RegCloseKey(HKEY_LOCAL_MACHINE));
    EXPECT_EQ(ERROR_SUCCESS, RegFlushKey(HKEY_LOCAL_MACHINE));
    DWORD subKeys = 0;
    EXPECT_EQ(ERROR_SUCCESS, RegQueryInfoKeyW(HKEY_LOCAL_MACHINE, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr,
                                              nullptr, nullptr, nullptr, nullptr, nullptr));
}

std::set<std::wstring> DeviceSubKeys(HKEY root, const wchar_t* path)
{
    std::set<std::wstring> names;
    HKEY h;
    if (RegOpenKeyExW(root, path, 0, KEY_READ, &h) != ERROR_SUCCESS)
        return names;
    wchar_t name[260];
    for (DWORD i = 0;; ++i) {
        DWORD cch = 260;
        if (RegEnumKeyExW(h, i, name, &cch, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.insert(name);
    }
    RegCloseKey(h);
    return names;
}

TEST_F(RegistryBridge, EnumerationSeesOnlyTheDevice)
{
    // A key in Wine's own registry and one in the device's.
    ASSERT_TRUE(raw::CreateKey(HKEY_LOCAL_MACHINE, L"Software\\RegBridgeHostOnly"));
    HKEY h;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, kTestKey, 0, nullptr, 0, 0, nullptr, &h, nullptr));
    RegCloseKey(h);

    std::set<std::wstring> software = DeviceSubKeys(HKEY_LOCAL_MACHINE, L"Software");
    EXPECT_EQ(1u, software.count(L"RegBridgeTest"));
    EXPECT_EQ(0u, software.count(L"RegBridgeHostOnly"));
    EXPECT_EQ(0u, software.count(L"Wine"));
    EXPECT_EQ(0u, software.count(L"CeDevice"));

    // Each root lists exactly what its device key holds.
    struct Case {
        HKEY root;
        const wchar_t* name;
    } cases[] = {
        {HKEY_LOCAL_MACHINE, L"HKEY_LOCAL_MACHINE"},
        {HKEY_CURRENT_USER, L"HKEY_CURRENT_USER"},
        {HKEY_CLASSES_ROOT, L"HKEY_CLASSES_ROOT"},
        {HKEY_USERS, L"HKEY_USERS"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name);
        EXPECT_EQ(raw::SubKeys(HKEY_LOCAL_MACHINE, std::wstring(L"Software\\CeDevice\\") + c.name),
                  DeviceSubKeys(c.root, L""));
        EXPECT_NE(raw::SubKeys(c.root, L""), DeviceSubKeys(c.root, L""));
    }
    raw::DeleteTree(HKEY_LOCAL_MACHINE, L"Software\\RegBridgeHostOnly");
}

}  // namespace
