#include "AppLog.h"

#include <stdio.h>
#include <wchar.h>

namespace {

// Writers on several threads (the cleanup and benchmark workers log too) take
// turns: one line at a time, and start/stop never race a write.
CRITICAL_SECTION& LogLock()
{
    struct Lock {
        CRITICAL_SECTION cs;
        Lock() { InitializeCriticalSection(&cs); }
    };
    static Lock s_lock;
    return s_lock.cs;
}

class CLogLock {
public:
    CLogLock() { EnterCriticalSection(&LogLock()); }
    ~CLogLock() { LeaveCriticalSection(&LogLock()); }
};

CAppLog* g_pAppLog = nullptr;
bool g_bAppLogActive = false;
const DWORD* g_pdwGateErr = nullptr;
const DWORD* g_pdwGateWarn = nullptr;
const DWORD* g_pdwGateNotice = nullptr;
const DWORD* g_pdwGateInfo = nullptr;

void WriteV(DWORD dwFacility, DWORD dwLevel, LPCWSTR pszFormat, va_list args)
{
    CLogLock lock;
    if (g_pAppLog)
        g_pAppLog->Write(dwFacility, dwLevel, pszFormat, args);
}

bool GateOpen(const DWORD* pdwGate) { return !pdwGate || *pdwGate != 0; }

}  // namespace

CAppLog::CAppLog() : m_dwFacilityMask(0xFFFFFFFF), m_dwLevelMask(0xFFFFFFFF) { g_bAppLogActive = false; }

CAppLog::~CAppLog() {}

void CAppLog::SetPath(LPCWSTR pszPath) { m_strPath = pszPath ? pszPath : L""; }

void CAppLog::SetMasks(DWORD dwFacilityMask, DWORD dwLevelMask)
{
    m_dwFacilityMask = dwFacilityMask;
    m_dwLevelMask = dwLevelMask;
}

BOOL CAppLog::AddListener(IAppLogListener* pListener)
{
    if (!pListener)
        return FALSE;
    for (IAppLogListener* p : m_arrListeners)
        if (p == pListener)
            return FALSE;
    m_arrListeners.push_back(pListener);
    return TRUE;
}

BOOL CAppLog::RemoveListener(IAppLogListener* pListener)
{
    for (size_t i = 0; i < m_arrListeners.size(); ++i) {
        if (m_arrListeners[i] == pListener) {
            m_arrListeners.erase(m_arrListeners.begin() + i);
            return TRUE;
        }
    }
    return FALSE;
}

LPCWSTR CAppLog::LevelTag(DWORD dwLevel)
{
    switch (dwLevel) {
    case APPLOG_LEVEL_EMERG:
        return L"emrg";
    case APPLOG_LEVEL_ALERT:
        return L"alrt";
    case APPLOG_LEVEL_CRIT:
        return L"crit";
    case APPLOG_LEVEL_ERR:
        return L"err!";
    case APPLOG_LEVEL_WARN:
        return L"warn";
    case APPLOG_LEVEL_NOTICE:
        return L"note";
    case APPLOG_LEVEL_INFO:
        return L"info";
    case APPLOG_LEVEL_DEBUG:
        return L"dbug";
    default:
        return L"????";
    }
}

void CAppLog::Write(DWORD dwFacility, DWORD dwLevel, LPCWSTR pszFormat, va_list args)
{
    if (!g_bAppLogActive)
        return;
    if (!(dwFacility & m_dwFacilityMask) || !(dwLevel & m_dwLevelMask))
        return;

    SYSTEMTIME st;
    GetLocalTime(&st);

    // The message buffer belongs to the call; the cut keeps the first 2,047
    // characters and the terminator.
    WCHAR szMessage[APPLOG_MESSAGE_CHARS + 1];
    _vsnwprintf(szMessage, APPLOG_MESSAGE_CHARS, pszFormat ? pszFormat : L"", args);
    szMessage[APPLOG_MESSAGE_CHARS] = 0;

    WCHAR szLine[APPLOG_MESSAGE_CHARS + 64];
    _snwprintf(szLine, sizeof(szLine) / sizeof(szLine[0]) - 1, L"[%s @ %4d-%02d-%02d %02d:%02d:%02d]: %s\r\n",
               LevelTag(dwLevel), st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond, szMessage);
    szLine[sizeof(szLine) / sizeof(szLine[0]) - 1] = 0;

    int cbAnsi = WideCharToMultiByte(CP_ACP, 0, szLine, -1, nullptr, 0, nullptr, nullptr);
    if (cbAnsi <= 0)
        return;
    char* pAnsi = static_cast<char*>(LocalAlloc(LMEM_FIXED, cbAnsi));
    if (!pAnsi)
        return;
    WideCharToMultiByte(CP_ACP, 0, szLine, -1, pAnsi, cbAnsi, nullptr, nullptr);

    HANDLE hFile = CreateFileW(m_strPath.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile != INVALID_HANDLE_VALUE) {
        SetFilePointer(hFile, 0, nullptr, FILE_END);
        DWORD dwWritten = 0;
        WriteFile(hFile, pAnsi, (DWORD)(cbAnsi - 1), &dwWritten, nullptr);
        CloseHandle(hFile);
        // A listener may add or remove listeners; walk a copy.
        std::vector<IAppLogListener*> listeners = m_arrListeners;
        for (IAppLogListener* p : listeners)
            if (p)
                p->OnLogLine(dwLevel, szLine);
    }
    LocalFree(pAnsi);
}

void AppLogStart(LPCWSTR pszPath)
{
    CLogLock lock;
    if (!g_pAppLog)
        g_pAppLog = new CAppLog;
    g_pAppLog->SetPath(pszPath);
    g_pAppLog->SetMasks(0xFFFFFFFF, 0xFFFFFFFF);
    g_bAppLogActive = true;
}

void AppLogStop()
{
    CLogLock lock;
    if (!g_pAppLog)
        return;
    AppLogNotice(L"Finished.");
    delete g_pAppLog;
    g_pAppLog = nullptr;
    g_bAppLogActive = false;
}

void AppLogSetMasks(DWORD dwFacilityMask, DWORD dwLevelMask)
{
    CLogLock lock;
    if (g_pAppLog)
        g_pAppLog->SetMasks(dwFacilityMask, dwLevelMask);
}

void AppLogAddListener(IAppLogListener* pListener)
{
    CLogLock lock;
    if (g_pAppLog)
        g_pAppLog->AddListener(pListener);
}

void AppLogRemoveListener(IAppLogListener* pListener)
{
    CLogLock lock;
    if (g_pAppLog)
        g_pAppLog->RemoveListener(pListener);
}

BOOL AppLogTruncate()
{
    CLogLock lock;
    if (!g_pAppLog)
        return FALSE;
    HANDLE hFile = CreateFileW(g_pAppLog->GetPath().c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (hFile == INVALID_HANDLE_VALUE)
        return FALSE;
    CloseHandle(hFile);
    return TRUE;
}

std::wstring AppLogGetPath()
{
    CLogLock lock;
    return g_pAppLog ? g_pAppLog->GetPath() : std::wstring();
}

void AppLogSetGates(const DWORD* pdwErr, const DWORD* pdwWarn, const DWORD* pdwNotice, const DWORD* pdwInfo)
{
    CLogLock lock;
    g_pdwGateErr = pdwErr;
    g_pdwGateWarn = pdwWarn;
    g_pdwGateNotice = pdwNotice;
    g_pdwGateInfo = pdwInfo;
}

#define APPLOG_FORWARD(facility, level)                                                                                \
    va_list args;                                                                                                      \
    va_start(args, pszFormat);                                                                                         \
    WriteV((facility), (level), pszFormat, args);                                                                      \
    va_end(args)

void AppLogMsg(DWORD dwLevel, LPCWSTR pszFormat, ...) { APPLOG_FORWARD(APPLOG_FACILITY_MSG, dwLevel); }

void AppLogMsgEx(DWORD dwFacility, DWORD dwLevel, LPCWSTR pszFormat, ...) { APPLOG_FORWARD(dwFacility, dwLevel); }

void AppLogEmerg(LPCWSTR pszFormat, ...) { APPLOG_FORWARD(APPLOG_FACILITY_MSG, APPLOG_LEVEL_EMERG); }

void AppLogAlert(LPCWSTR pszFormat, ...) { APPLOG_FORWARD(APPLOG_FACILITY_MSG, APPLOG_LEVEL_ALERT); }

void AppLogCrit(LPCWSTR pszFormat, ...) { APPLOG_FORWARD(APPLOG_FACILITY_MSG, APPLOG_LEVEL_CRIT); }

void AppLogErr(LPCWSTR pszFormat, ...)
{
    if (!GateOpen(g_pdwGateErr))
        return;
    APPLOG_FORWARD(APPLOG_FACILITY_MSG, APPLOG_LEVEL_ERR);
}

void AppLogWarn(LPCWSTR pszFormat, ...)
{
    if (!GateOpen(g_pdwGateWarn))
        return;
    APPLOG_FORWARD(APPLOG_FACILITY_MSG, APPLOG_LEVEL_WARN);
}

void AppLogNotice(LPCWSTR pszFormat, ...)
{
    if (!GateOpen(g_pdwGateNotice))
        return;
    APPLOG_FORWARD(APPLOG_FACILITY_MSG, APPLOG_LEVEL_NOTICE);
}

// Detail lines share the trace switch: with the program's switches all off
// (a fresh installation) nothing at all is written.
void AppLogInfo(LPCWSTR pszFormat, ...)
{
    if (!GateOpen(g_pdwGateInfo))
        return;
    APPLOG_FORWARD(APPLOG_FACILITY_MSG, APPLOG_LEVEL_INFO);
}

void AppLogInfo8(LPCWSTR pszFormat, ...)
{
    if (!GateOpen(g_pdwGateInfo))
        return;
    APPLOG_FORWARD(APPLOG_FACILITY_INFO8, APPLOG_LEVEL_INFO);
}

void AppLogDebug(LPCWSTR pszFormat, ...)
{
    if (!GateOpen(g_pdwGateInfo))
        return;
    APPLOG_FORWARD(APPLOG_FACILITY_MSG, APPLOG_LEVEL_DEBUG);
}

void AppLogTrace(LPCWSTR pszFormat, ...)
{
    if (!GateOpen(g_pdwGateInfo))
        return;
    APPLOG_FORWARD(APPLOG_FACILITY_TRACE, APPLOG_LEVEL_DEBUG);
}
