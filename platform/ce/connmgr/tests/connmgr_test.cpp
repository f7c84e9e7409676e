// The Connection Manager subset in throw-away devices of each profile: the
// statuses of path tests and connections, the proxy of a path, and the
// adapter list in and out of the cradle.
#include "ce/connmgr.h"

#include "testkit/test_device.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct Outcome {
    DWORD status;
    bool proxy;
};

Outcome Request(bool disabled, bool wantProxy)
{
    CONNMGR_CONNECTIONINFO info = {};
    info.cbSize = sizeof(info);
    info.dwParams = CONNMGR_PARAM_GUIDDESTNET;
    info.dwFlags = wantProxy ? CONNMGR_FLAG_PROXY_HTTP : 0;
    info.dwPriority = CONNMGR_PRIORITY_USERINTERACTIVE;
    info.bDisabled = disabled;
    EXPECT_EQ(ConnMgrMapURL(L"http://example.org/", &info.guidDestNet, nullptr), S_OK);
    HANDLE connection = nullptr;
    EXPECT_EQ(ConnMgrEstablishConnection(&info, &connection), S_OK);
    EXPECT_EQ(WaitForSingleObject(connection, 0), WAIT_OBJECT_0);
    Outcome out = {0, false};
    EXPECT_EQ(ConnMgrConnectionStatus(connection, &out.status), S_OK);
    PROXY_CONFIG config;
    out.proxy = SUCCEEDED(ConnMgrProviderMessage(connection, &IID_ConnPrv_IProxyExtension, nullptr, 0, 0,
                                                 reinterpret_cast<BYTE*>(&config), sizeof(config)));
    if (out.proxy) {
        EXPECT_STREQ(config.szProxyServer, L"127.0.0.1:8080");
        EXPECT_EQ(config.dwType, static_cast<DWORD>(CONNMGR_FLAG_PROXY_HTTP));
    }
    EXPECT_EQ(ConnMgrReleaseConnection(connection, 0), S_OK);
    EXPECT_EQ(ConnMgrConnectionStatus(connection, &out.status), E_INVALIDARG);  // released
    return out;
}

TEST(ConnMgr, StatusesOfEveryProfileMode)
{
    struct Case {
        const char* profile;
        Outcome pathTest, connection;
    } cases[] = {
        {"", {CONNMGR_STATUS_NOPATHTODESTINATION, false}, {CONNMGR_STATUS_NOPATHTODESTINATION, false}},
        {"[connmgr]\nMode=direct\n", {CONNMGR_STATUS_CONNECTIONDISABLED, false}, {CONNMGR_STATUS_CONNECTED, false}},
        {"[connmgr]\nMode=proxy\nProxy=127.0.0.1:8080\n",
         {CONNMGR_STATUS_CONNECTIONDISABLED, true},
         {CONNMGR_STATUS_CONNECTED, true}},
        {"[connmgr]\nMode=proxy\n",
         {CONNMGR_STATUS_NOPATHTODESTINATION, false},
         {CONNMGR_STATUS_NOPATHTODESTINATION, false}},
        {"[connmgr]\nMode=failing\n",
         {CONNMGR_STATUS_CONNECTIONDISABLED, false},
         {CONNMGR_STATUS_CONNECTIONFAILED, false}},
    };
    for (const Case& c : cases) {
        testkit::CTestDevice device(c.profile);
        Outcome test = Request(true, true), connection = Request(false, true);
        EXPECT_EQ(test.status, c.pathTest.status) << c.profile;
        EXPECT_EQ(test.proxy, c.pathTest.proxy) << c.profile;
        EXPECT_EQ(connection.status, c.connection.status) << c.profile;
        EXPECT_EQ(connection.proxy, c.connection.proxy) << c.profile;
    }
}

TEST(ConnMgr, BadRequestsAreRefused)
{
    CONNMGR_CONNECTIONINFO info = {};
    HANDLE connection = nullptr;
    EXPECT_EQ(ConnMgrEstablishConnection(&info, &connection), E_INVALIDARG);  // no size
    EXPECT_EQ(ConnMgrEstablishConnection(nullptr, &connection), E_INVALIDARG);
    GUID guid;
    EXPECT_EQ(ConnMgrMapURL(nullptr, &guid, nullptr), E_INVALIDARG);
    EXPECT_EQ(ConnMgrReleaseConnection(reinterpret_cast<HANDLE>(0x1234), 0), E_INVALIDARG);
    PROXY_CONFIG config;
    EXPECT_EQ(ConnMgrProviderMessage(nullptr, &IID_DestNetInternet, nullptr, 0, 0, reinterpret_cast<BYTE*>(&config),
                                     sizeof(config)),
              E_INVALIDARG);
}

TEST(ConnMgr, TheAdapterListShowsTheCradleOnly)
{
    {
        testkit::CTestDevice device("");
        ULONG size = 0;
        EXPECT_EQ(GetAdaptersInfo(nullptr, &size), static_cast<DWORD>(ERROR_NO_DATA));
    }
    testkit::CTestDevice device("[connmgr]\nDocked=1\n");
    ULONG size = 0;
    ASSERT_EQ(GetAdaptersInfo(nullptr, &size), static_cast<DWORD>(ERROR_BUFFER_OVERFLOW));
    std::string buffer(size, '\0');
    IP_ADAPTER_INFO* adapters = reinterpret_cast<IP_ADAPTER_INFO*>(&buffer[0]);
    ASSERT_EQ(GetAdaptersInfo(adapters, &size), static_cast<DWORD>(NO_ERROR));
    ASSERT_NE(adapters->CurrentIpAddress, nullptr);
    EXPECT_STREQ(adapters->CurrentIpAddress->IpAddress.String, CONNMGR_DOCKED_ADDRESS);
    EXPECT_EQ(adapters->Next, nullptr);
}

}  // namespace
