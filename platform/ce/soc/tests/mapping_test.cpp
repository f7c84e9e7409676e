// Physical mapping, coprocessor access and the privilege calls, as a driver
// uses them.
#include "ce/soc.h"
#include "testkit/files.h"

#include <gtest/gtest.h>

using namespace ce::soc;

namespace {

class Mapping : public ::testing::Test {
protected:
    void SetUp() override
    {
        Config c;
        c.chip = Chip::PXA25x;
        ResetDevice(c);
        Device().SetHangHandler([](const std::wstring&) {});
        ResetMappings();
        m_oldPerm = SetProcPermissions(0xFFFFFFFF);
        m_oldMode = SetKMode(TRUE);
    }
    void TearDown() override
    {
        SetKMode(m_oldMode);
        SetProcPermissions(m_oldPerm);
    }

    // The mapping steps every register access of the drivers takes.
    BYTE* Map(DWORD phys, DWORD len)
    {
        DWORD offset = phys & 0xFFF;
        void* base = VirtualAlloc(nullptr, offset + len, MEM_RESERVE, PAGE_NOACCESS);
        if (!base)
            return nullptr;
        if (!VirtualCopy(base, (void*)(ULONG_PTR)((phys & ~0xFFFu) >> 8), offset + len, 0x604)) {
            VirtualFree(base, 0, MEM_RELEASE);
            return nullptr;
        }
        return static_cast<BYTE*>(base) + offset;
    }
    void Unmap(BYTE* p, DWORD phys) { VirtualFree(p - (phys & 0xFFF), 0, MEM_RELEASE); }

    DWORD m_oldPerm = 0;
    BOOL m_oldMode = FALSE;
};

}  // namespace

TEST_F(Mapping, LoadsAndStoresReachTheModelInOrder)
{
    BYTE* cccr = Map(0x41300000, 4);
    ASSERT_NE(cccr, nullptr);
    EXPECT_EQ(read32(cccr), 0x121u);
    write32(cccr, 0x1C5);
    Unmap(cccr, 0x41300000);

    BYTE* mem = Map(0x48000000, 32);
    ASSERT_NE(mem, nullptr);
    write32(mem + 4, read32(mem + 4) | (1u << 17));
    Unmap(mem, 0x48000000);

    const auto& log = Device().WriteLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].name, L"CCCR");
    EXPECT_EQ(log[1].name, L"MDREFR");
    EXPECT_EQ(log[1].address, 0x48000004u);
    EXPECT_EQ(OpenReservations(), 0u);
    EXPECT_EQ(StrayPointerAccesses(), 0u);
}

TEST_F(Mapping, LastWordOfAPageMapsOnePage)
{
    // A register at offset 0xFFC: the reservation is exactly one page.
    Config c;
    c.chip = Chip::PXA25x;
    c.powerOn[0x41300000] = 0x241;
    ResetDevice(c);
    DWORD phys = 0x41300000 + 0xFFC;  // no register there, but the mapping is what counts
    void* base = VirtualAlloc(nullptr, 0xFFC + 4, MEM_RESERVE, PAGE_NOACCESS);
    ASSERT_NE(base, nullptr);
    MEMORY_BASIC_INFORMATION mbi = {};
    VirtualQuery(base, &mbi, sizeof(mbi));
    EXPECT_EQ(mbi.RegionSize, 4096u);
    EXPECT_TRUE(VirtualCopy(base, (void*)(ULONG_PTR)((phys & ~0xFFFu) >> 8), 0x1000, 0x604));
    EXPECT_EQ(read32(base), 0x241u) << "offset 0 of the page is CCCR";
    VirtualFree(base, 0, MEM_RELEASE);
    EXPECT_EQ(OpenReservations(), 0u);
}

TEST_F(Mapping, FaultsRefuseReservationOrMapping)
{
    Device().GetFaults().failReserve = true;
    SetLastError(0xdeadbeef);
    EXPECT_EQ(Map(0x41300000, 4), nullptr);
    EXPECT_NE(GetLastError(), 0xdeadbeefu);
    Device().GetFaults().failReserve = false;

    Device().GetFaults().failMap = true;
    EXPECT_EQ(Map(0x41300000, 4), nullptr);
    EXPECT_EQ(OpenReservations(), 0u) << "the failed mapping's reservation was released";
    EXPECT_TRUE(Device().WriteLog().empty());
}

TEST_F(Mapping, OutsideKernelModeAccessIsRefused)
{
    SetKMode(FALSE);
    unsigned before = Kernel().refusedAccesses;
    void* base = VirtualAlloc(nullptr, 4, MEM_RESERVE, PAGE_NOACCESS);
    ASSERT_NE(base, nullptr);
    EXPECT_FALSE(VirtualCopy(base, (void*)(ULONG_PTR)(0x41300000 >> 8), 4, 0x604));
    EXPECT_EQ(CeReadCoprocessor(15, 0), 0u);
    CeWriteCoprocessor(14, 6, 3);
    EXPECT_EQ(Kernel().refusedAccesses, before + 3);
    EXPECT_TRUE(Device().WriteLog().empty());
    VirtualFree(base, 0, MEM_RELEASE);
    SetKMode(TRUE);
    EXPECT_EQ(CeReadCoprocessor(15, 0), 0x69052D08u);
}

TEST_F(Mapping, StrayPointerIsCaught)
{
    DWORD plain = 5;
    EXPECT_EQ(read32(&plain), 0xFFFFFFFFu);
    write32(&plain, 7);
    EXPECT_EQ(plain, 5u);
    EXPECT_EQ(StrayPointerAccesses(), 2u);
}

TEST_F(Mapping, PrivilegeCallsReturnThePreviousValues)
{
    KernelState& k = Kernel();
    unsigned calls = k.kernelModeCalls;
    EXPECT_EQ(SetKMode(FALSE), TRUE);
    EXPECT_EQ(SetKMode(TRUE), FALSE);
    EXPECT_EQ(SetProcPermissions(0x3), 0xFFFFFFFFu);
    EXPECT_EQ(SetProcPermissions(0xFFFFFFFF), 0x3u);
    EXPECT_EQ(k.kernelModeCalls, calls + 2);
}

TEST(SocProfile, ConfigurationComesFromTheSocSection)
{
    wchar_t dir[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    std::wstring path = std::wstring(dir) + L"soc_profile_test.ini";
    const char text[] = "[soc]\r\nChip=s3c2440a\r\nMainId=0x41129200\r\nVoltage=125\r\nLockReads=7\r\n"
                        "FailMap=1\r\nHangAboveMHz=420.5\r\n@4C000004=0x7D031\r\nCP15.1=0x40000000\r\n"
                        "HangOn=MPLLCON:0x7D031, bad, :5, CLKDIVN:x, CCCR:0x1C5\r\n";
    HANDLE f = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(f, text, sizeof(text) - 1, &written, nullptr);
    CloseHandle(f);

    Config c = LoadConfig(path);
    DeleteFileW(path.c_str());
    EXPECT_EQ(c.chip, Chip::S3C2440A);
    EXPECT_EQ(c.voltage, 125);
    EXPECT_EQ(c.lockReads, 7u);
    EXPECT_TRUE(c.faults.failMap);
    EXPECT_FALSE(c.faults.failReserve);
    EXPECT_DOUBLE_EQ(c.faults.hangAboveMHz, 420.5);
    ASSERT_EQ(c.faults.hangOn.size(), 2u) << "entries that do not read are skipped";
    EXPECT_EQ(c.faults.hangOn[0].reg, L"MPLLCON");
    EXPECT_EQ(c.faults.hangOn[0].value, 0x7D031u);
    EXPECT_EQ(c.faults.hangOn[1].reg, L"CCCR");
    EXPECT_EQ(c.faults.hangOn[1].value, 0x1C5u);
    ASSERT_EQ(c.powerOn.count(0x4C000004), 1u);
    EXPECT_EQ(c.powerOn[0x4C000004], 0x7D031u);

    auto m = CreateModel(c);
    EXPECT_EQ(m->Peek(0x4C000004), 0x7D031u);
    EXPECT_NEAR(m->GetClocks().run / 1e6, 450.455, 0.001);

    Config none = LoadConfig(L"");
    EXPECT_EQ(none.chip, Chip::PXA25x);
    EXPECT_FALSE(none.faults.failMap);
}

// ---------------------------------------------------------------------------
// A program's processor seen from another process through the device's block.

namespace {

std::wstring TestDeviceDir()
{
    wchar_t tmp[MAX_PATH];
    GetTempPathW(MAX_PATH, tmp);
    return std::wstring(tmp) + L"soc_shared_device\\";
}

}  // namespace

TEST(SocShared, DISABLED_ChildDrivesTheChipUntilItHangs)
{
    // Built from the device profile: shared, and a hang ends this process.
    CSocModel& m = Device();
    m.Write(0x41300000, 0x1C5);
    m.WriteCoprocessor(14, 6, 2);  // 331.776 MHz: fine
    m.WriteCoprocessor(14, 6, 3);  // turbo 497.664 MHz: above the profile's limit
    m.Write(0x41300000, 0x121);    // never reached
}

TEST(SocShared, AnotherProcessSeesStateWritesAndTheHang)
{
    std::wstring dir = TestDeviceDir();
    CreateDirectoryW(dir.c_str(), nullptr);
    const char profile[] = "[soc]\r\nChip=PXA25x\r\nHangAboveMHz=400\r\n";
    HANDLE f = CreateFileW((dir + L"profile.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD n = 0;
    WriteFile(f, profile, sizeof(profile) - 1, &n, nullptr);
    CloseHandle(f);
    DeleteFileW((dir + L"events.log").c_str());

    HANDLE block = OpenSharedState(dir);
    ASSERT_NE(block, nullptr);
    SetEnvironmentVariableW(L"CE_DEVICE_DIR", dir.c_str());
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring cmd =
        std::wstring(L"\"") + exe +
        L"\" --gtest_also_run_disabled_tests --gtest_filter=SocShared.DISABLED_ChildDrivesTheChipUntilItHangs";
    PROCESS_INFORMATION pi = {};
    bool started = testkit::StartProcess(nullptr, cmd, pi);
    DWORD error = GetLastError();
    SetEnvironmentVariableW(L"CE_DEVICE_DIR", nullptr);
    ASSERT_TRUE(started) << "error " << error;
    EXPECT_EQ(testkit::RunToEnd(pi), 0xDEAD) << "the hang ends the process at once";

    SharedState s;
    ASSERT_TRUE(ReadSharedState(block, s));
    CloseHandle(block);
    EXPECT_TRUE(s.hung);
    EXPECT_EQ(s.chip, DWORD(Chip::PXA25x));
    EXPECT_NEAR(s.clocks[0] / 1e6, 497.664, 0.001) << "core";
    ASSERT_EQ(s.writeCount, 3u);
    EXPECT_EQ(s.writes[0].address, 0x41300000u);
    EXPECT_EQ(s.writes[0].newValue, 0x1C5u);
    EXPECT_EQ(s.writes[2].coprocessor, 1u);
    EXPECT_EQ(s.writes[2].newValue, 3u);

    // The hang is on the device's record too.
    HANDLE log =
        CreateFileW((dir + L"events.log").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(log, INVALID_HANDLE_VALUE);
    char buf[512] = {};
    ReadFile(log, buf, sizeof(buf) - 1, &n, nullptr);
    CloseHandle(log);
    EXPECT_EQ(std::string(buf).rfind("hang\tCCLKCFG: core 497.664 MHz above 400.000 MHz\n", 0), 0u) << buf;
    DeleteFileW((dir + L"events.log").c_str());
    DeleteFileW((dir + L"profile.ini").c_str());
    RemoveDirectoryW(dir.c_str());
}
