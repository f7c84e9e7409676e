// CString: pieces, searching, editing, formatting, sharing and resources.
#include <afx.h>
#include <gtest/gtest.h>

#include <string>

#include "test_ids.h"

namespace {

std::wstring W(const CString& s) { return std::wstring((LPCWSTR)s, (size_t)s.GetLength()); }

TEST(CStringPieces, MidLeftRightClampToTheString)
{
    struct Case {
        const char* what;
        CString (*fn)(const CString&);
        const wchar_t* expected;
    };
    const CString s(L"abcdef");
    const Case cases[] = {
        {"Mid(2)", [](const CString& x) { return x.Mid(2); }, L"cdef"},
        {"Mid(2,3)", [](const CString& x) { return x.Mid(2, 3); }, L"cde"},
        {"Mid(4,10)", [](const CString& x) { return x.Mid(4, 10); }, L"ef"},
        {"Mid(-3,2)", [](const CString& x) { return x.Mid(-3, 2); }, L"ab"},
        {"Mid(6)", [](const CString& x) { return x.Mid(6); }, L""},
        {"Mid(9)", [](const CString& x) { return x.Mid(9); }, L""},
        {"Mid(2,-1)", [](const CString& x) { return x.Mid(2, -1); }, L""},
        {"Left(2)", [](const CString& x) { return x.Left(2); }, L"ab"},
        {"Left(0)", [](const CString& x) { return x.Left(0); }, L""},
        {"Left(99)", [](const CString& x) { return x.Left(99); }, L"abcdef"},
        {"Left(-1)", [](const CString& x) { return x.Left(-1); }, L""},
        {"Right(2)", [](const CString& x) { return x.Right(2); }, L"ef"},
        {"Right(99)", [](const CString& x) { return x.Right(99); }, L"abcdef"},
        {"Right(-5)", [](const CString& x) { return x.Right(-5); }, L""},
        {"SpanIncluding", [](const CString& x) { return x.SpanIncluding(L"bac"); }, L"abc"},
        {"SpanExcluding", [](const CString& x) { return x.SpanExcluding(L"dz"); }, L"abc"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(W(c.fn(s)), c.expected) << c.what;
    EXPECT_EQ(W(s), L"abcdef") << "pieces never change the source";
}

TEST(CStringSearch, FindReverseFindFindOneOf)
{
    const CString s(L"C:\\dir\\file.tar.gz");
    struct Case {
        const char* what;
        int got;
        int expected;
    } cases[] = {
        {"Find char", s.Find(L'\\'), 2},
        {"Find char from", s.Find(L'\\', 3), 6},
        {"Find char missing", s.Find(L'#'), -1},
        {"Find char start past end", s.Find(L'C', 100), -1},
        {"Find text", s.Find(L".tar"), 11},
        {"Find text from past match", s.Find(L"dir", 4), -1},
        {"Find text at end", s.Find(L"gz", 16), 16},
        {"Find text start past end", s.Find(L"gz", 99), -1},
        {"Find empty text", s.Find(L""), 0},
        {"ReverseFind", s.ReverseFind(L'.'), 15},
        {"ReverseFind missing", s.ReverseFind(L'#'), -1},
        {"FindOneOf", s.FindOneOf(L".\\"), 2},
        {"FindOneOf none", s.FindOneOf(L"#%"), -1},
        {"FindOneOf empty set", s.FindOneOf(L""), -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got, c.expected) << c.what;
}

TEST(CStringCompare, OrdinalAndCaseInsensitive)
{
    CString a(L"Apple"), b(L"apple"), c(L"Banana");
    EXPECT_NE(a.Compare(b), 0);
    EXPECT_EQ(a.CompareNoCase(b), 0);
    EXPECT_LT(a.CompareNoCase(c), 0);
    EXPECT_GT(c.CompareNoCase(L"APPLE"), 0);
    EXPECT_TRUE(a == L"Apple");
    EXPECT_TRUE(L"Apple" == a);
    EXPECT_TRUE(a != b);
    EXPECT_TRUE(a < b);  // upper case sorts first
    EXPECT_TRUE(CString() == L"");
    EXPECT_TRUE(CString().IsEmpty());
    EXPECT_EQ(CString(L"x").Compare(NULL), 1) << "a null text compares as empty";
}

TEST(CStringEdit, TrimVariants)
{
    struct Case {
        const char* what;
        void (*fn)(CString&);
        const wchar_t* input;
        const wchar_t* expected;
    } cases[] = {
        {"Trim", [](CString& s) { s.Trim(); }, L" \t a b \r\n", L"a b"},
        {"Trim all blank", [](CString& s) { s.Trim(); }, L"   ", L""},
        {"TrimLeft", [](CString& s) { s.TrimLeft(); }, L"  a  ", L"a  "},
        {"TrimRight", [](CString& s) { s.TrimRight(); }, L"  a  ", L"  a"},
        {"TrimRight char", [](CString& s) { s.TrimRight(L'\\'); }, L"C:\\dir\\\\", L"C:\\dir"},
        {"TrimLeft char", [](CString& s) { s.TrimLeft(L'0'); }, L"0070", L"70"},
        {"Trim set", [](CString& s) { s.Trim(L"\"' "); }, L"\" 'x' \"", L"x"},
        {"TrimRight set keeps inner", [](CString& s) { s.TrimRight(L"ab"); }, L"abcab", L"abc"},
        {"Trim empty", [](CString& s) { s.Trim(); }, L"", L""},
    };
    for (const Case& c : cases) {
        CString s(c.input);
        c.fn(s);
        EXPECT_EQ(W(s), c.expected) << c.what;
    }
}

TEST(CStringEdit, ReplaceRemoveInsertDelete)
{
    struct Case {
        const char* what;
        const wchar_t* input;
        int (*fn)(CString&);
        int result;
        const wchar_t* expected;
    } cases[] = {
        {"Replace text", L"a.b.c", [](CString& s) { return s.Replace(L".", L"::"); }, 2, L"a::b::c"},
        {"Replace text by nothing", L"xaxbx", [](CString& s) { return s.Replace(L"x", L""); }, 3, L"ab"},
        {"Replace text by NULL", L"xaxbx", [](CString& s) { return s.Replace(L"x", NULL); }, 3, L"ab"},
        {"Replace overlapping", L"aaaa", [](CString& s) { return s.Replace(L"aa", L"b"); }, 2, L"bb"},
        {"Replace growing", L"%%", [](CString& s) { return s.Replace(L"%", L"%%"); }, 2, L"%%%%"},
        {"Replace missing", L"abc", [](CString& s) { return s.Replace(L"z", L"y"); }, 0, L"abc"},
        {"Replace empty old", L"abc", [](CString& s) { return s.Replace(L"", L"y"); }, 0, L"abc"},
        {"Replace char", L"a/b/c", [](CString& s) { return s.Replace(L'/', L'\\'); }, 2, L"a\\b\\c"},
        {"Remove", L"a-b--c", [](CString& s) { return s.Remove(L'-'); }, 3, L"abc"},
        {"Remove none", L"abc", [](CString& s) { return s.Remove(L'-'); }, 0, L"abc"},
        {"Insert char", L"ac", [](CString& s) { return s.Insert(1, L'b'); }, 3, L"abc"},
        {"Insert text", L"ad", [](CString& s) { return s.Insert(1, L"bc"); }, 4, L"abcd"},
        {"Insert past end appends", L"ab", [](CString& s) { return s.Insert(50, L"c"); }, 3, L"abc"},
        {"Insert negative prepends", L"bc", [](CString& s) { return s.Insert(-4, L'a'); }, 3, L"abc"},
        {"Delete one", L"abc", [](CString& s) { return s.Delete(1); }, 2, L"ac"},
        {"Delete many", L"abcdef", [](CString& s) { return s.Delete(1, 3); }, 3, L"aef"},
        {"Delete past end", L"abc", [](CString& s) { return s.Delete(2, 10); }, 2, L"ab"},
        {"Delete from beyond end", L"abc", [](CString& s) { return s.Delete(5, 1); }, 3, L"abc"},
        {"MakeUpper", L"aBc\u00e9",
         [](CString& s) {
             s.MakeUpper();
             return 0;
         },
         0, L"ABC\u00c9"},
        {"MakeLower", L"AbC",
         [](CString& s) {
             s.MakeLower();
             return 0;
         },
         0, L"abc"},
        {"MakeReverse", L"abc",
         [](CString& s) {
             s.MakeReverse();
             return 0;
         },
         0, L"cba"},
    };
    for (const Case& c : cases) {
        CString s(c.input);
        CString shared(s);  // a copy must never see the edit
        EXPECT_EQ(c.fn(s), c.result) << c.what;
        EXPECT_EQ(W(s), c.expected) << c.what;
        EXPECT_EQ(W(shared), c.input) << c.what << " leaked into a copy";
    }
}

TEST(CStringFormat, Conversions)
{
    CString s;
    struct Case {
        const char* what;
        void (*fn)(CString&);
        const wchar_t* expected;
    } cases[] = {
        {"%I64d", [](CString& x) { x.Format(L"%I64d bytes", (LONGLONG)-9876543210LL); }, L"-9876543210 bytes"},
        {"%I64u", [](CString& x) { x.Format(L"%I64u", (ULONGLONG)18446744073709551615ULL); }, L"18446744073709551615"},
        {"%s wide", [](CString& x) { x.Format(L"[%s]", L"w\u00e9de"); }, L"[w\u00e9de]"},
        {"%s CString",
         [](CString& x) {
             CString a(L"abc");
             x.Format(L"<%s>", (LPCTSTR)a);
         },
         L"<abc>"},
        {"%S ansi", [](CString& x) { x.Format(L"%S", "narrow"); }, L"narrow"},
        {"%d %x %X %c", [](CString& x) { x.Format(L"%d %x %X %c", -5, 255, 0xABCu, L'Z'); }, L"-5 ff ABC Z"},
        {"%08X %02d", [](CString& x) { x.Format(L"%08X.%02d", 0x1Fu, 7); }, L"0000001F.07"},
        {"%.2f %%", [](CString& x) { x.Format(L"%.2f%%", 12.345); }, L"12.35%"},
        {"width", [](CString& x) { x.Format(L"%-4s|%4d", L"ab", 42); }, L"ab  |  42"},
        {"empty result", [](CString& x) { x.Format(L"%s", L""); }, L""},
        {"AppendFormat",
         [](CString& x) {
             x = L"n=";
             x.AppendFormat(L"%u", 3u);
         },
         L"n=3"},
    };
    for (const Case& c : cases) {
        c.fn(s);
        EXPECT_EQ(W(s), c.expected) << c.what;
    }
}

TEST(CStringFormat, LongOutputIsNotCut)
{
    CString big(L'x', 5000), s;
    s.Format(L"<%s>", (LPCTSTR)big);
    EXPECT_EQ(s.GetLength(), 5002);
    EXPECT_EQ(s.Right(2), L"x>");
}

TEST(CStringFormat, FormatOwnArgument)
{
    CString s(L"abc");
    s.Format(L"%s%s", (LPCTSTR)s, (LPCTSTR)s);
    EXPECT_EQ(W(s), L"abcabc");
}

TEST(CStringResources, LoadStringAndFormatById)
{
    CString s;
    EXPECT_TRUE(s.LoadString(IDS_PLAIN));
    EXPECT_EQ(W(s), L"Plain text");
    EXPECT_TRUE(s.LoadString(IDS_LONG));
    EXPECT_EQ(s.GetLength(), 280) << "no fixed buffer cuts resource strings";
    s = L"keep";
    EXPECT_FALSE(s.LoadString(IDS_MISSING));
    EXPECT_TRUE(s.IsEmpty());
    s.Format(IDS_FORMAT, 3, L"ten");
    EXPECT_EQ(W(s), L"3 of ten");
    CString byId(MAKEINTRESOURCE(IDS_PLAIN));
    EXPECT_EQ(W(byId), L"Plain text");
}

TEST(CStringSharing, CopiesShareUntilWritten)
{
    CString a(L"shared text");
    CString b(a);
    EXPECT_EQ((LPCWSTR)a, (LPCWSTR)b) << "a copy shares the buffer";
    b.SetAt(0, L'S');
    EXPECT_EQ(W(a), L"shared text");
    EXPECT_EQ(W(b), L"Shared text");
    CString c = a;
    c += L"!";
    EXPECT_EQ(W(a), L"shared text");
    EXPECT_EQ(W(c), L"shared text!");
    a = a;  // self-assignment keeps the text
    EXPECT_EQ(W(a), L"shared text");
    a += a;
    EXPECT_EQ(W(a), L"shared textshared text");
    CString d(L"abcdef");
    d = (LPCWSTR)d + 2;  // assigning a pointer into itself
    EXPECT_EQ(W(d), L"cdef");
}

TEST(CStringBuffer, GetBufferReleaseBuffer)
{
    CString a(L"abc");
    CString copy(a);
    LPWSTR p = a.GetBuffer(10);
    EXPECT_EQ(std::wstring(p), L"abc");
    wcscpy(p, L"0123456789");
    a.ReleaseBuffer();
    EXPECT_EQ(W(a), L"0123456789");
    EXPECT_EQ(W(copy), L"abc") << "GetBuffer unshares the block";

    p = a.GetBuffer(0);
    p[3] = 0;
    a.ReleaseBuffer();
    EXPECT_EQ(a.GetLength(), 3);

    CString b;
    p = b.GetBuffer(MAX_PATH);
    DWORD n = GetCurrentDirectoryW(MAX_PATH, p);
    b.ReleaseBuffer((int)n);
    EXPECT_EQ((DWORD)b.GetLength(), n);

    CString e;
    e.GetBuffer(4);  // nothing written: empty, not garbage
    e.ReleaseBuffer();
    EXPECT_TRUE(e.IsEmpty());

    CString f;
    p = f.GetBufferSetLength(3);
    p[0] = L'x';
    p[1] = L'y';
    p[2] = L'z';
    f.ReleaseBuffer(3);
    EXPECT_EQ(W(f), L"xyz");

    CString g(L"abc");
    p = g.GetBuffer(3);
    p[0] = L'q';
    p[1] = L'q';
    p[2] = L'q';
    p[3] = L'q';  // terminator overwritten
    g.ReleaseBuffer();
    EXPECT_EQ(g.GetLength(), 3) << "ReleaseBuffer never reads past the block";
}

TEST(CStringBasics, ConstructorsOperatorsAndConversion)
{
    EXPECT_EQ(W(CString("ansi text")), L"ansi text");
    EXPECT_EQ(W(CString(L'-', 3)), L"---");
    EXPECT_EQ(W(CString(L"abcdef", 3)), L"abc");
    EXPECT_EQ(W(CString((LPCWSTR)NULL)), L"");
    CString s = CString(L"a") + L"b" + L'c' + CString(L"d");
    EXPECT_EQ(W(s), L"abcd");
    EXPECT_EQ(W(L"x" + s), L"xabcd");
    EXPECT_EQ(s[0], L'a');
    EXPECT_EQ(s[(size_t)3], L'd');
    EXPECT_EQ(s.GetAt(2), L'c');
    EXPECT_EQ(wcslen(s), 4u);
    s.Empty();
    EXPECT_TRUE(s.IsEmpty());
    EXPECT_THROW(
        {
            try {
                s.SetAt(3, L'x');
            } catch (CException* e) {
                e->Delete();
                throw 1;
            }
        },
        int);
    CString moved(std::move(s));
    EXPECT_TRUE(moved.IsEmpty());
}

}  // namespace
