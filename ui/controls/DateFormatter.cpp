#include "DateFormatter.h"

#include <cwchar>

namespace {

const WCHAR kLetters[] = L"dMywqghHmst";
const WCHAR kUnsupported[] = L"???";

}  // namespace

CDateFormatter::CDateFormatter() : m_dt(0.0), m_nRun(), m_szResult(), m_nResultLen(0) {}

CDateFormatter::~CDateFormatter() {}

void CDateFormatter::SetDateTime(const COleDateTime& dt)
{
    if (dt.GetStatus() == COleDateTime::valid)
        m_dt = dt;
}

void CDateFormatter::Append(LPCWSTR psz)
{
    while (*psz && m_nResultLen < eResultChars - 1)
        m_szResult[m_nResultLen++] = *psz++;
    m_szResult[m_nResultLen] = 0;
}

void CDateFormatter::AppendNumber(int n, int nCount)
{
    WCHAR sz[16];
    swprintf(sz, 16, nCount == 1 ? L"%d" : L"%02d", n);
    Append(sz);
}

void CDateFormatter::AppendLocale(LCTYPE lcType, int nChars)
{
    WCHAR sz[eLiteralChars] = L"";
    if (GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, lcType, sz, nChars) <= 0)
        sz[0] = 0;
    Append(sz);
}

void CDateFormatter::EmitField()
{
    SYSTEMTIME st;
    BOOL bValid = m_dt.GetAsSystemTime(st);
    int nYear = bValid ? st.wYear : -1, nMonth = bValid ? st.wMonth : -1, nDay = bValid ? st.wDay : -1;
    int nHour = bValid ? st.wHour : -1, nMinute = bValid ? st.wMinute : -1, nSecond = bValid ? st.wSecond : -1;
    int nDayOfWeek = bValid ? st.wDayOfWeek : -1;
    // Letters are decided in this order; the first run counted wins.
    static const int kOrder[] = {eD, eMonth, eY, eQ, eW, eG, eH12, eH24, eMinute, eS, eT};
    int nLetter = -1;
    for (int i : kOrder)
        if (m_nRun[i]) {
            nLetter = i;
            break;
        }
    int n = nLetter >= 0 ? m_nRun[nLetter] : 0;
    for (int& c : m_nRun)
        c = 0;
    auto number = [&](int nValue, int nMaxCount) {
        if (n <= nMaxCount)
            AppendNumber(nValue, n);
        else
            Append(kUnsupported);
    };
    switch (nLetter) {
    case eD:
        if (n <= 2)
            AppendNumber(nDay, n);
        else if (n <= 4 && nDayOfWeek >= 0)  // Sunday is the seventh name
            AppendLocale((n == 3 ? LOCALE_SABBREVDAYNAME1 : LOCALE_SDAYNAME1) + (nDayOfWeek + 6) % 7, eLiteralChars);
        else if (n > 4)
            Append(kUnsupported);
        break;
    case eMonth:
        if (n <= 2)
            AppendNumber(nMonth, n);
        else if (n <= 4 && nMonth >= 1)
            AppendLocale((n == 3 ? LOCALE_SABBREVMONTHNAME1 : LOCALE_SMONTHNAME1) + nMonth - 1, eLiteralChars - 1);
        else if (n > 4)
            Append(kUnsupported);
        break;
    case eY:
        if (n == 1)
            AppendNumber(nYear, 1);
        else if (n == 2)
            AppendNumber(bValid ? nYear % 100 : -1, 2);
        else if (n == 4) {
            WCHAR sz[16];
            swprintf(sz, 16, L"%04d", nYear);
            Append(sz);
        } else
            Append(kUnsupported);
        break;
    case eQ:
        number(bValid ? (nMonth - 1) / 3 + 1 : -1, 1);
        break;
    case eW: {
        // Weeks start on Sunday; the week holding 1 January is week 1.
        int nWeek = -1;
        if (bValid) {
            int nDayOfYear = m_dt.GetDayOfYear();
            int k = COleDateTime(nYear, 1, 1, 0, 0, 0).GetDayOfWeek() - 1;
            nWeek = (nDayOfYear - 1 + k) / 7 + 1;
        }
        number(nWeek, 2);
        break;
    }
    case eG:
        break;
    case eH12:
        // Midnight and noon are 12 on a 12-hour clock.
        number(bValid ? (nHour % 12 == 0 ? 12 : nHour % 12) : -1, 2);
        break;
    case eH24:
        number(nHour, 2);
        break;
    case eMinute:
        number(nMinute, 2);
        break;
    case eS:
        number(nSecond, 2);
        break;
    case eT:
        if (n > 2) {
            Append(kUnsupported);
            break;
        }
        {
            WCHAR sz[eLiteralChars] = L"";
            if (bValid && GetLocaleInfoW(LOCALE_SYSTEM_DEFAULT, nHour >= 12 ? LOCALE_S2359 : LOCALE_S1159, sz,
                                         eLiteralChars - 1) <= 0)
                sz[0] = 0;
            if (n == 1)
                sz[sz[0] ? 1 : 0] = 0;
            Append(sz);
        }
        break;
    }
}

void CDateFormatter::Format(LPCWSTR pszPicture)
{
    m_nResultLen = 0;
    m_szResult[0] = 0;
    for (int& c : m_nRun)
        c = 0;
    WCHAR szLiteral[eLiteralChars];
    int nLiteral = 0;
    auto flushLiteral = [&]() {
        szLiteral[nLiteral] = 0;
        Append(szLiteral);
        nLiteral = 0;
    };
    auto addLiteral = [&](WCHAR c) {
        if (nLiteral < eLiteralChars - 1)
            szLiteral[nLiteral++] = c;
    };
    BOOL bPending = FALSE, bQuoted = FALSE;
    int nLiteralBeforeQuote = 0;
    WCHAR cPrev = 0;
    for (LPCWSTR p = pszPicture ? pszPicture : L""; *p; cPrev = *p++) {
        WCHAR c = *p;
        if (bPending && c != cPrev) {
            flushLiteral();
            EmitField();
            bPending = FALSE;
        }
        if (bQuoted) {
            if (c == L'\'') {
                bQuoted = FALSE;
                flushLiteral();
            } else
                addLiteral(c);
            continue;
        }
        if (c == L'\'') {
            bQuoted = TRUE;
            nLiteralBeforeQuote = nLiteral;
            continue;
        }
        LPCWSTR pszLetter = wcschr(kLetters, c);
        if (c && pszLetter) {
            ++m_nRun[pszLetter - kLetters];
            bPending = TRUE;
        } else
            addLiteral(c);
    }
    // Quoted text never closed is dropped.
    if (bQuoted)
        nLiteral = nLiteralBeforeQuote;
    flushLiteral();
    if (bPending)
        EmitField();
}
