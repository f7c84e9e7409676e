#include "ProgramStart.h"

#include <stdio.h>

CString LoadResString(UINT nID, ...)
{
    WCHAR szFormat[1024] = L"";
    if (LoadStringW(AfxGetResourceHandle(), nID, szFormat, 1024) <= 0)
        szFormat[0] = 0;
    WCHAR szText[1024];
    va_list args;
    va_start(args, nID);
    _vsnwprintf(szText, 1023, szFormat, args);
    va_end(args);
    szText[1023] = 0;
    return CString(szText);
}
