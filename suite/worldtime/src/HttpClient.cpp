#include "HttpClient.h"

#include <string.h>
#include <wchar.h>

#include <new>
#include <string>

namespace {

const WCHAR kUserAgent[] = L"Mozilla/4.0 (compatible; MSIE 4.01; Windows NT 5.0)";
const WCHAR kAcceptHeader[] = L"Accept: text/html, image/gif, image/jpeg, text/xml, */*\r\n";
const DWORD kConnectTimeoutOption = 55000;
const DWORD kTransferTimeoutOption = 12000;

}  // namespace

// What the caller and the worker share; whichever lets go last frees it, so a
// caller that gave up does not pull the reply buffer from under the worker.
struct CHttpRequest {
    LONG refs;
    HINTERNET session;
    std::wstring url;
    DWORD limit;
    std::string reply;
    HANDLE connected, done, failed;
    CRITICAL_SECTION lock;
    HINTERNET handle;
    HINTERNET connection;  // the fallback's
    bool aborted;

    CHttpRequest(HINTERNET s, const WCHAR* u, DWORD l)
        : refs(2),
          session(s),
          url(u),
          limit(l),
          connected(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          done(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          failed(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          handle(nullptr),
          connection(nullptr),
          aborted(false)
    {
        InitializeCriticalSection(&lock);
    }
    ~CHttpRequest()
    {
        for (HANDLE h : {connected, done, failed})
            if (h)
                CloseHandle(h);
        DeleteCriticalSection(&lock);
    }
    bool HasEvents() const { return connected && done && failed; }
    void Release()
    {
        if (InterlockedDecrement(&refs) == 0)
            delete this;
    }
    // Closing the handle makes a blocked read or open return.
    void Abort()
    {
        EnterCriticalSection(&lock);
        aborted = true;
        if (handle)
            InternetCloseHandle(handle);
        if (connection)
            InternetCloseHandle(connection);
        handle = nullptr;
        connection = nullptr;
        LeaveCriticalSection(&lock);
    }
    // The worker's handle, unless the request was abandoned meanwhile.
    bool Adopt(HINTERNET h)
    {
        EnterCriticalSection(&lock);
        bool ok = !aborted;
        if (ok)
            handle = h;
        LeaveCriticalSection(&lock);
        if (!ok && h)
            InternetCloseHandle(h);
        return ok;
    }

    // The connection and request of a plain GET, for a URL the opener refused.
    HINTERNET SendGet();
    // A handle of the opener, or the fallback's, which the request holds already.
    HINTERNET Open(bool& held);
    bool Run();
    static DWORD WINAPI Worker(void* param);
};

CHttpClient::UrlOpener CHttpClient::s_openUrl = InternetOpenUrlW;

HINTERNET CHttpRequest::SendGet()
{
    WCHAR host[512], path[1024];
    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof(parts);
    parts.lpszHostName = host;
    parts.dwHostNameLength = 512;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = 1024;
    if (!InternetCrackUrlW(url.c_str(), 0, 0, &parts))
        return nullptr;
    HINTERNET c = InternetConnectW(session, host, parts.nPort, L"", L"", INTERNET_SERVICE_HTTP, 0, 0);
    if (!c)
        return nullptr;
    EnterCriticalSection(&lock);
    bool ok = !aborted;
    if (ok)
        connection = c;
    LeaveCriticalSection(&lock);
    if (!ok) {
        InternetCloseHandle(c);
        return nullptr;
    }
    const WCHAR* accept[] = {L"text/html, image/gif, image/jpeg, text/xml, */*", nullptr};
    HINTERNET r = HttpOpenRequestW(c, L"GET", path[0] ? path : L"/", nullptr, nullptr, accept,
                                   INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0);
    if (!r || !Adopt(r))
        return nullptr;
    if (!HttpSendRequestW(r, kAcceptHeader, static_cast<DWORD>(wcslen(kAcceptHeader)), nullptr, 0))
        return nullptr;  // the handle is closed with the request
    return r;
}

HINTERNET CHttpRequest::Open(bool& held)
{
    held = false;
    const DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE;
    const DWORD headerChars = static_cast<DWORD>(wcslen(kAcceptHeader));
    HINTERNET h = CHttpClient::s_openUrl(session, url.c_str(), kAcceptHeader, headerChars, flags, 0);
    if (h)
        return h;
    // A host that cannot be reached is not tried again; other refusals get a second
    // chance and then the plain GET.
    if (GetLastError() == ERROR_INTERNET_CANNOT_CONNECT)
        return nullptr;
    h = CHttpClient::s_openUrl(session, url.c_str(), kAcceptHeader, headerChars, flags, 0);
    if (h || GetLastError() == ERROR_INTERNET_CANNOT_CONNECT)
        return h;
    OutputDebugStringW(L"horalume: the URL was refused, sending a plain GET\n");
    held = true;
    return SendGet();
}

bool CHttpRequest::Run()
{
    bool held = false;
    HINTERNET h = Open(held);
    if (!h || (!held && !Adopt(h)))
        return false;
    DWORD status = 0, size = sizeof(status);
    // Redirects were followed already: anything but a success is an error page, not data.
    if (!HttpQueryInfoW(h, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr) || status < 200 ||
        status > 299)
        return false;
    SetEvent(connected);
    char chunk[HTTP_READ_CHUNK];
    for (;;) {
        DWORD n = 0;
        if (!InternetReadFile(h, chunk, sizeof(chunk), &n))
            return false;
        if (n == 0)
            return true;
        if (reply.size() + n >= limit)
            return false;
        reply.append(chunk, n);
    }
}

DWORD WINAPI CHttpRequest::Worker(void* param)
{
    CHttpRequest* request = static_cast<CHttpRequest*>(param);
    SetEvent(request->Run() ? request->done : request->failed);
    request->Abort();
    request->Release();
    return 0;
}

namespace {

// The worker holds a reference to the module its code lives in, so that a
// worker still finishing after its caller gave up never runs in freed code.
DWORD WINAPI PinnedWorker(void* param)
{
    CHttpRequest::Worker(param);
    HMODULE self = nullptr;
    GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCWSTR>(&PinnedWorker), &self);
    FreeLibraryAndExitThread(self, 0);
}

HANDLE StartPinnedThread(LPTHREAD_START_ROUTINE body, void* param)
{
    HMODULE self = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS, reinterpret_cast<LPCWSTR>(body), &self))
        return nullptr;
    HANDLE thread = CreateThread(nullptr, 0, body, param, 0, nullptr);
    if (!thread)
        FreeLibrary(self);
    return thread;
}

// One of the events, or 0 for the cancel event, a time-out or a failed wait.
bool WaitFor(HANDLE wanted, HANDLE failed, HANDLE cancel, DWORD ms)
{
    HANDLE handles[3] = {wanted, failed, cancel};
    return WaitForMultipleObjects(3, handles, FALSE, ms) == WAIT_OBJECT_0;
}

}  // namespace

CHttpClient::CHttpClient()
    : m_hSession(nullptr),
      m_hCancel(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      m_dwRead(0),
      m_dwConnectWait(HTTP_CONNECT_WAIT_MS),
      m_dwTransferWait(HTTP_TRANSFER_WAIT_MS)
{
    InitializeCriticalSection(&m_csRequest);
}

CHttpClient::~CHttpClient()
{
    Close();
    if (m_hCancel)
        CloseHandle(m_hCancel);
    DeleteCriticalSection(&m_csRequest);
}

void CHttpClient::SetWaits(DWORD connectMs, DWORD transferMs)
{
    m_dwConnectWait = connectMs;
    m_dwTransferWait = transferMs;
}

bool CHttpClient::Open(const WCHAR* probeUrl)
{
    Close();
    if (m_hCancel)
        ResetEvent(m_hCancel);
    WCHAR proxy[256];
    if (m_connection.CheckPath(probeUrl, true) == S_OK && m_connection.GetProxy(proxy, 256)) {
        m_hSession = InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_PROXY, proxy, nullptr, 0);
        m_connection.Connect(probeUrl, true);
        // No proxy credentials: the empty texts of the proxy record.
        InternetSetOptionW(m_hSession, INTERNET_OPTION_PROXY_USERNAME, const_cast<WCHAR*>(L""), 1);
        InternetSetOptionW(m_hSession, INTERNET_OPTION_PROXY_PASSWORD, const_cast<WCHAR*>(L""), 1);
    } else {
        m_hSession = InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_DIRECT, nullptr, nullptr, 0);
    }
    if (!m_hSession) {
        OutputDebugStringW(L"horalume: no internet session\n");
        return false;
    }
    InternetSetOptionW(m_hSession, INTERNET_OPTION_CONNECT_TIMEOUT, const_cast<DWORD*>(&kConnectTimeoutOption),
                       sizeof(DWORD));
    InternetSetOptionW(m_hSession, INTERNET_OPTION_RECEIVE_TIMEOUT, const_cast<DWORD*>(&kTransferTimeoutOption),
                       sizeof(DWORD));
    InternetSetOptionW(m_hSession, INTERNET_OPTION_SEND_TIMEOUT, const_cast<DWORD*>(&kTransferTimeoutOption),
                       sizeof(DWORD));
    return true;
}

void CHttpClient::Cancel()
{
    if (m_hCancel)
        SetEvent(m_hCancel);
}

void CHttpClient::Close()
{
    // A request still running holds the section: it ends at the cancel first.
    Cancel();
    EnterCriticalSection(&m_csRequest);
    if (m_hSession)
        InternetCloseHandle(m_hSession);
    m_hSession = nullptr;
    LeaveCriticalSection(&m_csRequest);
    m_connection.StopConnect();
}

void CHttpClient::NormaliseUrl(const WCHAR* url, WCHAR* out, size_t size)
{
    std::wstring u = url;
    if (u.find(L"http://") == std::wstring::npos)
        u = L"http://" + u;
    if (!u.empty() && u.back() == L'/')
        u.pop_back();
    wcsncpy(out, u.c_str(), size - 1);
    out[size - 1] = 0;
}

bool CHttpClient::Get(const WCHAR* url, char* destination, DWORD limit)
{
    m_dwRead = 0;
    if (destination && limit)
        destination[0] = 0;
    if (!url || !destination || limit == 0)
        return false;
    WCHAR normal[1024];
    NormaliseUrl(url, normal, 1024);
    WCHAR host[512], path[512];
    URL_COMPONENTSW parts = {};
    parts.dwStructSize = sizeof(parts);
    parts.lpszHostName = host;
    parts.dwHostNameLength = 512;
    parts.lpszUrlPath = path;
    parts.dwUrlPathLength = 512;
    if (wcslen(url) >= 1000 || !InternetCrackUrlW(normal, 0, 0, &parts))
        return false;

    EnterCriticalSection(&m_csRequest);
    bool ok = false;
    CHttpRequest* request = m_hSession ? new (std::nothrow) CHttpRequest(m_hSession, normal, limit) : nullptr;
    if (request && request->HasEvents() && WaitForSingleObject(m_hCancel, 0) != WAIT_OBJECT_0) {
        HANDLE worker = StartPinnedThread(PinnedWorker, request);
        if (worker) {
            ok = WaitFor(request->connected, request->failed, m_hCancel, m_dwConnectWait) &&
                 WaitFor(request->done, request->failed, m_hCancel, m_dwTransferWait);
            if (ok) {
                memcpy(destination, request->reply.data(), request->reply.size());
                destination[request->reply.size()] = 0;
                m_dwRead = static_cast<DWORD>(request->reply.size());
            } else {
                request->Abort();
            }
            CloseHandle(worker);
        } else {
            request->Release();  // the worker's share
        }
    } else if (request) {
        request->Release();
    }
    if (request)
        request->Release();
    LeaveCriticalSection(&m_csRequest);
    return ok;
}
