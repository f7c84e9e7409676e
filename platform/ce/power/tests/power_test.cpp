// Power status, idle time and priorities as the device reports them.
#include "ce/power.h"

#include <gtest/gtest.h>

#include <string>

using namespace ce::power;

namespace {

// A device folder with a profile, found through CE_DEVICE_DIR.
struct Device {
    std::wstring dir;
    explicit Device(const char* profile)
    {
        wchar_t tmp[MAX_PATH];
        GetTempPathW(MAX_PATH, tmp);
        dir = std::wstring(tmp) + L"soc_power_device\\";
        CreateDirectoryW(dir.c_str(), nullptr);
        HANDLE f = CreateFileW((dir + L"profile.ini").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n = 0;
        WriteFile(f, profile, DWORD(strlen(profile)), &n, nullptr);
        CloseHandle(f);
        SetEnvironmentVariableW(L"CE_DEVICE_DIR", dir.c_str());
        Reset();
    }
    ~Device()
    {
        SetEnvironmentVariableW(L"CE_DEVICE_DIR", nullptr);
        DeleteFileW((dir + L"profile.ini").c_str());
        RemoveDirectoryW(dir.c_str());
        Reset();
    }
};

}  // namespace

TEST(SocPower, StatusComesFromTheProfileAndCanChange)
{
    Device d("[power]\r\nACLineStatus=0\r\nBatteryLifePercent=37\r\nBatteryCurrent=-250\r\n");
    SYSTEM_POWER_STATUS_EX2 st;
    memset(&st, 0xCC, sizeof(st));
    EXPECT_EQ(GetSystemPowerStatusEx2(&st, sizeof(st), FALSE), 56u);
    EXPECT_EQ(st.ACLineStatus, 0);
    EXPECT_EQ(st.BatteryLifePercent, 37);
    EXPECT_EQ(int(st.BatteryCurrent), -250);
    EXPECT_EQ(st.BatteryVoltage, 4100u) << "default";

    st.BatteryLifePercent = 255;
    st.ACLineStatus = 255;
    SetPowerStatus(st);
    SYSTEM_POWER_STATUS_EX2 again = {};
    GetSystemPowerStatusEx2(&again, sizeof(again), TRUE);
    EXPECT_EQ(again.BatteryLifePercent, 255);

    // A short buffer gets what fits and no more.
    BYTE small[8];
    memset(small, 0xAB, sizeof(small));
    EXPECT_EQ(GetSystemPowerStatusEx2(reinterpret_cast<PSYSTEM_POWER_STATUS_EX2>(small), 4, FALSE), 4u);
    EXPECT_EQ(small[0], 255);
    EXPECT_EQ(small[4], 0xAB);
    EXPECT_EQ(GetSystemPowerStatusEx2(nullptr, 56, FALSE), 0u);
}

TEST(SocPower, IdleModes)
{
    {
        Device d("[idle]\r\nMode=unsupported\r\n");
        EXPECT_EQ(GetIdleTime(), 0xFFFFFFFFu);
    }
    {
        Device d("[idle]\r\nMode=series\r\nSeries=100, 0\r\n");
        EXPECT_EQ(GetIdleMode(), IdleMode::Series);
        DWORD t0 = GetTickCount();
        DWORD a = GetIdleTime();
        Sleep(30);
        DWORD b = GetIdleTime();  // first entry: all of it idle
        DWORD t1 = GetTickCount();
        EXPECT_GT(b, a);
        EXPECT_LE(b - a, t1 - t0);
        Sleep(30);
        EXPECT_EQ(GetIdleTime(), b) << "second entry: none idle";
        Sleep(30);
        EXPECT_EQ(GetIdleTime(), b) << "the last entry repeats";
    }
    Device none("");
    EXPECT_EQ(GetIdleMode(), IdleMode::Host);
    EXPECT_NE(GetIdleTime(), 0xFFFFFFFFu);
}

TEST(SocPower, PrioritiesAreRecordedPerThread)
{
    struct Case {
        int level;
        BOOL ok;
    };
    const Case cases[] = {{255, TRUE}, {4, TRUE}, {251, TRUE}, {0, TRUE}, {256, FALSE}, {-1, FALSE}};
    // The threads end by themselves: a thread killed while the loader runs its
    // start-up would keep the loader's lock, and the process could never exit.
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    for (const Case& c : cases) {
        HANDLE t = CreateThread(
            nullptr, 0,
            [](LPVOID release) -> DWORD {
                WaitForSingleObject((HANDLE)release, INFINITE);
                return 0;
            },
            release, 0, nullptr);
        ASSERT_NE(t, nullptr);
        SetLastError(0xdeadbeef);
        EXPECT_EQ(CeSetThreadPriority(t, c.level), c.ok) << c.level;
        if (c.ok)
            EXPECT_EQ(CeGetThreadPriority(t), c.level);
        else
            EXPECT_EQ(GetLastError(), DWORD(ERROR_INVALID_PARAMETER));
        SetEvent(release);
        WaitForSingleObject(t, 60000);
        ResetEvent(release);
        CloseHandle(t);
    }
    CloseHandle(release);
    EXPECT_EQ(CeGetThreadPriority(GetCurrentThread()), 251) << "an unrecorded thread at normal";
}
