// Device registry bridge: the four device roots are keys of their own in the
// device's Wine prefix. Each call on a root opens that key for the call only,
// so a root deleted and rebuilt by the tooling is picked up at once.
#define CE_REGISTRY_NO_REDIRECT
#include "ce/registry.h"

#include <string>

namespace {

const wchar_t* RootName(HKEY hKey)
{
    if (hKey == HKEY_LOCAL_MACHINE)
        return L"HKEY_LOCAL_MACHINE";
    if (hKey == HKEY_CURRENT_USER)
        return L"HKEY_CURRENT_USER";
    if (hKey == HKEY_CLASSES_ROOT)
        return L"HKEY_CLASSES_ROOT";
    if (hKey == HKEY_USERS)
        return L"HKEY_USERS";
    return nullptr;
}

// Predefined handles sit in a reserved range; the device has only four of them.
bool IsPredefined(HKEY hKey)
{
    ULONG_PTR v = reinterpret_cast<ULONG_PTR>(hKey) & 0xFFFFFFFF;
    return v >= 0x80000000 && v <= 0x800000FF;
}

// Access rights are not enforced on the device.
REGSAM DeviceAccess(REGSAM sam) { return KEY_ALL_ACCESS | (sam & (KEY_WOW64_32KEY | KEY_WOW64_64KEY)); }

// The Wine key behind a handle for the length of one call.
class CMappedKey {
public:
    explicit CMappedKey(HKEY hKey) : m_hKey(hKey)
    {
        if (const wchar_t* root = RootName(hKey)) {
            std::wstring path = std::wstring(CE_REGISTRY_DEVICE_KEY) + L"\\" + root;
            m_hKey = nullptr;
            m_lResult = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                        KEY_ALL_ACCESS, nullptr, &m_hKey, nullptr);
            m_bOwned = m_lResult == ERROR_SUCCESS;
        } else if (IsPredefined(hKey)) {
            // HKEY_CURRENT_CONFIG and the like would reach Wine's own keys.
            m_hKey = nullptr;
            m_lResult = ERROR_INVALID_HANDLE;
        }
    }
    ~CMappedKey()
    {
        if (m_bOwned)
            RegCloseKey(m_hKey);
    }
    CMappedKey(const CMappedKey&) = delete;
    CMappedKey& operator=(const CMappedKey&) = delete;

    bool Ok() const { return m_lResult == ERROR_SUCCESS; }
    LONG Result() const { return m_lResult; }
    HKEY Get() const { return m_hKey; }

private:
    HKEY m_hKey;
    LONG m_lResult = ERROR_SUCCESS;
    bool m_bOwned = false;
};

}  // namespace

namespace ce {

bool IsDeviceRoot(HKEY hKey) { return RootName(hKey) != nullptr; }

}  // namespace ce

LONG WINAPI ce_RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult)
{
    CMappedKey key(hKey);
    if (!key.Ok())
        return key.Result();
    return RegOpenKeyExW(key.Get(), lpSubKey ? lpSubKey : L"", ulOptions, DeviceAccess(samDesired), phkResult);
}

LONG WINAPI ce_RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                               REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                               LPDWORD lpdwDisposition)
{
    CMappedKey key(hKey);
    if (!key.Ok())
        return key.Result();
    return RegCreateKeyExW(key.Get(), lpSubKey, Reserved, lpClass, dwOptions, DeviceAccess(samDesired),
                           lpSecurityAttributes, phkResult, lpdwDisposition);
}

LONG WINAPI ce_RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                LPDWORD lpcbData)
{
    CMappedKey key(hKey);
    if (!key.Ok())
        return key.Result();
    return RegQueryValueExW(key.Get(), lpValueName, lpReserved, lpType, lpData, lpcbData);
}

LONG WINAPI ce_RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                              DWORD cbData)
{
    CMappedKey key(hKey);
    if (!key.Ok())
        return key.Result();
    return RegSetValueExW(key.Get(), lpValueName, Reserved, dwType, lpData, cbData);
}

LONG WINAPI ce_RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                             LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime)
{
    CMappedKey key(hKey);
    if (!key.Ok())
        return key.Result();
    return RegEnumKeyExW(key.Get(), dwIndex, lpName, lpcchName, lpReserved, lpClass, lpcchClass, lpftLastWriteTime);
}

LONG WINAPI ce_RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                             LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData)
{
    CMappedKey key(hKey);
    if (!key.Ok())
        return key.Result();
    return RegEnumValueW(key.Get(), dwIndex, lpValueName, lpcchValueName, lpReserved, lpType, lpData, lpcbData);
}

LONG WINAPI ce_RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                                LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                                LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                                PFILETIME lpftLastWriteTime)
{
    CMappedKey key(hKey);
    if (!key.Ok())
        return key.Result();
    return RegQueryInfoKeyW(key.Get(), lpClass, lpcchClass, lpReserved, lpcSubKeys, lpcbMaxSubKeyLen, lpcbMaxClassLen,
                            lpcValues, lpcbMaxValueNameLen, lpcbMaxValueLen, lpcbSecurityDescriptor, lpftLastWriteTime);
}

LONG WINAPI ce_RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName)
{
    CMappedKey key(hKey);
    if (!key.Ok())
        return key.Result();
    return RegDeleteValueW(key.Get(), lpValueName);
}

// The device deletes a key with everything below it. An empty name would
// mean the handle's own key (a whole hive for a root), so it is refused.
LONG WINAPI ce_RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey)
{
    if (!lpSubKey || !*lpSubKey)
        return ERROR_INVALID_PARAMETER;
    CMappedKey key(hKey);
    if (!key.Ok())
        return key.Result();
    return RegDeleteTreeW(key.Get(), lpSubKey);
}

LONG WINAPI ce_RegFlushKey(HKEY hKey)
{
    CMappedKey key(hKey);
    if (!key.Ok())
        return key.Result();
    return RegFlushKey(key.Get());
}

LONG WINAPI ce_RegCloseKey(HKEY hKey)
{
    // Roots are never closed on the device either.
    if (IsPredefined(hKey))
        return RootName(hKey) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
    return RegCloseKey(hKey);
}
