// Texts of system error codes for corvanta's messages and log.
#pragma once

#include "ceplatform.h"

#include <string>

// "Error code: 0x%x, description: %s" with the system's first line for the code.
std::wstring GetErrorText(DWORD dwError);
// The string table's form (32976) of the code and the same message.
std::wstring FormatErrorText(DWORD dwError);
// Logs GetErrorText's line as an error.
void LogErrorText(DWORD dwError);
// Whether the system's file search finds the path.
BOOL FileExists(LPCWSTR pszPath);
