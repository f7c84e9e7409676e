#include "OrbString.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <new>
#include <string>

COrbString* COrbString::s_pInstance = nullptr;

namespace {

// Narrow text is the device's ANSI code page.
std::wstring Widen(const char* s)
{
    int n = MultiByteToWideChar(CP_ACP, 0, s, -1, nullptr, 0);
    if (n <= 0)
        return std::wstring();
    std::wstring w(n, L'\0');
    MultiByteToWideChar(CP_ACP, 0, s, -1, &w[0], n);
    w.resize(n - 1);
    return w;
}

std::string Narrow(const wchar_t* s)
{
    int n = WideCharToMultiByte(CP_ACP, 0, s, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return std::string();
    std::string a(n, '\0');
    WideCharToMultiByte(CP_ACP, 0, s, -1, &a[0], n, nullptr, nullptr);
    a.resize(n - 1);
    return a;
}

wchar_t* NewWide(const wchar_t* s, size_t n)
{
    wchar_t* p = new (std::nothrow) wchar_t[n + 1]();
    if (p && n)
        wmemcpy(p, s, n);
    return p;
}

char* NewNarrow(const char* s, size_t n)
{
    char* p = new (std::nothrow) char[n + 1]();
    if (p && n)
        memcpy(p, s, n);
    return p;
}

bool ValidRange(int start, int count, size_t length)
{
    return start >= 0 && count >= 0 && (size_t)start + (size_t)count <= length;
}

thread_local char* t_narrowRest = nullptr;

template <class C>
C* TokenizeImpl(C* text, const C* delims, C** context)
{
    C* s = text ? text : *context;
    if (!s)
        return nullptr;
    auto isDelim = [&](C c) {
        for (const C* d = delims; *d; ++d)
            if (*d == c)
                return true;
        return false;
    };
    while (*s && isDelim(*s))
        ++s;
    if (!*s) {
        *context = nullptr;
        return nullptr;
    }
    C* token = s;
    while (*s && !isDelim(*s))
        ++s;
    if (*s) {
        *s = 0;
        *context = s + 1;
    } else {
        *context = nullptr;
    }
    return token;
}

int FindWide(const wchar_t* text, const wchar_t* what, int start, bool noCase)
{
    int n = (int)wcslen(text), m = (int)wcslen(what);
    if (start < 0 || start > n)
        return -1;
    for (int i = start; i + m <= n; ++i) {
        int k = 0;
        while (k < m && (noCase ? towupper(text[i + k]) == towupper(what[k]) : text[i + k] == what[k]))
            ++k;
        if (k == m)
            return i;
    }
    return -1;
}

int FindLastNarrow(const std::string& text, const std::string& what)
{
    if (what.empty() || what.size() > text.size())
        return -1;
    size_t at = text.rfind(what);
    return at == std::string::npos ? -1 : (int)at;
}

}  // namespace

COrbString::COrbString() : m_hResource(nullptr) {}

COrbString::~COrbString() {}

COrbString* COrbString::Instance()
{
    if (!s_pInstance)
        s_pInstance = new (std::nothrow) COrbString();
    return s_pInstance;
}

COrbString* COrbString::DeleteInstance()
{
    delete s_pInstance;
    s_pInstance = nullptr;
    return nullptr;
}

int COrbString::SetResourceInstance(HINSTANCE module)
{
    if (!module)
        return 0;
    m_hResource = module;
    return 1;
}

// ---- copying

int COrbString::StringCopy(wchar_t* dst, const wchar_t* src)
{
    if (!dst || !src)
        return 0;
    memmove(dst, src, (wcslen(src) + 1) * sizeof(wchar_t));
    return 1;
}

int COrbString::StringCopy(wchar_t* dst, const wchar_t* src, int len)
{
    if (!dst || !src || len < 1 || (size_t)len < wcslen(src) + 1)
        return 0;
    memmove(dst, src, (wcslen(src) + 1) * sizeof(wchar_t));
    return 1;
}

int COrbString::StringCopy(wchar_t* dst, UINT id, int len) { return StringCopy(dst, id, len, m_hResource); }

int COrbString::StringCopy(wchar_t* dst, UINT id, int len, HINSTANCE module)
{
    if (!dst || len <= 0 || !module)
        return 0;
    return LoadStringW(module, id, dst, len);
}

int COrbString::StringCopy(wchar_t* dst, const char* src)
{
    if (!dst || !src)
        return 0;
    std::wstring w = Widen(src);
    wmemcpy(dst, w.c_str(), w.size() + 1);
    return 1;
}

int COrbString::StringCopy(wchar_t* dst, const char* src, int len)
{
    if (!dst || !src)
        return 0;
    std::wstring w = Widen(src);
    if (len < 1 || (size_t)len < w.size() + 1)
        return 0;
    wmemcpy(dst, w.c_str(), w.size() + 1);
    return 1;
}

int COrbString::StringCopy(char* dst, const char* src)
{
    if (!dst || !src)
        return 0;
    memmove(dst, src, strlen(src) + 1);
    return 1;
}

int COrbString::StringCopy(char* dst, const char* src, int len)
{
    if (!dst || !src || len < 1 || (size_t)len < strlen(src) + 1)
        return 0;
    memmove(dst, src, strlen(src) + 1);
    return 1;
}

int COrbString::StringCopy(char* dst, const wchar_t* src)
{
    if (!dst || !src)
        return 0;
    std::string a = Narrow(src);
    memcpy(dst, a.c_str(), a.size() + 1);
    return 1;
}

int COrbString::StringCopy(char* dst, const wchar_t* src, int len)
{
    if (!dst || !src)
        return 0;
    std::string a = Narrow(src);
    if (len < 1 || (size_t)len < a.size() + 1)
        return 0;
    memcpy(dst, a.c_str(), a.size() + 1);
    return 1;
}

int COrbString::StringCopy(wchar_t* dst, const wchar_t* src, int start, int count)
{
    if (!dst || !src)
        return 0;
    std::wstring tmp(src);  // dst may be src itself
    if (!ValidRange(start, count, tmp.size()))
        return 0;
    wmemcpy(dst, tmp.c_str() + start, count);
    dst[count] = 0;
    return 1;
}

int COrbString::StringCopy(wchar_t* dst, const char* src, int start, int count)
{
    if (!dst || !src)
        return 0;
    std::wstring w = Widen(src);
    return StringCopy(dst, w.c_str(), start, count);
}

int COrbString::StringCopy(char* dst, const char* src, int start, int count)
{
    if (!dst || !src || !*src)
        return 0;
    std::string tmp(src);
    if (!ValidRange(start, count, tmp.size()))
        return 0;
    memcpy(dst, tmp.c_str() + start, count);
    dst[count] = 0;
    return 1;
}

// ---- joining

int COrbString::Concatenate(wchar_t* dst, const wchar_t* src)
{
    if (!dst || !src)
        return 0;
    std::wstring tmp(src);
    wmemcpy(dst + wcslen(dst), tmp.c_str(), tmp.size() + 1);
    return 1;
}

int COrbString::Concatenate(wchar_t* dst, const char* src)
{
    if (!dst || !src)
        return 0;
    std::wstring w = Widen(src);
    wmemcpy(dst + wcslen(dst), w.c_str(), w.size() + 1);
    return 1;
}

int COrbString::Concatenate(char* dst, const wchar_t* src)
{
    if (!dst || !src)
        return 0;
    std::string a = Narrow(src);
    memcpy(dst + strlen(dst), a.c_str(), a.size() + 1);
    return 1;
}

int COrbString::Concatenate(char* dst, const char* src)
{
    if (!dst || !src)
        return 0;
    std::string tmp(src);
    memcpy(dst + strlen(dst), tmp.c_str(), tmp.size() + 1);
    return 1;
}

int COrbString::Concatenate(wchar_t* dst, const wchar_t* src, int len)
{
    if (!dst || !src || len < 1)
        return 0;
    size_t have = wcsnlen(dst, (size_t)len);
    std::wstring tmp(src);
    if (have + tmp.size() + 1 > (size_t)len)
        return 0;
    wmemcpy(dst + have, tmp.c_str(), tmp.size() + 1);
    return 1;
}

int COrbString::Concatenate(char* dst, const char* src, int len)
{
    if (!dst || !src || len < 1)
        return 0;
    size_t have = strnlen(dst, (size_t)len);
    std::string tmp(src);
    if (have + tmp.size() + 1 > (size_t)len)
        return 0;
    memcpy(dst + have, tmp.c_str(), tmp.size() + 1);
    return 1;
}

// ---- allocating copies

wchar_t* COrbString::CreateAndCopy(const wchar_t* src) { return src ? NewWide(src, wcslen(src)) : nullptr; }

wchar_t* COrbString::CreateAndCopy(UINT id, HINSTANCE module)
{
    if (!module)
        return nullptr;
    wchar_t buf[256] = {};
    LoadStringW(module, id, buf, 256);
    return NewWide(buf, wcslen(buf));
}

wchar_t* COrbString::CreateAndCopy(UINT id) { return CreateAndCopy(id, m_hResource); }

wchar_t* COrbString::CreateAndCopy(const wchar_t* src, int start, int count)
{
    if (!src || !ValidRange(start, count, wcslen(src)))
        return nullptr;
    return NewWide(src + start, count);
}

char* COrbString::CreateAndCopy(const char* src) { return src ? NewNarrow(src, strlen(src)) : nullptr; }

char* COrbString::CreateAndCopy(const char* src, int start, int count)
{
    if (!src || !ValidRange(start, count, strlen(src)))
        return nullptr;
    return NewNarrow(src + start, count);
}

char* COrbString::CreateAndCopyNarrow(const wchar_t* src)
{
    if (!src)
        return nullptr;
    std::string a = Narrow(src);
    return NewNarrow(a.c_str(), a.size());
}

wchar_t* COrbString::CreateAndCopyWide(const char* src)
{
    if (!src)
        return nullptr;
    std::wstring w = Widen(src);
    return NewWide(w.c_str(), w.size());
}

wchar_t* COrbString::CreateAndCopyWide(const char* src, int start, int count)
{
    if (!src)
        return nullptr;
    std::wstring w = Widen(src);
    return CreateAndCopy(w.c_str(), start, count);
}

// ---- freeing, emptying, measuring

int COrbString::Delete(wchar_t** text)
{
    if (!text || !*text)
        return 0;
    delete[] * text;
    *text = nullptr;
    return 1;
}

int COrbString::Delete(char** text)
{
    if (!text || !*text)
        return 0;
    delete[] * text;
    *text = nullptr;
    return 1;
}

int COrbString::Empty(wchar_t* text)
{
    if (!text)
        return 0;
    *text = 0;
    return 1;
}

int COrbString::Empty(char* text)
{
    if (!text)
        return 0;
    *text = 0;
    return 1;
}

int COrbString::IsEmpty(const wchar_t* text) { return !text || !*text; }
int COrbString::IsEmpty(const char* text) { return !text || !*text; }
int COrbString::GetLength(const wchar_t* text) { return text ? (int)wcslen(text) : 0; }
int COrbString::GetLength(const char* text) { return text ? (int)strlen(text) : 0; }
wchar_t COrbString::GetFirstChar(const wchar_t* text) { return text ? text[0] : 0; }

wchar_t COrbString::GetLastChar(const wchar_t* text)
{
    if (!text || !*text)
        return 0;
    return text[wcslen(text) - 1];
}

// ---- searching and comparing

int COrbString::Find(const wchar_t* text, const wchar_t* what) { return Find(text, what, 0); }

int COrbString::Find(const wchar_t* text, const wchar_t* what, int start)
{
    if (!text || !what)
        return -1;
    return FindWide(text, what, start, false);
}

int COrbString::Find(const char* text, const char* what) { return Find(text, what, 0); }

int COrbString::Find(const char* text, const char* what, int start)
{
    if (!text || !what)
        return -1;
    int n = (int)strlen(text);
    if (start < 0 || start > n)
        return -1;
    const char* hit = strstr(text + start, what);
    return hit ? (int)(hit - text) : -1;
}

int COrbString::Find(const char* text, const wchar_t* what)
{
    if (!text || !what)
        return -1;
    std::string a = Narrow(what);
    return Find(text, a.c_str(), 0);
}

// Case folding works on whole characters, so the index is a character position.
int COrbString::FindNoCase(const wchar_t* text, const wchar_t* what)
{
    if (!text || !what || !*text || !*what)
        return -1;
    return FindWide(text, what, 0, true);
}

int COrbString::FindNoCase(const char* text, const char* what)
{
    if (!text || !what || !*text || !*what)
        return -1;
    std::string t(text), w(what);
    for (auto& c : t)
        c = (char)toupper((unsigned char)c);
    for (auto& c : w)
        c = (char)toupper((unsigned char)c);
    return Find(t.c_str(), w.c_str(), 0);
}

int COrbString::FindNoCase(const char* text, const wchar_t* what)
{
    if (!text || !what)
        return -1;
    std::wstring t = Widen(text);
    return FindNoCase(t.c_str(), what);
}

int COrbString::FindLast(const char* text, const char* what)
{
    if (!text || !what)
        return -1;
    return FindLastNarrow(text, what);
}

int COrbString::FindLast(const wchar_t* text, const char* what)
{
    if (!text || !what)
        return -1;
    return FindLastNarrow(Narrow(text), what);
}

int COrbString::FindLast(const char* text, const wchar_t* what)
{
    if (!text || !what)
        return -1;
    return FindLastNarrow(text, Narrow(what));
}

int COrbString::FindLast(const wchar_t* text, const wchar_t* what)
{
    if (!text || !what)
        return -1;
    return FindLastNarrow(Narrow(text), Narrow(what));
}

int COrbString::CountOccurrences(const char* text, const char* what)
{
    if (!text || !what || !*what)
        return -1;
    int count = 0;
    for (const char* p = strstr(text, what); p; p = strstr(p + 1, what))
        ++count;
    return count ? count : -1;
}

int COrbString::Compare(const wchar_t* a, const wchar_t* b)
{
    if (!a || !b)
        return -1;
    return wcscmp(a, b);
}

int COrbString::Compare(const char* a, const char* b)
{
    if (!a || !b)
        return -1;
    return strcmp(a, b);
}

int COrbString::Compare(const wchar_t* a, const char* b)
{
    if (!a || !b)
        return -1;
    return strcmp(Narrow(a).c_str(), b);
}

int COrbString::Compare(const char* a, const wchar_t* b)
{
    if (!a || !b)
        return -1;
    return strcmp(a, Narrow(b).c_str());
}

int COrbString::CompareNoCase(const wchar_t* a, const wchar_t* b)
{
    if (!a || !b)
        return -1;
    return _wcsicmp(a, b);
}

// ---- editing in place

void COrbString::Insert(wchar_t* dst, const wchar_t* ins, int pos)
{
    if (!dst || !ins || pos < 0)
        return;
    std::wstring s(dst);
    s.insert(std::min<size_t>((size_t)pos, s.size()), ins);
    wmemcpy(dst, s.c_str(), s.size() + 1);
}

int COrbString::Insert(wchar_t* dst, const wchar_t* ins, int pos, int len)
{
    if (!dst || !ins || pos < 0 || len < 1)
        return 0;
    std::wstring s(dst, wcsnlen(dst, (size_t)len));
    s.insert(std::min<size_t>((size_t)pos, s.size()), ins);
    if (s.size() + 1 > (size_t)len)
        return 0;
    wmemcpy(dst, s.c_str(), s.size() + 1);
    return 1;
}

void COrbString::Insert(char* dst, const char* ins, int pos)
{
    if (!dst || !ins || pos < 0)
        return;
    std::wstring s = Widen(dst);
    s.insert(std::min<size_t>((size_t)pos, s.size()), Widen(ins));
    std::string a = Narrow(s.c_str());
    memcpy(dst, a.c_str(), a.size() + 1);
}

void COrbString::RemoveChars(int start, int count, wchar_t* text)
{
    if (!text || count <= 0)
        return;
    if (start < 0)
        start = 0;
    size_t n = wcslen(text);
    if ((size_t)start >= n)
        return;
    size_t cut = std::min<size_t>((size_t)count, n - start);
    wmemmove(text + start, text + start + cut, n - start - cut + 1);
}

void COrbString::RemoveChars(int start, int count, char* text)
{
    if (!text || count <= 0)
        return;
    std::wstring w = Widen(text);
    RemoveChars(start, count, &w[0]);
    std::string a = Narrow(w.c_str());
    memcpy(text, a.c_str(), a.size() + 1);
}

void COrbString::TrimLeft(wchar_t* text)
{
    if (!text)
        return;
    size_t i = 0;
    while (text[i] && iswspace(text[i]))
        ++i;
    if (i)
        wmemmove(text, text + i, wcslen(text + i) + 1);
}

void COrbString::TrimRight(wchar_t* text)
{
    if (!text)
        return;
    size_t n = wcslen(text);
    while (n && iswspace(text[n - 1]))
        --n;
    text[n] = 0;
}

void COrbString::Trim(wchar_t* text)
{
    TrimRight(text);
    TrimLeft(text);
}

int COrbString::Left(wchar_t* dst, const wchar_t* src, int n)
{
    if (!dst || !src)
        return 0;
    std::wstring s(src);
    size_t k = n < 0 ? 0 : std::min<size_t>((size_t)n, s.size());
    wmemcpy(dst, s.c_str(), k);
    dst[k] = 0;
    return 1;
}

int COrbString::Right(wchar_t* dst, const wchar_t* src, int n)
{
    if (!dst || !src)
        return 0;
    std::wstring s(src);
    size_t k = n < 0 ? 0 : std::min<size_t>((size_t)n, s.size());
    wmemcpy(dst, s.c_str() + s.size() - k, k);
    dst[k] = 0;
    return 1;
}

int COrbString::Mid(wchar_t* dst, const wchar_t* src, int start, int count)
{
    if (!dst || !src)
        return 0;
    std::wstring s(src);
    if (start < 0)
        start = 0;
    if (count < 0)
        count = 0;
    if ((size_t)start > s.size())
        return 0;
    size_t k = std::min<size_t>((size_t)count, s.size() - start);
    wmemcpy(dst, s.c_str() + start, k);
    dst[k] = 0;
    return 1;
}

int COrbString::Mid(wchar_t* dst, const wchar_t* src, int start)
{
    if (!dst || !src || start < 0)
        return 0;
    return Mid(dst, src, start, INT_MAX);
}

// max is the capacity of *out in characters, terminator included; 0xFFFFFFFF with a
// NULL *out asks for a new copy instead.
const wchar_t* COrbString::GetTextBetween(const wchar_t* text, const wchar_t* begin, const wchar_t* end, wchar_t** out,
                                          UINT max)
{
    if (out && *out && max != 0)
        **out = 0;
    if (!text || !begin || !end || !*text || !*begin || !*end || max == 0 || !out)
        return nullptr;
    int b = FindNoCase(text, begin);
    if (b < 0)
        return nullptr;
    const wchar_t* content = text + b + wcslen(begin);
    int c = FindNoCase(content, end);
    if (c < 0)
        return nullptr;
    if (max == 0xFFFFFFFF && !*out) {
        *out = NewWide(content, (size_t)c);
        if (!*out)
            return nullptr;
    } else {
        if (!*out || (unsigned)c + 1 > max)
            return nullptr;
        wmemcpy(*out, content, c);
        (*out)[c] = 0;
    }
    const wchar_t* after = content + c + wcslen(end);
    return *after ? after : nullptr;
}

// ---- formatting and numbers

// The platform's own printf family (wide %s is wide text, as on the device).
int COrbString::Format(wchar_t* dst, const wchar_t* format, ...)
{
    if (!dst || !format)
        return 0;
    *dst = 0;
    va_list ap;
    va_start(ap, format);
    int n = _vsnwprintf(dst, INT_MAX / sizeof(wchar_t), format, ap);
    va_end(ap);
    return n < 0 ? -1 : 1;
}

int COrbString::Format(wchar_t* dst, int len, const wchar_t* format, ...)
{
    if (!dst || !format || len < 1)
        return 0;
    *dst = 0;
    va_list ap;
    va_start(ap, format);
    int n = _vsnwprintf(dst, (size_t)len, format, ap);
    va_end(ap);
    if (n < 0 || n >= len) {
        // Did not fit: leave an empty text rather than a cut one without terminator.
        *dst = 0;
        return -1;
    }
    return 1;
}

int COrbString::Format(char* dst, const char* format, ...)
{
    if (!dst || !format)
        return 0;
    va_list ap;
    va_start(ap, format);
    int n = _vsnprintf(dst, INT_MAX, format, ap);
    va_end(ap);
    return n < 0 ? -1 : 1;
}

void COrbString::IntToString(wchar_t* dst, int n)
{
    if (!dst)
        return;
    _snwprintf(dst, 12, L"%i", n);
}

int COrbString::StringToInt(const wchar_t* text)
{
    if (!text)
        return -1;
    while (iswspace(*text))
        ++text;
    bool neg = false;
    if (*text == L'+' || *text == L'-')
        neg = *text++ == L'-';
    unsigned int v = 0;
    while (*text >= L'0' && *text <= L'9')
        v = v * 10u + (unsigned)(*text++ - L'0');
    return neg ? (int)(0u - v) : (int)v;
}

double COrbString::StringToDouble(const char* text) { return text ? strtod(text, nullptr) : -1.0; }
double COrbString::StringToDouble(const wchar_t* text) { return text ? wcstod(text, nullptr) : -1.0; }

int COrbString::DoubleToString(wchar_t* dst, double value, int digits)
{
    if (!dst || digits < 0)
        return 0;
    bool negative = value < 0;
    if (negative)
        value = -value;
    // General format with the exponent always written as sign and three digits.
    char buf[256];
    snprintf(buf, sizeof(buf), "%.*g", digits, value);
    std::string text(buf);
    size_t e = text.find('e');
    if (e != std::string::npos) {
        char sign = text[e + 1];
        int exp = atoi(text.c_str() + e + 2);
        char tail[8];
        snprintf(tail, sizeof(tail), "%c%03d", sign, exp);
        text = text.substr(0, e + 1) + tail;
    } else if (text.find('.') == std::string::npos && text.find_first_not_of("0123456789") == std::string::npos) {
        text += '.';
    }
    if (value > 0 && value < 0.1 && e != std::string::npos) {
        int n = atoi(text.c_str() + text.size() - 3);
        int L = (int)text.size();
        if (n + L - 1 < digits + 2) {
            std::string mantissa;
            for (size_t i = 0; i < text.find('e'); ++i)
                if (text[i] != '.')
                    mantissa += text[i];
            text = "0." + std::string((size_t)(n > 0 ? n - 1 : 0), '0') + mantissa;
        }
    } else if (!text.empty() && text.back() == '.') {
        text.pop_back();
    }
    if (negative)
        text.insert(0, "-");
    std::wstring w(text.begin(), text.end());
    wmemcpy(dst, w.c_str(), w.size() + 1);
    return 1;
}

char* COrbString::Tokenize(char* text, const char* delimiters)
{
    if (!delimiters)
        return nullptr;
    return TokenizeImpl(text, delimiters, &t_narrowRest);
}

wchar_t* COrbString::Tokenize(wchar_t* text, const wchar_t* delimiters)
{
    if (!text || !delimiters)
        return nullptr;
    wchar_t* rest = nullptr;
    return TokenizeImpl(text, delimiters, &rest);
}

char* COrbString::Tokenize(char* text, const char* delimiters, char** context)
{
    if (!delimiters || !context)
        return nullptr;
    return TokenizeImpl(text, delimiters, context);
}

wchar_t* COrbString::Tokenize(wchar_t* text, const wchar_t* delimiters, wchar_t** context)
{
    if (!delimiters || !context)
        return nullptr;
    return TokenizeImpl(text, delimiters, context);
}
