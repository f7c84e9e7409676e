// CString: one heap block per distinct text, a header in front of the characters.
#include "afxstr.h"

#include <oleauto.h>
#include <stdio.h>
#include <string.h>
#include <wchar.h>
#include <wctype.h>

#include <new>

struct CString::Data {
    volatile LONG nRefs;  // -1 for the shared empty block, which is never freed
    int nDataLength;
    int nAllocLength;
    WCHAR* chars() { return reinterpret_cast<WCHAR*>(this + 1); }
};

namespace {

struct EmptyBlock {
    CString::Data* header() { return reinterpret_cast<CString::Data*>(this); }
    LONG nRefs = -1;
    int nDataLength = 0;
    int nAllocLength = 0;
    WCHAR chNil[2] = {0, 0};
};
static_assert(offsetof(EmptyBlock, chNil) == 12, "empty block must look like a header");

EmptyBlock g_empty;

LPWSTR EmptyChars() { return g_empty.chNil; }

int SafeLen(LPCWSTR psz) { return psz ? (int)wcslen(psz) : 0; }

}  // namespace

// Header access.
CString::Data* CString::GetData() const { return reinterpret_cast<Data*>(m_pszData) - 1; }

int CString::GetLength() const { return GetData()->nDataLength; }

static CString::Data* AllocData(int nLen)
{
    if (nLen < 0)
        AfxThrowInvalidArgException();
    size_t bytes = sizeof(CString::Data) + ((size_t)nLen + 1) * sizeof(WCHAR);
    void* p = ::operator new(bytes, std::nothrow);
    if (!p)
        AfxThrowMemoryException();
    auto* d = static_cast<CString::Data*>(p);
    d->nRefs = 1;
    d->nDataLength = nLen;
    d->nAllocLength = nLen;
    d->chars()[nLen] = 0;
    return d;
}

void CString::Release()
{
    Data* d = GetData();
    m_pszData = EmptyChars();
    if (reinterpret_cast<void*>(d) == reinterpret_cast<void*>(&g_empty) || d->nRefs < 0)
        return;
    if (InterlockedDecrement(&d->nRefs) <= 0)
        ::operator delete(static_cast<void*>(d));
}

void CString::AssignCopy(LPCWSTR pch, int nLength)
{
    if (nLength <= 0) {
        Release();
        return;
    }
    Data* d = AllocData(nLength);
    wmemcpy(d->chars(), pch, nLength);
    Release();
    m_pszData = d->chars();
}

// Makes the buffer ours alone with room for nMinAlloc characters, keeping the text.
void CString::PrepareWrite(int nMinAlloc)
{
    Data* d = GetData();
    int nLen = d->nDataLength;
    if (nMinAlloc < nLen)
        nMinAlloc = nLen;
    if (d->nRefs == 1 && d->nAllocLength >= nMinAlloc)
        return;
    int nAlloc = nMinAlloc;
    if (d->nRefs == 1 && nAlloc > d->nAllocLength && nAlloc < d->nAllocLength * 2)
        nAlloc = d->nAllocLength * 2;  // amortise repeated appends
    Data* n = AllocData(nAlloc);
    n->nDataLength = nLen;
    wmemcpy(n->chars(), m_pszData, nLen + 1);
    Release();
    m_pszData = n->chars();
}

void CString::SetLength(int nLength)
{
    if (nLength == 0 && GetData()->nRefs < 0)
        return;
    Data* d = GetData();
    d->nDataLength = nLength;
    m_pszData[nLength] = 0;
}

CString::CString() : m_pszData(EmptyChars()) {}

CString::CString(const CString& str) : m_pszData(EmptyChars())
{
    Data* d = str.GetData();
    if (d->nRefs >= 0) {
        InterlockedIncrement(&d->nRefs);
        m_pszData = str.m_pszData;
    }
}

CString::CString(CString&& str) noexcept : m_pszData(str.m_pszData) { str.m_pszData = EmptyChars(); }

CString::CString(LPCWSTR psz) : m_pszData(EmptyChars())
{
    if (psz && IS_INTRESOURCE(psz)) {
        LoadString((UINT)(UINT_PTR)psz);
        return;
    }
    AssignCopy(psz, SafeLen(psz));
}

CString::CString(LPCWSTR pch, int nLength) : m_pszData(EmptyChars())
{
    if (pch)
        AssignCopy(pch, nLength);
}

CString::CString(LPCSTR psz) : m_pszData(EmptyChars()) { *this = psz; }

CString::CString(WCHAR ch, int nRepeat) : m_pszData(EmptyChars())
{
    if (nRepeat > 0) {
        Data* d = AllocData(nRepeat);
        wmemset(d->chars(), ch, nRepeat);
        m_pszData = d->chars();
    }
}

CString::~CString() { Release(); }

CString& CString::operator=(const CString& str)
{
    if (m_pszData != str.m_pszData) {
        Data* d = str.GetData();
        if (d->nRefs >= 0)
            InterlockedIncrement(&d->nRefs);
        Release();
        if (d->nRefs >= 0)
            m_pszData = str.m_pszData;
    }
    return *this;
}

CString& CString::operator=(CString&& str) noexcept
{
    if (this != &str) {
        Release();
        m_pszData = str.m_pszData;
        str.m_pszData = EmptyChars();
    }
    return *this;
}

CString& CString::operator=(LPCWSTR psz)
{
    // psz may point into our own buffer: AssignCopy copies before releasing.
    AssignCopy(psz, SafeLen(psz));
    return *this;
}

CString& CString::operator=(LPCSTR psz)
{
    int nSrc = psz ? (int)strlen(psz) : 0;
    if (nSrc == 0) {
        Release();
        return *this;
    }
    int nLen = MultiByteToWideChar(CP_ACP, 0, psz, nSrc, NULL, 0);
    Data* d = AllocData(nLen);
    MultiByteToWideChar(CP_ACP, 0, psz, nSrc, d->chars(), nLen);
    Release();
    m_pszData = d->chars();
    return *this;
}

CString& CString::operator=(WCHAR ch)
{
    AssignCopy(&ch, 1);
    return *this;
}

void CString::Empty() { Release(); }

WCHAR CString::GetAt(int nIndex) const
{
    if (nIndex < 0 || nIndex > GetLength())
        AfxThrowInvalidArgException();
    return m_pszData[nIndex];
}

void CString::SetAt(int nIndex, WCHAR ch)
{
    if (nIndex < 0 || nIndex >= GetLength())
        AfxThrowInvalidArgException();
    PrepareWrite(0);
    m_pszData[nIndex] = ch;
}

void CString::Append(LPCWSTR psz, int nLength)
{
    if (!psz || nLength <= 0)
        return;
    int nOld = GetLength();
    // psz may point into our own buffer, which PrepareWrite can move.
    Data* keep = GetData();
    bool bSelf = psz >= m_pszData && psz <= m_pszData + nOld;
    if (bSelf && keep->nRefs >= 0)
        InterlockedIncrement(&keep->nRefs);
    PrepareWrite(nOld + nLength);
    wmemcpy(m_pszData + nOld, psz, nLength);
    SetLength(nOld + nLength);
    if (bSelf && keep->nRefs >= 0 && InterlockedDecrement(&keep->nRefs) <= 0)
        ::operator delete(keep);
}

CString& CString::operator+=(const CString& str)
{
    CString keep(str);  // str may be *this
    Append(keep.m_pszData, keep.GetLength());
    return *this;
}

CString& CString::operator+=(LPCWSTR psz)
{
    Append(psz, SafeLen(psz));
    return *this;
}

CString& CString::operator+=(WCHAR ch)
{
    Append(&ch, 1);
    return *this;
}

CString operator+(const CString& s1, const CString& s2)
{
    CString r(s1);
    r += s2;
    return r;
}
CString operator+(const CString& s1, LPCWSTR s2)
{
    CString r(s1);
    r += s2;
    return r;
}
CString operator+(LPCWSTR s1, const CString& s2)
{
    CString r(s1);
    r += s2;
    return r;
}
CString operator+(const CString& s1, WCHAR ch)
{
    CString r(s1);
    r += ch;
    return r;
}
CString operator+(WCHAR ch, const CString& s2)
{
    CString r(ch);
    r += s2;
    return r;
}

int CString::Compare(LPCWSTR psz) const { return wcscmp(m_pszData, psz ? psz : L""); }
int CString::CompareNoCase(LPCWSTR psz) const { return _wcsicmp(m_pszData, psz ? psz : L""); }
int CString::Collate(LPCWSTR psz) const { return wcscoll(m_pszData, psz ? psz : L""); }
int CString::CollateNoCase(LPCWSTR psz) const { return _wcsicoll(m_pszData, psz ? psz : L""); }

CString CString::Mid(int nFirst) const { return Mid(nFirst, GetLength() - (nFirst < 0 ? 0 : nFirst)); }

CString CString::Mid(int nFirst, int nCount) const
{
    int nLen = GetLength();
    if (nFirst < 0)
        nFirst = 0;
    if (nCount < 0)
        nCount = 0;
    if (nFirst > nLen)
        nFirst = nLen;
    if (nCount > nLen - nFirst)
        nCount = nLen - nFirst;
    if (nFirst == 0 && nCount == nLen)
        return *this;
    return CString(m_pszData + nFirst, nCount);
}

CString CString::Left(int nCount) const { return Mid(0, nCount); }

CString CString::Right(int nCount) const
{
    int nLen = GetLength();
    if (nCount < 0)
        nCount = 0;
    if (nCount > nLen)
        nCount = nLen;
    return Mid(nLen - nCount, nCount);
}

CString CString::SpanIncluding(LPCWSTR pszCharSet) const
{
    return Left((int)wcsspn(m_pszData, pszCharSet ? pszCharSet : L""));
}

CString CString::SpanExcluding(LPCWSTR pszCharSet) const
{
    return Left((int)wcscspn(m_pszData, pszCharSet ? pszCharSet : L""));
}

void CString::MakeUpper()
{
    if (IsEmpty())
        return;
    PrepareWrite(0);
    CharUpperBuffW(m_pszData, GetLength());
}

void CString::MakeLower()
{
    if (IsEmpty())
        return;
    PrepareWrite(0);
    CharLowerBuffW(m_pszData, GetLength());
}

void CString::MakeReverse()
{
    int n = GetLength();
    if (n < 2)
        return;
    PrepareWrite(0);
    for (int i = 0, j = n - 1; i < j; ++i, --j) {
        WCHAR t = m_pszData[i];
        m_pszData[i] = m_pszData[j];
        m_pszData[j] = t;
    }
}

namespace {
bool IsWhite(WCHAR c, const WCHAR*) { return iswspace(c) != 0; }
bool IsChar(WCHAR c, const WCHAR* set) { return c == set[0]; }
bool InSet(WCHAR c, const WCHAR* set) { return set && c != 0 && wcschr(set, c) != NULL; }
}  // namespace

#define TRIM_IMPL(fnLeft, fnRight, Pred, arg)                                                                          \
    {                                                                                                                  \
        int n = GetLength(), b = 0, e = n;                                                                             \
        if (fnLeft)                                                                                                    \
            while (b < e && Pred(m_pszData[b], arg))                                                                   \
                ++b;                                                                                                   \
        if (fnRight)                                                                                                   \
            while (e > b && Pred(m_pszData[e - 1], arg))                                                               \
                --e;                                                                                                   \
        if (b != 0 || e != n)                                                                                          \
            *this = Mid(b, e - b);                                                                                     \
        return *this;                                                                                                  \
    }

CString& CString::Trim() TRIM_IMPL(true, true, IsWhite, nullptr) CString& CString::Trim(WCHAR chTarget)
    TRIM_IMPL(true, true, IsChar, &chTarget) CString& CString::Trim(LPCWSTR pszTargets)
        TRIM_IMPL(true, true, InSet, pszTargets) CString& CString::TrimLeft()
            TRIM_IMPL(true, false, IsWhite, nullptr) CString& CString::TrimLeft(WCHAR chTarget)
                TRIM_IMPL(true, false, IsChar, &chTarget) CString& CString::TrimLeft(LPCWSTR pszTargets)
                    TRIM_IMPL(true, false, InSet, pszTargets) CString& CString::TrimRight()
                        TRIM_IMPL(false, true, IsWhite, nullptr) CString& CString::TrimRight(WCHAR chTarget)
                            TRIM_IMPL(false, true, IsChar, &chTarget) CString& CString::TrimRight(LPCWSTR pszTargets)
                                TRIM_IMPL(false, true, InSet, pszTargets)

#undef TRIM_IMPL

                                    int CString::Replace(WCHAR chOld, WCHAR chNew)
{
    int nCount = 0;
    if (chOld == chNew)
        return 0;
    for (int i = 0, n = GetLength(); i < n; ++i) {
        if (m_pszData[i] == chOld) {
            if (nCount++ == 0)
                PrepareWrite(0);
            m_pszData[i] = chNew;
        }
    }
    return nCount;
}

int CString::Replace(LPCWSTR pszOld, LPCWSTR pszNew)
{
    int nOld = SafeLen(pszOld);
    if (nOld == 0)
        return 0;
    int nNew = SafeLen(pszNew);
    CString result;
    int nCount = 0, nPos = 0, nLen = GetLength();
    const WCHAR* p = m_pszData;
    while (nPos <= nLen - nOld) {
        const WCHAR* hit = wcsstr(p + nPos, pszOld);
        if (!hit)
            break;
        int at = (int)(hit - p);
        result.Append(p + nPos, at - nPos);
        result.Append(pszNew, nNew);
        nPos = at + nOld;
        ++nCount;
    }
    if (nCount == 0)
        return 0;
    result.Append(p + nPos, nLen - nPos);
    *this = result;
    return nCount;
}

int CString::Remove(WCHAR chRemove)
{
    int n = GetLength(), j = 0;
    if (Find(chRemove) < 0)
        return 0;
    PrepareWrite(0);
    for (int i = 0; i < n; ++i)
        if (m_pszData[i] != chRemove)
            m_pszData[j++] = m_pszData[i];
    SetLength(j);
    return n - j;
}

int CString::Insert(int nIndex, WCHAR ch)
{
    WCHAR s[2] = {ch, 0};
    return Insert(nIndex, s);
}

int CString::Insert(int nIndex, LPCWSTR psz)
{
    int nLen = GetLength();
    if (nIndex < 0)
        nIndex = 0;
    if (nIndex > nLen)
        nIndex = nLen;
    int nIns = SafeLen(psz);
    if (nIns == 0)
        return nLen;
    CString tail = Mid(nIndex);
    CString ins(psz, nIns);
    *this = Left(nIndex);
    *this += ins;
    *this += tail;
    return GetLength();
}

int CString::Delete(int nIndex, int nCount)
{
    int nLen = GetLength();
    if (nIndex < 0)
        nIndex = 0;
    if (nCount <= 0 || nIndex >= nLen)
        return nLen;
    if (nCount > nLen - nIndex)
        nCount = nLen - nIndex;
    PrepareWrite(0);
    wmemmove(m_pszData + nIndex, m_pszData + nIndex + nCount, nLen - nIndex - nCount);
    SetLength(nLen - nCount);
    return nLen - nCount;
}

int CString::Find(WCHAR ch, int nStart) const
{
    int nLen = GetLength();
    if (nStart < 0)
        nStart = 0;
    for (int i = nStart; i < nLen; ++i)
        if (m_pszData[i] == ch)
            return i;
    return -1;
}

int CString::Find(LPCWSTR pszSub, int nStart) const
{
    int nLen = GetLength();
    if (!pszSub || nStart < 0 || nStart > nLen)
        return -1;
    const WCHAR* hit = wcsstr(m_pszData + nStart, pszSub);
    return hit ? (int)(hit - m_pszData) : -1;
}

int CString::ReverseFind(WCHAR ch) const
{
    for (int i = GetLength() - 1; i >= 0; --i)
        if (m_pszData[i] == ch)
            return i;
    return -1;
}

int CString::FindOneOf(LPCWSTR pszCharSet) const
{
    if (!pszCharSet || !*pszCharSet)
        return -1;
    size_t n = wcscspn(m_pszData, pszCharSet);
    return n < (size_t)GetLength() ? (int)n : -1;
}

void CString::FormatV(LPCWSTR pszFormat, va_list args)
{
    if (!pszFormat)
        AfxThrowInvalidArgException();
    va_list measure;
    va_copy(measure, args);
    int nLen = _vscwprintf(pszFormat, measure);
    va_end(measure);
    if (nLen < 0) {
        Empty();
        return;
    }
    CString out;
    LPWSTR buf = out.GetBuffer(nLen);
    _vsnwprintf(buf, nLen + 1, pszFormat, args);
    out.ReleaseBuffer(nLen);
    *this = std::move(out);
}

void CString::Format(LPCWSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    FormatV(pszFormat, args);
    va_end(args);
}

void CString::Format(UINT nFormatID, ...)
{
    CString fmt;
    fmt.LoadString(nFormatID);
    va_list args;
    va_start(args, nFormatID);
    FormatV(fmt, args);
    va_end(args);
}

void CString::AppendFormat(LPCWSTR pszFormat, ...)
{
    CString part;
    va_list args;
    va_start(args, pszFormat);
    part.FormatV(pszFormat, args);
    va_end(args);
    *this += part;
}

void CString::FormatMessage(LPCWSTR pszFormat, ...)
{
    va_list args;
    va_start(args, pszFormat);
    LPWSTR out = NULL;
    DWORD n = ::FormatMessageW(FORMAT_MESSAGE_FROM_STRING | FORMAT_MESSAGE_ALLOCATE_BUFFER, pszFormat, 0, 0,
                               (LPWSTR)&out, 0, &args);
    va_end(args);
    if (n == 0 || !out) {
        Empty();
    } else {
        AssignCopy(out, (int)n);
    }
    if (out)
        LocalFree(out);
}

BOOL CString::LoadString(UINT nID) { return LoadString(AfxGetResourceHandle(), nID); }

BOOL CString::LoadString(HINSTANCE hInstance, UINT nID)
{
    // With a zero buffer size the call hands out the resource text itself.
    const WCHAR* p = NULL;
    int n = ::LoadStringW(hInstance, nID, (LPWSTR)&p, 0);
    if (n <= 0 || !p) {
        Empty();
        return FALSE;
    }
    AssignCopy(p, n);
    return TRUE;
}

LPWSTR CString::GetBuffer(int nMinBufLength)
{
    if (nMinBufLength < 0)
        AfxThrowInvalidArgException();
    // Even an empty string gets its own block, so the caller may write the terminator.
    if (GetData()->nRefs < 0) {
        Data* d = AllocData(nMinBufLength);
        d->nDataLength = 0;
        d->chars()[0] = 0;
        m_pszData = d->chars();
        return m_pszData;
    }
    PrepareWrite(nMinBufLength);
    return m_pszData;
}

LPWSTR CString::GetBufferSetLength(int nNewLength)
{
    GetBuffer(nNewLength);
    SetLength(nNewLength);
    return m_pszData;
}

void CString::ReleaseBuffer(int nNewLength)
{
    Data* d = GetData();
    if (d->nRefs < 0)
        return;
    if (nNewLength < 0) {
        // Never read past the block, even when the caller left no terminator.
        nNewLength = (int)wcsnlen(m_pszData, (size_t)d->nAllocLength);
    }
    if (nNewLength > d->nAllocLength)
        nNewLength = d->nAllocLength;
    SetLength(nNewLength);
}

void CString::FreeExtra()
{
    Data* d = GetData();
    if (d->nRefs < 0 || d->nAllocLength == d->nDataLength)
        return;
    CString copy(m_pszData, d->nDataLength);
    *this = std::move(copy);
}

BSTR CString::AllocSysString() const { return SysAllocStringLen(m_pszData, (UINT)GetLength()); }
