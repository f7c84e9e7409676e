// One date-time value as text by a picture in the locale's letter language
// (d M y w q g h H m s t, quoted literals); names and the before-noon and
// after-noon designators come from the system's locale.
#pragma once

#include "ceplatform.h"
#include "afxdate.h"

class CDateFormatter {
public:
    enum { eResultChars = 256, eLiteralChars = 128 };

    CDateFormatter();
    virtual ~CDateFormatter();

    // An invalid value is ignored; the stored one stays.
    void SetDateTime(const COleDateTime& dt);
    // Replaces the result; texts beyond the buffers' capacity are cut.
    void Format(LPCWSTR pszPicture);
    // Appends the pending run's text and zeroes the run counters.
    void EmitField();

    LPCWSTR GetResult() const { return m_szResult; }

private:
    enum { eD, eMonth, eY, eW, eQ, eG, eH12, eH24, eMinute, eS, eT, eLetters };

    void Append(LPCWSTR psz);
    void AppendNumber(int n, int nCount);
    void AppendLocale(LCTYPE lcType, int nChars);

    COleDateTime m_dt;
    int m_nRun[eLetters];
    WCHAR m_szResult[eResultChars];
    int m_nResultLen;
};
