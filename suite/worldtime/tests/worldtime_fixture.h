// The world clock's tests start from an empty settings key and write raw
// values into it as another program would.
#pragma once

#include "WorldTimeCore.h"
#include "WorldTimeSettings.h"

#include "testkit/files.h"
#include "testkit/paths.h"

#include <gtest/gtest.h>

#include <string>

class WorldTimeKey : public ::testing::Test {
protected:
    // A core made by a test downloads at once: from a closed loopback port, never from the outside.
    void SetUp() override
    {
        RegDeleteKeyW(HKEY_CURRENT_USER, WORLDTIME_KEY);
        SetWeatherHost(L"127.0.0.1:9");
    }
    static void SetWeatherHost(const std::wstring& host)
    {
        SetValue(L"WeatherHost", REG_SZ, host.c_str(), (host.size() + 1) * sizeof(wchar_t));
    }
    void TearDown() override { RegDeleteKeyW(HKEY_CURRENT_USER, WORLDTIME_KEY); }

    static void SetValue(const wchar_t* name, DWORD type, const void* data, size_t size)
    {
        CWorldTimeSettings open(true);
        HKEY key;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, WORLDTIME_KEY, 0, KEY_ALL_ACCESS, &key), ERROR_SUCCESS);
        RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), static_cast<DWORD>(size));
        RegCloseKey(key);
    }
    static bool HasValue(const wchar_t* name)
    {
        HKEY key;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, WORLDTIME_KEY, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        bool found = RegQueryValueExW(key, name, nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
        RegCloseKey(key);
        return found;
    }
    static std::wstring ValueName(const wchar_t* stem, int n) { return stem + std::to_wstring(n); }
};

// A city file of the test's own in a scratch install folder, and the four selected ids.
class WorldTimeCities : public WorldTimeKey {
protected:
    void SetUp() override
    {
        WorldTimeKey::SetUp();
        m_folder = testkit::ScratchFolder(L"horalume");
        HKEY key;
        ASSERT_EQ(
            RegCreateKeyExW(HKEY_LOCAL_MACHINE, kInstallKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_SUCCESS);
        RegSetValueExW(key, L"InstallDir", 0, REG_SZ, reinterpret_cast<const BYTE*>(m_folder.c_str()),
                       static_cast<DWORD>((m_folder.size() + 1) * sizeof(wchar_t)));
        RegCloseKey(key);
    }
    void TearDown() override
    {
        CWorldTimeCore::DestroyInstance();
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kInstallKey);
        WorldTimeKey::TearDown();
    }
    void WriteCityFile(const std::string& body)
    {
        ASSERT_TRUE(testkit::WriteBytes(m_folder + L"\\" WORLDTIME_CITY_FILE, body));
    }
    static void Select(DWORD a, DWORD b, DWORD c, DWORD d)
    {
        CWorldTimeSettings s(true);
        DWORD ids[4] = {a, b, c, d};
        for (int i = 0; i < 4; ++i)
            s.WriteDword((L"dwCity" + std::to_wstring(i)).c_str(), ids[i]);
    }
    static CCityInfo& City(int slot) { return *CWorldTimeCore::GetInstance()->City(slot); }

    static constexpr const wchar_t* kInstallKey = L"Software\\Apps\\Nexalor Quillon Pro";
    std::wstring m_folder;
};
