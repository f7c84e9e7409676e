// The storage-manager dump line by line, on a seeded and on an empty storage
// manager. HKEY_LOCAL_MACHINE is redirected to a key of the test's own, so
// that the machine's settings are neither read nor changed.
#include "RODUVarir.h"

#include "AppLog.h"

#include "ce/registry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const wchar_t kTestRoot[] = L"Software\\StorageDumpTests";

class Lines : public IAppLogListener {
public:
    BOOL OnLogLine(DWORD, LPCWSTR pszLine) override
    {
        std::wstring s = pszLine;
        s = s.substr(s.find(L"]: ") + 3);
        m_lines.push_back(s.substr(0, s.find_last_not_of(L"\r\n") + 1));
        return TRUE;
    }
    std::vector<std::wstring> m_lines;
};

// HKEY_LOCAL_MACHINE seen as an empty key below the test's root (in the
// device's user root: the platform maps the roots) while it lives; the
// device's machine root is then a key below that. The platform's
// RegDeleteKeyW removes the whole subtree.
class RedirectedMachine {
public:
    RedirectedMachine()
    {
        RegDeleteKeyW(HKEY_CURRENT_USER, kTestRoot);
        RegCreateKeyExW(HKEY_CURRENT_USER, kTestRoot, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_hKey, nullptr);
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, m_hKey);
    }
    ~RedirectedMachine()
    {
        RegOverridePredefKey(HKEY_LOCAL_MACHINE, nullptr);
        RegCloseKey(m_hKey);
        RegDeleteKeyW(HKEY_CURRENT_USER, kTestRoot);
    }
    void SetNumber(LPCWSTR pszKey, LPCWSTR pszName, DWORD dwValue)
    {
        RegSetKeyValueW(m_hKey, DeviceKey(pszKey).c_str(), pszName, REG_DWORD, &dwValue, sizeof(dwValue));
    }
    void SetText(LPCWSTR pszKey, LPCWSTR pszName, LPCWSTR pszValue)
    {
        RegSetKeyValueW(m_hKey, DeviceKey(pszKey).c_str(), pszName, REG_SZ, pszValue,
                        DWORD((wcslen(pszValue) + 1) * sizeof(wchar_t)));
    }

private:
    static std::wstring DeviceKey(LPCWSTR pszKey)
    {
        return std::wstring(CE_REGISTRY_DEVICE_KEY) + L"\\HKEY_LOCAL_MACHINE\\" + pszKey;
    }
    HKEY m_hKey = nullptr;
};

std::vector<std::wstring> Dump()
{
    // A host folder: the device's \Temp may not exist outside a device.
    std::wstring log = std::wstring(_wgetenv(L"TEMP")) + L"\\roduvarir_test.log";
    AppLogStart(log.c_str());
    Lines lines;
    AppLogAddListener(&lines);
    RODUVarir::GetSystemInfo();
    AppLogRemoveListener(&lines);
    AppLogStop();
    DeleteFileW(log.c_str());
    return lines.m_lines;
}

// The eight lines of a profile with every value missing.
void AddEmptyProfile(std::vector<std::wstring>& lines, const std::wstring& title)
{
    lines.push_back(L"RODUVarir::DumpSMProfileSettings('" + title + L"')...");
    for (const wchar_t* label : {L"Friendly file system name", L"Store name", L"Base mount name", L"Auto-format",
                                 L"Auto-mount", L"Auto-partition", L"Default file system", L"File system module"})
        lines.push_back(std::wstring(L"  ") + label + L": N/A");
    lines.push_back(L"RODUVarir::DumpSMProfileSettings()");
}

TEST(RODUVarirTest, AnEmptyStorageManagerGivesNotAvailableEverywhere)
{
    RedirectedMachine machine;
    std::vector<std::wstring> expected = {
        L"RODUVarir::GetSystemInfo()...",
        L"  PNPUnloadDelay: N/A",
        L"  PnPWaitIoDelay: -1 milliseconds (assuming same as PNPUnloadDelay)",
        L"  FSDMGR PNP thread priority: N/A",
    };
    for (const wchar_t* title :
         {L"Default", L"Compact Flash/PCMCIA", L"SD Card", L"MMC Card", L"Hard disk", L"SD/MMC card"})
        AddEmptyProfile(expected, title);
    expected.push_back(L"RODUVarir::GetSystemInfo()");
    EXPECT_EQ(Dump(), expected);
}

TEST(RODUVarirTest, ASeededStorageManagerIsWrittenValueByValue)
{
    RedirectedMachine machine;
    const wchar_t* sm = L"System\\StorageManager";
    const wchar_t* sd = L"System\\StorageManager\\Profiles\\SDMemory";
    machine.SetNumber(sm, L"PNPUnloadDelay", 4096);
    machine.SetNumber(sm, L"PNPThreadPrio256", 0xFFFFFFFF);
    machine.SetText(L"System\\StorageManager\\Profiles", L"Folder", L"Mounted Volume");
    machine.SetNumber(L"System\\StorageManager\\Profiles", L"AutoMount", 1);
    machine.SetText(sd, L"FriendlyName", L"SD Memory Card");
    machine.SetText(sd, L"Name", L"");
    machine.SetText(sd, L"Folder", L"Storage Card");
    machine.SetNumber(sd, L"AutoFormat", 0);
    machine.SetNumber(sd, L"AutoPart", 2);
    machine.SetText(sd, L"AutoMount", L"1");  // not a number: missing
    machine.SetText(sd, L"DefaultFileSystem", L"FATFS");
    machine.SetText(sd, L"DLL", L"fatfsd.dll");

    std::vector<std::wstring> lines = Dump();
    ASSERT_EQ(lines.size(), 2u + 3u + 6u * 10u);
    EXPECT_EQ(lines[2], L"  PnPWaitIoDelay: 4096 milliseconds (assuming same as PNPUnloadDelay)");
    EXPECT_EQ(std::vector<std::wstring>(lines.begin() + 1, lines.begin() + 4),
              (std::vector<std::wstring>{L"  PNPUnloadDelay: 4096 milliseconds",
                                         L"  PnPWaitIoDelay: 4096 milliseconds (assuming same as PNPUnloadDelay)",
                                         L"  FSDMGR PNP thread priority: N/A"}));
    EXPECT_EQ(lines[4 + 3], L"  Base mount name: Mounted Volume");
    EXPECT_EQ(lines[4 + 5], L"  Auto-mount: TRUE");
    std::vector<std::wstring> sdLines(lines.begin() + 4 + 20, lines.begin() + 4 + 30);
    EXPECT_EQ(sdLines, (std::vector<std::wstring>{L"RODUVarir::DumpSMProfileSettings('SD Card')...",
                                                  L"  Friendly file system name: SD Memory Card", L"  Store name: N/A",
                                                  L"  Base mount name: Storage Card", L"  Auto-format: FALSE",
                                                  L"  Auto-mount: N/A", L"  Auto-partition: TRUE",
                                                  L"  Default file system: FATFS", L"  File system module: fatfsd.dll",
                                                  L"RODUVarir::DumpSMProfileSettings()"}));

    machine.SetNumber(sm, L"PnPWaitIoDelay", 250);
    machine.SetNumber(sm, L"PNPThreadPrio256", 248);
    lines = Dump();
    EXPECT_EQ(lines[2], L"  PnPWaitIoDelay: 250 milliseconds");
    EXPECT_EQ(lines[3], L"  FSDMGR PNP thread priority: 248");
}

}  // namespace
