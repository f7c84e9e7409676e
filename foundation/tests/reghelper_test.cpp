// The registry library on the device registry: typed reads and their limits,
// walks and their order and stops, key paths, value texts, tree copy and
// delete, the size counter and the settings store with its log lines.
#include <gtest/gtest.h>

#include "AppLog.h"
#include "RegHelper.h"
#include "testkit/files.h"
#include "testkit/paths.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

const wchar_t kBase[] = L"Software\\FndRegTest";

std::wstring Sub(const wchar_t* rest) { return std::wstring(kBase) + L"\\" + rest; }

void SetRaw(HKEY root, const std::wstring& key, const wchar_t* name, DWORD type, const void* data, DWORD cb)
{
    HKEY h;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &h, nullptr));
    ASSERT_EQ(ERROR_SUCCESS, RegSetValueExW(h, name, 0, type, (const BYTE*)data, cb));
    RegCloseKey(h);
}

void SetDw(const std::wstring& key, const wchar_t* name, DWORD v)
{
    SetRaw(HKEY_LOCAL_MACHINE, key, name, REG_DWORD, &v, sizeof(v));
}

void SetSz(const std::wstring& key, const wchar_t* name, const std::wstring& s)
{
    SetRaw(HKEY_LOCAL_MACHINE, key, name, REG_SZ, s.c_str(), DWORD((s.size() + 1) * 2));
}

// Records the walk as lines and answers from a rule.
class WalkRecorder : public IEnumReg {
public:
    std::function<BOOL(const REGENUMITEM&, bool bKey)> m_answer;
    std::vector<std::wstring> m_seen;

    BOOL EnumKey(const REGENUMITEM& item) override
    {
        m_seen.push_back(L"K " + std::wstring(RegHelper::ItemPathText(item)));
        return m_answer ? m_answer(item, true) : TRUE;
    }
    BOOL EnumValue(const REGENUMITEM& item) override
    {
        m_seen.push_back(L"V " + std::wstring(RegHelper::ItemPathText(item)) + L"=" +
                         std::wstring(RegHelper::ValueToText(item)));
        return m_answer ? m_answer(item, false) : TRUE;
    }
};

class RegHelperTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        RegHelper::SetBuild(eRegBuild_Tarnwell);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kBase);
    }
    void TearDown() override { RegDeleteKeyW(HKEY_LOCAL_MACHINE, kBase); }

    // Walk fixture: values and sub-keys created in name order.
    void SeedWalkTree()
    {
        std::wstring top = Sub(L"Walk");
        SetSz(top, L"", L"default");
        SetDw(top, L"v1", 1);
        SetDw(top, L"v2", 2);
        SetDw(top + L"\\A", L"a1", 10);
        SetDw(top + L"\\A\\A1", L"x", 11);
        SetDw(top + L"\\A\\A2", L"y", 12);
        SetDw(top + L"\\B", L"b1", 20);
    }
};

TEST_F(RegHelperTest, WalkVisitsValuesBeforeSubKeysDepthFirst)
{
    SeedWalkTree();
    WalkRecorder rec;
    EXPECT_TRUE(RegHelper::EnumKeyTree(HKEY_LOCAL_MACHINE, Sub(L"Walk").c_str(), &rec, TRUE));
    const std::wstring p = L"HKEY_LOCAL_MACHINE\\Software\\FndRegTest\\Walk";
    std::vector<std::wstring> expected = {
        L"V " + p + L"\\<NO NAME>=default",
        L"V " + p + L"\\v1=1",
        L"V " + p + L"\\v2=2",
        L"K " + p + L"\\A",
        L"V " + p + L"\\A\\a1=10",
        L"K " + p + L"\\A\\A1",
        L"V " + p + L"\\A\\A1\\x=11",
        L"K " + p + L"\\A\\A2",
        L"V " + p + L"\\A\\A2\\y=12",
        L"K " + p + L"\\B",
        L"V " + p + L"\\B\\b1=20",
    };
    EXPECT_EQ(expected, rec.m_seen);

    // Without recursion only the first level.
    WalkRecorder flat;
    EXPECT_TRUE(RegHelper::EnumKeyTree(HKEY_LOCAL_MACHINE, Sub(L"Walk").c_str(), &flat, FALSE));
    EXPECT_EQ((std::vector<std::wstring>{expected[0], expected[1], expected[2], expected[3], expected[9]}),
              flat.m_seen);
}

TEST_F(RegHelperTest, VisitorStopsEndOnlyTheKeyBeingListed)
{
    SeedWalkTree();
    const std::wstring p = L"HKEY_LOCAL_MACHINE\\Software\\FndRegTest\\Walk";
    struct Case {
        const char* what;
        std::function<BOOL(const REGENUMITEM&, bool)> answer;
        BOOL result;
        std::vector<std::wstring> seen;
    } cases[] = {
        {"stop at a key two levels down: its parent's listing ends, the walk goes on",
         [](const REGENUMITEM& i, bool k) { return !(k && std::wstring(i.pszName) == L"A1"); },
         TRUE,
         {L"V " + p + L"\\<NO NAME>=default", L"V " + p + L"\\v1=1", L"V " + p + L"\\v2=2", L"K " + p + L"\\A",
          L"V " + p + L"\\A\\a1=10", L"K " + p + L"\\A\\A1", L"K " + p + L"\\B", L"V " + p + L"\\B\\b1=20"}},
        {"stop at a value of the start key",
         [](const REGENUMITEM& i, bool k) { return !(!k && std::wstring(i.pszName) == L"v1"); },
         FALSE,
         {L"V " + p + L"\\<NO NAME>=default", L"V " + p + L"\\v1=1"}},
        {"stop at a first-level key",
         [](const REGENUMITEM& i, bool k) { return !(k && std::wstring(i.pszName) == L"A"); },
         FALSE,
         {L"V " + p + L"\\<NO NAME>=default", L"V " + p + L"\\v1=1", L"V " + p + L"\\v2=2", L"K " + p + L"\\A"}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        WalkRecorder rec;
        rec.m_answer = c.answer;
        EXPECT_EQ(c.result, RegHelper::EnumKeyTree(HKEY_LOCAL_MACHINE, Sub(L"Walk").c_str(), &rec, TRUE));
        EXPECT_EQ(c.seen, rec.m_seen);
    }
}

TEST_F(RegHelperTest, WalkEdgeCases)
{
    WalkRecorder rec;
    EXPECT_TRUE(RegHelper::EnumKeyTree(HKEY_LOCAL_MACHINE, Sub(L"Missing").c_str(), &rec, TRUE));
    HKEY h;
    ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExW(HKEY_LOCAL_MACHINE, Sub(L"Empty").c_str(), 0, nullptr, 0, KEY_WRITE,
                                             nullptr, &h, nullptr));
    RegCloseKey(h);
    EXPECT_TRUE(RegHelper::EnumKeyTree(HKEY_LOCAL_MACHINE, Sub(L"Empty").c_str(), &rec, TRUE));
    EXPECT_TRUE(rec.m_seen.empty());
    EXPECT_FALSE(RegHelper::EnumKeyTree(HKEY_LOCAL_MACHINE, Sub(L"Empty").c_str(), nullptr, TRUE));

    // Direct sub-keys: answers ignored, items carry the open key and no parent.
    SeedWalkTree();
    WalkRecorder subs;
    subs.m_answer = [](const REGENUMITEM& i, bool) {
        EXPECT_TRUE(i.strParent.IsEmpty());
        return FALSE;
    };
    EXPECT_TRUE(RegHelper::EnumSubKeysOf(Sub(L"Walk").c_str(), HKEY_LOCAL_MACHINE, &subs));
    EXPECT_EQ((std::vector<std::wstring>{L"K ...\\A", L"K ...\\B"}), subs.m_seen);
    EXPECT_TRUE(RegHelper::EnumSubKeysOf(Sub(L"Missing").c_str(), HKEY_LOCAL_MACHINE, &subs));
}

TEST_F(RegHelperTest, AllHivesStopAtTheFirstRootThatStops)
{
    DWORD one = 1;
    SetRaw(HKEY_CLASSES_ROOT, L"", L"FndRegTopValue", REG_DWORD, &one, sizeof(one));
    std::vector<HKEY> roots;
    WalkRecorder rec;
    rec.m_answer = [&](const REGENUMITEM& i, bool k) {
        roots.push_back(i.hRoot);
        return !(!k && i.hRoot == HKEY_CLASSES_ROOT && i.strParent.IsEmpty());
    };
    EXPECT_FALSE(RegHelper::EnumAllHives(&rec));
    ASSERT_EQ(1u, roots.size());
    EXPECT_EQ(HKEY_CLASSES_ROOT, roots[0]);
    RegDeleteValueW(HKEY_CLASSES_ROOT, L"FndRegTopValue");
}

TEST_F(RegHelperTest, ParseKeyPathRootsAndParts)
{
    struct Case {
        const wchar_t* full;
        BOOL result;
        HKEY root;
        const wchar_t* key;
        const wchar_t* last;
    } cases[] = {
        {L"HKLM\\Software\\Foo\\Bar", TRUE, HKEY_LOCAL_MACHINE, L"Software\\Foo", L"Bar"},
        {L"HKEY_LOCAL_MACHINE\\Software\\Foo\\Bar", TRUE, HKEY_LOCAL_MACHINE, L"Software\\Foo", L"Bar"},
        {L"HKCU\\Software\\X", TRUE, HKEY_CURRENT_USER, L"Software", L"X"},
        {L"HKEY_CURRENT_USER\\Software\\X", TRUE, HKEY_CURRENT_USER, L"Software", L"X"},
        {L"HKCR\\.txt", TRUE, HKEY_CLASSES_ROOT, L"", L".txt"},
        {L"HKEY_CLASSES_ROOT\\CLSID\\{1}", TRUE, HKEY_CLASSES_ROOT, L"CLSID", L"{1}"},
        {L"HKU\\Default\\K", TRUE, HKEY_USERS, L"Default", L"K"},
        {L"HKEY_USERS\\Default\\K", TRUE, HKEY_USERS, L"Default", L"K"},
        {L"HKLM\\Bar", TRUE, HKEY_LOCAL_MACHINE, L"", L"Bar"},
        {L"HKLM\\Software\\Foo\\", TRUE, HKEY_LOCAL_MACHINE, L"Software\\Foo\\", L""},
        {L"HKLM", TRUE, HKEY_LOCAL_MACHINE, L"", L"HKLM"},
        {L"HKLM\\", TRUE, HKEY_LOCAL_MACHINE, L"", L""},
        // Unknown or differently spelt roots fail, so no caller goes on without a root.
        {L"hklm\\Software\\Foo", FALSE, nullptr, L"Software", L"Foo"},
        {L"HKEY_CURRENT_CONFIG\\System", FALSE, nullptr, L"", L"System"},
        {L"Software\\Foo", FALSE, nullptr, L"", L"Foo"},
        {L"H", FALSE, nullptr, L"", L""},
        {L"", FALSE, nullptr, L"", L""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "path " << std::string(c.full, c.full + wcslen(c.full)));
        HKEY root = HKEY_USERS;
        CString key = L"junk", last = L"junk";
        EXPECT_EQ(c.result, RegHelper::ParseKeyPath(c.full, root, key, last));
        EXPECT_EQ(c.root, root);
        EXPECT_STREQ(c.key, key);
        EXPECT_STREQ(c.last, last);
    }
    HKEY root;
    CString key, last;
    EXPECT_FALSE(RegHelper::ParseKeyPath(nullptr, root, key, last));
}

REGENUMITEM Item(DWORD type, const std::vector<BYTE>& data)
{
    REGENUMITEM item;
    item.hRoot = HKEY_LOCAL_MACHINE;
    item.pszName = L"n";
    item.dwType = type;
    item.pData = data.data();
    item.dwSize = (DWORD)data.size();
    return item;
}

std::vector<BYTE> Utf16(const std::wstring& s, bool terminator = true)
{
    std::vector<BYTE> b((const BYTE*)s.c_str(), (const BYTE*)(s.c_str() + s.size() + (terminator ? 1 : 0)));
    return b;
}

TEST_F(RegHelperTest, ValueTextsByteForByte)
{
    struct Case {
        DWORD type;
        std::vector<BYTE> data;
        const wchar_t* regText;
        const wchar_t* text;
    } cases[] = {
        {eRT_DWORD, {0x78, 0x56, 0x34, 0x12}, L"dword:12345678", L"305419896"},
        {eRT_DWORD, {0xFF, 0xFF, 0xFF, 0xFF}, L"dword:ffffffff", L"-1"},
        {eRT_DWORDBigEndian, {0x00, 0x00, 0x00, 0x01}, L"dword:01000000", L"16777216"},
        {eRT_Binary, {0x01, 0xAB}, L"hex:01,ab", L"0x01 0xab"},
        {eRT_Binary, {}, L"hex:", L""},
        {eRT_ResourceList, {0x00, 0x10, 0xff}, L"hex:00,10,ff", L"0x00 0x10 0xff"},
        {eRT_String, Utf16(L"C:\\a \"b\""), L"\"C:\\a \"b\"\"", L"C:\\a \"b\""},
        {eRT_String, Utf16(L"no end", false), L"\"no end\"", L"no end"},
        {eRT_String, {}, L"\"\"", L""},
        {eRT_ExpandString, Utf16(L"%W%"), L"hex(2):25,00,57,00,25,00,00,00", L"%W%"},
        {eRT_MultiString, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0}, L"hex(7):61,00,00,00,62,00,00,00,00,00", L"a"},
        {eRT_Unknown, {1}, L"???", L"???"},
        {9, {1}, L"???", L"???"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " size " << c.data.size());
        REGENUMITEM item = Item(c.type, c.data);
        EXPECT_STREQ(c.regText, RegHelper::ValueToRegText(item));
        EXPECT_STREQ(c.text, RegHelper::ValueToText(item));
    }
    CString hex = L"old";
    RegHelper::BytesToRegHex(nullptr, 0, hex, L"hex:");
    EXPECT_STREQ(L"hex:", hex);
}

// Wine's own exporter writes the same right-hand sides for non-string values.
TEST_F(RegHelperTest, RegTextsMatchWinesExport)
{
    std::wstring key = Sub(L"Export");
    DWORD dw = 0xA1B2C3;
    BYTE bin[] = {0x00, 0x7f, 0x80, 0xff};
    const wchar_t expand[] = L"%SystemRoot%\\x";
    const wchar_t multi[] = L"one\0two\0";
    SetRaw(HKEY_LOCAL_MACHINE, key, L"d", REG_DWORD, &dw, sizeof(dw));
    SetRaw(HKEY_LOCAL_MACHINE, key, L"b", REG_BINARY, bin, sizeof(bin));
    SetRaw(HKEY_LOCAL_MACHINE, key, L"e", REG_EXPAND_SZ, expand, 4 * 2);
    SetRaw(HKEY_LOCAL_MACHINE, key, L"m", REG_MULTI_SZ, multi, sizeof(multi));

    std::map<std::wstring, std::wstring> ours;
    class Collect : public IEnumReg {
    public:
        explicit Collect(std::map<std::wstring, std::wstring>& m) : m_map(m) {}
        BOOL EnumKey(const REGENUMITEM&) override { return TRUE; }
        BOOL EnumValue(const REGENUMITEM& item) override
        {
            m_map[item.pszName] = (LPCWSTR)RegHelper::ValueToRegText(item);
            return TRUE;
        }
        std::map<std::wstring, std::wstring>& m_map;
    } collect(ours);
    ASSERT_TRUE(RegHelper::EnumKeyTree(HKEY_LOCAL_MACHINE, key.c_str(), &collect, FALSE));
    ASSERT_EQ(4u, ours.size());

    std::wstring dir = testkit::ScratchFolder(L"regexport");
    std::wstring file = dir + L"\\export.reg";
    std::wstring cmd =
        L"reg.exe export \"HKLM\\Software\\CeDevice\\HKEY_LOCAL_MACHINE\\" + key + L"\" \"" + file + L"\" /y";
    ASSERT_EQ(0u, testkit::RunProgram(cmd));

    std::string bytes = testkit::ReadBytes(file);
    ASSERT_GT(bytes.size(), 2u);
    std::wstring text((const wchar_t*)(bytes.data() + 2), (bytes.size() - 2) / 2);  // UTF-16 with BOM
    for (auto& kv : ours) {
        std::wstring prefix = L"\"" + kv.first + L"\"=";
        size_t at = text.find(prefix);
        ASSERT_NE(std::wstring::npos, at) << std::string(kv.first.begin(), kv.first.end());
        size_t end = text.find(L"\r\n", at);
        EXPECT_EQ(kv.second, text.substr(at + prefix.size(), end - at - prefix.size()));
    }
}

TEST_F(RegHelperTest, TypedReadsCheckTypeAndSize)
{
    std::wstring key = Sub(L"Reads");
    std::wstring exact(1023, L's');  // 2,048 bytes with the terminator
    std::wstring over(1024, L'o');   // 2,050 bytes
    BYTE bin4[] = {1, 0, 0, 0};
    WORD word = 5;
    SetSz(key, L"exact", exact);
    SetSz(key, L"over", over);
    SetRaw(HKEY_LOCAL_MACHINE, key, L"noterm", REG_SZ, L"abc", 6);
    SetRaw(HKEY_LOCAL_MACHINE, key, L"odd", REG_SZ, L"abc", 5);
    SetRaw(HKEY_LOCAL_MACHINE, key, L"expand", REG_EXPAND_SZ, L"x", 4);
    SetRaw(HKEY_LOCAL_MACHINE, key, L"bin4", REG_BINARY, bin4, 4);
    SetRaw(HKEY_LOCAL_MACHINE, key, L"short", REG_DWORD, &word, 2);
    SetDw(key, L"num", 77);

    struct StrCase {
        const wchar_t* name;
        BOOL ok;
        std::wstring text;
    } strs[] = {
        {L"exact", TRUE, exact}, {L"over", FALSE, L""}, {L"noterm", TRUE, L"abc"}, {L"odd", TRUE, L"ab"},
        {L"expand", FALSE, L""}, {L"num", FALSE, L""},  {L"missing", FALSE, L""},
    };
    for (const StrCase& c : strs) {
        SCOPED_TRACE(testing::Message() << "string " << std::string(c.name, c.name + wcslen(c.name)));
        CString s = L"stale";
        EXPECT_EQ(c.ok, RegHelper::GetString(s, key.c_str(), c.name, HKEY_LOCAL_MACHINE));
        EXPECT_EQ(c.text, std::wstring(s));
    }
    struct DwCase {
        const wchar_t* name;
        BOOL ok;
        DWORD value;
    } dws[] = {
        {L"num", TRUE, 77}, {L"bin4", FALSE, 0}, {L"short", FALSE, 0}, {L"exact", FALSE, 0}, {L"missing", FALSE, 0}};
    for (const DwCase& c : dws) {
        SCOPED_TRACE(testing::Message() << "dword " << std::string(c.name, c.name + wcslen(c.name)));
        DWORD v = 99;
        EXPECT_EQ(c.ok, RegHelper::GetDWORD(v, key.c_str(), c.name, HKEY_LOCAL_MACHINE));
        EXPECT_EQ(c.value, v);
    }
    // A read of a missing key leaves no key behind.
    DWORD v;
    EXPECT_FALSE(RegHelper::GetDWORD(v, Sub(L"NotThere").c_str(), L"x", HKEY_LOCAL_MACHINE));
    EXPECT_FALSE(RegHelper::KeyExists(Sub(L"NotThere").c_str()));
}

TEST_F(RegHelperTest, WritesCreateKeysAndStoreExactBytes)
{
    std::wstring key = Sub(L"Deep\\Er\\Key");
    EXPECT_TRUE(RegHelper::SetString(L"abc", key.c_str(), L"s", HKEY_LOCAL_MACHINE));
    EXPECT_TRUE(RegHelper::SetDWORD(0xDEADBEEF, key.c_str(), L"d", HKEY_LOCAL_MACHINE));
    BYTE bin[] = {9, 8, 7};
    EXPECT_TRUE(RegHelper::SetBinary(bin, 3, key.c_str(), L"b", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(8, RegHelper::QueryValueSize(HKEY_LOCAL_MACHINE, key.c_str(), L"s"));
    EXPECT_EQ(4, RegHelper::QueryValueSize(HKEY_LOCAL_MACHINE, key.c_str(), L"d"));
    EXPECT_EQ(3, RegHelper::QueryValueSize(HKEY_LOCAL_MACHINE, key.c_str(), L"b"));
    EXPECT_EQ(-1, RegHelper::QueryValueSize(HKEY_LOCAL_MACHINE, key.c_str(), L"none"));
    EXPECT_EQ(-1, RegHelper::QueryValueSize(HKEY_LOCAL_MACHINE, Sub(L"None").c_str(), L"s"));
    EXPECT_TRUE(RegHelper::KeyExists(key.c_str()));
    EXPECT_TRUE(RegHelper::KeyExists(key.c_str(), HKEY_LOCAL_MACHINE));
    EXPECT_FALSE(RegHelper::KeyExists(key.c_str(), HKEY_CURRENT_USER));

    RegHelper::SetBuild(eRegBuild_Runfold);  // flushes after the write
    EXPECT_TRUE(RegHelper::SetString(L"", key.c_str(), L"empty", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(2, RegHelper::QueryValueSize(HKEY_LOCAL_MACHINE, key.c_str(), L"empty"));
    // A bad root cannot be written.
    EXPECT_FALSE(RegHelper::SetDWORD(1, key.c_str(), L"d", HKEY_CURRENT_CONFIG));
}

TEST_F(RegHelperTest, DeletesAndTreeCopy)
{
    SeedWalkTree();
    std::wstring src = Sub(L"Walk"), dst = Sub(L"Copy");
    HKEY hSrc, hDst;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, src.c_str(), 0, KEY_READ, &hSrc));
    ASSERT_EQ(ERROR_SUCCESS,
              RegCreateKeyExW(HKEY_LOCAL_MACHINE, dst.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &hDst, nullptr));
    SetDw(dst, L"kept", 5);
    SetDw(dst, L"v1", 999);
    EXPECT_EQ(ERROR_SUCCESS, RegHelper::CopyKeyTree(hDst, hSrc));
    RegCloseKey(hSrc);
    RegCloseKey(hDst);

    // Same walk below both keys, plus what the destination had of its own.
    WalkRecorder a, b;
    RegHelper::EnumKeyTree(HKEY_LOCAL_MACHINE, src.c_str(), &a, TRUE);
    RegHelper::EnumKeyTree(HKEY_LOCAL_MACHINE, dst.c_str(), &b, TRUE);
    for (std::wstring& s : a.m_seen)
        s.replace(s.find(L"\\Walk"), 5, L"\\Copy");
    std::vector<std::wstring> bWithoutKept;
    for (const std::wstring& s : b.m_seen)
        if (s.find(L"\\kept=") == std::wstring::npos)
            bWithoutKept.push_back(s);
    EXPECT_EQ(a.m_seen, bWithoutKept);
    DWORD v;
    EXPECT_TRUE(RegHelper::GetDWORD(v, dst.c_str(), L"kept", HKEY_LOCAL_MACHINE));

    // Size of the copy: 5 keys, 7 values incl. the default value.
    CRegSizeCounter counter;
    EXPECT_TRUE(counter.Count(src.c_str(), HKEY_LOCAL_MACHINE));
    EXPECT_EQ(5u, counter.m_dwKeys);
    EXPECT_EQ(7u, counter.m_dwValues);
    EXPECT_EQ(16u + 6 * 4, counter.m_dwBytes);
    EXPECT_EQ(-1, counter.GetSize(Sub(L"Missing").c_str(), HKEY_LOCAL_MACHINE));

    // The launcher's deletes report TRUE only when something was deleted.
    EXPECT_TRUE(RegHelper::DeleteKeyValue(dst.c_str(), L"kept", HKEY_LOCAL_MACHINE));
    EXPECT_FALSE(RegHelper::DeleteKeyValue(dst.c_str(), L"kept", HKEY_LOCAL_MACHINE));
    EXPECT_FALSE(RegHelper::DeleteKeyValue(Sub(L"Missing").c_str(), L"kept", HKEY_LOCAL_MACHINE));
    EXPECT_TRUE(RegHelper::DeleteDefaultValue(dst.c_str(), HKEY_LOCAL_MACHINE));
    EXPECT_FALSE(RegHelper::DeleteDefaultValue(dst.c_str(), HKEY_LOCAL_MACHINE));
    EXPECT_TRUE(RegHelper::DeleteSubKey(dst.c_str(), L"A", HKEY_LOCAL_MACHINE));  // with its sub-keys
    EXPECT_FALSE(RegHelper::KeyExists((dst + L"\\A").c_str()));
    EXPECT_FALSE(RegHelper::DeleteSubKey(dst.c_str(), L"A", HKEY_LOCAL_MACHINE));

    // The maintenance deletes give the registry's code.
    EXPECT_EQ(ERROR_SUCCESS, RegHelper::DeleteKey(dst.c_str(), HKEY_LOCAL_MACHINE));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegHelper::DeleteKey(dst.c_str(), HKEY_LOCAL_MACHINE));
    HKEY h;
    ASSERT_EQ(ERROR_SUCCESS, RegOpenKeyExW(HKEY_LOCAL_MACHINE, src.c_str(), 0, KEY_READ, &h));
    EXPECT_EQ(ERROR_SUCCESS, RegHelper::DeleteValue(L"v1", h));
    EXPECT_EQ(ERROR_FILE_NOT_FOUND, RegHelper::DeleteValue(L"v1", h));
    RegCloseKey(h);
}

TEST_F(RegHelperTest, PathAndTagTexts)
{
    EXPECT_STREQ(L"HKEY_CURRENT_USER\\Software\\X", RegHelper::KeyPathText(HKEY_CURRENT_USER, L"Software\\X"));
    EXPECT_STREQ(L"...\\K", RegHelper::KeyPathText((HKEY)0x1234, L"K"));
    struct Case {
        HKEY root;
        const wchar_t* key;
        const wchar_t* name;
        const wchar_t* tag;
    } cases[] = {
        {HKEY_LOCAL_MACHINE, L"Software\\Foo", L"Bar", L"[HKLM\\Software\\Foo]:[Bar]"},
        {HKEY_CURRENT_USER, L"\\Software", L"", L"[HKCU\\Software]"},
        {HKEY_CLASSES_ROOT, L"", L"", L"[HKCR]"},
        {HKEY_USERS, L"D", nullptr, L"[HKU\\D]"},
        {(HKEY)0x1234, L"K", L"V", L"[??? (0x1234)\\K]:[V]"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(c.tag, RegHelper::ItemTagText(c.root, c.key, c.name));

    REGENUMITEM item;
    item.hRoot = HKEY_LOCAL_MACHINE;
    item.pszName = L"";
    EXPECT_STREQ(L"HKEY_LOCAL_MACHINE", RegHelper::ItemPathText(item));
    item.pszName = L"N";
    EXPECT_STREQ(L"HKEY_LOCAL_MACHINE\\N", RegHelper::ItemPathText(item));
    item.strParent = L"P\\Q";
    EXPECT_STREQ(L"HKEY_LOCAL_MACHINE\\P\\Q\\N", RegHelper::ItemPathText(item));
}

class LineRecorder : public IAppLogListener {
public:
    BOOL OnLogLine(DWORD, LPCWSTR pszLine) override
    {
        std::wstring s = pszLine;
        size_t at = s.find(L"]: ");
        m_lines.push_back(s.substr(at + 3, s.size() - at - 5));
        return TRUE;
    }
    std::vector<std::wstring> m_lines;
};

class SettingsStoreTest : public RegHelperTest {
protected:
    void SetUp() override
    {
        RegHelperTest::SetUp();
        m_dir = testkit::ScratchFolder(L"settings");
        AppLogStart((m_dir + L"\\s.log").c_str());
        AppLogAddListener(&m_log);
        RegHelper::SetSettingsRoot(kBase);
        RegHelper::SetProfileName(L"Default");
    }
    void TearDown() override
    {
        AppLogRemoveListener(&m_log);
        AppLogStop();
        RegHelperTest::TearDown();
    }
    std::wstring m_dir;
    LineRecorder m_log;
};

TEST_F(SettingsStoreTest, ReadsLogTheValueInForce)
{
    EXPECT_STREQ(L"Software\\FndRegTest\\Profiles\\Default", RegHelper::GetProfileKey());
    EXPECT_STREQ(kBase, RegHelper::GetSettingsRoot());
    std::wstring profile = Sub(L"Profiles\\Default");
    SetDw(profile, L"Stored", (DWORD)-5);
    SetSz(profile, L"AsString", L"12");
    SetSz(profile, L"Text", L"hello");
    SetDw(kBase, L"GlobalNum", 3);
    SetSz(kBase, L"GlobalText", L"g");

    DWORD v;
    CString s;
    EXPECT_TRUE(RegHelper::GetProfileDWORD(v, L"Stored", 1));
    EXPECT_EQ((DWORD)-5, v);
    EXPECT_FALSE(RegHelper::GetProfileDWORD(v, L"AsString", 7));
    EXPECT_EQ(7u, v);
    EXPECT_FALSE(RegHelper::GetProfileDWORD(v, L"Missing", 0));
    EXPECT_TRUE(RegHelper::GetProfileString(s, L"Text", L"def"));
    EXPECT_STREQ(L"hello", s);
    EXPECT_FALSE(RegHelper::GetProfileString(s, L"NoText", L"def"));
    EXPECT_STREQ(L"def", s);
    EXPECT_TRUE(RegHelper::GetGlobalDWORD(v, L"GlobalNum", 9));
    EXPECT_FALSE(RegHelper::GetGlobalDWORD(v, L"RebootMode", 0));
    EXPECT_TRUE(RegHelper::GetGlobalString(s, L"GlobalText", L"x"));
    EXPECT_STREQ(L"g", s);
    EXPECT_FALSE(RegHelper::GetGlobalString(s, L"NoGlobalText", L"x"));
    EXPECT_STREQ(L"x", s);

    std::vector<std::wstring> expected = {
        L"  Setting 'Stored', Value=-5",
        L"  Setting 'AsString', Value=7 [DEFAULT USED]",
        L"  Setting 'Missing', Value=0 [DEFAULT USED]",
        L"  Setting 'Text', Value=hello",
        L"  Setting 'NoText', Value=def [DEFAULT USED]",
        L"  Global setting 'GlobalNum', Value=3",
        L"  Global setting 'RebootMode', Value=0 [DEFAULT USED]",
    };
    EXPECT_EQ(expected, m_log.m_lines);

    // A default is not written back.
    EXPECT_FALSE(RegHelper::GetProfileDWORD(v, L"Missing", 0));

    // The launcher's build reads profile numbers silently.
    m_log.m_lines.clear();
    RegHelper::SetBuild(eRegBuild_Runfold);
    EXPECT_TRUE(RegHelper::GetProfileDWORD(v, L"Stored", 1));
    EXPECT_TRUE(m_log.m_lines.empty());
}

TEST_F(SettingsStoreTest, WritesCreateTheProfilePath)
{
    EXPECT_FALSE(RegHelper::KeyExists(kBase));
    EXPECT_TRUE(RegHelper::SetProfileDWORD(L"N", 4));
    EXPECT_TRUE(RegHelper::SetProfileString(L"S", L"four"));
    EXPECT_TRUE(RegHelper::SetGlobalDWORD(L"G", 8));
    EXPECT_TRUE(RegHelper::SetGlobalString(L"GS", L"eight"));
    DWORD v = 0;
    CString s;
    EXPECT_TRUE(RegHelper::GetDWORD(v, Sub(L"Profiles\\Default").c_str(), L"N", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(4u, v);
    EXPECT_TRUE(RegHelper::GetString(s, Sub(L"Profiles\\Default").c_str(), L"S", HKEY_LOCAL_MACHINE));
    EXPECT_STREQ(L"four", s);
    EXPECT_TRUE(RegHelper::GetDWORD(v, kBase, L"G", HKEY_LOCAL_MACHINE));
    EXPECT_EQ(8u, v);
    EXPECT_TRUE(RegHelper::GetString(s, kBase, L"GS", HKEY_LOCAL_MACHINE));
    EXPECT_STREQ(L"eight", s);
}

}  // namespace
