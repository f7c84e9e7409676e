// Arrays and the hash map: growth, insertion, removal, bounds, walk order.
#include <afx.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

template <class F>
bool ThrowsClassException(F f)
{
    try {
        f();
    } catch (CException* e) {
        e->Delete();
        return true;
    }
    return false;
}

std::vector<int> Items(const CArray<int, int>& a)
{
    std::vector<int> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        v.push_back(a[i]);
    return v;
}

TEST(CArrayTest, EditsKeepOrder)
{
    struct Case {
        const char* what;
        void (*fn)(CArray<int, int>&);
        std::vector<int> expected;
    } cases[] = {
        {"Add", [](CArray<int, int>& a) { a.Add(4); }, {1, 2, 3, 4}},
        {"InsertAt middle", [](CArray<int, int>& a) { a.InsertAt(1, 9); }, {1, 9, 2, 3}},
        {"InsertAt count", [](CArray<int, int>& a) { a.InsertAt(0, 7, 2); }, {7, 7, 1, 2, 3}},
        {"InsertAt end", [](CArray<int, int>& a) { a.InsertAt(3, 5); }, {1, 2, 3, 5}},
        {"InsertAt past end grows", [](CArray<int, int>& a) { a.InsertAt(5, 8); }, {1, 2, 3, 0, 0, 8}},
        {"RemoveAt", [](CArray<int, int>& a) { a.RemoveAt(0); }, {2, 3}},
        {"RemoveAt count", [](CArray<int, int>& a) { a.RemoveAt(1, 2); }, {1}},
        {"SetAt", [](CArray<int, int>& a) { a.SetAt(2, 0); }, {1, 2, 0}},
        {"SetAtGrow", [](CArray<int, int>& a) { a.SetAtGrow(4, 5); }, {1, 2, 3, 0, 5}},
        {"SetSize cuts", [](CArray<int, int>& a) { a.SetSize(1); }, {1}},
        {"SetSize grows", [](CArray<int, int>& a) { a.SetSize(4, 16); }, {1, 2, 3, 0}},
        {"Append self", [](CArray<int, int>& a) { a.Append(a); }, {1, 2, 3, 1, 2, 3}},
        {"InsertAt array",
         [](CArray<int, int>& a) {
             CArray<int, int> b;
             b.Add(8);
             b.Add(9);
             a.InsertAt(1, &b);
         },
         {1, 8, 9, 2, 3}},
        {"operator[] write", [](CArray<int, int>& a) { a[0] = 6; }, {6, 2, 3}},
        {"RemoveAll", [](CArray<int, int>& a) { a.RemoveAll(); }, {}},
    };
    for (const Case& c : cases) {
        CArray<int, int> a;
        a.Add(1);
        a.Add(2);
        a.Add(3);
        c.fn(a);
        EXPECT_EQ(Items(a), c.expected) << c.what;
        EXPECT_EQ(a.GetUpperBound(), (INT_PTR)c.expected.size() - 1) << c.what;
    }
}

TEST(CArrayTest, OutOfRangeIsAnExceptionNotACorruption)
{
    struct Case {
        const char* what;
        void (*fn)(CArray<int, int>&);
    } cases[] = {
        {"GetAt past end", [](CArray<int, int>& a) { (void)a.GetAt(3); }},
        {"GetAt negative", [](CArray<int, int>& a) { (void)a.GetAt(-1); }},
        {"SetAt past end", [](CArray<int, int>& a) { a.SetAt(3, 1); }},
        {"RemoveAt past end", [](CArray<int, int>& a) { a.RemoveAt(2, 2); }},
        {"RemoveAt negative", [](CArray<int, int>& a) { a.RemoveAt(-1); }},
        {"InsertAt negative", [](CArray<int, int>& a) { a.InsertAt(-1, 0); }},
        {"SetSize negative", [](CArray<int, int>& a) { a.SetSize(-1); }},
    };
    for (const Case& c : cases) {
        CArray<int, int> a;
        a.Add(1);
        a.Add(2);
        a.Add(3);
        EXPECT_TRUE(ThrowsClassException([&] { c.fn(a); })) << c.what;
        EXPECT_EQ(Items(a), (std::vector<int>{1, 2, 3})) << c.what;
    }
}

TEST(CArrayTest, NamedArrays)
{
    CStringArray s;
    CString x(L"x");
    EXPECT_EQ(s.Add(L"a"), 0);
    EXPECT_EQ(s.Add(x), 1);
    s.InsertAt(0, L"first");
    s.SetAtGrow(4, L"last");
    ASSERT_EQ(s.GetSize(), 5);
    EXPECT_EQ(s[0], L"first");
    EXPECT_EQ(s[2], L"x");
    EXPECT_TRUE(s[3].IsEmpty());
    EXPECT_EQ(s.GetAt(4), L"last");
    s.Add(s[0]);  // an element of the same array
    EXPECT_EQ(s[5], L"first");

    CDWordArray d;
    d.Add(0xFFFFFFFFu);
    d.Add(7);
    EXPECT_EQ(d[0], 0xFFFFFFFFu);
    EXPECT_EQ(d.GetData()[1], 7u);

    CPtrArray p;
    int v = 0;
    p.Add(&v);
    p.Add(NULL);
    EXPECT_EQ(p[0], &v);
    EXPECT_EQ(p[1], nullptr);

    struct Rec {
        int n;
        CString s;
    };
    CArray<Rec, const Rec&> r;
    r.Add(Rec{1, L"one"});
    r.Add(r[0]);
    r[1].n = 2;
    EXPECT_EQ(r[0].n, 1);
    EXPECT_EQ(r[1].s, L"one");
}

TEST(CMapTest, LookupSetRemove)
{
    CMap<int, int, CString, LPCWSTR> m;
    CString v;
    EXPECT_FALSE(m.Lookup(5, v));
    m.SetAt(5, L"five");
    m[6] = L"six";
    m.SetAt(5, L"FIVE");
    EXPECT_EQ(m.GetCount(), 2);
    EXPECT_TRUE(m.Lookup(5, v));
    EXPECT_EQ(v, L"FIVE");
    EXPECT_TRUE(m.RemoveKey(5));
    EXPECT_FALSE(m.RemoveKey(5));
    EXPECT_FALSE(m.Lookup(5, v));
    EXPECT_EQ(m.GetCount(), 1);
    m.RemoveAll();
    EXPECT_TRUE(m.IsEmpty());
    EXPECT_EQ(m.GetStartPosition(), nullptr);
}

TEST(CMapTest, StringKeysAreCaseSensitive)
{
    CMapStringToPtr m;
    int a = 1, b = 2;
    m.SetAt(L"Key", &a);
    m.SetAt(L"key", &b);
    void* p = NULL;
    EXPECT_TRUE(m.Lookup(L"Key", p));
    EXPECT_EQ(p, &a);
    EXPECT_TRUE(m.Lookup(CString(L"key"), p));
    EXPECT_EQ(p, &b);
    EXPECT_FALSE(m.Lookup(L"KEY", p));

    CMapStringToString ss;
    ss[L"a"] = L"1";
    CString out;
    EXPECT_TRUE(ss.Lookup(L"a", out));
    EXPECT_EQ(out, L"1");
}

// Walk order: buckets in order, each newest first. With 17 buckets and
// integer keys hashed as key >> 4, keys 0..15 share bucket 0, 16..31 bucket 1.
TEST(CMapTest, WalkVisitsBucketsInOrderNewestFirst)
{
    CMap<DWORD, DWORD, DWORD, DWORD> m;
    EXPECT_EQ(m.GetHashTableSize(), 17u);
    const DWORD keys[] = {17, 1, 16, 2, 17 * 16 + 3};  // the last wraps into bucket 0
    for (DWORD k : keys)
        m[k] = k * 10;
    std::vector<DWORD> order;
    POSITION pos = m.GetStartPosition();
    while (pos) {
        DWORD k, v;
        m.GetNextAssoc(pos, k, v);
        EXPECT_EQ(v, k * 10);
        order.push_back(k);
    }
    EXPECT_EQ(order, (std::vector<DWORD>{275, 2, 1, 16, 17}));

    CMap<int, int, int, int> small;
    small.InitHashTable(3);
    EXPECT_EQ(small.GetHashTableSize(), 3u);
    for (int i = 0; i < 100; ++i)
        small[i * 16] = i;
    int seen = 0;
    for (POSITION p = small.GetStartPosition(); p;) {
        int k, v;
        small.GetNextAssoc(p, k, v);
        EXPECT_EQ(k, v * 16);
        ++seen;
    }
    EXPECT_EQ(seen, 100);
}

}  // namespace
