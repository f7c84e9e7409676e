// Language choice and translated resource ids.
#include <gtest/gtest.h>
#include "QLLocale.h"

namespace {

const wchar_t kKey[] = L"SOFTWARE\\Nexalor\\QLX";

class LocaleTest : public ::testing::Test {
protected:
    void SetUp() override { COrbRegistry::DeleteValue(kKey, L"Locale"); }
    void TearDown() override { COrbRegistry::DeleteValue(kKey, L"Locale"); }
};

TEST_F(LocaleTest, ResourceIdsFollowTheLanguage)
{
    COrbRegistry::SetKey(kKey, L"Locale", (DWORD)12);
    CLocale locale;
    EXPECT_EQ(locale.GetLanguage(), 9u);
    EXPECT_FALSE(locale.IsInitialised());
    locale.Initialise();
    EXPECT_TRUE(locale.IsInitialised());
    EXPECT_EQ(locale.GetLanguage(), 12u);
    struct Case {
        UINT id;
        DWORD language;
        UINT result;
    } cases[] = {
        {2, 0xFFFFFFFF, 12002},
        {1000, 0xFFFFFFFF, 13000},
        {1001, 0xFFFFFFFF, 1001},
        {40033, 0xFFFFFFFF, 40033},
        {5, 9, 5},
        {5, 300, 5},
        {2, 3, 3002},
        {500, 12, 12500},
        {501, 7, 7501},
        {0, 16, 16000},
    };
    for (const auto& c : cases)
        EXPECT_EQ(locale.GetResourceID(c.id, c.language), c.result) << c.id << " in " << c.language;
}

TEST_F(LocaleTest, StoredLanguagesWithoutTranslationsSpeakEnglish)
{
    struct Case {
        DWORD stored;
        DWORD language;
    } cases[] = {
        {3, 3}, {4, 4},  {7, 7},  {10, 10}, {16, 16},
        {9, 9}, {17, 9}, {65, 9}, {300, 9}, {0, 9},  // 65 would map id 1000 past 65,535
    };
    for (const auto& c : cases) {
        COrbRegistry::SetKey(kKey, L"Locale", c.stored);
        CLocale locale;
        locale.Initialise();
        EXPECT_EQ(locale.GetLanguage(), c.language) << c.stored;
    }
}

TEST_F(LocaleTest, UserLocaleDecidesWhenNothingIsStored)
{
    struct Case {
        const wchar_t* text;
        DWORD language;
    } cases[] = {
        {L"0407", 7}, {L"0807", 7}, {L"040c", 12}, {L"0C0A", 10}, {L"0404", 4}, {L"0403", 3},
        {L"0411", 9}, {L"0409", 9}, {L"zz", 9},    {L"", 9},      {nullptr, 9},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CLocale::LanguageFromLocaleText(c.text), c.language) << (c.text ? c.text : L"(null)");
    CLocale locale;
    locale.Initialise();
    EXPECT_TRUE(CLocale::IsSupported(locale.GetLanguage()));
}

TEST_F(LocaleTest, SetLocaleIsStoredForEveryComponent)
{
    CLocale a;
    EXPECT_EQ(a.SetLocale(10), 1);
    EXPECT_EQ(a.GetResourceID(2), 10002u);
    DWORD stored = 0;
    EXPECT_EQ(COrbRegistry::GetKey(kKey, L"Locale", stored), 1);
    EXPECT_EQ(stored, 10u);
    CLocale b;
    b.Initialise();
    EXPECT_EQ(b.GetLanguage(), 10u);
}

}  // namespace
