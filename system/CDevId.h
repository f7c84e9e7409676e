// The table of known devices, looked up by OEM information and platform type.
// Both programs link this code; it needs only the logger and the system's
// parameter queries. A device the table does not know has no name here: each
// program names it from its own string table.
#pragma once

#include "ceplatform.h"

#include <string>

struct DeviceRecord {
    int nId;
    int nGroup;
    LPCWSTR pszName;
    int nVariant;
    LPCWSTR pszOEM;       // OEM information to match (NULL: any)
    LPCWSTR pszPlatform;  // platform type to match (NULL: any)
};

class CDevId {
public:
    // FALSE, nId untouched and an empty name for a device the table lacks.
    static BOOL FindDevice(int& nId, std::wstring& strName);
    // Lookup on given texts, without asking the system.
    static BOOL FindDevice(const std::wstring& strOEM, const std::wstring& strPlatform, int& nId,
                           std::wstring& strName);
    static void DumpVersion();
    // The system's OEM information; FALSE and "N/A" when the query fails.
    static BOOL GetOemInfo(std::wstring& strOem);
    // The system's platform type; FALSE, an empty text and a logged reason
    // when the query fails.
    static BOOL GetPlatformText(std::wstring& strPlatform);
    static int RecordCount();
    static BOOL HasFirmwareScaling(int nId);
};
