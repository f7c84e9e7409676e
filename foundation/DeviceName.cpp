#include "DeviceName.h"

#include "ProgramStart.h"

// Read without the registry library, so that the program services stay apart from it.
CString GetDeviceName()
{
    WCHAR szName[MAX_PATH] = L"";
    DWORD cb = sizeof(szName) - sizeof(WCHAR), dwType = 0;
    HKEY hKey;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Ident", 0, KEY_QUERY_VALUE, &hKey) == ERROR_SUCCESS) {
        if (RegQueryValueExW(hKey, L"Name", NULL, &dwType, (LPBYTE)szName, &cb) != ERROR_SUCCESS || dwType != REG_SZ)
            szName[0] = 0;
        RegCloseKey(hKey);
    }
    return szName[0] ? CString(szName) : LoadResString(IDS_UNNAMED_DEVICE);
}
