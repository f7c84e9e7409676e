// Kernel I/O controls, and the restart and power calls seen from the device.
#include <gtest/gtest.h>

#include "ceplatform.h"
#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/test_device.h"

#include <vector>

namespace {

std::string Bytes(const void* p, size_t n) { return std::string((const char*)p, n); }

TEST(DeviceId, ProfileTextParsesIntoPresetAndPlatform)
{
    struct {
        const wchar_t* text;
        bool ok;
        std::string preset, platform;
    } cases[] = {
        {L"0102-0A0B", true, "\x01\x02", "\x0A\x0B"},
        {L"01 02 - 0a 0b ff", true, "\x01\x02", "\x0A\x0B\xFF"},
        {L"-0A0B", true, "", "\x0A\x0B"},
        {L"0A0B", true, "", "\x0A\x0B"},
        {L"0102-", true, "\x01\x02", ""},
        {L"0102-0A0", false, "", ""},
        {L"01G2-0A0B", false, "", ""},
        {L"-", false, "", ""},
        {L"", false, "", ""},
    };
    for (auto& c : cases) {
        std::string preset, platform;
        bool ok = ce::ParseDeviceId(c.text, preset, platform);
        EXPECT_EQ(ok, c.ok) << testkit::Utf8(c.text);
        if (ok && c.ok) {
            EXPECT_EQ(preset, c.preset) << testkit::Utf8(c.text);
            EXPECT_EQ(platform, c.platform) << testkit::Utf8(c.text);
        }
    }
}

class Kernel : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(testkit::WriteDeviceProfile("[ident]\r\nDeviceId=0102-0A0B\r\n")); }
};

TEST_F(Kernel, DeviceIdComesFromTheProfileWithItsLayout)
{
    BYTE buf[64];
    memset(buf, 0xCC, sizeof(buf));
    DWORD returned = 0;
    ASSERT_TRUE(KernelIoControl(IOCTL_HAL_GET_DEVICEID, nullptr, 0, buf, sizeof(buf), &returned));
    EXPECT_EQ(returned, 24u);
    const DWORD header[5] = {24, 20, 2, 22, 2};
    EXPECT_EQ(Bytes(buf, 20), Bytes(header, 20));
    EXPECT_EQ(Bytes(buf + 20, 4), "\x01\x02\x0A\x0B");
    EXPECT_EQ(buf[24], 0xCC) << "nothing written past the reply";
}

TEST_F(Kernel, SmallBuffersGetTheSizeNeeded)
{
    struct {
        DWORD size;
        bool sizeWritten;
    } cases[] = {{20, true}, {23, true}, {4, true}, {3, false}, {0, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.size);
        BYTE buf[32];
        memset(buf, 0xCC, sizeof(buf));
        SetLastError(0xdeadbeef);
        DWORD returned = 77;
        EXPECT_FALSE(KernelIoControl(IOCTL_HAL_GET_DEVICEID, nullptr, 0, c.size ? buf : nullptr, c.size, &returned));
        EXPECT_EQ(GetLastError(), (DWORD)ERROR_INSUFFICIENT_BUFFER);
        DWORD first;
        memcpy(&first, buf, 4);
        EXPECT_EQ(first, c.sizeWritten ? 24u : 0xCCCCCCCCu);
        EXPECT_EQ(buf[4], 0xCC);
    }
    // A buffer of exactly the size needed is enough.
    BYTE exact[24];
    EXPECT_TRUE(KernelIoControl(IOCTL_HAL_GET_DEVICEID, nullptr, 0, exact, 24, nullptr));
}

TEST_F(Kernel, MissingOrBadProfileValues)
{
    ASSERT_TRUE(testkit::WriteDeviceProfile("[ident]\r\nName=Pocket\r\n"));
    BYTE buf[64];
    DWORD returned = 0;
    ASSERT_TRUE(KernelIoControl(IOCTL_HAL_GET_DEVICEID, nullptr, 0, buf, sizeof(buf), &returned));
    EXPECT_GT(returned, 20u) << "a default device ID";

    ASSERT_TRUE(testkit::WriteDeviceProfile("[ident]\r\nDeviceId=zz-11\r\n"));
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(KernelIoControl(IOCTL_HAL_GET_DEVICEID, nullptr, 0, buf, sizeof(buf), &returned));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_INVALID_DATA);
}

TEST_F(Kernel, UnknownCodesFailAndNewCodesCanBeAdded)
{
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(KernelIoControl(0x01010999, nullptr, 0, nullptr, 0, nullptr));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);

    ce::RegisterIoControl(0x01010999, [](LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned) {
        if (!in || inSize != 4 || !out || outSize < 4)
            return FALSE;
        *(DWORD*)out = *(DWORD*)in + 1;
        *returned = 4;
        return TRUE;
    });
    DWORD in = 41, out = 0, returned = 0;
    EXPECT_TRUE(KernelIoControl(0x01010999, &in, 4, &out, 4, &returned));
    EXPECT_EQ(out, 42u);
    EXPECT_EQ(returned, 4u);
}

TEST_F(Kernel, LogOffNeverReachesTheHost)
{
    SetLastError(0xdeadbeef);
    EXPECT_FALSE(ExitWindowsEx(EWX_LOGOFF, 0));
    EXPECT_EQ(GetLastError(), (DWORD)ERROR_NOT_SUPPORTED);
    EXPECT_FALSE(testkit::FileExists(ce::DeviceDir() + L"events.log"));
}

TEST_F(Kernel, PowerKeyIsRecordedOncePerPressAndNeverReachesWine)
{
    std::wstring log = ce::DeviceDir() + L"events.log";
    DeleteFile(log.c_str());
    keybd_event(VK_OFF, 0, KEYEVENTF_SILENT, 0);
    keybd_event(VK_OFF, 0, KEYEVENTF_KEYUP | KEYEVENTF_SILENT, 0);
    EXPECT_EQ(testkit::ReadBytes(log), "power off\tkeybd_event\n");
}

TEST_F(Kernel, RestartAndPowerOffAreRecordedAndOnlyRestartEndsTheProgram)
{
    struct {
        const wchar_t* args;
        const char* event;
        bool restart;
    } cases[] = {
        {L"reboot ioctl", "restart\tKernelIoControl\n", true},
        {L"reboot exitwindows", "restart\tExitWindowsEx\n", true},
        {L"reboot power", "restart\tSetSystemPowerState\n", true},
        {L"poweroff exitwindows", "power off\tExitWindowsEx\n", false},
        {L"poweroff power", "power off\tSetSystemPowerState\n", false},
    };
    std::wstring dir = ce::DeviceDir();
    for (auto& c : cases) {
        SCOPED_TRACE(testkit::Utf8(c.args));
        DeleteFile((dir + L"events.log").c_str());
        DeleteFile((dir + L"state\\restart.request").c_str());
        DeleteFile(L"\\Temp\\after.txt");
        std::wstring args = c.args;
        STARTUPINFOW si = {sizeof(si)};
        PROCESS_INFORMATION pi = {};
        ASSERT_TRUE(
            CreateProcess(L"\\Windows\\ceprobe.exe", &args[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
        EXPECT_EQ(testkit::RunToEnd(pi), 0);
        EXPECT_EQ(testkit::ReadBytes(dir + L"events.log"), c.event);
        std::string request = testkit::ReadBytes(dir + L"state\\restart.request");
        if (c.restart) {
            EXPECT_NE(request.find("\\Windows\\ceprobe.exe"), std::string::npos) << request;
            EXPECT_FALSE(testkit::FileExists(L"\\Temp\\after.txt")) << "the program ended at the call";
        } else {
            EXPECT_FALSE(testkit::FileExists(dir + L"state\\restart.request"));
            EXPECT_EQ(testkit::ReadBytes(L"\\Temp\\after.txt"), "after");
        }
    }
}

}  // namespace
