// The city file: line ends of every kind, a last line without one, lines
// that are not cities, an overlong line, and the selection filled from it.
#include "WorldTimeCore.h"
#include "worldtime_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class CityFile : public WorldTimeCities {};

const char* const kLines[] = {
    "0194|1|120|26|85|44|UKXX0085|London|Ldn|United Kingdom|Thames|Greenwich|Lines|GBP|Pound|Info A||Info C|",
    "10001|0|71|33|35|1|USNY0996|New York||United States|||||USD|US dollar||||",
    "0183|0|213|36|235|81|JAXX0085|Tokyo||Japan|||||JPY|Yen||||",
};

std::string Join(const char* ending, bool finalEnding)
{
    std::string body;
    for (size_t i = 0; i < 3; ++i) {
        body += kLines[i];
        if (i < 2 || finalEnding)
            body += ending;
    }
    return body;
}

TEST_F(CityFile, EveryLineEndingAndAMissingFinalOne)
{
    struct Case {
        const char* what;
        const char* ending;
        bool finalEnding;
    } cases[] = {
        {"CR", "\r", true},
        {"LF", "\n", true},
        {"CR LF", "\r\n", true},
        {"LF CR", "\n\r", true},
        {"no final end", "\r\n", false},
    };
    for (const Case& c : cases) {
        WriteCityFile(Join(c.ending, c.finalEnding));
        Select(194, 10001, 183, 0);
        ASSERT_NE(CWorldTimeCore::CreateInstance(), nullptr) << c.what;
        EXPECT_EQ(City(0).Id(), 194u) << c.what;
        EXPECT_EQ(City(1).Id(), 10001u) << c.what;
        EXPECT_EQ(City(2).Id(), 183u) << c.what;
        EXPECT_STREQ(City(2).Text(CITY_TEXT_NAME), L"Tokyo") << c.what;
        EXPECT_FALSE(City(3).HasCity()) << c.what;
        int lines = 0;
        CWorldTimeCore::GetInstance()->MapIndex().ForEach([&](const CITYLINE&) { ++lines; });
        EXPECT_EQ(lines, 3) << c.what;
        CWorldTimeCore::DestroyInstance();
    }
}

TEST_F(CityFile, TheFieldsOfALine)
{
    WriteCityFile(Join("\r\n", true));
    Select(194, 0, 0, 0);
    ASSERT_NE(CWorldTimeCore::CreateInstance(), nullptr);
    const CCityInfo& london = City(0);
    EXPECT_STREQ(london.Selection().code, L"0194");
    EXPECT_TRUE(london.Flag());
    EXPECT_EQ(london.Zone(), 85);
    EXPECT_EQ(london.DialCode(), 44);
    EXPECT_STREQ(london.Text(0), L"UKXX0085");
    EXPECT_STREQ(london.Text(CITY_TEXT_COUNTRY), L"United Kingdom");
    EXPECT_STREQ(london.Text(7), L"GBP");
    EXPECT_EQ(london.InfoCount(), 2);
    EXPECT_EQ(london.InfoText(), 9);
    WCHAR code[8];
    EXPECT_TRUE(CWorldTimeCore::GetInstance()->GetCityCode(183, code));
    EXPECT_STREQ(code, L"0183");
    EXPECT_FALSE(CWorldTimeCore::GetInstance()->GetCityCode(0, code));
    EXPECT_FALSE(CWorldTimeCore::GetInstance()->GetCityCode(555, code));
}

TEST_F(CityFile, LinesThatAreNotCitiesAndAnOverlongLineAreSkipped)
{
    std::string body = "; a comment\r\n\r\n0|0|10|10|85|1|X|Zero|Z|Nowhere|||||||||\r\n";
    body += "0500|0|" + std::string(1200, '7') + "|10|85|1|X|Long||Land|||||||||\r\n";
    body += "0301|0|-20|-5|85|1|W|West||Sea|||||||||\r\n";
    body += std::string(kLines[1]) + "\r\n";
    WriteCityFile(body);
    Select(500, 301, 10001, 0);
    ASSERT_NE(CWorldTimeCore::CreateInstance(), nullptr);
    EXPECT_FALSE(City(0).HasCity());
    ASSERT_EQ(City(1).Id(), 301u);
    EXPECT_LT(City(1).MapX(), 0);
    EXPECT_LT(City(1).MapY(), 0);
    EXPECT_EQ(City(2).Id(), 10001u);  // read after the overlong line
    int lines = 0;
    CWorldTimeCore::GetInstance()->MapIndex().ForEach([&](const CITYLINE& line) {
        ++lines;
        EXPECT_EQ(line.sel.id, 10001u);  // the negative position is not filed
    });
    EXPECT_EQ(lines, 1);
}

TEST_F(CityFile, TwoSlotsSelectingOneCityHoldTheSameCity)
{
    WriteCityFile(Join("\n", true));
    Select(183, 194, 183, 183);
    ASSERT_NE(CWorldTimeCore::CreateInstance(), nullptr);
    for (int slot : {0, 2, 3}) {
        EXPECT_EQ(City(slot).Id(), 183u) << slot;
        EXPECT_STREQ(City(slot).Text(CITY_TEXT_NAME), L"Tokyo") << slot;
        EXPECT_EQ(City(slot).Slot(), slot);
    }
}

TEST_F(CityFile, NoSelectionStoresTheDefaultCities)
{
    WriteCityFile(Join("\r\n", true));
    ASSERT_NE(CWorldTimeCore::CreateInstance(), nullptr);
    CITYSEL sel[4];
    memset(sel, 0, sizeof(sel));
    CWorldTimeSettings(true).ReadCities(sel, 4);
    const DWORD ids[4] = {194, 10001, 183, 90001};
    const wchar_t* codes[4] = {L"0194", L"10001", L"0183", L"90001"};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(sel[i].id, ids[i]);
        EXPECT_STREQ(sel[i].code, codes[i]);
    }
    EXPECT_FALSE(City(3).HasCity());  // 90001 is not in this file
}

TEST_F(CityFile, TheCityListsOfTheSettingsHoldEveryFiledLine)
{
    WriteCityFile(Join("\r\n", true));
    Select(0, 183, 0, 0);
    ASSERT_NE(CWorldTimeCore::CreateInstance(), nullptr);
    HWND combos[4];
    for (HWND& combo : combos)
        combo = CreateWindowW(L"COMBOBOX", L"", CBS_DROPDOWNLIST, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    EXPECT_FALSE(CWorldTimeCore::GetInstance()->FillCityLists(combos, 3));
    ASSERT_TRUE(CWorldTimeCore::GetInstance()->FillCityLists(combos, 4));
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(SendMessageW(combos[k], CB_GETCOUNT, 0, 0), 3);
        // Filed by map column: New York, London, Tokyo.
        WCHAR text[64];
        SendMessageW(combos[k], CB_GETLBTEXT, 1, reinterpret_cast<LPARAM>(text));
        EXPECT_STREQ(text, L"London, United Kingdom");
        EXPECT_EQ(SendMessageW(combos[k], CB_GETITEMDATA, 1, 0), 194);
    }
    EXPECT_EQ(SendMessageW(combos[1], CB_GETCURSEL, 0, 0), 2);  // Tokyo, the city of slot 1
    EXPECT_EQ(SendMessageW(combos[0], CB_GETCURSEL, 0, 0), CB_ERR);
    for (HWND combo : combos)
        DestroyWindow(combo);
}

TEST_F(CityFile, AMissingFileLeavesNoCore)
{
    Select(194, 0, 0, 0);
    EXPECT_EQ(CWorldTimeCore::CreateInstance(), nullptr);
    EXPECT_EQ(CWorldTimeCore::GetInstance(), nullptr);
}

TEST(CityLine, ShortLinesAndEmptyNumbers)
{
    struct Case {
        const char* line;
        bool complete;
        DWORD id;
        const wchar_t* lastText;
    } cases[] = {
        {"0042|0|1|2|85|7|a|b|c|d|e|f|g|h|i|j|k|l|m", true, 42, L"m"},
        {"0042|0|1|2|85|7|a|b|c|d|e|f|g|h|i|j", false, 42, L""},       // ten texts: T10-T12 empty
        {"0042||1|2|85|7|a|b|c|d|e|f|g|h|i|j|k|l|m", true, 42, L"m"},  // an empty flag is allowed
        {"0042|0||2|85|7|a|b|c|d|e|f|g|h|i|j|k|l|m", false, 42, L""},  // an empty number ends the line
        {"x042|0|1|2|85|7|a|b|c|d|e|f|g|h|i|j|k|l|m", false, 0, L""},
        {"1234567890123|0|1|2|85|7|a|b|c|d|e|f|g|h|i|j|k|l|m", true, 0xFFFFFFFF, L"m"},
    };
    for (const Case& c : cases) {
        CCityInfo city;
        CITYLINE out;
        std::string line = c.line;
        EXPECT_EQ(city.ParseLine(line.c_str(), line.c_str() + line.size(), out), c.complete) << c.line;
        EXPECT_EQ(city.Id(), c.id) << c.line;
        EXPECT_STREQ(city.Text(12), c.lastText) << c.line;
        EXPECT_LE(wcslen(city.Selection().code), 6u) << c.line;
    }
}

}  // namespace

// The detail page's arrow steps through the filled information texts and
// starts again at the first; empty ones are passed over.
TEST(CityLine, InformationTextsCycleOverTheFilledOnes)
{
    struct Case {
        const char* infos;  // the four information fields
        int count;
        std::vector<int> shown;  // the text shown first, then after each step
    } const cases[] = {
        {"A|B|C|D", 4, {9, 10, 11, 12, 9}},
        {"A||C|", 2, {9, 11, 9, 11}},
        {"|||D", 1, {12, 12}},
        {"|||", 0, {-1, -1}},
    };
    for (const Case& c : cases) {
        std::string line = std::string("0194|0|120|26|85|44|UK XX&85|London|Lon|United Kingdom||||||") + c.infos;
        CCityInfo city;
        CITYLINE out;
        city.ParseLine(line.c_str(), line.c_str() + line.size(), out);
        EXPECT_EQ(city.InfoCount(), c.count) << c.infos;
        for (size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(city.InfoText(), c.shown[i]) << c.infos << " step " << i;
            city.NextInfoText();
        }
    }
}
