// Wide, reference-counted string. Copies share one buffer until one of them
// is changed, so passing strings by value stays cheap.
#pragma once

#include "afxobj.h"

#include <stdarg.h>
#include <type_traits>

// A CString handed to Format or any other "..." function arrives as a
// reference, not as text: make that a compile error. Pass (LPCTSTR)str.
#pragma GCC diagnostic error "-Wconditionally-supported"

class CString {
public:
    struct Data;  // header in front of the characters

    CString();
    CString(const CString& str);
    CString(CString&& str) noexcept;
    // A MAKEINTRESOURCE value loads that string from the resources.
    CString(LPCWSTR psz);
    CString(LPCWSTR pch, int nLength);
    // ANSI text, converted with the ANSI code page.
    CString(LPCSTR psz);
    CString(WCHAR ch, int nRepeat = 1);
    ~CString();

    CString& operator=(const CString& str);
    CString& operator=(CString&& str) noexcept;
    CString& operator=(LPCWSTR psz);
    CString& operator=(LPCSTR psz);
    CString& operator=(WCHAR ch);

    int GetLength() const;
    BOOL IsEmpty() const { return GetLength() == 0; }
    void Empty();
    WCHAR GetAt(int nIndex) const;
    void SetAt(int nIndex, WCHAR ch);
    template <typename I, typename = typename std::enable_if<std::is_integral<I>::value>::type>
    WCHAR operator[](I nIndex) const
    {
        return GetAt((int)nIndex);
    }
    operator LPCWSTR() const { return m_pszData; }
    LPCWSTR GetString() const { return m_pszData; }

    CString& operator+=(const CString& str);
    CString& operator+=(LPCWSTR psz);
    CString& operator+=(WCHAR ch);
    void Append(LPCWSTR psz, int nLength);

    // Ordinal comparison (<0, 0, >0), and the same ignoring case.
    int Compare(LPCWSTR psz) const;
    int CompareNoCase(LPCWSTR psz) const;
    // Locale-aware comparison.
    int Collate(LPCWSTR psz) const;
    int CollateNoCase(LPCWSTR psz) const;

    // Pieces; out-of-range arguments are clamped to the string.
    CString Mid(int nFirst) const;
    CString Mid(int nFirst, int nCount) const;
    CString Left(int nCount) const;
    CString Right(int nCount) const;
    CString SpanIncluding(LPCWSTR pszCharSet) const;
    CString SpanExcluding(LPCWSTR pszCharSet) const;

    void MakeUpper();
    void MakeLower();
    void MakeReverse();

    // Whitespace, one character or any of a set, from either end.
    CString& Trim();
    CString& Trim(WCHAR chTarget);
    CString& Trim(LPCWSTR pszTargets);
    CString& TrimLeft();
    CString& TrimLeft(WCHAR chTarget);
    CString& TrimLeft(LPCWSTR pszTargets);
    CString& TrimRight();
    CString& TrimRight(WCHAR chTarget);
    CString& TrimRight(LPCWSTR pszTargets);

    // Number of replacements / removals made.
    int Replace(WCHAR chOld, WCHAR chNew);
    int Replace(LPCWSTR pszOld, LPCWSTR pszNew);
    int Remove(WCHAR chRemove);
    // New length of the string.
    int Insert(int nIndex, WCHAR ch);
    int Insert(int nIndex, LPCWSTR psz);
    int Delete(int nIndex, int nCount = 1);

    // Index of the match, or -1.
    int Find(WCHAR ch, int nStart = 0) const;
    int Find(LPCWSTR pszSub, int nStart = 0) const;
    int ReverseFind(WCHAR ch) const;
    int FindOneOf(LPCWSTR pszCharSet) const;

    // printf-style formatting with the C run-time's wide conventions:
    // %s is a wide string, %S an ANSI one, %I64d a 64-bit number. Pass a
    // CString argument as (LPCTSTR)str.
    void Format(LPCWSTR pszFormat, ...);
    void Format(UINT nFormatID, ...);
    void FormatV(LPCWSTR pszFormat, va_list args);
    void AppendFormat(LPCWSTR pszFormat, ...);
    // FormatMessage-style %1 inserts.
    void FormatMessage(LPCWSTR pszFormat, ...);

    // Loads a string-table entry from the resource module; FALSE when missing.
    BOOL LoadString(UINT nID);
    BOOL LoadString(HINSTANCE hInstance, UINT nID);

    // Direct access: GetBuffer gives room for nMinBufLength characters plus the
    // terminator; ReleaseBuffer(-1) takes the length up to the first zero.
    LPWSTR GetBuffer(int nMinBufLength);
    LPWSTR GetBuffer() { return GetBuffer(0); }
    LPWSTR GetBufferSetLength(int nNewLength);
    void ReleaseBuffer(int nNewLength = -1);
    void ReleaseBufferSetLength(int nNewLength) { ReleaseBuffer(nNewLength); }
    void FreeExtra();
    LPWSTR LockBuffer() { return GetBuffer(0); }
    void UnlockBuffer() {}

    BSTR AllocSysString() const;

private:
    Data* GetData() const;
    void Release();
    void AssignCopy(LPCWSTR pch, int nLength);
    void PrepareWrite(int nMinAlloc);  // own an unshared buffer of that room
    void SetLength(int nLength);

    LPWSTR m_pszData;
};

CString operator+(const CString& s1, const CString& s2);
CString operator+(const CString& s1, LPCWSTR s2);
CString operator+(LPCWSTR s1, const CString& s2);
CString operator+(const CString& s1, WCHAR ch);
CString operator+(WCHAR ch, const CString& s2);

inline bool operator==(const CString& s1, const CString& s2) { return s1.Compare(s2) == 0; }
inline bool operator==(const CString& s1, LPCWSTR s2) { return s1.Compare(s2) == 0; }
inline bool operator==(LPCWSTR s1, const CString& s2) { return s2.Compare(s1) == 0; }
inline bool operator!=(const CString& s1, const CString& s2) { return s1.Compare(s2) != 0; }
inline bool operator!=(const CString& s1, LPCWSTR s2) { return s1.Compare(s2) != 0; }
inline bool operator!=(LPCWSTR s1, const CString& s2) { return s2.Compare(s1) != 0; }
inline bool operator<(const CString& s1, const CString& s2) { return s1.Compare(s2) < 0; }
inline bool operator<(const CString& s1, LPCWSTR s2) { return s1.Compare(s2) < 0; }
inline bool operator<(LPCWSTR s1, const CString& s2) { return s2.Compare(s1) > 0; }
inline bool operator>(const CString& s1, const CString& s2) { return s1.Compare(s2) > 0; }
inline bool operator>(const CString& s1, LPCWSTR s2) { return s1.Compare(s2) > 0; }
inline bool operator>(LPCWSTR s1, const CString& s2) { return s2.Compare(s1) < 0; }
inline bool operator<=(const CString& s1, const CString& s2) { return s1.Compare(s2) <= 0; }
inline bool operator<=(const CString& s1, LPCWSTR s2) { return s1.Compare(s2) <= 0; }
inline bool operator<=(LPCWSTR s1, const CString& s2) { return s2.Compare(s1) >= 0; }
inline bool operator>=(const CString& s1, const CString& s2) { return s1.Compare(s2) >= 0; }
inline bool operator>=(const CString& s1, LPCWSTR s2) { return s1.Compare(s2) >= 0; }
inline bool operator>=(LPCWSTR s1, const CString& s2) { return s2.Compare(s1) <= 0; }

// The module whose resources strings and dialogs come from (the program by default).
HINSTANCE AFXAPI AfxGetResourceHandle();
void AFXAPI AfxSetResourceHandle(HINSTANCE hInstResource);
HINSTANCE AFXAPI AfxGetInstanceHandle();
void AFXAPI AfxSetInstanceHandle(HINSTANCE hInstance);
