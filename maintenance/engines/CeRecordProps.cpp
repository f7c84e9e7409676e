#include "CeRecordProps.h"

namespace {

const DWORD kBlobBytesShown = 513;

}  // namespace

CCeRecordProps::CCeRecordProps() : m_oid(0), m_wProps(0), m_cbBuffer(0), m_bSystemBuffer(FALSE)
{
    m_pBuffer = new BYTE[16]();
}

CCeRecordProps::~CCeRecordProps() { FreeBuffer(); }

void CCeRecordProps::FreeBuffer()
{
    if (m_bSystemBuffer)
        LocalFree(m_pBuffer);
    else
        delete[] m_pBuffer;
    m_pBuffer = nullptr;
    m_bSystemBuffer = TRUE;
    m_wProps = 0;
    m_cbBuffer = 0;
}

BOOL CCeRecordProps::GetPropText(int nIndex, CString& strText) const
{
    strText.Empty();
    if (nIndex < 0 || nIndex >= (int)m_wProps || !m_pBuffer)
        return FALSE;
    const CEPROPVAL& p = GetProps()[nIndex];
    if (p.wFlags == CEDB_PROPNOTFOUND)
        return FALSE;
    switch (TypeFromPropID(p.propid)) {
    case CEVT_I2:
        strText.Format(L"%d", (int)p.val.iVal);
        return TRUE;
    case CEVT_I4:
        strText.Format(L"%d", (int)p.val.lVal);
        return TRUE;
    case CEVT_R8:
        strText.Format(L"%g", p.val.dblVal);
        return TRUE;
    case CEVT_BOOL:
        strText = p.val.boolVal ? L"TRUE" : L"FALSE";
        return TRUE;
    case CEVT_UI2:
        strText.Format(L"%d", (int)p.val.uiVal);
        return TRUE;
    case CEVT_UI4:
        strText.Format(L"%lu", (unsigned long)p.val.ulVal);
        return TRUE;
    case CEVT_LPWSTR:
        if (p.val.lpwstr)
            strText = p.val.lpwstr;
        return TRUE;
    case CEVT_FILETIME: {
        SYSTEMTIME st;
        WCHAR szDate[32], szTime[32];
        if (FileTimeToSystemTime(&p.val.filetime, &st) && st.wYear <= 9999 &&
            GetDateFormatW(LOCALE_SYSTEM_DEFAULT, DATE_SHORTDATE, &st, nullptr, szDate, 32) &&
            GetTimeFormatW(LOCALE_SYSTEM_DEFAULT, TIME_NOSECONDS, &st, nullptr, szTime, 32))
            strText.Format(L"%s %s", szDate, szTime);
        return TRUE;
    }
    case CEVT_BLOB:
        FormatBlobHex(p.val.blob.dwCount, p.val.blob.lpb, strText);
        return TRUE;
    }
    strText = L"???";
    return FALSE;
}

BOOL CCeRecordProps::FindPropText(CEPROPID propTag, CString& strText) const
{
    for (int i = 0; i < (int)m_wProps; ++i)
        if (HIWORD(GetProps()[i].propid) == HIWORD(propTag))
            return GetPropText(i, strText);
    return FALSE;
}

DWORD CCeRecordProps::GetPropSize(int nIndex) const
{
    CString strText;
    if (nIndex < 0 || nIndex >= (int)m_wProps || !m_pBuffer || GetProps()[nIndex].wFlags == CEDB_PROPNOTFOUND)
        return 0;
    GetPropText(nIndex, strText);
    const CEPROPVAL& p = GetProps()[nIndex];
    DWORD dwSize = 2 * (DWORD)strText.GetLength();
    switch (TypeFromPropID(p.propid)) {
    case CEVT_I2:
    case CEVT_UI2:
        return dwSize + 2;
    case CEVT_I4:
    case CEVT_UI4:
    case CEVT_BOOL:
        return dwSize + 4;
    case CEVT_R8:
        return dwSize + 8;
    case CEVT_FILETIME:
        return dwSize + 16;
    case CEVT_BLOB:
        return dwSize + p.val.blob.dwCount;
    case CEVT_LPWSTR:
        return dwSize + (p.val.lpwstr ? 2 * (DWORD)wcslen(p.val.lpwstr) : 0);
    }
    return dwSize;
}

DWORD CCeRecordProps::GetRecordSize() const
{
    DWORD dwSize = 0;
    for (int i = 0; i < (int)m_wProps; ++i)
        dwSize += GetPropSize(i);
    return dwSize;
}

BOOL GetCeTypeName(WORD wType, CString& strName)
{
    switch (wType) {
    case CEVT_I2:
        strName = L"CEVT_I2";
        return TRUE;
    case CEVT_I4:
        strName = L"CEVT_I4";
        return TRUE;
    case CEVT_R8:
        strName = L"CEVT_R8";
        return TRUE;
    case CEVT_BOOL:
        strName = L"CEVT_BOOL";
        return TRUE;
    case CEVT_UI2:
        strName = L"CEVT_UI2";
        return TRUE;
    case CEVT_UI4:
        strName = L"CEVT_UI4";
        return TRUE;
    case CEVT_LPWSTR:
        strName = L"CEVT_LPWSTR";
        return TRUE;
    case CEVT_FILETIME:
        strName = L"CEVT_FILETIME";
        return TRUE;
    case CEVT_BLOB:
        strName = L"CEVT_BLOB";
        return TRUE;
    }
    strName = L"???";
    return FALSE;
}

void FormatBlobHex(DWORD cbBytes, const BYTE* pBytes, CString& strText)
{
    strText.Empty();
    static const WCHAR kDigits[] = L"0123456789abcdef";
    DWORD cbShown = cbBytes < kBlobBytesShown ? cbBytes : kBlobBytesShown;
    LPWSTR p = strText.GetBuffer((int)(cbShown + 1) * 3 + 1);
    for (DWORD i = 0; i < cbShown; ++i) {
        *p++ = kDigits[pBytes[i] >> 4];
        *p++ = kDigits[pBytes[i] & 15];
        if (i < kBlobBytesShown - 1) {
            *p++ = L' ';
        } else {
            *p++ = L'.';
            *p++ = L'.';
            *p++ = L'.';
        }
    }
    *p = 0;
    strText.ReleaseBuffer();
}
