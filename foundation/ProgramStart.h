// Program paths, program start through the shell, string-table texts and
// token expansion: the small services the launcher carries.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

#include <stdarg.h>

// Full path of the running program's file.
CString GetProgramPath();
// A path up to, not including, its last backslash ("" for a file in the
// root, so that "%s\%s" of folder and name is its path); "\" without one.
CString FolderOfPath(const CString& strPath);
// The program path's folder (FolderOfPath).
CString GetProgramFolder();
// The program path from its last backslash on, the backslash included; empty without one.
CString GetProgramFileName();
// The folder of a loaded module's file, without the last backslash; "\" without one.
CString GetModuleFolder(HMODULE hModule);
// The device's system folder: where its system library is loaded from.
CString GetWindowsFolder();
// TRUE when a find-first search on the path finds an entry.
BOOL FileExists(LPCWSTR pszPath);
// A special folder of the shell without a trailing backslash; empty when the
// shell has none.
CString GetSpecialFolder(int nCsidl);

// Starts pszFile through the shell with pszParams as a separate field.
// With bWait, returns only after the started process has ended (and not
// before a first pause of 1,000 ms). TRUE when the shell started the file.
BOOL ExecFile(LPCWSTR pszFile, LPCWSTR pszParams, BOOL bExplore, BOOL bWait, HWND hOwner);

// String-table entry nID of the program's resources as it stands; empty when
// the entry is missing.
CString LoadResText(UINT nID);
// printf-style formatting; at most 1,023 characters.
CString FormatString(LPCWSTR pszFormat, ...);
CString FormatTextV(LPCWSTR pszFormat, va_list args);
// String-table entry nID formatted printf-style with the arguments; empty when
// the entry is missing. At most 1,023 characters.
CString LoadResString(UINT nID, ...);

class ITokenResolver {
public:
    virtual ~ITokenResolver() {}
    // TRUE when the token is known; strValue is then its text.
    virtual BOOL Resolve(LPCWSTR pszToken, CString& strValue) = 0;
};

// Replaces each token between two chDelimiter characters by the resolver's
// answer; without a resolver tokens are dropped. A token the resolver rejects
// empties the text and gives FALSE.
BOOL ExpandTokens(CString& strText, ITokenResolver* pResolver, WCHAR chDelimiter);
