// CArchive: the byte form, buffering, foreign and damaged input.
#include <afx.h>
#include <gtest/gtest.h>

#include "scratch.h"

#include <stdlib.h>

#include <string>
#include <vector>

namespace {

typedef std::vector<BYTE> Bytes;

class CArchiveTest : public testing::Test {
protected:
    void SetUp() override
    {
        CString tmp = ScratchFolder();
        m_strPath.Format(L"%smfc_archive_%lu_%s.bin", (LPCWSTR)tmp, GetCurrentProcessId(),
                         (LPCWSTR)CString(testing::UnitTest::GetInstance()->current_test_info()->name()));
    }
    void TearDown() override { DeleteFileW(m_strPath); }

    Bytes FileBytes()
    {
        CFile f(m_strPath, CFile::modeRead | CFile::shareDenyNone);
        Bytes b((size_t)f.GetLength());
        if (!b.empty())
            f.Read(b.data(), (UINT)b.size());
        return b;
    }
    void PutBytes(const Bytes& b)
    {
        CFile f(m_strPath, CFile::modeCreate | CFile::modeWrite);
        if (!b.empty())
            f.Write(b.data(), (UINT)b.size());
    }
    // Bytes of one stored string.
    Bytes Stored(const CString& s)
    {
        {
            CFile f(m_strPath, CFile::modeCreate | CFile::modeWrite);
            CArchive ar(&f, CArchive::store);
            ar << s;
            ar.Close();
        }
        return FileBytes();
    }
    // The cause of the archive exception reading one string, or -1.
    int LoadCause(const Bytes& b, CString* pOut = NULL)
    {
        PutBytes(b);
        CFile f(m_strPath, CFile::modeRead);
        CArchive ar(&f, CArchive::load);
        CString s;
        try {
            ar >> s;
        } catch (CArchiveException* e) {
            int cause = e->m_cause;
            e->Delete();
            return cause;
        }
        if (pOut)
            *pOut = s;
        return -1;
    }
    CString m_strPath;
};

TEST_F(CArchiveTest, StringPrefixes)
{
    struct Case {
        int nLength;
        Bytes prefix;
    } cases[] = {
        {0, {0xFF, 0xFE, 0xFF, 0x00}},
        {3, {0xFF, 0xFE, 0xFF, 0x03}},
        {254, {0xFF, 0xFE, 0xFF, 0xFE}},
        {255, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0x00}},
        {0xFFFD, {0xFF, 0xFE, 0xFF, 0xFF, 0xFD, 0xFF}},
        {0xFFFE, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFE, 0xFF, 0x00, 0x00}},
        {70000, {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0x70, 0x11, 0x01, 0x00}},
    };
    for (const Case& c : cases) {
        CString s(L'\u00e9', c.nLength);
        Bytes b = Stored(s);
        ASSERT_EQ(b.size(), c.prefix.size() + 2 * (size_t)c.nLength) << c.nLength;
        EXPECT_EQ(Bytes(b.begin(), b.begin() + c.prefix.size()), c.prefix) << c.nLength;
        if (c.nLength) {
            EXPECT_EQ(b[c.prefix.size()], 0xE9) << "UTF-16LE text";
        }
        CString back;
        EXPECT_EQ(LoadCause(b, &back), -1);
        EXPECT_TRUE(back == s) << c.nLength;
    }
}

TEST_F(CArchiveTest, ReadsAnsiAndLongerLengthForms)
{
    struct Case {
        const char* what;
        Bytes bytes;
        const wchar_t* expected;
    } cases[] = {
        {"ANSI one-byte length", {0x03, 'a', 'b', 'c'}, L"abc"},
        {"ANSI word length", {0xFF, 0x02, 0x00, 'h', 'i'}, L"hi"},
        {"ANSI dword length", {0xFF, 0xFF, 0xFF, 0x01, 0x00, 0x00, 0x00, 'q'}, L"q"},
        {"ANSI empty", {0x00}, L""},
        {"Unicode 64-bit length",
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x01, 0, 0, 0, 0, 0, 0, 0, 'Z', 0},
         L"Z"},
        {"Unicode word length", {0xFF, 0xFE, 0xFF, 0xFF, 0x01, 0x00, 'k', 0}, L"k"},
    };
    for (const Case& c : cases) {
        CString s;
        EXPECT_EQ(LoadCause(c.bytes, &s), -1) << c.what;
        EXPECT_EQ(std::wstring(s), c.expected) << c.what;
    }
}

TEST_F(CArchiveTest, DamagedInputRaisesInsteadOfReadingOn)
{
    struct Case {
        const char* what;
        Bytes bytes;
        int cause;
    } cases[] = {
        {"empty file", {}, CArchiveException::endOfFile},
        {"text cut short", {0xFF, 0xFE, 0xFF, 0x05, 'a', 0}, CArchiveException::endOfFile},
        {"length cut short", {0xFF, 0xFE}, CArchiveException::endOfFile},
        {"ANSI text cut short", {0x09, 'a'}, CArchiveException::endOfFile},
        {"huge length, little data",
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xF0, 0xFF, 0xFF, 0x7F, 'a', 0},
         CArchiveException::endOfFile},
        {"length beyond any string",
         {0xFF, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 1, 0, 0, 0},
         CArchiveException::badFormat},
        {"two Unicode markers", {0xFF, 0xFE, 0xFF, 0xFF, 0xFE, 0xFF, 0x01, 'a', 0}, CArchiveException::badFormat},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LoadCause(c.bytes), c.cause) << c.what;

    PutBytes({1, 2, 3});
    CFile f(m_strPath, CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    DWORD dw = 0;
    int cause = -1;
    try {
        ar >> dw;
    } catch (CArchiveException* e) {
        cause = e->m_cause;
        e->Delete();
    }
    EXPECT_EQ(cause, CArchiveException::endOfFile) << "a number needs all its bytes";
}

TEST_F(CArchiveTest, NumbersAreLittleEndian)
{
    {
        CFile f(m_strPath, CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&f, CArchive::store);
        ar << (BYTE)0x11 << (WORD)0x2233 << (DWORD)0x44556677 << (LONG)-2 << (LONGLONG)0x0102030405060708LL << 1.0;
        ar.WriteCount(3);
        ar.WriteCount(0x12345);
    }  // the destructor flushes
    Bytes expected = {0x11, 0x33, 0x22, 0x77, 0x66, 0x55, 0x44, 0xFE, 0xFF, 0xFF, 0xFF, 8,
                      7,    6,    5,    4,    3,    2,    1,    0,    0,    0,    0,    0,
                      0,    0xF0, 0x3F, 3,    0,    0xFF, 0xFF, 0x45, 0x23, 0x01, 0x00};
    EXPECT_EQ(FileBytes(), expected);

    CFile f(m_strPath, CFile::modeRead);
    CArchive ar(&f, CArchive::load);
    BYTE by;
    WORD w;
    DWORD dw;
    LONG l;
    LONGLONG ll;
    double d;
    ar >> by >> w >> dw >> l >> ll >> d;
    EXPECT_EQ(by, 0x11);
    EXPECT_EQ(w, 0x2233);
    EXPECT_EQ(dw, 0x44556677u);
    EXPECT_EQ(l, -2);
    EXPECT_EQ(ll, 0x0102030405060708LL);
    EXPECT_EQ(d, 1.0);
    EXPECT_EQ(ar.ReadCount(), 3u);
    EXPECT_EQ(ar.ReadCount(), 0x12345u);
}

TEST_F(CArchiveTest, BufferOf4096BytesAndDirection)
{
    CFile f(m_strPath, CFile::modeCreate | CFile::modeReadWrite);
    {
        CArchive ar(&f, CArchive::store);
        std::vector<BYTE> block(5000, 0x5A);
        ar.Write(block.data(), 100);
        EXPECT_EQ(f.GetLength(), 0u) << "held in the buffer";
        ar.Write(block.data(), 4900);
        EXPECT_EQ(f.GetLength(), 4096u) << "one full buffer written";
        int cause = -1;
        try {
            BYTE b;
            ar >> b;
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            e->Delete();
        }
        EXPECT_EQ(cause, CArchiveException::writeOnly);
        ar.Close();
        EXPECT_EQ(f.GetLength(), 5000u);
    }
    f.SeekToBegin();
    {
        CArchive ar(&f, CArchive::load);
        BYTE b[5];
        EXPECT_EQ(ar.Read(b, 5), 5u);
        int cause = -1;
        try {
            ar << (BYTE)1;
        } catch (CArchiveException* e) {
            cause = e->m_cause;
            e->Delete();
        }
        EXPECT_EQ(cause, CArchiveException::readOnly);
        ar.Close();
        EXPECT_EQ(f.GetPosition(), 5u) << "the read-ahead is given back on close";
    }
}

// Writes the stream that decode_archive.py checks with its own reader.
TEST_F(CArchiveTest, SampleForIndependentDecoder)
{
    ASSERT_FALSE(testkit::Env(L"TEST_BINARY_DIR").empty());
    CString path = testkit::Artifact(L"mfc_archive_sample.bin").c_str();

    CFile f;
    ASSERT_TRUE(f.Open(path, CFile::modeCreate | CFile::modeWrite | CFile::shareExclusive));
    CArchive ar(&f, CArchive::store);
    ar << CString(L"Sample archive") << (DWORD)3;
    ar << CString() << CString(L"A") << CString(L'x', 254) << CString(L'y', 255) << CString(L'z', 0xFFFD)
       << CString(L'w', 0xFFFE);
    ar << CString(L"\u00fcn\u00efc\u00f8d\u00e9 \u20ac");
    ar << (BYTE)0xAB << (WORD)0xBEEF << (LONG)-2 << (int)-3 << (DWORD)0xDEADBEEF << (LONGLONG)-5
       << (ULONGLONG)0x0102030405060708ULL << 1.5 << 0.25f;
    ar.WriteCount(5);
    ar.WriteCount(70000);
    ar << CString(L'v', 70000);
    ar.Close();
    f.Close();
}

}  // namespace
