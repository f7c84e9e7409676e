// A collection's restriction: "[Start] >= \"<date>\" and [End] <= \"<date>\""
// and the like, dates in the user locale's short-date format; and the
// occurrences of recurring appointments that fall inside it.
#pragma once

#include "PimStore.h"

#include <vector>

class CRestriction {
public:
    // False for a text that is not such a restriction.
    bool Parse(const wchar_t* text);
    bool Matches(const PimItem& item) const;
    // The items that match, each recurring one (with `expand`) as its
    // occurrences inside the restriction, in the items' order.
    std::vector<PimItem> Apply(const std::vector<PimItem>& items, bool expand) const;

private:
    enum Field { Start, End };
    enum Op { Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };
    struct Clause {
        Field field;
        Op op;
        DATE value;
    };
    // The earliest and latest start an occurrence of an item of that length may have.
    bool StartWindow(DATE length, DATE& from, DATE& to) const;

    std::vector<Clause> m_clauses;
};

// A date (and optional "h:mm" time) in the user locale's short-date format.
bool ParseLocaleDate(const std::wstring& text, DATE& date);
// The same with a short-date pattern of GetDateFormat ("M/d/yyyy", "dd.MM.yy").
bool ParseShortDate(const std::wstring& text, const wchar_t* pattern, DATE& date);
