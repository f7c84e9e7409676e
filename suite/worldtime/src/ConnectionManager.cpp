#include "ConnectionManager.h"

#include <stdio.h>
#include <shellapi.h>
#include <string.h>

CConnectionManager::CConnectionManager()
    : m_bProxy(false),
      m_hConnection(nullptr),
      m_lReleaseMode(0),
      m_destination(),
      m_dwStatus(0),
      m_hStop(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      m_hThread(nullptr),
      m_bProxyFound(false)
{
    InitializeCriticalSection(&m_csProxy);
    memset(&m_proxy, 0, sizeof(m_proxy));
}

CConnectionManager::~CConnectionManager()
{
    StopConnect();
    if (m_hStop)
        CloseHandle(m_hStop);
    DeleteCriticalSection(&m_csProxy);
}

HRESULT CConnectionManager::MapUrl(const WCHAR* url)
{
    if (url)
        m_url = url;
    return ConnMgrMapURL(m_url.c_str(), &m_destination, nullptr);
}

void CConnectionManager::FillRequest(CONNMGR_CONNECTIONINFO& info, bool pathTest) const
{
    memset(&info, 0, sizeof(info));
    info.cbSize = sizeof(info);
    info.dwParams = CONNMGR_PARAM_GUIDDESTNET | (pathTest ? CONNMGR_PARAM_MAXCONNLATENCY : 0);
    info.dwFlags = m_bProxy ? CONNMGR_FLAG_PROXY_HTTP : 0;
    info.dwPriority = CONNMGR_PRIORITY_USERINTERACTIVE;
    info.bDisabled = pathTest;
    info.guidDestNet = m_destination;
    info.ulMaxConnLatency = pathTest ? CONNMGR_PATH_LATENCY_MS : 0;
}

HRESULT CConnectionManager::CheckPath(const WCHAR* url, bool proxy)
{
    m_bProxy = proxy;
    HRESULT hr = MapUrl(url);
    if (FAILED(hr))
        return hr;
    CONNMGR_CONNECTIONINFO info;
    FillRequest(info, true);
    HANDLE connection = nullptr;
    hr = ConnMgrEstablishConnection(&info, &connection);
    if (FAILED(hr))
        return hr;
    DWORD wait = WaitForSingleObject(connection, CONNMGR_PATH_WAIT_MS);
    if (wait == WAIT_OBJECT_0) {
        DWORD status = 0;
        bool path = SUCCEEDED(ConnMgrConnectionStatus(connection, &status)) &&
                    (status == CONNMGR_STATUS_CONNECTED || status == CONNMGR_STATUS_CONNECTIONDISABLED);
        if (path)
            QueryProxy(connection);
        hr = path ? S_OK : S_FALSE;
    } else if (wait == WAIT_TIMEOUT) {
        hr = E_FAIL;
    }
    ConnMgrReleaseConnection(connection, 0);
    return hr;
}

bool CConnectionManager::QueryProxy(HANDLE connection)
{
    PROXY_CONFIG config;
    memset(&config, 0, sizeof(config));
    config.dwType = CONNMGR_FLAG_PROXY_HTTP;
    bool found = SUCCEEDED(ConnMgrProviderMessage(connection, &IID_ConnPrv_IProxyExtension, nullptr, 0, 0,
                                                  reinterpret_cast<BYTE*>(&config), sizeof(config))) &&
                 config.dwType == CONNMGR_FLAG_PROXY_HTTP;
    // The session is opened without proxy credentials.
    config.szUsername[0] = config.szPassword[0] = 0;
    config.szProxyServer[255] = 0;
    EnterCriticalSection(&m_csProxy);
    m_bProxyFound = found;
    m_proxy = config;
    LeaveCriticalSection(&m_csProxy);
    return found;
}

bool CConnectionManager::GetProxy(WCHAR* server, size_t chars)
{
    EnterCriticalSection(&m_csProxy);
    bool found = m_bProxyFound && m_proxy.szProxyServer[0];
    if (found) {
        wcsncpy(server, m_proxy.szProxyServer, chars - 1);
        server[chars - 1] = 0;
    }
    LeaveCriticalSection(&m_csProxy);
    return found;
}

HRESULT CConnectionManager::Connect(const WCHAR* url, bool proxy)
{
    m_bProxy = proxy;
    HRESULT hr = MapUrl(url);
    if (!m_hStop)
        return E_INVALIDARG;
    if (FAILED(hr))
        return hr;
    StopConnect();
    m_hThread = CreateThread(nullptr, 0, ConnectThreadProc, this, 0, nullptr);
    return m_hThread ? hr : E_FAIL;
}

void CConnectionManager::StopConnect()
{
    if (!m_hThread)
        return;
    // The thread waits on the stop event alone besides its connection, so it
    // ends as soon as it sees it, unless a Connection Manager call holds it.
    SetEvent(m_hStop);
    if (WaitForSingleObject(m_hThread, CONNMGR_STOP_WAIT_MS) != WAIT_OBJECT_0) {
        OutputDebugStringW(L"horalume: the connection thread did not stop in time; ended\n");
        TerminateThread(m_hThread, CONNMGR_STOPPED_EXIT_CODE);
        WaitForSingleObject(m_hThread, CONNMGR_STOP_WAIT_MS);
        // Its connection, when it had one, is given back here.
        if (m_hConnection)
            ReleaseConnection(m_hConnection, 0);
        m_hConnection = nullptr;
    }
    CloseHandle(m_hThread);
    m_hThread = nullptr;
    // A thread that ended by itself left the stop unconsumed; the next one must not see it.
    ResetEvent(m_hStop);
}

DWORD WINAPI CConnectionManager::ConnectThreadProc(void* param)
{
    CConnectionManager* self = static_cast<CConnectionManager*>(param);
    self->ConnectThread();
    return self->m_dwStatus;
}

HRESULT CConnectionManager::EstablishConnection(CONNMGR_CONNECTIONINFO* info, HANDLE* connection)
{
    return ConnMgrEstablishConnection(info, connection);
}

HRESULT CConnectionManager::ConnectionStatus(HANDLE connection, DWORD* status)
{
    return ConnMgrConnectionStatus(connection, status);
}

HRESULT CConnectionManager::ReleaseConnection(HANDLE connection, LONG mode)
{
    return ConnMgrReleaseConnection(connection, mode);
}

void CConnectionManager::ConnectThread()
{
    CONNMGR_CONNECTIONINFO info;
    FillRequest(info, false);
    m_hConnection = nullptr;
    m_lReleaseMode = 0;
    if (FAILED(EstablishConnection(&info, &m_hConnection))) {
        m_hConnection = nullptr;
        OnFailed();
    } else {
        // Every change of the connection's status signals its handle, until a
        // status ends the request or the stop comes.
        bool watching = true, seen = false;
        for (;;) {
            if (!watching) {
                WaitForSingleObject(m_hStop, INFINITE);
                break;
            }
            HANDLE handles[2] = {m_hConnection, m_hStop};
            if (WaitForMultipleObjects(2, handles, FALSE, INFINITE) != WAIT_OBJECT_0)
                break;
            DWORD status = 0;
            HRESULT hr = ConnectionStatus(m_hConnection, &status);
            if (FAILED(hr)) {
                m_dwStatus = static_cast<DWORD>(hr);
                break;
            }
            if (seen && status == m_dwStatus) {
                // No news and still signalled: a handle that stays set once
                // answered; only the stop is left to wait for.
                watching = WaitForSingleObject(m_hConnection, 0) != WAIT_OBJECT_0;
                continue;
            }
            seen = true;
            m_dwStatus = status;
            if (OnStatus(status) != S_OK)
                break;
        }
    }
    if (m_hConnection)
        ReleaseConnection(m_hConnection, m_lReleaseMode);
    m_hConnection = nullptr;
}

HRESULT CConnectionManager::OnStatus(DWORD status)
{
    if (status == CONNMGR_STATUS_CONNECTED)
        return OnConnected();
    if (status == CONNMGR_STATUS_DISCONNECTED) {
        m_lReleaseMode = 1;
        return OnDisconnected();
    }
    if (status & CONNMGR_STATUS_DISCONNECTED) {
        m_lReleaseMode = 0;
        return OnFailed();
    }
    return (status & CONNMGR_STATUS_WAITINGFORPATH) ? OnWaiting() : S_OK;
}

HRESULT CConnectionManager::OnConnected()
{
    QueryProxy(m_hConnection);
    return S_OK;
}

HRESULT CConnectionManager::OnDisconnected() { return E_FAIL; }

HRESULT CConnectionManager::OnFailed()
{
    WCHAR parameters[64];
    _snwprintf(parameters, 64, L"-CMERROR 0x%x -report", static_cast<unsigned>(m_dwStatus));
    parameters[63] = 0;
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.lpFile = L":MSREMNET";
    info.lpParameters = parameters;
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteExW(&info);
    return E_FAIL;
}
