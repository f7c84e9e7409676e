// Shortcuts to the running program: reading a shortcut's target, finding a
// shortcut to the program, creating its Start Menu entry; and the registry
// value that names where the program lives.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

// Text up to the first of these characters, tried one after the other over
// the whole text; all of it when none occurs.
CString CutAtFirstOf(const CString& str, LPCWSTR pszStops);
// The program path of a shortcut's target text: between the first and the
// last double quote (empty with one quote only); else up to the first blank,
// else "?", ",", CR, LF, each tried over the whole text.
CString CutShortcutTarget(const CString& strRaw);

// The shortcut's whole target text; FALSE (and empty) when it cannot be read.
BOOL GetRawShortcutTarget(LPCWSTR pszName, LPCWSTR pszFolder, CString& strTarget);
// The target cut to its program path (CutShortcutTarget).
BOOL GetShortcutTarget(LPCWSTR pszName, LPCWSTR pszFolder, CString& strTarget);

// TRUE when a "*.lnk" of the folder points at the running program (compared
// without regard to case).
BOOL FindLinkToProgram(LPCWSTR pszFolder);
// A shortcut to the program in the Programs folder, else in the Start Menu.
BOOL IsProgramLinked();
// "<Start Menu>\<pszLinkName>" to the quoted program path; an old file of that
// name goes first, through pfnDelete (DeleteFileW when NULL). The shell's result.
BOOL CreateStartMenuLink(LPCWSTR pszLinkName, BOOL (*pfnDelete)(LPCWSTR pszPath));
// Writes the program's path as the string pszValue under HKEY_LOCAL_MACHINE\pszKey.
BOOL RegisterProgramPath(LPCWSTR pszKey, LPCWSTR pszValue);
