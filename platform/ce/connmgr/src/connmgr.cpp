// Connection Manager requests answered from the device profile. A request's
// handle is an event, signalled at once: this device decides its paths
// without dialling anything.
#define CE_CONNMGR_NO_REDIRECT
#include "ce/connmgr.h"

#include "ce/device.h"

#include <string.h>

#include <map>
#include <string>

// {436EF144-B4FB-4863-A041-8F905A62C572}
const GUID IID_DestNetInternet = {0x436EF144, 0xB4FB, 0x4863, {0xA0, 0x41, 0x8F, 0x90, 0x5A, 0x62, 0xC5, 0x72}};
// {AF96B0BD-A481-482C-A094-A8448767A0C0}
const GUID IID_ConnPrv_IProxyExtension = {0xAF96B0BD, 0xA481, 0x482C, {0xA0, 0x94, 0xA8, 0x44, 0x87, 0x67, 0xA0, 0xC0}};

namespace {

enum class Mode { None, Direct, Proxy, Failing };

struct Profile {
    Mode mode = Mode::None;
    std::wstring proxy;
    bool docked = false;
};

Profile ReadProfile()
{
    Profile p;
    std::wstring dir = ce::DeviceDir();
    if (dir.empty())
        return p;
    std::wstring path = dir + L"profile.ini";
    wchar_t text[256] = L"";
    GetPrivateProfileStringW(L"connmgr", L"Mode", L"none", text, 256, path.c_str());
    if (_wcsicmp(text, L"direct") == 0)
        p.mode = Mode::Direct;
    else if (_wcsicmp(text, L"proxy") == 0)
        p.mode = Mode::Proxy;
    else if (_wcsicmp(text, L"failing") == 0)
        p.mode = Mode::Failing;
    GetPrivateProfileStringW(L"connmgr", L"Proxy", L"", text, 256, path.c_str());
    p.proxy = text;
    p.docked = GetPrivateProfileIntW(L"connmgr", L"Docked", 0, path.c_str()) != 0;
    return p;
}

struct Connection {
    DWORD status;
    bool proxy;  // the path carries an HTTP proxy
    std::wstring server;
};

// The process's open requests by their handle.
struct Table {
    CRITICAL_SECTION lock;
    std::map<HANDLE, Connection> connections;
    Table() { InitializeCriticalSection(&lock); }
};

Table& Connections()
{
    static Table table;
    return table;
}

}  // namespace

HRESULT WINAPI ConnMgrMapURL(LPCWSTR url, GUID* destination, DWORD* index)
{
    if (!url || !destination)
        return E_INVALIDARG;
    // Every address is on the internet; a following index does not exist.
    if (index && *index != 0)
        return E_FAIL;
    *destination = IID_DestNetInternet;
    if (index)
        *index = 1;
    return S_OK;
}

HRESULT WINAPI ConnMgrEstablishConnection(CONNMGR_CONNECTIONINFO* info, HANDLE* connection)
{
    if (!info || !connection || info->cbSize != sizeof(CONNMGR_CONNECTIONINFO))
        return E_INVALIDARG;
    *connection = nullptr;
    Profile p = ReadProfile();
    Connection c;
    bool path = p.mode != Mode::None &&
                (p.mode != Mode::Proxy || !(info->dwFlags & CONNMGR_FLAG_PROXY_HTTP) || !p.proxy.empty());
    if (!path)
        c.status = CONNMGR_STATUS_NOPATHTODESTINATION;
    else if (info->bDisabled)
        c.status = CONNMGR_STATUS_CONNECTIONDISABLED;
    else
        c.status = p.mode == Mode::Failing ? CONNMGR_STATUS_CONNECTIONFAILED : CONNMGR_STATUS_CONNECTED;
    c.proxy = path && p.mode == Mode::Proxy && !p.proxy.empty();
    c.server = p.proxy;
    HANDLE handle = CreateEventW(nullptr, TRUE, TRUE, nullptr);
    if (!handle)
        return E_OUTOFMEMORY;
    Table& t = Connections();
    EnterCriticalSection(&t.lock);
    t.connections[handle] = c;
    LeaveCriticalSection(&t.lock);
    *connection = handle;
    return S_OK;
}

HRESULT WINAPI ConnMgrConnectionStatus(HANDLE connection, DWORD* status)
{
    if (!status)
        return E_INVALIDARG;
    Table& t = Connections();
    EnterCriticalSection(&t.lock);
    auto found = t.connections.find(connection);
    bool known = found != t.connections.end();
    if (known)
        *status = found->second.status;
    LeaveCriticalSection(&t.lock);
    return known ? S_OK : E_INVALIDARG;
}

HRESULT WINAPI ConnMgrReleaseConnection(HANDLE connection, LONG)
{
    Table& t = Connections();
    EnterCriticalSection(&t.lock);
    bool known = t.connections.erase(connection) != 0;
    LeaveCriticalSection(&t.lock);
    if (!known)
        return E_INVALIDARG;
    CloseHandle(connection);
    return S_OK;
}

HRESULT WINAPI ConnMgrProviderMessage(HANDLE connection, const GUID* provider, DWORD*, DWORD, DWORD, PBYTE params,
                                      ULONG size)
{
    if (!provider || !params || !IsEqualGUID(*provider, IID_ConnPrv_IProxyExtension) || size < sizeof(PROXY_CONFIG))
        return E_INVALIDARG;
    Table& t = Connections();
    EnterCriticalSection(&t.lock);
    auto found = t.connections.find(connection);
    bool proxy = found != t.connections.end() && found->second.proxy;
    std::wstring server = proxy ? found->second.server : std::wstring();
    LeaveCriticalSection(&t.lock);
    if (!proxy)
        return E_NOINTERFACE;
    PROXY_CONFIG* config = reinterpret_cast<PROXY_CONFIG*>(params);
    memset(config, 0, sizeof(*config));
    config->dwType = CONNMGR_FLAG_PROXY_HTTP;
    config->dwEnable = TRUE;
    wcsncpy(config->szProxyServer, server.c_str(), 255);
    return S_OK;
}

DWORD WINAPI ce_GetAdaptersInfo(PIP_ADAPTER_INFO adapters, PULONG size)
{
    if (!size)
        return ERROR_INVALID_PARAMETER;
    if (!ReadProfile().docked)
        return ERROR_NO_DATA;
    if (!adapters || *size < sizeof(IP_ADAPTER_INFO)) {
        *size = sizeof(IP_ADAPTER_INFO);
        return ERROR_BUFFER_OVERFLOW;
    }
    memset(adapters, 0, sizeof(IP_ADAPTER_INFO));
    strcpy(adapters->AdapterName, "usb0");
    strcpy(adapters->Description, "Desktop link");
    adapters->Index = 1;
    adapters->Type = MIB_IF_TYPE_PPP;
    strcpy(adapters->IpAddressList.IpAddress.String, CONNMGR_DOCKED_ADDRESS);
    strcpy(adapters->IpAddressList.IpMask.String, "255.255.255.0");
    adapters->CurrentIpAddress = &adapters->IpAddressList;
    return NO_ERROR;
}
