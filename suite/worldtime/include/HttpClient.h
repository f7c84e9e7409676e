// CHttpClient: the world clock's GET requests over WinINet. Each request runs
// on a worker thread while the caller waits with a connect and a transfer
// limit; a request is abandoned by closing its handle, never by ending its
// thread, and the worker keeps the module loaded until it has finished.
#pragma once

#include "ConnectionManager.h"

#include <ceplatform.h>
#include <wininet.h>

#define HTTP_CONNECT_WAIT_MS 60000
#define HTTP_TRANSFER_WAIT_MS 1200000
#define HTTP_READ_CHUNK 1024
// The address whose path the Connection Manager is asked about when none is given.
#define HTTP_PROBE_URL L"http://www.nexalor.com"

struct CHttpRequest;

class CHttpClient {
public:
    CHttpClient();
    virtual ~CHttpClient();
    CHttpClient(const CHttpClient&) = delete;
    CHttpClient& operator=(const CHttpClient&) = delete;

    // probeUrl: the address whose connection path decides on a proxy; nothing is requested from it.
    bool Open(const WCHAR* probeUrl = HTTP_PROBE_URL);
    // The reply as text in destination, which it fills to below limit bytes
    // with a terminator. False for a URL that cannot be read, a status other
    // than 2xx, a reply of limit bytes or more, a wait that ran out or a cancel.
    bool Get(const WCHAR* url, char* destination, DWORD limit);
    void Close();
    // Makes a running Get return false at once; the next Open clears it.
    void Cancel();
    DWORD BytesRead() const { return m_dwRead; }
    void SetWaits(DWORD connectMs, DWORD transferMs);

    // What opens a URL; tests put one in that refuses some, to reach the plain GET.
    typedef HINTERNET(WINAPI* UrlOpener)(HINTERNET, LPCWSTR, LPCWSTR, DWORD, DWORD, DWORD_PTR);
    static void SetUrlOpener(UrlOpener opener) { s_openUrl = opener ? opener : InternetOpenUrlW; }
    static UrlOpener s_openUrl;

    // "http://" in front when missing, a trailing "/" dropped.
    static void NormaliseUrl(const WCHAR* url, WCHAR* out, size_t size);

private:
    CConnectionManager m_connection;
    HINTERNET m_hSession;
    HANDLE m_hCancel;
    CRITICAL_SECTION m_csRequest;
    DWORD m_dwRead;
    DWORD m_dwConnectWait;
    DWORD m_dwTransferWait;
};
