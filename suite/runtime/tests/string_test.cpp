// The string helper's edge cases, as tables.
#include <gtest/gtest.h>
#include "OrbString.h"
#include "test_ids.h"

#include <string>

namespace {

COrbString& S() { return *COrbString::Instance(); }

TEST(OrbString, OneObjectPerProcess)
{
    COrbString* a = COrbString::Instance();
    ASSERT_TRUE(a);
    EXPECT_EQ(a, COrbString::Instance());
    EXPECT_EQ(a->SetResourceInstance(nullptr), 0);
    EXPECT_EQ(a->SetResourceInstance(GetModuleHandleW(nullptr)), 1);
}

TEST(OrbString, InsertBuildsKeyPaths)
{
    struct Case {
        const wchar_t* start;
        const wchar_t* ins;
        int pos;
        const wchar_t* result;
    } cases[] = {
        {L"7", L"Name", 0, L"Name7"}, {L"abc", L"X", 1, L"aXbc"},
        {L"abc", L"X", 3, L"abcX"},   {L"abc", L"X", 99, L"abcX"},  // past the end appends
        {L"abc", L"X", -1, L"abc"},                                 // refused
        {L"", L"X", 0, L"X"},
    };
    for (const auto& c : cases) {
        wchar_t buf[64];
        wcscpy(buf, c.start);
        S().Insert(buf, c.ins, c.pos);
        EXPECT_STREQ(buf, c.result) << c.start << " + " << c.ins << " at " << c.pos;
    }
    // A tab's key path, the way the launcher builds it.
    wchar_t path[128];
    S().IntToString(path, 3);
    S().Insert(path, L"\\Tab", 0);
    S().Insert(path, L"SOFTWARE\\Nexalor\\Linkstrip", 0);
    EXPECT_STREQ(path, L"SOFTWARE\\Nexalor\\Linkstrip\\Tab3");
    // The bounded form refuses what does not fit and leaves the text alone.
    wchar_t small[6] = L"abc";
    EXPECT_EQ(S().Insert(small, L"XY", 1, 6), 1);
    EXPECT_STREQ(small, L"aXYbc");
    EXPECT_EQ(S().Insert(small, L"Z", 0, 6), 0);
    EXPECT_STREQ(small, L"aXYbc");
    char narrow[16] = "abc";
    S().Insert(narrow, "--", 2);
    EXPECT_STREQ(narrow, "ab--c");
}

TEST(OrbString, FindCountsFromTheStartOfTheText)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* what;
        int start;
        int index;
    } cases[] = {
        {L"abcabc", L"bc", 0, 1},  {L"abcabc", L"bc", 2, 4},   {L"abcabc", L"bc", 5, -1}, {L"abcabc", L"bc", 6, -1},
        {L"abcabc", L"bc", 7, -1}, {L"abcabc", L"bc", -1, -1}, {L"abc", L"", 0, 0},       {L"", L"a", 0, -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(S().Find(c.text, c.what, c.start), c.index) << c.text << "/" << c.what << "@" << c.start;
    EXPECT_EQ(S().Find((const wchar_t*)nullptr, L"a"), -1);
    EXPECT_EQ(S().Find("key=value", "="), 3);
    EXPECT_EQ(S().Find("key=value", L"val"), 4);
    EXPECT_EQ(S().FindNoCase(L"Hello World", L"WORLD"), 6);
    EXPECT_EQ(S().FindNoCase("Hello World", "wOrLd"), 6);
    EXPECT_EQ(S().FindNoCase("Hello", L""), -1);
}

TEST(OrbString, FindLastFindsTheTrueLastOccurrence)
{
    struct Case {
        const char* text;
        const char* what;
        int index;
    } cases[] = {
        {"abab", "ab", 2},  {"aab", "ab", 1},      // the last "a" does not start the match; an earlier one does
        {"xaxab", "ab", 3}, {"abcabd", "abc", 0},  // only the first occurrence matches in full
        {"abc", "x", -1},   {"ab", "abc", -1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(S().FindLast(c.text, c.what), c.index) << c.text << "/" << c.what;
        std::wstring wt(c.text, c.text + strlen(c.text)), ww(c.what, c.what + strlen(c.what));
        EXPECT_EQ(S().FindLast(wt.c_str(), ww.c_str()), c.index);
        EXPECT_EQ(S().FindLast(wt.c_str(), c.what), c.index);
        EXPECT_EQ(S().FindLast(c.text, ww.c_str()), c.index);
    }
}

TEST(OrbString, CountsOverlappingOccurrences)
{
    EXPECT_EQ(S().CountOccurrences("aaa", "aa"), 2);
    EXPECT_EQ(S().CountOccurrences("a,b,c", ","), 2);
    EXPECT_EQ(S().CountOccurrences("abc", "x"), -1);
    EXPECT_EQ(S().CountOccurrences(nullptr, "x"), -1);
}

TEST(OrbString, MidLeftRightAndRemoveChars)
{
    struct Case {
        const wchar_t* src;
        int start;
        int count;
        int result;
        const wchar_t* dst;
    } mids[] = {
        {L"abcdef", 1, 3, 1, L"bcd"},       {L"abcdef", 4, 10, 1, L"ef"},  // a count past the end is cut
        {L"abcdef", -2, 2, 1, L"ab"},                                      // start below 0 counts as 0
        {L"abcdef", 2, -1, 1, L""},         {L"abcdef", 6, 1, 1, L""},
        {L"abcdef", 7, 1, 0, L"untouched"},  // a start beyond the end changes nothing
    };
    for (const auto& c : mids) {
        wchar_t buf[32] = L"untouched";
        EXPECT_EQ(S().Mid(buf, c.src, c.start, c.count), c.result) << c.start << "," << c.count;
        EXPECT_STREQ(buf, c.dst);
    }
    wchar_t buf[32];
    EXPECT_EQ(S().Mid(buf, L"abcdef", 3), 1);
    EXPECT_STREQ(buf, L"def");
    EXPECT_EQ(S().Mid(buf, L"abcdef", -1), 0);
    S().Left(buf, L"abcdef", 2);
    EXPECT_STREQ(buf, L"ab");
    S().Left(buf, L"abcdef", 99);
    EXPECT_STREQ(buf, L"abcdef");
    S().Right(buf, L"abcdef", 2);
    EXPECT_STREQ(buf, L"ef");
    S().Right(buf, L"abcdef", -3);
    EXPECT_STREQ(buf, L"");

    struct Rm {
        const wchar_t* text;
        int start;
        int count;
        const wchar_t* result;
    } removes[] = {
        {L"1.5", 1, 1, L"15"},  // the decimal point of a number text
        {L"1.5", 1, 0, L"1.5"}, {L"abcdef", -3, 2, L"cdef"}, {L"abcdef", 4, 99, L"abcd"}, {L"abc", 5, 1, L"abc"},
    };
    for (const auto& c : removes) {
        wchar_t t[32];
        wcscpy(t, c.text);
        S().RemoveChars(c.start, c.count, t);
        EXPECT_STREQ(t, c.result) << c.text << " " << c.start << "," << c.count;
    }
    char n[8] = "1.5";
    S().RemoveChars(1, 1, n);
    EXPECT_STREQ(n, "15");
}

TEST(OrbString, Trimming)
{
    struct Case {
        const wchar_t* text;
        const wchar_t* left;
        const wchar_t* right;
        const wchar_t* both;
    } cases[] = {
        {L"  a b  ", L"a b  ", L"  a b", L"a b"},
        {L" \t\r\n", L"", L"", L""},
        {L"x", L"x", L"x", L"x"},
        {L"", L"", L"", L""},
    };
    for (const auto& c : cases) {
        wchar_t a[32], b[32], d[32];
        wcscpy(a, c.text);
        wcscpy(b, c.text);
        wcscpy(d, c.text);
        S().TrimLeft(a);
        S().TrimRight(b);
        S().Trim(d);
        EXPECT_STREQ(a, c.left);
        EXPECT_STREQ(b, c.right);
        EXPECT_STREQ(d, c.both);
    }
}

TEST(OrbString, CopiesAreBoundedWhereTheCapacityIsKnown)
{
    wchar_t w[4];
    EXPECT_EQ(S().StringCopy(w, L"abc", 4), 1);
    EXPECT_STREQ(w, L"abc");
    EXPECT_EQ(S().StringCopy(w, L"abcd", 4), 0);  // no room for the terminator
    EXPECT_STREQ(w, L"abc");
    char a[4];
    EXPECT_EQ(S().StringCopy(a, "abcd", 4), 0);
    EXPECT_EQ(S().StringCopy(a, L"xyz", 4), 1);
    EXPECT_STREQ(a, "xyz");
    EXPECT_EQ(S().StringCopy(w, "xyz", 4), 1);
    EXPECT_STREQ(w, L"xyz");
    // Substring copies may write onto their own source.
    wchar_t self[16] = L"abcdef";
    EXPECT_EQ(S().StringCopy(self, self, 2, 3), 1);
    EXPECT_STREQ(self, L"cde");
    EXPECT_EQ(S().StringCopy(self, L"abc", 2, 2), 0);
    EXPECT_EQ(S().StringCopy((char*)a, "", 0, 0), 0);  // narrow: empty source refused
    // Concatenation with a capacity refuses an overflow and keeps the text.
    wchar_t cat[8] = L"abc";
    EXPECT_EQ(S().Concatenate(cat, L"defg", 8), 1);
    EXPECT_EQ(S().Concatenate(cat, L"h", 8), 0);
    EXPECT_STREQ(cat, L"abcdefg");
    EXPECT_EQ(S().Concatenate(cat, (const wchar_t*)nullptr), 0);
}

TEST(OrbString, StringResources)
{
    S().SetResourceInstance(GetModuleHandleW(nullptr));
    wchar_t buf[8];
    EXPECT_EQ(S().StringCopy(buf, IDS_HELLO, 8), 5);
    EXPECT_STREQ(buf, L"Hello");
    EXPECT_EQ(S().StringCopy(buf, IDS_LONG, 8), 7);  // cut to the buffer, terminated
    EXPECT_STREQ(buf, L"A rathe");
    EXPECT_EQ(S().StringCopy(buf, 9999, 8), 0);
    EXPECT_EQ(S().StringCopy(buf, IDS_HELLO, 8, nullptr), 0);
    EXPECT_EQ(S().StringCopy(buf, IDS_HELLO, 0), 0);

    wchar_t* text = S().CreateAndCopy(9999u, GetModuleHandleW(nullptr));
    ASSERT_TRUE(text);  // a missing string is a new empty text
    EXPECT_STREQ(text, L"");
    EXPECT_EQ(S().Delete(&text), 1);
    EXPECT_EQ(text, nullptr);
    EXPECT_EQ(S().Delete(&text), 0);
    text = S().CreateAndCopy(IDS_HELLO);
    EXPECT_STREQ(text, L"Hello");
    S().Delete(&text);
    EXPECT_EQ(S().CreateAndCopy(IDS_HELLO, (HINSTANCE) nullptr), nullptr);
}

TEST(OrbString, AllocatedCopies)
{
    wchar_t* w = S().CreateAndCopy(L"abcdef", 1, 3);
    EXPECT_STREQ(w, L"bcd");
    S().Delete(&w);
    EXPECT_EQ(S().CreateAndCopy(L"abc", 2, 2), nullptr);
    char* n = S().CreateAndCopyNarrow(L"wide");
    EXPECT_STREQ(n, "wide");
    S().Delete(&n);
    w = S().CreateAndCopyWide("narrow", 2, 3);
    EXPECT_STREQ(w, L"rro");
    S().Delete(&w);
    EXPECT_EQ(S().CreateAndCopy((const wchar_t*)nullptr), nullptr);
}

TEST(OrbString, MeasuringAndComparing)
{
    EXPECT_EQ(S().GetLastChar(L""), 0);
    EXPECT_EQ(S().GetLastChar(L"ab"), L'b');
    EXPECT_EQ(S().GetFirstChar((const wchar_t*)nullptr), 0);
    EXPECT_EQ(S().IsEmpty((const wchar_t*)nullptr), 1);
    EXPECT_EQ(S().GetLength(L"abc"), 3);
    EXPECT_EQ(S().Compare(L"abc", L"abc"), 0);
    EXPECT_LT(S().Compare(L"abc", L"abd"), 0);
    EXPECT_GT(S().Compare("b", L"a"), 0);
    EXPECT_EQ(S().Compare(L"x", (const wchar_t*)nullptr), -1);
    EXPECT_EQ(S().CompareNoCase(L"Tab1", L"TAB1"), 0);
}

TEST(OrbString, TextBetweenMarkersWalksBlocks)
{
    const wchar_t* text = L"<b>first</b> and <B>second</B>";
    wchar_t out[16] = L"old";
    wchar_t* p = out;
    const wchar_t* next = S().GetTextBetween(text, L"<b>", L"</b>", &p, 16);
    EXPECT_STREQ(out, L"first");
    ASSERT_TRUE(next);
    EXPECT_STREQ(next, L" and <B>second</B>");
    next = S().GetTextBetween(next, L"<b>", L"</b>", &p, 16);
    EXPECT_STREQ(out, L"second");
    EXPECT_EQ(next, nullptr);  // the end marker closes the text

    // Capacity counts the terminator: "first" needs 6.
    wcscpy(out, L"old");
    EXPECT_EQ(S().GetTextBetween(L"<b>first</b>!", L"<b>", L"</b>", &p, 5), nullptr);
    EXPECT_STREQ(out, L"");
    EXPECT_TRUE(S().GetTextBetween(L"<b>first</b>!", L"<b>", L"</b>", &p, 6));
    EXPECT_STREQ(out, L"first");

    wchar_t* alloc = nullptr;
    S().GetTextBetween(text, L"<B>", L"</B>", &alloc, 0xFFFFFFFF);
    EXPECT_STREQ(alloc, L"first");
    S().Delete(&alloc);
    EXPECT_EQ(S().GetTextBetween(L"no markers", L"<b>", L"</b>", &p, 16), nullptr);
    EXPECT_EQ(S().GetTextBetween(L"<b>open", L"<b>", L"</b>", &p, 16), nullptr);
}

TEST(OrbString, NumberFormatting)
{
    struct Case {
        double value;
        int digits;
        const wchar_t* text;
    } cases[] = {
        {42.0, 6, L"42"},  // a whole number has no trailing point
        {-42.0, 6, L"-42"},
        {3.14159, 3, L"3.14"},
        {-0.5, 4, L"-0.5"},
        {0.0, 4, L"0"},
        {1234567.0, 3, L"1.23e+006"},
        {0.00001234, 4, L"1.234e-005"},   // too long in plain form: exponent stays
        {0.00001234, 15, L"0.00001234"},  // short enough: plain decimals
        {0.05, 3, L"0.05"},
    };
    for (const auto& c : cases) {
        wchar_t buf[64];
        EXPECT_EQ(S().DoubleToString(buf, c.value, c.digits), 1);
        EXPECT_STREQ(buf, c.text) << c.value << " with " << c.digits;
    }
    wchar_t buf[64];
    EXPECT_EQ(S().DoubleToString(buf, 1.0, -1), 0);

    struct Int {
        const wchar_t* text;
        int value;
    } ints[] = {
        {L"  42", 42}, {L"-17x", -17}, {L"+8", 8}, {L"abc", 0}, {L"", 0},
    };
    for (const auto& c : ints)
        EXPECT_EQ(S().StringToInt(c.text), c.value) << c.text;
    EXPECT_EQ(S().StringToInt((const wchar_t*)nullptr), -1);
    EXPECT_DOUBLE_EQ(S().StringToDouble("2.5"), 2.5);
    EXPECT_DOUBLE_EQ(S().StringToDouble((const char*)nullptr), -1.0);

    EXPECT_EQ(S().Format(buf, L"%s-%i", L"ab", 5), 1);
    EXPECT_STREQ(buf, L"ab-5");
    EXPECT_EQ(S().Format(buf, 4, L"%s", L"toolong"), -1);
    EXPECT_STREQ(buf, L"");
    char nb[32];
    EXPECT_EQ(S().Format(nb, "%d/%s", 7, "x"), 1);
    EXPECT_STREQ(nb, "7/x");
    S().IntToString(buf, -2147483647 - 1);
    EXPECT_STREQ(buf, L"-2147483648");
}

TEST(OrbString, TokenizeKeepsOnePositionPerThread)
{
    char text[] = "a,b,,c";
    EXPECT_STREQ(S().Tokenize(text, ","), "a");
    // Another thread's walk does not disturb this one.
    HANDLE t = CreateThread(
        nullptr, 0,
        [](LPVOID) -> DWORD {
            char other[] = "x;y";
            COrbString::Instance()->Tokenize(other, ";");
            return 0;
        },
        nullptr, 0, nullptr);
    WaitForSingleObject(t, INFINITE);
    CloseHandle(t);
    EXPECT_STREQ(S().Tokenize((char*)nullptr, ","), "b");
    EXPECT_STREQ(S().Tokenize((char*)nullptr, ","), "c");
    EXPECT_EQ(S().Tokenize((char*)nullptr, ","), nullptr);

    wchar_t wide[] = L"one two";
    EXPECT_STREQ(S().Tokenize(wide, L" "), L"one");
    EXPECT_EQ(S().Tokenize((wchar_t*)nullptr, L" "), nullptr);  // the wide form only gives first tokens
    wchar_t again[] = L"p q r";
    wchar_t* ctx = nullptr;
    EXPECT_STREQ(S().Tokenize(again, L" ", &ctx), L"p");
    EXPECT_STREQ(S().Tokenize((wchar_t*)nullptr, L" ", &ctx), L"q");
    EXPECT_STREQ(S().Tokenize((wchar_t*)nullptr, L" ", &ctx), L"r");
    EXPECT_EQ(S().Tokenize((wchar_t*)nullptr, L" ", &ctx), nullptr);
}

}  // namespace
