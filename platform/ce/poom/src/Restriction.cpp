#include "Restriction.h"

#include <algorithm>
#include <cmath>
#include <cwctype>
#include <iterator>

namespace {

// Occurrences looked at for one recurring item, so that a daily series over
// centuries cannot hold up its caller.
const int kMaxOccurrences = 10000;

void SkipSpaces(const wchar_t*& p)
{
    while (*p && iswspace(*p))
        ++p;
}

bool TakeWord(const wchar_t*& p, const wchar_t* word)
{
    size_t n = wcslen(word);
    if (_wcsnicmp(p, word, n) != 0)
        return false;
    p += n;
    return true;
}

}  // namespace

bool ParseLocaleDate(const std::wstring& text, DATE& date)
{
    wchar_t pattern[80] = L"";
    return GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SSHORTDATE, pattern, ARRAYSIZE(pattern)) &&
           ParseShortDate(text, pattern, date);
}

bool ParseShortDate(const std::wstring& text, const wchar_t* pattern, DATE& date)
{
    // The order of day, month and year in the pattern.
    std::wstring order;
    for (const wchar_t* c = pattern; *c; ++c) {
        wchar_t f = *c == L'd' ? L'd' : *c == L'M' ? L'M' : *c == L'y' ? L'y' : 0;
        if (f && order.find(f) == std::wstring::npos)
            order += f;
        if (*c == L'\'')  // quoted text of the pattern
            while (c[1] && *++c != L'\'') {}
    }
    std::vector<int> numbers;
    const wchar_t* p = text.c_str();
    while (*p) {
        if (iswdigit(*p)) {
            int n = 0;
            while (iswdigit(*p) && n < 100000)
                n = n * 10 + (*p++ - L'0');
            numbers.push_back(n);
        } else {
            ++p;
        }
    }
    if (order.size() != 3 || (numbers.size() != 3 && numbers.size() != 5))
        return false;
    SYSTEMTIME st = {};
    for (int i = 0; i < 3; ++i) {
        if (order[i] == L'd')
            st.wDay = (WORD)numbers[i];
        else if (order[i] == L'M')
            st.wMonth = (WORD)numbers[i];
        else
            st.wYear = (WORD)(numbers[i] < 100 ? numbers[i] + (numbers[i] < 50 ? 2000 : 1900) : numbers[i]);
    }
    if (numbers.size() == 5) {
        st.wHour = (WORD)numbers[3];
        st.wMinute = (WORD)numbers[4];
        bool pm = text.find(L"PM") != std::wstring::npos || text.find(L"pm") != std::wstring::npos;
        if (pm && st.wHour < 12)
            st.wHour += 12;
    }
    if (st.wMonth < 1 || st.wMonth > 12 || st.wDay < 1 || st.wDay > 31 || st.wHour > 23 || st.wMinute > 59)
        return false;
    // SystemTimeToVariantTime takes 31 February as 3 March: refuse what does not come back as given.
    SYSTEMTIME back;
    return SystemTimeToVariantTime(&st, &date) && VariantTimeToSystemTime(date, &back) && back.wDay == st.wDay;
}

bool CRestriction::Parse(const wchar_t* text)
{
    m_clauses.clear();
    if (!text)
        return false;
    const wchar_t* p = text;
    for (;;) {
        Clause c;
        SkipSpaces(p);
        if (TakeWord(p, L"[Start]"))
            c.field = Start;
        else if (TakeWord(p, L"[End]"))
            c.field = End;
        else
            return false;
        // Two-character operators before their one-character starts.
        static const struct {
            const wchar_t* text;
            Op op;
        } ops[] = {{L">=", GreaterEqual}, {L"<=", LessEqual}, {L"<>", NotEqual},
                   {L">", Greater},       {L"<", Less},       {L"=", Equal}};
        SkipSpaces(p);
        const auto* found =
            std::find_if(std::begin(ops), std::end(ops), [&](const auto& o) { return TakeWord(p, o.text); });
        if (found == std::end(ops))
            return false;
        c.op = found->op;
        SkipSpaces(p);
        wchar_t quote = *p;
        if (quote != L'"' && quote != L'\'')
            return false;
        const wchar_t* close = wcschr(++p, quote);
        if (!close || !ParseLocaleDate(std::wstring(p, close), c.value))
            return false;
        m_clauses.push_back(c);
        p = close + 1;
        SkipSpaces(p);
        if (!*p)
            return true;
        const wchar_t* afterAnd = p;
        if (!TakeWord(afterAnd, L"and") || !iswspace(*afterAnd))
            return false;
        p = afterAnd;
    }
}

bool CRestriction::Matches(const PimItem& item) const
{
    for (const Clause& c : m_clauses) {
        DATE v = c.field == Start ? item.start : item.end;
        bool ok = false;
        switch (c.op) {
        case Less:
            ok = v < c.value;
            break;
        case LessEqual:
            ok = v <= c.value;
            break;
        case Greater:
            ok = v > c.value;
            break;
        case GreaterEqual:
            ok = v >= c.value;
            break;
        case Equal:
            ok = v == c.value;
            break;
        case NotEqual:
            ok = v != c.value;
            break;
        }
        if (!ok)
            return false;
    }
    return true;
}

bool CRestriction::StartWindow(DATE length, DATE& from, DATE& to) const
{
    bool hasFrom = false, hasTo = false;
    for (const Clause& c : m_clauses) {
        DATE start = c.field == Start ? c.value : c.value - length;
        if (c.op == Greater || c.op == GreaterEqual || c.op == Equal) {
            from = hasFrom ? std::max(from, start) : start;
            hasFrom = true;
        }
        if (c.op == Less || c.op == LessEqual || c.op == Equal) {
            to = hasTo ? std::min(to, start) : start;
            hasTo = true;
        }
    }
    return hasFrom && hasTo;
}

std::vector<PimItem> CRestriction::Apply(const std::vector<PimItem>& items, bool expand) const
{
    std::vector<PimItem> result;
    for (const PimItem& item : items) {
        DATE length = item.end - item.start, from = 0, to = 0;
        // Without both ends of a window a series has no last occurrence to list:
        // it stands for itself, as without recurrences.
        if (!expand || item.recurrence == PimOnce || !StartWindow(length, from, to)) {
            if (Matches(item))
                result.push_back(item);
            continue;
        }
        double step = item.recurrence == PimWeekly ? 7.0 * item.interval : 1.0 * item.interval;
        double first = std::max(0.0, std::floor((from - item.start) / step));
        for (int n = 0; n < kMaxOccurrences; ++n) {
            PimItem occurrence = item;
            occurrence.start = item.start + (first + n) * step;
            occurrence.end = occurrence.start + length;
            occurrence.recurrence = PimOnce;
            if (occurrence.start > to || (item.until && std::floor(occurrence.start) > std::floor(item.until)))
                break;
            if (Matches(occurrence))
                result.push_back(occurrence);
        }
    }
    return result;
}
