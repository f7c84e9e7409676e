#include "SystemError.h"

#include "AppLog.h"
#include "ProgramStart.h"

DWORD g_dwLastSystemError = 0;

namespace {

enum {
    IDS_SIZE_GB = 28,
    IDS_SIZE_MB = 29,
    IDS_SIZE_KB = 30,
    IDS_BYTES = 32916,
    IDS_BYTE = 32917,
};

// Cuts a text before its first carriage return or form feed.
CString CutAtBreak(const CString& str)
{
    int n = str.FindOneOf(L"\r\f");
    return n < 0 ? str : str.Left(n);
}

// The system's default-language text of a code, inserts left unexpanded.
CString SystemMessage(DWORD dwError, BOOL bDropLineBreaks)
{
    LPWSTR pszBuffer = nullptr;
    DWORD dwFlags = FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS;
    if (bDropLineBreaks)
        dwFlags |= FORMAT_MESSAGE_MAX_WIDTH_MASK;
    CString str;
    if (FormatMessageW(dwFlags, nullptr, dwError, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT),
                       reinterpret_cast<LPWSTR>(&pszBuffer), 0, nullptr) &&
        pszBuffer)
        str = pszBuffer;
    if (pszBuffer)
        LocalFree(pszBuffer);
    // A dropped line break leaves its blank at the end: part of the text.
    return CutAtBreak(str);
}

}  // namespace

CString FormatSystemError(DWORD dwError)
{
    CString str;
    str.Format(L"Error code: 0x%x, description: %s", dwError, (LPCWSTR)SystemMessage(dwError, TRUE));
    return str;
}

CString GetSystemErrorText(DWORD dwError) { return GetSystemErrorText(dwError, IDS_SYSTEM_ERROR_FORMAT); }

CString GetSystemErrorText(DWORD dwError, UINT nFormatId)
{
    g_dwLastSystemError = dwError;
    CString strMessage = SystemMessage(dwError, TRUE);
    CString strFormat = LoadResText(nFormatId);
    if (strFormat.IsEmpty())
        strFormat = L"Error code: 0x%x, %s";
    CString str;
    str.Format(strFormat, dwError, (LPCWSTR)strMessage);
    return CutAtBreak(str);
}

void LogSystemError(DWORD dwError)
{
    g_dwLastSystemError = dwError;
    AppLogErr(L"Error code: 0x%x, description: %s", dwError, (LPCWSTR)SystemMessage(dwError, FALSE));
}

CString FormatByteSize(ULONGLONG qwBytes, BOOL bCapAtMB, BOOL bSmallInKB, BOOL bShortUnit)
{
    ULONGLONG qwWhole, qwHundredths;
    UINT nUnitId;
    LPCWSTR pszShortUnit;
    if (!bCapAtMB && qwBytes > 1073741824ULL) {
        qwWhole = qwBytes >> 30;
        qwHundredths = ((qwBytes & 0x3FFFFFFF) * 100) >> 30;
        nUnitId = IDS_SIZE_GB;
        pszShortUnit = L"GB";
    } else if (qwBytes > 1048576ULL) {
        qwWhole = qwBytes >> 20;
        qwHundredths = ((qwBytes & 0xFFFFF) * 100) >> 20;
        nUnitId = IDS_SIZE_MB;
        pszShortUnit = L"MB";
    } else if (qwBytes > 1024 || bSmallInKB) {
        qwWhole = qwBytes >> 10;
        qwHundredths = ((qwBytes & 0x3FF) * 100) >> 10;
        nUnitId = IDS_SIZE_KB;
        pszShortUnit = L"KB";
    } else {
        CString str;
        str.Format(L"%I64d", (LONGLONG)qwBytes);
        return str + LoadResString(qwBytes == 1 ? IDS_BYTE : IDS_BYTES);
    }
    while (qwHundredths >= 100)
        qwHundredths /= 10;
    CString str;
    str.Format(L"%I64d", (LONGLONG)qwWhole);
    if (bShortUnit)
        str += pszShortUnit;
    else
        str += LoadResString(nUnitId, (int)qwHundredths);
    return str;
}
