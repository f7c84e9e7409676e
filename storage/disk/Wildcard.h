// Name matching with "*" and "?": the one matcher of the program, used by the
// raw directory walk, the file helpers and the collection rules.
#pragma once

#include <windows.h>

// TRUE when the whole name matches the pattern. "*" takes any run of
// characters (none included), but the stars that end a pattern take one at
// least ("abc*" wants more than "abc", "*" no empty name); "?" takes exactly
// one; letters compare without regard to case. Null texts count as empty.
BOOL MatchWildcard(LPCWSTR pszName, LPCWSTR pszPattern);
