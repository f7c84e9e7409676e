// The program's "please wait" popup as the module pages call it: shown with
// a title and details, taken down again by a call with NULL texts. The popup
// belongs to the program, which hands the pages this function.
#pragma once

#include <windows.h>

typedef void (*PFN_WAIT_POPUP)(LPCWSTR pszTitle, LPCWSTR pszDetails);
