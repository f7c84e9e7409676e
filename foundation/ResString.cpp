#include "ProgramStart.h"

#include <stdio.h>

namespace {

const int kMaxChars = 1024;

}  // namespace

CString LoadResText(UINT nID)
{
    // A count of 0 means the entry is missing; the buffer is not read then.
    WCHAR szText[kMaxChars];
    int n = LoadStringW(AfxGetResourceHandle(), nID, szText, kMaxChars);
    return n > 0 ? CString(szText, n) : CString();
}

CString FormatTextV(LPCWSTR pszFormat, va_list args)
{
    WCHAR szText[kMaxChars];
    int n = _vsnwprintf(szText, kMaxChars - 1, pszFormat ? pszFormat : L"", args);
    szText[n < 0 ? kMaxChars - 1 : n] = 0;
    return CString(szText);
}

CString FormatString(LPCWSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    CString str = FormatTextV(pszFormat, args);
    va_end(args);
    return str;
}

CString LoadResString(UINT nID, ...)
{
    CString strFormat = LoadResText(nID);
    va_list args;
    va_start(args, nID);
    CString str = FormatTextV(strFormat, args);
    va_end(args);
    return str;
}
