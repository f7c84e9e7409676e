// Downloads against the weather service on the loopback address (the
// fixture's http_server.py, which logs each request): the reply limits,
// error statuses, a server that never answers, cancelling, the weather and
// currency requests of the active cities, and delivered forecasts.
#include "ConnectionManager.h"
#include "HttpClient.h"
#include "WorldTimeCore.h"
#include "worldtime_fixture.h"

#include "testkit/files.h"
#include "testkit/paths.h"
#include "testkit/pump.h"
#include "testkit/test_device.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::wstring ServerFile(const wchar_t* name)
{
    return testkit::HostPath(testkit::Env(L"WEATHER_SERVER_DIR")) + L"\\" + name;
}

std::wstring Host()
{
    std::string port = testkit::ReadBytes(ServerFile(L"port"));
    return L"127.0.0.1:" + testkit::FromUtf8(port);
}

std::wstring Url(const std::wstring& path) { return L"http://" + Host() + path; }

std::vector<std::string> Requests() { return testkit::ReadLines(ServerFile(L"requests.log")); }

// "" when the server logged nothing (it is gone, or was never reached).
std::string LastRequest()
{
    std::vector<std::string> requests = Requests();
    return requests.empty() ? std::string() : requests.back();
}

TEST(HttpClient, RepliesUpToTheLimitErrorsAndSilence)
{
    ASSERT_FALSE(testkit::ReadBytes(ServerFile(L"port")).empty());
    CHttpClient http;
    ASSERT_TRUE(http.Open());
    std::vector<char> reply(1000);
    struct Case {
        std::wstring path;
        bool ok;
        DWORD bytes;
    } cases[] = {
        {L"/size/999", true, 999},  // limit - 1
        {L"/size/1000", false, 0},  // the limit itself
        {L"/size/5000", false, 0},  // far over it
        {L"/size/0", true, 0},     {L"/status/404", false, 0}, {L"/status/500", false, 0}, {L"/status/204", true, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(http.Get(Url(c.path).c_str(), reply.data(), 1000), c.ok) << testkit::Utf8(c.path);
        EXPECT_EQ(http.BytesRead(), c.bytes) << testkit::Utf8(c.path);
        if (c.ok) {
            EXPECT_EQ(strlen(reply.data()), c.bytes);
        }
    }
    // Without the scheme and with a trailing slash.
    EXPECT_TRUE(http.Get((Host() + L"/size/12/").c_str(), reply.data(), 1000));
    EXPECT_EQ(http.BytesRead(), 12u);
    EXPECT_EQ(LastRequest(), "/size/12");

    http.SetWaits(1500, 1500);
    DWORD start = GetTickCount();
    EXPECT_FALSE(http.Get(Url(L"/silent").c_str(), reply.data(), 1000));
    EXPECT_LT(GetTickCount() - start, 30000u);
    EXPECT_FALSE(http.Get(L"http://", reply.data(), 1000));
    http.Close();
}

TEST(HttpClient, NormalisedUrls)
{
    struct Case {
        const wchar_t *in, *out;
    } cases[] = {
        {L"example.org/a/", L"http://example.org/a"},
        {L"http://example.org/a", L"http://example.org/a"},
        {L"http://example.org/", L"http://example.org"},
    };
    for (const Case& c : cases) {
        WCHAR out[64];
        CHttpClient::NormaliseUrl(c.in, out, 64);
        EXPECT_STREQ(out, c.out);
    }
}

DWORD WINAPI GetSilently(void* param)
{
    CHttpClient* http = static_cast<CHttpClient*>(param);
    char reply[100];
    return http->Get(Url(L"/silent").c_str(), reply, sizeof(reply)) ? 1 : 0;
}

TEST(HttpClient, ACancelEndsARunningRequestAtOnce)
{
    CHttpClient http;
    ASSERT_TRUE(http.Open());
    size_t before = Requests().size();
    HANDLE thread = CreateThread(nullptr, 0, GetSilently, &http, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(testkit::PumpUntil([&] { return Requests().size() > before; }));
    DWORD start = GetTickCount();
    http.Cancel();
    EXPECT_EQ(WaitForSingleObject(thread, 1000), WAIT_OBJECT_0);
    EXPECT_LT(GetTickCount() - start, 1000u);
    DWORD result = 9;
    GetExitCodeThread(thread, &result);
    EXPECT_EQ(result, 0u);
    CloseHandle(thread);
}

// An opener that refuses every URL with one error, counting its calls.
DWORD g_refusal = 0;
LONG g_opens = 0;
HINTERNET WINAPI RefusingOpener(HINTERNET, LPCWSTR, LPCWSTR, DWORD, DWORD, DWORD_PTR)
{
    InterlockedIncrement(&g_opens);
    SetLastError(g_refusal);
    return nullptr;
}

TEST(HttpClient, ARefusedUrlIsAskedTwiceThenSentAsAPlainGetUnlessTheHostIsUnreachable)
{
    struct Case {
        DWORD refusal;
        LONG opens;
        bool plainGet;
    } cases[] = {
        {ERROR_INTERNET_UNRECOGNIZED_SCHEME, 2, true},
        {ERROR_INTERNET_NAME_NOT_RESOLVED, 2, true},
        {ERROR_INTERNET_CANNOT_CONNECT, 1, false},
    };
    CHttpClient http;
    ASSERT_TRUE(http.Open());
    CHttpClient::SetUrlOpener(RefusingOpener);
    for (const Case& c : cases) {
        g_refusal = c.refusal;
        g_opens = 0;
        size_t before = Requests().size();
        char reply[100] = "x";
        EXPECT_EQ(http.Get(Url(L"/size/7").c_str(), reply, sizeof(reply)), c.plainGet) << c.refusal;
        EXPECT_EQ(g_opens, c.opens) << c.refusal;
        std::vector<std::string> requests = Requests();
        if (c.plainGet) {
            EXPECT_EQ(http.BytesRead(), 7u);
            EXPECT_STREQ(reply, "aaaaaaa");
            ASSERT_EQ(requests.size(), before + 1) << c.refusal;
            EXPECT_EQ(requests.back(), "/size/7");
        } else {
            EXPECT_EQ(requests.size(), before) << "nothing sent for " << c.refusal;
        }
    }
    // The plain GET keeps the status rule: an error page is no reply.
    g_refusal = ERROR_INTERNET_UNRECOGNIZED_SCHEME;
    char reply[100];
    EXPECT_FALSE(http.Get(Url(L"/status/500").c_str(), reply, sizeof(reply)));
    CHttpClient::SetUrlOpener(nullptr);
    http.Close();
}

TEST(HttpClient, AProxyOfTheConnectionManagerCarriesTheRequests)
{
    testkit::CTestDevice device("[connmgr]\nMode=proxy\nProxy=" + testkit::Utf8(Host()) + "\n");
    CHttpClient http;
    ASSERT_TRUE(http.Open());
    char reply[100];
    // A host that exists only behind the proxy.
    ASSERT_TRUE(http.Get(L"http://weather.invalid/size/5", reply, sizeof(reply)));
    EXPECT_STREQ(reply, "aaaaa");
    EXPECT_EQ(LastRequest(), "http://weather.invalid:80/size/5");
    http.Close();
}

TEST(ConnectionManager, AFailedConnectionReportsOnce)
{
    struct Case {
        const char* profile;
        HRESULT path;
        const char* line;  // nothing for a connection that holds
    } cases[] = {
        {"[connmgr]\nMode=failing\n", S_OK, "connection error\t-CMERROR 0x21 -report"},
        {"", S_FALSE, "connection error\t-CMERROR 0x24 -report"},
        {"[connmgr]\nMode=direct\n", S_OK, nullptr},
    };
    for (const Case& c : cases) {
        testkit::CTestDevice device(c.profile);
        CConnectionManager manager;
        EXPECT_EQ(manager.CheckPath(L"http://example.org", false), c.path) << c.profile;
        ASSERT_EQ(manager.Connect(L"http://example.org", false), S_OK);
        if (c.line) {
            EXPECT_TRUE(testkit::PumpUntil([&] { return !device.Events().empty(); })) << c.profile;
        }
        manager.StopConnect();
        std::vector<std::string> events = device.Events();
        if (c.line) {
            ASSERT_EQ(events.size(), 1u) << c.profile;
            EXPECT_EQ(events[0], c.line);
        } else {
            EXPECT_TRUE(events.empty()) << c.profile;
        }
    }
}

// A Connection Manager that reports the statuses a test hands it, one at a
// time, on a handle of its own.
class CScriptedConnection : public CConnectionManager {
public:
    CScriptedConnection()
        : m_hHandle(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
          m_hEstablished(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_hSeen(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
          m_hReleased(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~CScriptedConnection() override
    {
        StopConnect();
        for (HANDLE h : {m_hHandle, m_hEstablished, m_hSeen, m_hReleased})
            CloseHandle(h);
    }
    // The status goes out; true once the connection thread acted on it.
    bool Send(DWORD status)
    {
        InterlockedExchange(&m_lNext, static_cast<LONG>(status));
        SetEvent(m_hHandle);
        return WaitForSingleObject(m_hSeen, 10000) == WAIT_OBJECT_0;
    }
    HANDLE m_hHandle, m_hEstablished, m_hSeen, m_hReleased;
    volatile LONG m_lNext = 0;
    std::vector<DWORD> m_seen;  // written by the connection thread before m_hSeen
    int m_nWaiting = 0, m_nConnected = 0, m_nDisconnected = 0, m_nFailed = 0;
    LONG m_lReleasedWith = -1;

protected:
    HRESULT EstablishConnection(CONNMGR_CONNECTIONINFO*, HANDLE* connection) override
    {
        *connection = m_hHandle;
        SetEvent(m_hEstablished);
        return S_OK;
    }
    HRESULT ConnectionStatus(HANDLE, DWORD* status) override
    {
        *status = static_cast<DWORD>(InterlockedCompareExchange(&m_lNext, 0, 0));
        return S_OK;
    }
    HRESULT ReleaseConnection(HANDLE, LONG mode) override
    {
        m_lReleasedWith = mode;
        SetEvent(m_hReleased);
        return S_OK;
    }
    HRESULT OnStatus(DWORD status) override
    {
        m_seen.push_back(status);
        HRESULT hr = CConnectionManager::OnStatus(status);
        SetEvent(m_hSeen);
        return hr;
    }
    HRESULT OnWaiting() override { return ++m_nWaiting, S_OK; }
    HRESULT OnConnected() override { return ++m_nConnected, CConnectionManager::OnConnected(); }
    HRESULT OnDisconnected() override { return ++m_nDisconnected, CConnectionManager::OnDisconnected(); }
    HRESULT OnFailed() override { return ++m_nFailed, E_FAIL; }
};

TEST(ConnectionManager, TheThreadFollowsEveryStatusUntilTheDisconnection)
{
    CScriptedConnection manager;
    ASSERT_EQ(manager.Connect(L"http://example.org", false), S_OK);
    ASSERT_EQ(WaitForSingleObject(manager.m_hEstablished, 10000), WAIT_OBJECT_0);
    ASSERT_TRUE(manager.Send(CONNMGR_STATUS_WAITINGCONNECTION));
    ASSERT_TRUE(manager.Send(CONNMGR_STATUS_CONNECTED)) << "a connection after waiting is seen";
    ASSERT_TRUE(manager.Send(CONNMGR_STATUS_DISCONNECTED)) << "a later disconnection is seen";
    ASSERT_EQ(WaitForSingleObject(manager.m_hReleased, 10000), WAIT_OBJECT_0) << "the thread ends by itself";
    EXPECT_EQ(manager.m_seen, (std::vector<DWORD>{CONNMGR_STATUS_WAITINGCONNECTION, CONNMGR_STATUS_CONNECTED,
                                                  CONNMGR_STATUS_DISCONNECTED}));
    EXPECT_EQ(manager.m_nWaiting, 1);
    EXPECT_EQ(manager.m_nConnected, 1);
    EXPECT_EQ(manager.m_nDisconnected, 1);
    EXPECT_EQ(manager.m_nFailed, 0);
    EXPECT_EQ(manager.m_lReleasedWith, 1) << "a normal disconnection";
}

// A Connection Manager whose establish call does not return until the test lets it.
class CStuckConnection : public CConnectionManager {
public:
    CStuckConnection()
        : m_hEntered(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_hLetGo(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
    }
    ~CStuckConnection() override
    {
        SetEvent(m_hLetGo);
        StopConnect();
        for (HANDLE h : {m_hEntered, m_hLetGo, m_hWorker})
            if (h)
                CloseHandle(h);
    }
    HANDLE m_hEntered, m_hLetGo;
    HANDLE m_hWorker = nullptr;  // the connection thread, for its exit code
    LONG m_lReleased = 0;

protected:
    HRESULT EstablishConnection(CONNMGR_CONNECTIONINFO*, HANDLE* connection) override
    {
        DuplicateHandle(GetCurrentProcess(), GetCurrentThread(), GetCurrentProcess(), &m_hWorker, 0, FALSE,
                        DUPLICATE_SAME_ACCESS);
        *connection = m_hLetGo;
        SetEvent(m_hEntered);
        WaitForSingleObject(m_hLetGo, INFINITE);
        return S_OK;
    }
    HRESULT ReleaseConnection(HANDLE, LONG) override { return InterlockedIncrement(&m_lReleased), S_OK; }
    HRESULT OnFailed() override { return E_FAIL; }
};

DWORD WINAPI StopConnectProc(void* manager)
{
    static_cast<CConnectionManager*>(manager)->StopConnect();
    return 0;
}

TEST(ConnectionManager, AStopEndsAThreadThatDoesNotAnswerAfterABoundedWait)
{
    CStuckConnection manager;
    ASSERT_EQ(manager.Connect(L"http://example.org", false), S_OK);
    ASSERT_EQ(WaitForSingleObject(manager.m_hEntered, 10000), WAIT_OBJECT_0);
    HANDLE stopper = CreateThread(nullptr, 0, StopConnectProc, &manager, 0, nullptr);
    ASSERT_NE(stopper, nullptr);
    DWORD waited = WaitForSingleObject(stopper, 4 * CONNMGR_STOP_WAIT_MS);
    // An unbounded stop is let go here, so that the test ends either way.
    SetEvent(manager.m_hLetGo);
    WaitForSingleObject(stopper, INFINITE);
    CloseHandle(stopper);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "the stop waited for the thread without bound";
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(manager.m_hWorker, &code));
    EXPECT_EQ(code, static_cast<DWORD>(CONNMGR_STOPPED_EXIT_CODE));
    EXPECT_EQ(manager.m_lReleased, 1) << "the connection it held is given back";
}

TEST(Docked, TheCradleAndTheDesktopHostEntryBoth)
{
    const wchar_t* peer = L"Comm\\Tcpip\\Hosts\\ppp_peer";
    struct Case {
        const char* profile;
        bool peerKey, docked;
    } cases[] = {
        {"[connmgr]\nDocked=1\n", true, true},
        {"[connmgr]\nDocked=1\n", false, false},
        {"", true, false},
    };
    for (const Case& c : cases) {
        testkit::CTestDevice device(c.profile);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, peer);
        HKEY key;
        if (c.peerKey && RegCreateKeyExW(HKEY_LOCAL_MACHINE, peer, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                                         nullptr) == ERROR_SUCCESS)
            RegCloseKey(key);
        EXPECT_EQ(CWorldTimeSettings::IsDocked(), c.docked) << c.profile << " key " << c.peerKey;
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, peer);
    }
}

const char kCities[] = "0194|0|120|26|85|44|UK XX&85|London||United Kingdom||||GBP|Pound||||\r\n"
                       "10001|0|71|33|35|1|USNY0996|New York||United States||||USD|US dollar||||\r\n"
                       "0183|0|213|36|235|81|JAXX0085|Tokyo||Japan||||JPY|Yen||||\r\n";

class Download : public WorldTimeCities {
protected:
    void SetUp() override
    {
        WorldTimeCities::SetUp();
        WriteCityFile(kCities);
        SetWeatherHost(Host());
        DeleteFileW(ServerFile(L"weacombo.php").c_str());
        DeleteFileW(ServerFile(L"currency.ini").c_str());
    }
    void TearDown() override
    {
        DeleteFileW(ServerFile(L"hold").c_str());
        DeleteFileW(ServerFile(L"weacombo.php").c_str());
        DeleteFileW(ServerFile(L"currency.ini").c_str());
        WorldTimeCities::TearDown();
    }
    static void Serve(const wchar_t* name, const std::string& body) { testkit::WriteBytes(ServerFile(name), body); }
    static CWorldTimeCore* CoreAfterItsFirstDownload()
    {
        CWorldTimeCore* core = CWorldTimeCore::CreateInstance();
        if (core) {
            EXPECT_TRUE(testkit::PumpUntil([&] { return !core->IsDownloading(); }));
        }
        return core;
    }
    static std::string LastWeatherRequest()
    {
        std::string last;
        for (const std::string& r : Requests())
            if (r.rfind("/AN/weacombo.php", 0) == 0)
                last = r;
        return last;
    }
};

TEST_F(Download, OnlyActiveCitiesAreAskedForAndGetTheirBlocks)
{
    Select(0, 194, 0, 183);
    Serve(L"weacombo.php", "<wea0><1>Light&nbsp;rain</1><2>48</2><9>12</9></wea0>"
                           "<WEA1><1>Clear</1><2>-3</2><9>99</9></WEA1>"
                           "<wea2><1>Not asked</1><2>1</2></wea2>");
    Serve(L"currency.ini", "GBP=1.27\r\nJPY=0.0065\r\nUSD=1\r\nEUR=1.08\r\n");
    CWorldTimeCore* core = CoreAfterItsFirstDownload();
    ASSERT_NE(core, nullptr);
    EXPECT_EQ(LastWeatherRequest(), "/AN/weacombo.php?cc0=UK%20XX%2685&cc1=JAXX0085");
    EXPECT_EQ(LastRequest(), "/AN/currency.ini");
    const CCityInfo& london = *core->City(1);
    EXPECT_EQ(london.m_weather.m_text, L"Light rain");
    EXPECT_EQ(london.m_weather.m_nTemperature, 48);
    EXPECT_EQ(london.m_weather.m_nIcon, 12);
    const CCityInfo& tokyo = *core->City(3);
    EXPECT_EQ(tokyo.m_weather.m_text, L"Clear");
    EXPECT_EQ(tokyo.m_weather.m_nTemperature, -3);
    EXPECT_EQ(tokyo.m_weather.m_nIcon, 21);
    // Some rate for both, whatever the user's currency (the table has the common ones).
    EXPECT_GT(london.m_dRate, 0);
    EXPECT_GT(tokyo.m_dRate, 0);
}

TEST_F(Download, FailedRequestsKeepTheDataThereWas)
{
    Select(194, 0, 0, 0);
    CWorldTimeCore* core = CoreAfterItsFirstDownload();  // nothing served: 404 for both
    ASSERT_NE(core, nullptr);
    core->City(0)->m_weather.m_text = L"Earlier";
    core->City(0)->m_dRate = 1.5;
    size_t before = Requests().size();
    ASSERT_TRUE(core->StartDownload());
    EXPECT_FALSE(core->StartDownload());  // one at a time
    ASSERT_TRUE(testkit::PumpUntil([&] { return !core->IsDownloading(); }));
    EXPECT_EQ(Requests().size(), before + 2);
    EXPECT_EQ(core->City(0)->m_weather.m_text, L"Earlier");
    EXPECT_DOUBLE_EQ(core->City(0)->m_dRate, 1.5);
}

TEST_F(Download, EndingTheCoreDuringADownloadReturnsAtOnce)
{
    SetWeatherHost(Host() + L"/silent");
    Select(194, 0, 0, 0);
    size_t before = Requests().size();
    ASSERT_NE(CWorldTimeCore::CreateInstance(), nullptr);
    ASSERT_TRUE(testkit::PumpUntil([&] { return Requests().size() > before; }));
    ASSERT_TRUE(CWorldTimeCore::GetInstance()->IsDownloading());
    DWORD start = GetTickCount();
    CWorldTimeCore::DestroyInstance();
    EXPECT_LT(GetTickCount() - start, 1000u);
}

TEST_F(Download, DeliveredForecastsAreAppliedToTheirSlotsOnly)
{
    Select(194, 10001, 183, 0);
    std::string block = testkit::ReadBytes(testkit::HostPath(testkit::Env(L"FORECAST_BLOCK")));
    ASSERT_EQ(block.size(), static_cast<size_t>(WORLDTIME_FORECAST_BLOCK));
    SetValue(L"Forecast0", REG_BINARY, block.data(), block.size());
    SetValue(L"Forecast2", REG_BINARY, block.data(), block.size());
    DWORD friday = 5, bad = 12;
    SetValue(L"StartDay0", REG_DWORD, &friday, 4);
    SetValue(L"StartDay2", REG_DWORD, &bad, 4);
    CWorldTimeCore* core = CoreAfterItsFirstDownload();
    ASSERT_NE(core, nullptr);
    EXPECT_FALSE(HasValue(L"Forecast0"));
    EXPECT_FALSE(core->City(1)->m_forecast.IsValid());
    for (int slot : {0, 2}) {
        CForecast& f = core->City(slot)->m_forecast;
        ASSERT_TRUE(f.IsValid()) << slot;
        EXPECT_STREQ(f.Title(), "Five days");
        const int icons[5] = {1, 2, 3, 21, 25};
        const wchar_t* highs[5] = {L"50", L"-5", L"", L"99", L"0"};
        const wchar_t* lows[5] = {L"41", L"-12", L"", L"70", L"-1"};
        for (int d = 0; d < 5; ++d) {
            EXPECT_EQ(f.Icon(d), icons[d]) << slot << "/" << d;
            EXPECT_STREQ(f.HighText(d), highs[d]) << slot << "/" << d;
            EXPECT_STREQ(f.LowText(d), lows[d]) << slot << "/" << d;
        }
    }
    EXPECT_EQ(core->City(0)->m_forecastDate.wDayOfWeek, 5);
    EXPECT_LE(core->City(2)->m_forecastDate.wDayOfWeek, 6);  // no weekday delivered: today's
    // The applied forecasts were saved with the cities.
    DWORD size = 0;
    BYTE* cached = CWorldTimeSettings(true).ReadCityBlob(0, size);
    ASSERT_NE(cached, nullptr);
    delete[] cached;
}

TEST_F(Download, CitiesChangedDuringADownloadGetTheWeatherAskedForThem)
{
    Select(194, 10001, 0, 0);
    Serve(L"weacombo.php", "<wea0><1>London rain</1><2>48</2><9>12</9></wea0>"
                           "<wea1><1>New York sun</1><2>70</2><9>0</9></wea1>");
    std::wstring hold = ServerFile(L"hold");
    ASSERT_TRUE(testkit::WriteBytes(hold, "held"));
    size_t before = Requests().size();
    CWorldTimeCore* core = CWorldTimeCore::CreateInstance();
    ASSERT_NE(core, nullptr);
    ASSERT_TRUE(testkit::PumpUntil([&] { return Requests().size() > before; }));
    EXPECT_EQ(LastWeatherRequest(), "/AN/weacombo.php?cc0=UK%20XX%2685&cc1=USNY0996");
    // The user moves New York first, London third and adds Tokyo, which was not asked for.
    Select(10001, 0, 194, 183);
    core->OnSettingsChanged(WORLDTIME_CHANGED_CITIES);
    DeleteFileW(hold.c_str());
    ASSERT_TRUE(testkit::PumpUntil([&] { return !core->IsDownloading(); }));
    struct Case {
        int slot;
        DWORD id;
        const wchar_t* text;
        int temperature;
    } const cases[] = {{0, 10001, L"New York sun", 70}, {2, 194, L"London rain", 48}, {3, 183, L"", 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.slot);
        const CCityInfo& city = *core->City(c.slot);
        EXPECT_EQ(city.Id(), c.id);
        EXPECT_EQ(city.m_weather.m_text, c.text);
        if (*c.text) {
            EXPECT_EQ(city.m_weather.m_nTemperature, c.temperature);
        }
    }
    EXPECT_FALSE(core->City(1)->HasCity());
}

}  // namespace

// Ends a core and makes the next one, as reopening the power panel's time page does.
struct Reopening {
    bool waitForOne;  // let the second core's download end first
    int rounds;
};

DWORD WINAPI ReopenCores(void* param)
{
    Reopening* r = static_cast<Reopening*>(param);
    for (int i = 0; i < 3; ++i) {
        CWorldTimeCore* core = CWorldTimeCore::CreateInstance();
        if (!core)
            return 1;
        // The next one is made while this one's download may still run, or after it ended.
        if (i == 1 && r->waitForOne)
            while (core->IsDownloading())
                Sleep(10);
        CWorldTimeCore::DestroyInstance();
        ++r->rounds;
    }
    return 0;
}

TEST_F(Download, ASecondCoreWithDownloadsOnDoesNotHangTheProcess)
{
    Serve(L"weacombo.php", "<wea0><1>Clear</1><2>50</2><9>0</9></wea0>");
    Serve(L"currency.ini", "GBP=1.27\r\nUSD=1\r\n");
    Select(194, 0, 0, 0);
    struct Case {
        const char* what;
        std::string profile;
        std::wstring host;
    } cases[] = {
        {"direct", "", Host()},
        {"through the proxy", "[connmgr]\nMode=proxy\nProxy=" + testkit::Utf8(Host()) + "\n", Host()},
        {"a silent service through the proxy", "[connmgr]\nMode=proxy\nProxy=" + testkit::Utf8(Host()) + "\n",
         Host() + L"/silent"},
    };
    for (const Case& c : cases) {
        testkit::CTestDevice device(c.profile);
        SetWeatherHost(c.host);
        Reopening reopening = {c.host == Host(), 0};
        HANDLE thread = CreateThread(nullptr, 0, ReopenCores, &reopening, 0, nullptr);
        ASSERT_NE(thread, nullptr);
        // Each end waits a few seconds at most for its download.
        bool ended = WaitForSingleObject(thread, 3 * (WORLDTIME_DOWNLOAD_STOP_MS + 10000)) == WAIT_OBJECT_0;
        EXPECT_TRUE(ended) << c.what << ": hung after " << reopening.rounds << " cores";
        if (!ended)
            return;  // the thread is left: ending it by force would hide nothing
        DWORD code = 9;
        GetExitCodeThread(thread, &code);
        CloseHandle(thread);
        EXPECT_EQ(code, 0u) << c.what;
        EXPECT_EQ(reopening.rounds, 3) << c.what;
    }
}
