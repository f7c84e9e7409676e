// The device registry. The device's root keys live under one Wine key of
// their own, so whole-registry walks see the device and never Wine's keys.
// Calls on the four predefined roots go to those keys; every other handle
// passes through. RegDeleteKey removes a whole subtree, as on the device, and
// access rights are not enforced (a key opened for reading can be written).
#pragma once

#include <windows.h>

// Wine key under HKEY_LOCAL_MACHINE that holds the device's roots, each as a
// sub-key named after the root (HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER, ...).
#define CE_REGISTRY_DEVICE_KEY L"Software\\CeDevice"

LONG WINAPI ce_RegOpenKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD ulOptions, REGSAM samDesired, PHKEY phkResult);
LONG WINAPI ce_RegCreateKeyExW(HKEY hKey, LPCWSTR lpSubKey, DWORD Reserved, LPWSTR lpClass, DWORD dwOptions,
                               REGSAM samDesired, LPSECURITY_ATTRIBUTES lpSecurityAttributes, PHKEY phkResult,
                               LPDWORD lpdwDisposition);
LONG WINAPI ce_RegQueryValueExW(HKEY hKey, LPCWSTR lpValueName, LPDWORD lpReserved, LPDWORD lpType, LPBYTE lpData,
                                LPDWORD lpcbData);
LONG WINAPI ce_RegSetValueExW(HKEY hKey, LPCWSTR lpValueName, DWORD Reserved, DWORD dwType, const BYTE* lpData,
                              DWORD cbData);
LONG WINAPI ce_RegEnumKeyExW(HKEY hKey, DWORD dwIndex, LPWSTR lpName, LPDWORD lpcchName, LPDWORD lpReserved,
                             LPWSTR lpClass, LPDWORD lpcchClass, PFILETIME lpftLastWriteTime);
LONG WINAPI ce_RegEnumValueW(HKEY hKey, DWORD dwIndex, LPWSTR lpValueName, LPDWORD lpcchValueName, LPDWORD lpReserved,
                             LPDWORD lpType, LPBYTE lpData, LPDWORD lpcbData);
LONG WINAPI ce_RegQueryInfoKeyW(HKEY hKey, LPWSTR lpClass, LPDWORD lpcchClass, LPDWORD lpReserved, LPDWORD lpcSubKeys,
                                LPDWORD lpcbMaxSubKeyLen, LPDWORD lpcbMaxClassLen, LPDWORD lpcValues,
                                LPDWORD lpcbMaxValueNameLen, LPDWORD lpcbMaxValueLen, LPDWORD lpcbSecurityDescriptor,
                                PFILETIME lpftLastWriteTime);
LONG WINAPI ce_RegDeleteValueW(HKEY hKey, LPCWSTR lpValueName);
LONG WINAPI ce_RegDeleteKeyW(HKEY hKey, LPCWSTR lpSubKey);
LONG WINAPI ce_RegFlushKey(HKEY hKey);
LONG WINAPI ce_RegCloseKey(HKEY hKey);

namespace ce {

// True for the four roots the device has (HKLM, HKCU, HKCR, HKU).
bool IsDeviceRoot(HKEY hKey);

}  // namespace ce

#ifndef CE_REGISTRY_NO_REDIRECT
#define RegOpenKeyExW ce_RegOpenKeyExW
#define RegCreateKeyExW ce_RegCreateKeyExW
#define RegQueryValueExW ce_RegQueryValueExW
#define RegSetValueExW ce_RegSetValueExW
#define RegEnumKeyExW ce_RegEnumKeyExW
#define RegEnumValueW ce_RegEnumValueW
#define RegQueryInfoKeyW ce_RegQueryInfoKeyW
#define RegDeleteValueW ce_RegDeleteValueW
#define RegDeleteKeyW ce_RegDeleteKeyW
#define RegFlushKey ce_RegFlushKey
#define RegCloseKey ce_RegCloseKey
#endif
