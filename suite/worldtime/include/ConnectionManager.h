// CConnectionManager: the HTTP client's link to the device's Connection
// Manager. It tests whether a path to an address exists and reads its HTTP
// proxy, and keeps an asynchronous connection requested on a thread of its
// own, which a stop event ends; one caught in a call that does not return is
// ended by force after a bounded wait.
#pragma once

#include <ceplatform.h>
#include <ce/connmgr.h>

#include <string>

// How long a path test waits for the Connection Manager's answer.
#define CONNMGR_PATH_WAIT_MS 400
#define CONNMGR_PATH_LATENCY_MS 4000
// How long a stop waits for the connection thread, and the exit code of one
// that did not end in that time.
#define CONNMGR_STOP_WAIT_MS 3000
#define CONNMGR_STOPPED_EXIT_CODE 912

class CConnectionManager {
public:
    CConnectionManager();
    virtual ~CConnectionManager();
    CConnectionManager(const CConnectionManager&) = delete;
    CConnectionManager& operator=(const CConnectionManager&) = delete;

    HRESULT MapUrl(const WCHAR* url);
    // S_OK when a path exists (its proxy read), S_FALSE when not, E_FAIL on a time-out.
    HRESULT CheckPath(const WCHAR* url, bool proxy);
    HRESULT Connect(const WCHAR* url, bool proxy);
    void StopConnect();

    // The proxy server ("host:port") of the last path or connection; false when there is none.
    bool GetProxy(WCHAR* server, size_t chars);

protected:
    // S_OK keeps the connection thread waiting for the next status; anything else ends it.
    virtual HRESULT OnStatus(DWORD status);
    virtual HRESULT OnFailed();
    virtual HRESULT OnConnected();
    virtual HRESULT OnDisconnected();
    virtual HRESULT OnWaiting() { return S_OK; }
    // The Connection Manager's calls of the connection thread.
    virtual HRESULT EstablishConnection(CONNMGR_CONNECTIONINFO* info, HANDLE* connection);
    virtual HRESULT ConnectionStatus(HANDLE connection, DWORD* status);
    virtual HRESULT ReleaseConnection(HANDLE connection, LONG mode);

private:
    bool QueryProxy(HANDLE connection);
    void FillRequest(CONNMGR_CONNECTIONINFO& info, bool pathTest) const;
    void ConnectThread();
    static DWORD WINAPI ConnectThreadProc(void* param);

    std::wstring m_url;
    bool m_bProxy;
    HANDLE m_hConnection;
    LONG m_lReleaseMode;
    GUID m_destination;
    DWORD m_dwStatus;
    HANDLE m_hStop;
    HANDLE m_hThread;
    // The proxy is written by the path test and by the connection thread.
    CRITICAL_SECTION m_csProxy;
    bool m_bProxyFound;
    PROXY_CONFIG m_proxy;
};
