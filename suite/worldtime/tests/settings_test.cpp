// The settings key: defaults of an empty key, the city values, and the blobs
// other programs leave in it (forecast blocks, city caches), which are taken
// only when their type and size are right and never read past their end.
#include "CityInfo.h"
#include "WorldTimeSettings.h"
#include "worldtime_fixture.h"

#include "testkit/files.h"
#include "testkit/paths.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Settings : public WorldTimeKey {};

TEST_F(Settings, AnEmptyKeyGivesTheDefaults)
{
    CWorldTimeSettings s(true);
    CITYSEL cities[4];
    memset(cities, 0, sizeof(cities));
    s.ReadCities(cities, 4);
    for (const CITYSEL& c : cities)
        EXPECT_EQ(c.id, 0u);
    EXPECT_EQ(s.GetDownloadFrequency(), 8u);
    EXPECT_TRUE(s.GetConnectWhenDocked());
    EXPECT_FALSE(s.GetUseConnectionManager());
    EXPECT_EQ(s.GetUseProxy(), 0u);
    DWORD start = 1, end = 1;
    EXPECT_FALSE(s.GetWorkHours(start, end));
    EXPECT_EQ(start + end, 0u);
    for (int b = 0; b < 6; ++b)
        EXPECT_EQ(s.GetDisplayBank(b), 0u);
}

TEST_F(Settings, ValuesOfTheWrongShape)
{
    CWorldTimeSettings s(true);
    unsigned long long wide = 12;
    SetValue(L"DownloadFrequency", REG_BINARY, &wide, sizeof(wide));
    EXPECT_EQ(s.GetDownloadFrequency(), 0u);  // present, but no number of ours: never
    std::wstring longCode = L"1234567";
    SetValue(L"City0", REG_SZ, longCode.c_str(), (longCode.size() + 1) * 2);
    s.WriteDword(L"dwCity0", 77);
    CITYSEL cities[4];
    memset(cities, 0, sizeof(cities));
    s.ReadCities(cities, 4);
    EXPECT_EQ(cities[0].id, 77u);
    EXPECT_STREQ(cities[0].code, L"");
    s.SetDisplayBank(6, 3);
    EXPECT_FALSE(HasValue(L"DisplayBank6"));
    EXPECT_EQ(s.GetDisplayBank(6), 0u);
    s.SetDisplayBank(5, 3);
    EXPECT_EQ(s.GetDisplayBank(5), 3u);
}

TEST_F(Settings, TheServiceHostAndTheProbeAddressAreTextSettingsWithDefaults)
{
    struct Case {
        const wchar_t* name;
        void (CWorldTimeSettings::*get)(WCHAR*, DWORD);
        const wchar_t* fallback;
    } const settings[] = {{L"WeatherHost", &CWorldTimeSettings::GetWeatherHost, WORLDTIME_DEFAULT_HOST},
                          {L"ProbeUrl", &CWorldTimeSettings::GetProbeUrl, WORLDTIME_DEFAULT_PROBE}};
    const std::wstring mine = L"http://192.0.2.7:8080";
    DWORD number = 5;
    for (const Case& c : settings) {
        SCOPED_TRACE(testkit::Utf8(c.name));
        WCHAR text[64];
        RegDeleteKeyW(HKEY_CURRENT_USER, WORLDTIME_KEY);
        CWorldTimeSettings none(true);
        (none.*c.get)(text, 64);
        EXPECT_STREQ(text, c.fallback);
        SetValue(c.name, REG_SZ, mine.c_str(), (mine.size() + 1) * sizeof(wchar_t));
        CWorldTimeSettings set(true);
        (set.*c.get)(text, 64);
        EXPECT_EQ(text, mine);
        SetValue(c.name, REG_SZ, L"", sizeof(wchar_t));
        (set.*c.get)(text, 64);
        EXPECT_STREQ(text, c.fallback) << "empty";
        SetValue(c.name, REG_DWORD, &number, sizeof(number));
        (set.*c.get)(text, 64);
        EXPECT_STREQ(text, c.fallback) << "not a text";
    }
}

TEST_F(Settings, WritingTheCitiesDropsEveryDeliveredForecast)
{
    CWorldTimeSettings s(true);
    std::vector<BYTE> block(WORLDTIME_FORECAST_BLOCK, 1);
    for (int i = 0; i < 4; ++i)
        SetValue(ValueName(L"Forecast", i).c_str(), REG_BINARY, block.data(), block.size());
    CITYSEL cities[4] = {{194, L"0194"}, {10001, L"10001"}, {0, L""}, {90001, L"90001"}};
    s.WriteCities(cities, 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(HasValue(ValueName(L"Forecast", i).c_str())) << i;
    CITYSEL back[4];
    memset(back, 0, sizeof(back));
    s.ReadCities(back, 4);
    EXPECT_EQ(back[1].id, 10001u);
    EXPECT_STREQ(back[1].code, L"10001");
}

TEST_F(Settings, ForecastBlocksAreTakenOnlyWhole)
{
    CWorldTimeSettings s(true);
    std::vector<BYTE> good(WORLDTIME_FORECAST_BLOCK, 7), shortBlock(WORLDTIME_FORECAST_BLOCK - 1, 7),
        longBlock(WORLDTIME_FORECAST_BLOCK + 1, 7);
    SetValue(L"Forecast0", REG_BINARY, shortBlock.data(), shortBlock.size());
    SetValue(L"Forecast1", REG_BINARY, good.data(), good.size());
    SetValue(L"Forecast2", REG_SZ, good.data(), good.size());
    SetValue(L"Forecast3", REG_BINARY, longBlock.data(), longBlock.size());
    DWORD day = 9, day2 = 2;
    SetValue(L"StartDay1", REG_DWORD, &day2, 4);
    SetValue(L"StartDay2", REG_DWORD, &day, 4);

    std::vector<BYTE> blocks(4 * WORLDTIME_FORECAST_BLOCK, 0xEE);
    bool present[4];
    EXPECT_TRUE(s.ReadForecasts(blocks.data(), present, 4));
    EXPECT_FALSE(present[0]);
    EXPECT_TRUE(present[1]);
    EXPECT_FALSE(present[2]);
    EXPECT_FALSE(present[3]);
    EXPECT_EQ(blocks[WORLDTIME_FORECAST_BLOCK], 7);
    EXPECT_EQ(blocks[0], 0);  // a refused block leaves nothing of itself behind
    DWORD days[4];
    bool dayPresent[4];
    EXPECT_TRUE(s.ReadStartDays(days, dayPresent, 4));
    EXPECT_TRUE(dayPresent[1]);
    EXPECT_EQ(days[1], 2u);
    EXPECT_FALSE(dayPresent[2]);  // no weekday
    // Every block was consumed: a second read finds none.
    EXPECT_FALSE(s.ReadForecasts(blocks.data(), present, 4));
    EXPECT_FALSE(s.ReadStartDays(days, dayPresent, 4));
}

std::string PythonBlob() { return testkit::ReadBytes(testkit::HostPath(testkit::Env(L"CITY_BLOB"))); }

// A record holding London, as the city file gives it.
void London(CCityInfo& city)
{
    const char line[] = "0194|0|120|26|85|44|UKXX0085|London||United Kingdom|||||||||";
    CITYLINE out;
    city.ParseLine(line, line + sizeof(line) - 1, out);
}

TEST_F(Settings, ACityCacheWrittenByPythonReadsBackFieldByField)
{
    std::string blob = PythonBlob();
    ASSERT_EQ(blob.size(), 128u);
    CWorldTimeSettings s(true);
    s.WriteCityData(0, static_cast<DWORD>(blob.size()), reinterpret_cast<const BYTE*>(blob.data()));
    CCityInfo city;
    London(city);
    s.ReadCityData(0, city);
    EXPECT_DOUBLE_EQ(city.m_dRate, 0.0068);
    EXPECT_STREQ(city.m_szLocalCurrency, L"EUR");
    EXPECT_EQ(city.m_weather.m_nIcon, 5);
    EXPECT_EQ(city.m_weather.m_nTemperature, 72);
    EXPECT_EQ(city.m_weather.m_text, L"Partly cloudy");
    EXPECT_EQ(city.m_weather.m_time.wYear, 2025);
    EXPECT_EQ(city.m_weather.m_time.wMinute, 15);
    ASSERT_TRUE(city.m_forecast.IsValid());
    const int icons[5] = {1, 2, 3, 4, 21};  // 30 is no cell of the strip
    const wchar_t* highs[5] = {L"50", L"-10", L"127", L"", L"0"};
    const wchar_t* lows[5] = {L"41", L"-20", L"-126", L"", L"0"};
    for (int d = 0; d < 5; ++d) {
        EXPECT_EQ(city.m_forecast.Icon(d), icons[d]) << d;
        EXPECT_STREQ(city.m_forecast.HighText(d), highs[d]) << d;
        EXPECT_STREQ(city.m_forecast.LowText(d), lows[d]) << d;
    }
    EXPECT_EQ(city.m_forecastDate.wDayOfWeek, 3);

    // Written back, our own blob is the same bytes, but for the icon that was refused.
    DWORD size;
    BYTE* ours = city.BuildCache(size);
    ASSERT_NE(ours, nullptr);
    std::string expected = blob;
    expected[100] = 21;
    EXPECT_EQ(std::string(reinterpret_cast<char*>(ours), size), expected);
    delete[] ours;
}

TEST_F(Settings, DamagedCityCachesAreRefusedWhole)
{
    std::string blob = PythonBlob();
    ASSERT_EQ(blob.size(), 128u);
    struct Case {
        const char* what;
        std::string bytes;
        DWORD statedSize;
        DWORD type;
    } cases[] = {
        {"truncated", blob.substr(0, 100), 100, REG_BINARY},
        {"shorter than stated", blob.substr(0, 100), 128, REG_BINARY},
        {"larger than stated", blob + std::string(8, '\0'), 128, REG_BINARY},
        {"oversized", std::string(5000, '\0').replace(0, blob.size(), blob), 5000, REG_BINARY},
        {"wrong type", blob, 128, REG_SZ},
        // The weather length points past the end of the blob.
        {"weather past the end", std::string(blob).replace(48, 4, std::string("\xF0\x00\x00\x00", 4)), 128, REG_BINARY},
        // The weather text has no terminator inside its block.
        {"unterminated text", std::string(blob).replace(76, 16, std::string(16, 'x')), 128, REG_BINARY},
        {"another city", std::string(blob).replace(0, 4, std::string("\xC3\x00\x00\x00", 4)), 128, REG_BINARY},
    };
    for (const Case& c : cases) {
        CWorldTimeSettings s(true);
        s.WriteDword(L"City1_DataSize", c.statedSize);
        SetValue(L"City1_Data", c.type, c.bytes.data(), c.bytes.size());
        CCityInfo city;
        London(city);
        s.ReadCityData(0, city);
        EXPECT_EQ(city.m_dRate, 0.0) << c.what;
        EXPECT_EQ(city.m_weather.m_nIcon, 21) << c.what;
        EXPECT_TRUE(city.m_weather.m_text.empty()) << c.what;
        EXPECT_FALSE(city.m_forecast.IsValid()) << c.what;
    }
}

TEST_F(Settings, TemperaturesOutsideAByteSaturateInTheCache)
{
    CCityInfo city;
    London(city);
    city.m_forecast.SetValid(true);
    city.m_forecast.SetDay(0, 3, L"200", L"-300");
    DWORD size;
    BYTE* bytes = city.BuildCache(size);
    ASSERT_NE(bytes, nullptr);
    CCityInfo back;
    London(back);
    ASSERT_TRUE(back.RestoreCache(size, bytes));
    delete[] bytes;
    EXPECT_STREQ(back.m_forecast.HighText(0), L"127");
    EXPECT_STREQ(back.m_forecast.LowText(0), L"-126");
}

}  // namespace
