// Registry helper: values by path and whole-tree delete, copy and rename on a scratch key.
#include <gtest/gtest.h>
#include "OrbRegistry.h"

#include <map>
#include <string>
#include <vector>

namespace {

const wchar_t kScratch[] = L"Software\\QLCmnTest";

// A tree as text: one line per key (path) and per value (path:name=type/bytes).
std::wstring Dump(HKEY parent, const std::wstring& name, const std::wstring& prefix = L"")
{
    HKEY key;
    if (RegOpenKeyExW(parent, name.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS)
        return L"<missing>";
    std::wstring out = prefix + L"\n";
    std::map<std::wstring, std::wstring> values;
    for (DWORD i = 0;; ++i) {
        wchar_t vn[300];
        BYTE data[4096];
        DWORD vl = 300, dl = sizeof(data), type = 0;
        if (RegEnumValueW(key, i, vn, &vl, nullptr, &type, data, &dl) != ERROR_SUCCESS)
            break;
        std::wstring v = std::to_wstring(type) + L"/";
        for (DWORD k = 0; k < dl; ++k)
            v += std::to_wstring(data[k]) + L".";
        values[vn] = v;
    }
    for (auto& v : values)
        out += prefix + L":" + v.first + L"=" + v.second + L"\n";
    std::vector<std::wstring> subs;
    for (DWORD i = 0;; ++i) {
        wchar_t sn[300];
        DWORD sl = 300;
        if (RegEnumKeyExW(key, i, sn, &sl, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subs.push_back(sn);
    }
    for (auto& s : subs)
        out += Dump(key, s, prefix + L"\\" + s);
    RegCloseKey(key);
    return out;
}

void Put(const std::wstring& path, const wchar_t* name, const std::wstring& text)
{
    ASSERT_EQ(COrbRegistry::SetKey((std::wstring(kScratch) + L"\\" + path).c_str(), name, text.c_str()), 1);
}

class OrbRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        COrbRegistry::RegDeleteKeyNT(HKEY_CURRENT_USER, kScratch);
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kScratch, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &m_key, nullptr),
                  ERROR_SUCCESS);
    }
    void TearDown() override
    {
        RegCloseKey(m_key);
        COrbRegistry::RegDeleteKeyNT(HKEY_CURRENT_USER, kScratch);
    }
    // A small launcher-like tree: Tab with a value and a nested key, Tab1 beside it.
    void Seed()
    {
        Put(L"Tab", L"Name0", L"Mail");
        Put(L"Tab\\Deep\\Deeper", L"x", L"1");
        Put(L"Tab1", L"Name0", L"Other");
        DWORD n = 7;
        COrbRegistry::SetKey((std::wstring(kScratch) + L"\\Tab").c_str(), L"Count", n);
    }
    std::wstring Tree(const wchar_t* name) { return Dump(m_key, name); }

    HKEY m_key = nullptr;
};

TEST_F(OrbRegistryTest, ValuesByPath)
{
    std::wstring path = std::wstring(kScratch) + L"\\A\\B\\C";
    DWORD d = 0;
    EXPECT_EQ(COrbRegistry::GetKey(path.c_str(), L"n", d), 0);
    EXPECT_EQ(COrbRegistry::SetKey(path.c_str(), L"n", (DWORD)42), 1);  // creates the whole path
    EXPECT_EQ(COrbRegistry::GetKey(path.c_str(), L"n", d), 1);
    EXPECT_EQ(d, 42u);

    EXPECT_EQ(COrbRegistry::SetKey(path.c_str(), L"t", L"hello"), 1);
    wchar_t text[6];
    EXPECT_EQ(COrbRegistry::GetKey(path.c_str(), L"t", text, 6), 1);
    EXPECT_STREQ(text, L"hello");
    wchar_t shorter[5] = L"keep";
    EXPECT_EQ(COrbRegistry::GetKey(path.c_str(), L"t", shorter, 5), 0);

    BYTE bin[3] = {1, 2, 3}, back[8] = {};
    EXPECT_EQ(COrbRegistry::SetKey(path.c_str(), L"b", bin, 3), 1);
    DWORD size = sizeof(back);
    EXPECT_EQ(COrbRegistry::GetKey(path.c_str(), L"b", back, size), 1);
    EXPECT_EQ(size, 3u);
    EXPECT_EQ(back[2], 3);
    size = 2;
    EXPECT_EQ(COrbRegistry::GetKey(path.c_str(), L"b", back, size), 0);  // buffer too small
    // A 4-byte read of a 3-byte value is not a DWORD.
    d = 99;
    EXPECT_EQ(COrbRegistry::GetKey(path.c_str(), L"b", d), 0);
    EXPECT_EQ(d, 99u);

    EXPECT_EQ(COrbRegistry::DeleteValue(path.c_str(), L"n"), 1);
    EXPECT_EQ(COrbRegistry::DeleteValue(path.c_str(), L"n"), 0);
    EXPECT_EQ(COrbRegistry::DeleteValue((path + L"\\Missing").c_str(), L"t"), 0);
}

TEST_F(OrbRegistryTest, DeleteTree)
{
    Seed();
    EXPECT_EQ(COrbRegistry::RegDeleteKeyNT(m_key, L""), ERROR_BADKEY);
    EXPECT_EQ(COrbRegistry::RegDeleteKeyNT(m_key, nullptr), ERROR_BADKEY);
    EXPECT_NE(Tree(L"Tab"), L"<missing>");
    EXPECT_EQ(COrbRegistry::RegDeleteKeyNT(m_key, L"Tab"), ERROR_SUCCESS);
    EXPECT_EQ(Tree(L"Tab"), L"<missing>");
    EXPECT_NE(Tree(L"Tab1"), L"<missing>");
    EXPECT_EQ(COrbRegistry::RegDeleteKeyNT(m_key, L"Tab"), ERROR_FILE_NOT_FOUND);
}

TEST_F(OrbRegistryTest, CopyTakesValuesOfAnySizeAndEverySubKey)
{
    Seed();
    std::vector<BYTE> big(5000);
    for (size_t i = 0; i < big.size(); ++i)
        big[i] = (BYTE)i;
    ASSERT_EQ(COrbRegistry::SetKey((std::wstring(kScratch) + L"\\Tab").c_str(), L"Big", big.data(), (DWORD)big.size()),
              1);
    HKEY tab;
    ASSERT_EQ(RegOpenKeyExW(m_key, L"Tab", 0, KEY_READ, &tab), ERROR_SUCCESS);
    EXPECT_EQ(COrbRegistry::CopyKey(tab, m_key, L"Copy"), ERROR_SUCCESS);
    RegCloseKey(tab);
    EXPECT_EQ(Tree(L"Copy"), Tree(L"Tab"));
    std::vector<BYTE> back(6000);
    DWORD size = (DWORD)back.size();
    EXPECT_EQ(COrbRegistry::GetKey((std::wstring(kScratch) + L"\\Copy").c_str(), L"Big", back.data(), size), 1);
    EXPECT_EQ(size, 5000u);
    EXPECT_EQ(back[4999], (BYTE)(4999 % 256));
}

TEST_F(OrbRegistryTest, CopyRefusesItselfAndNeverDescendsIntoItsOwnCopy)
{
    Seed();
    HKEY tab;
    ASSERT_EQ(RegOpenKeyExW(m_key, L"Tab", 0, KEY_READ, &tab), ERROR_SUCCESS);
    std::wstring before = Tree(L"Tab");
    // The same key, named through its parent.
    EXPECT_EQ(COrbRegistry::CopyKey(tab, m_key, L"tab"), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(Tree(L"Tab"), before);

    // Into a new sub-key of itself: every other sub-key is copied, including one
    // whose name merely begins the target's name.
    Put(L"Tab\\Tab", L"v", L"prefix");
    before = Tree(L"Tab");
    EXPECT_EQ(COrbRegistry::CopyKey(tab, tab, L"Tab1_x"), ERROR_SUCCESS);
    std::wstring copy = Tree(L"Tab\\Tab1_x");
    EXPECT_EQ(copy, before);
    // A deeper target inside the source, reached through another handle.
    EXPECT_EQ(COrbRegistry::CopyKey(tab, m_key, L"Tab\\Deep\\Snap"), ERROR_SUCCESS);
    std::wstring deep = Tree(L"Tab\\Deep\\Snap");
    EXPECT_EQ(deep.find(L"\\Deep\\Snap"), std::wstring::npos) << deep;
    EXPECT_NE(deep.find(L"\\Deep\\Deeper"), std::wstring::npos) << deep;
    RegCloseKey(tab);
}

TEST_F(OrbRegistryTest, RenameMovesTheTreeAndReplacesTheTarget)
{
    Seed();
    Put(L"Old", L"Stale", L"gone");
    Put(L"Old\\Child", L"x", L"gone");
    std::wstring tab = Tree(L"Tab");
    EXPECT_EQ(COrbRegistry::RegRenameKey(m_key, L"Tab", m_key, L"Old"), ERROR_SUCCESS);
    EXPECT_EQ(Tree(L"Tab"), L"<missing>");
    EXPECT_EQ(Tree(L"Old"), tab);  // nothing of the old target is left

    // Names that share a beginning are different keys.
    std::wstring tab1 = Tree(L"Tab1");
    EXPECT_EQ(COrbRegistry::RegRenameKey(m_key, L"Tab1", m_key, L"Tab10"), ERROR_SUCCESS);
    EXPECT_EQ(Tree(L"Tab10"), tab1);
    EXPECT_EQ(Tree(L"Tab1"), L"<missing>");
}

TEST_F(OrbRegistryTest, RenameRefusesMovesThatWouldLoseTheTree)
{
    Seed();
    std::wstring tab = Tree(L"Tab");
    struct Case {
        const wchar_t* source;
        const wchar_t* target;
    } cases[] = {
        {L"Tab", L"Tab"},  // the same key: deleting the target would delete the source
        {L"Tab", L"TAB"},
        {L"Tab", L"Tab\\Moved"},  // below itself: deleting the source would delete the copy
        {L"Tab\\Deep", L"Tab"},   // above itself: deleting the target would delete the source
    };
    for (const auto& c : cases) {
        EXPECT_EQ(COrbRegistry::RegRenameKey(m_key, c.source, m_key, c.target), ERROR_INVALID_PARAMETER)
            << c.source << " -> " << c.target;
        EXPECT_EQ(Tree(L"Tab"), tab);
    }
    // The same key reached through two different parents.
    HKEY software;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, L"Software", 0, KEY_READ, &software), ERROR_SUCCESS);
    EXPECT_EQ(COrbRegistry::RegRenameKey(m_key, L"Tab", software, L"QLCmnTest\\Tab"), ERROR_INVALID_PARAMETER);
    RegCloseKey(software);
    EXPECT_EQ(Tree(L"Tab"), tab);

    EXPECT_EQ(COrbRegistry::RegRenameKey(m_key, nullptr, m_key, L"x"), ERROR_BADKEY);
    EXPECT_EQ(COrbRegistry::RegRenameKey(m_key, L"Missing", m_key, L"x"), ERROR_FILE_NOT_FOUND);
}

}  // namespace
