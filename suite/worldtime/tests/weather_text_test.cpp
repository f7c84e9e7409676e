// The weather service's texts: tags found without case, elements cut with
// bounds, entities decoded once to their characters, and the weather record
// filled only from a usable block.
#include "CityInfo.h"
#include "WeatherText.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WeatherText, ElementsAreCutWithBounds)
{
    char buffer[8];
    const char text[] = "x<A>short</a>y<b>much too long</b><c>open";
    const char* after = ExtractBetween(text, "<a>", "</A>", buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "short");
    EXPECT_STREQ(after, "y<b>much too long</b><c>open");
    after = ExtractBetween(text, "<b>", "</b>", buffer, sizeof(buffer));
    EXPECT_STREQ(buffer, "");
    EXPECT_STREQ(after, "much too long</b><c>open");
    EXPECT_STREQ(ExtractBetween(text, "<c>", "</c>", buffer, sizeof(buffer)), "open");
    EXPECT_EQ(ExtractBetween(text, "<d>", "</d>", buffer, sizeof(buffer)), nullptr);
    EXPECT_EQ(ExtractBetween(nullptr, "<a>", "</a>", buffer, sizeof(buffer)), nullptr);
    EXPECT_EQ(ExtractBetween(text, "<a>", "</a>", buffer, 0), nullptr);
    EXPECT_STREQ(FindNoCase("aaAB", "ab"), "AB");
}

TEST(WeatherText, EntitiesAndTagsBecomeCharactersOnce)
{
    struct Case {
        const char* in;
        const wchar_t* out;
    } cases[] = {
        {"Light&nbsp;rain", L"Light rain"},
        {"Sun &amp;amp; clouds", L"Sun &amp; clouds"},  // decoded once
        {"Caf&#233; &eacute;t&#233;", L"Caf\u00e9 \u00e9t\u00e9"},
        {"&#224 la", L"\u00e0 la"},
        {"Brand&trade;", L"Brand\u2122"},
        {"<B>x</b><BR>y", L"<B>x  y"},
        {"  Fog\t\r\nnear .  ", L"Fog   near."},
        {"Humid 80 %", L"Humid 80%"},
        {"NULL", L""},
        {"\xE9t\xE9", L"\u00e9t\u00e9"},  // the service's code page
        {"&unknown; &", L"&unknown; &"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CleanWeatherText(c.in), c.out) << c.in;
}

TEST(WeatherText, AWeatherBlockFillsTheRecordOnlyWhenUsable)
{
    struct Case {
        std::string block;
        bool taken;
        int temperature, icon;
        const wchar_t* text;
    } cases[] = {
        {"<1>Sunny</1><2>72</2><9>3</9>", true, 72, 3, L"Sunny"},
        {"<1>Sunny</1><2>0</2><9>3</9>", true, 0, 3, L"Sunny"},
        {"<1>Sunny</1><2>warm</2><9>3</9>", true, -1, 3, L"Sunny"},
        {"<1>Sunny</1><2>-5</2>", true, -5, 21, L"Sunny"},
        {"<1>Sunny</1><2>5</2><9>x</9>", true, 5, 0, L"Sunny"},
        {"<1>Sunny</1><2>5</2><9>26</9>", true, 5, 21, L"Sunny"},  // no cell of the strip
        {"<1>Sunny</1><2>5</2><9>-1</9>", true, 5, 21, L"Sunny"},
        {"<1>Sunny</1><2>99999999999</2>", true, -1, 21, L"Sunny"},  // not a temperature
        {"<1>NULL</1><2>5</2><9>1</9>", false, 61, 7, L"Before"},
        {"<1>Sunny</1><9>1</9>", false, 61, 7, L"Before"},
        {"<1>" + std::string(70, 'x') + "</1><2>5</2>", false, 61, 7, L"Before"},
        {"<1>Sunny</1><2>5</2>" + std::string(600, ' ') + "<9>4</9>", true, 5, 21, L"Sunny"},
    };
    for (const Case& c : cases) {
        CCurrentWeather weather;
        weather.m_nTemperature = 61;
        weather.m_nIcon = 7;
        weather.m_text = L"Before";
        // A block as the download hands it over: cut at the first 500 bytes.
        std::string block = c.block.substr(0, WEATHER_BLOCK_SCAN);
        EXPECT_EQ(weather.Parse(block.c_str()), c.taken) << c.block;
        EXPECT_EQ(weather.m_nTemperature, c.temperature) << c.block;
        EXPECT_EQ(weather.m_nIcon, c.icon) << c.block;
        EXPECT_EQ(weather.m_text, c.text) << c.block;
    }
}

// A record for a city paying in that currency.
void CityPaying(CCityInfo& city, const char* currency)
{
    std::string line = std::string("0183|0|1|1|235|81|W|Tokyo||Japan||||") + currency + "|Name||||";
    CITYLINE out;
    city.ParseLine(line.c_str(), line.c_str() + line.size(), out);
}

TEST(WeatherText, CurrencyRatesFromTheTableOfDollarValues)
{
    const std::string table = "[rates]\r\nEUR=1.25\r\nJPY=0.0085\nGBP=abc\nCHF=-3\nSEK=1e400\nUSD=1\r\n";
    struct Case {
        const char* city;
        const wchar_t *symbol, *code;
        double rate;
        const wchar_t* shown;
    } cases[] = {
        {"JPY", L"\u20ac", L"EUR", 0.0068, L"\u20ac (EUR)"},
        {"JPY", L"$", L"USD", 0.0085, L"$ (USD)"},
        {"EUR", L"", L"JPY", 1.25 / 0.0085, L"JPY"},
        {"JPY", L"\u00a5", L"JPY", 0, L""},  // the user's own currency
        {"GBP", L"$", L"USD", 0, L""},       // no number
        {"CHF", L"$", L"USD", 0, L""},       // not a worth
        {"SEK", L"$", L"USD", 0, L""},       // not finite
        {"NOK", L"$", L"USD", 0, L""},       // not in the table
        {"JPY", L"kr", L"DKK", 0, L""},      // the user's currency is not in the table
        {"JPY", L"$", L"US", 0, L""},
    };
    for (const Case& c : cases) {
        CCityInfo city;
        CityPaying(city, c.city);
        city.m_dRate = 9;
        city.SetCurrencyFor(table.c_str(), table.size(), c.symbol, c.code);
        EXPECT_NEAR(city.m_dRate, c.rate, 1e-9) << c.city;
        EXPECT_STREQ(city.m_szLocalCurrency, c.shown) << c.city;
    }
}

}  // namespace
