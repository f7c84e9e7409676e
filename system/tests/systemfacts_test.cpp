// System facts and storage sizes of CSystem inside a throw-away device.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "RegHelper.h"
#include "SystemFacts.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <string>

namespace {

using testkit::Env;
using testkit::ReadBytes;

std::wstring Profile() { return Env(L"CE_DEVICE_DIR") + L"profile.ini"; }

void Set(const wchar_t* section, const wchar_t* key, const wchar_t* value)
{
    WritePrivateProfileStringW(section, key, value, Profile().c_str());
}

void MakeFile(const wchar_t* path, DWORD size)
{
    HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE);
    std::string data(size, 'r');
    DWORD n = 0;
    WriteFile(h, data.data(), size, &n, nullptr);
    CloseHandle(h);
}

class SystemFacts : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        Set(L"os", L"Version", L"4.21");
        Set(L"os", L"Build", L"1234");
        Set(L"os", L"Platform", L"PocketPC");
        Set(L"os", L"Oem", L"Test Device");
        Set(L"ident", L"DeviceId", L"AABBCCDD-0102");
        Set(L"store", L"Size", L"4000000000");
        Set(L"memory", L"TotalPhys", L"67108864");
        Set(L"memory", L"AvailPhys", L"16777216");
        Set(L"mounts", L"FS1:", L"\\Storage Card");
        Set(L"rom", L"\\Windows\\rom1.exe", L"");
        Set(L"rom", L"\\Windows\\rom2.dat", L"1000");
        Set(L"rom", L"\\Storage Card\\rom3.exe", L"");
        CreateDirectoryW(L"\\Storage Card", nullptr);
        MakeFile(L"\\Windows\\rom1.exe", 1000);
        MakeFile(L"\\Windows\\rom2.dat", 234);
        MakeFile(L"\\Storage Card\\rom3.exe", 5000);
        MakeFile(L"\\Windows\\plain.txt", 777);
        RegHelper::SetSettingsRoot(L"Software\\StorageTests");
        AppLogStart((Env(L"CE_DEVICE_DIR") + L"facts.log").c_str());
    }
    void SetUp() override
    {
        AppLogTruncate();
        CSystem::ResetFactsCache();
    }
};

TEST_F(SystemFacts, VersionTextsAndDeviceId)
{
    DWORD major = 0, minor = 0, build = 0;
    CString sp;
    CSystem::GetOSVersion(major, minor, build, sp);
    EXPECT_EQ(major, 4u);
    EXPECT_EQ(minor, 21u);
    EXPECT_EQ(build, 1234u);
    EXPECT_STREQ(CSystem::GetPlatformType(), L"PocketPC");
    EXPECT_STREQ(CSystem::GetOEMInfo(), L"Test Device");
    CString id, platform;
    DWORD shortId = 0;
    ASSERT_TRUE(CSystem::GetDeviceID(id, platform, shortId));
    EXPECT_STREQ(id, L"AABBCCDD0102");
    EXPECT_STREQ(platform, L"0102");
    EXPECT_EQ(shortId, 0x120u);
    CSystem::GetSystemInfo();
    std::string log = ReadBytes(Env(L"CE_DEVICE_DIR") + L"facts.log");
    EXPECT_NE(log.find("  OS Version: v4.21.1234 ("), std::string::npos) << log;
    EXPECT_NE(log.find("  DeviceID = \"AABBCCDD0102\", Short = 0x00000120, PlatformID = \"0102\"..."),
              std::string::npos);
    EXPECT_NE(log.find("  OEM info: \"Test Device\""), std::string::npos);
}

TEST_F(SystemFacts, StartUpFactsNameTheModelAndTheDevice)
{
    struct Case {
        const wchar_t* oem;
        const wchar_t* identName;  // HKLM "Ident" "Name"
        const char* modelLine;     // null: the model table does not know the device
        const char* nameLine;
    };
    const Case cases[] = {
        {L"HP IPAQ HW6515", L"Pocket Tester", "  Device: HP iPAQ hw6515", "  Device name: \"Pocket Tester\""},
        {L"Test Device", L"Somebody's PDA", nullptr, "  Device name: \"Somebody's PDA\""},
    };
    CString strSeeded;
    RegHelper::GetString(strSeeded, L"Ident", L"Name", HKEY_LOCAL_MACHINE);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.nameLine);
        AppLogTruncate();
        Set(L"os", L"Oem", c.oem);
        RegHelper::SetString(c.identName, L"Ident", L"Name", HKEY_LOCAL_MACHINE);
        CSystem::GetSystemInfo();
        std::string log = ReadBytes(Env(L"CE_DEVICE_DIR") + L"facts.log");
        size_t version = log.find("  CDevId database v1.00, 122 records...");
        size_t model = log.find("  Device: ");
        size_t name = log.find(c.nameLine);
        size_t id = log.find("  DeviceID = ");
        ASSERT_NE(version, std::string::npos) << log;
        ASSERT_NE(name, std::string::npos) << log;
        EXPECT_LT(log.find("  OS Version: "), version);
        if (c.modelLine) {
            EXPECT_EQ(model, log.find(c.modelLine)) << log;
            EXPECT_LT(version, model);
            EXPECT_LT(model, name);
        } else {
            EXPECT_EQ(model, std::string::npos) << log;
        }
        EXPECT_LT(version, name);
        EXPECT_LT(name, id);
    }
    Set(L"os", L"Oem", L"Test Device");
    RegHelper::SetString(strSeeded, L"Ident", L"Name", HKEY_LOCAL_MACHINE);
}

TEST_F(SystemFacts, LongDeviceIdIsReadOnTheSecondCall)
{
    // 20 header bytes + 24 + 4 id bytes do not fit the first 40-byte block.
    Set(L"ident", L"DeviceId", L"000102030405060708090A0B0C0D0E0F1011121314151617-FF01FF02");
    CString id, platform;
    DWORD shortId = 0;
    EXPECT_TRUE(CSystem::GetDeviceID(id, platform, shortId));
    Set(L"ident", L"DeviceId", L"AABBCCDD-0102");
    EXPECT_STREQ(platform, L"FF01FF02");
    EXPECT_EQ(id.GetLength(), 56);
    DWORD expected = 0;
    for (DWORD b : {0xFFu, 0x01u, 0xFFu, 0x02u})
        expected = (expected + b) << 4;
    EXPECT_EQ(shortId, expected);
}

TEST_F(SystemFacts, RomFilesAreSummedOnceAndRemembered)
{
    RegHelper::SetGlobalDWORD(ROMFILESIZE_SETTING, (DWORD)-1);
    // ROM files of the object store count; files in a mounted volume do not.
    EXPECT_EQ(CSystem::GetROMFileSize(), 1234ull);
    DWORD stored = 0;
    RegHelper::GetGlobalDWORD(stored, ROMFILESIZE_SETTING, 0);
    EXPECT_EQ(stored, 1234u);

    struct Case {
        DWORD stored;
        const wchar_t* wide;
        ULONGLONG expected;
    } cases[] = {
        {0, L"", 0},                                 // 0 is a known size
        {0x80000000, L"", 0x80000000ull},            // sizes are unsigned
        {0xFFFFFFFE, L"5000000000", 5000000000ull},  // above the DWORD: the wide value
    };
    for (const Case& c : cases) {
        CSystem::ResetFactsCache();
        RegHelper::SetGlobalDWORD(ROMFILESIZE_SETTING, c.stored);
        RegHelper::SetGlobalString(ROMFILESIZE64_SETTING, c.wide);
        EXPECT_EQ(CSystem::GetROMFileSize(), c.expected) << c.stored;
    }
    RegHelper::SetGlobalString(ROMFILESIZE64_SETTING, L"");
}

TEST_F(SystemFacts, MemoryAndStoreFigures)
{
    EXPECT_EQ(CSystem::GetTotalPhysMemory(), 67108864u);
    EXPECT_EQ(CSystem::GetAvailPhysMemory(), 16777216u);
    EXPECT_EQ(CSystem::GetStoreSize(), 4000000000u);
    DWORD freeBefore = CSystem::GetStoreFreeSize();
    EXPECT_LT(freeBefore, 4000000000u);
    MakeFile(L"\\My Documents\\store.bin", 100000);
    EXPECT_EQ(CSystem::GetStoreFreeSize(), freeBefore - 100000);
    // ROM files and the mounted volume's files do not use the store.
    MakeFile(L"\\Storage Card\\card.bin", 50000);
    EXPECT_EQ(CSystem::GetStoreFreeSize(), freeBefore - 100000);
    DeleteFileW(L"\\My Documents\\store.bin");

    RegHelper::SetGlobalDWORD(ROMFILESIZE_SETTING, 1234);
    ULONGLONG cards = CSystem::GetStorageCardsSize();
    EXPECT_GT(cards, 0ull);
    EXPECT_EQ(CSystem::GetTotalStorageSize(), cards + 4000000000ull + 1234);
    CSystem::MemoryInfo();
    std::string log = ReadBytes(Env(L"CE_DEVICE_DIR") + L"facts.log");
    EXPECT_NE(log.find("  67108864 bytes (64.00 MB) total memory, 16777216 bytes (16.00 MB) free memory"),
              std::string::npos)
        << log;
}

}  // namespace
