// The suite's logger: one dated text line per message, appended to the
// program's log file and handed to registered listeners.
#pragma once

#include "ceplatform.h"

#include <stdarg.h>

#include <string>
#include <vector>

// Levels (single bits) and facilities of a message.
enum {
    APPLOG_LEVEL_EMERG = 1,
    APPLOG_LEVEL_ALERT = 2,
    APPLOG_LEVEL_CRIT = 4,
    APPLOG_LEVEL_ERR = 8,
    APPLOG_LEVEL_WARN = 16,
    APPLOG_LEVEL_NOTICE = 32,
    APPLOG_LEVEL_INFO = 64,
    APPLOG_LEVEL_DEBUG = 128,
};
enum {
    APPLOG_FACILITY_MSG = 1,    // ordinary messages
    APPLOG_FACILITY_TRACE = 2,  // method entry and exit lines
    APPLOG_FACILITY_INFO8 = 8,  // AppLogInfo8
};

// Message part of a line holds at most this many characters (the buffer keeps
// one more for its terminator).
const int APPLOG_MESSAGE_CHARS = 2047;

// Receives every line that reached the log file.
class IAppLogListener {
public:
    virtual ~IAppLogListener() {}
    // dwLevel is the message's level; pszLine the finished line with its CR LF.
    virtual BOOL OnLogLine(DWORD dwLevel, LPCWSTR pszLine) = 0;
};

// The process's logger object; reached through the AppLog* functions.
class CAppLog {
public:
    CAppLog();
    virtual ~CAppLog();

    void SetPath(LPCWSTR pszPath);
    void SetMasks(DWORD dwFacilityMask, DWORD dwLevelMask);
    void Write(DWORD dwFacility, DWORD dwLevel, LPCWSTR pszFormat, va_list args);

    BOOL AddListener(IAppLogListener* pListener);
    BOOL RemoveListener(IAppLogListener* pListener);
    const std::wstring& GetPath() const { return m_strPath; }

    // Tag printed for a level: chosen by exact value, "????" for any other.
    static LPCWSTR LevelTag(DWORD dwLevel);

private:
    std::wstring m_strPath;
    DWORD m_dwFacilityMask;
    DWORD m_dwLevelMask;
    std::vector<IAppLogListener*> m_arrListeners;
};

void AppLogStart(LPCWSTR pszPath);
void AppLogStop();
void AppLogSetMasks(DWORD dwFacilityMask, DWORD dwLevelMask);
void AppLogAddListener(IAppLogListener* pListener);
void AppLogRemoveListener(IAppLogListener* pListener);
BOOL AppLogTruncate();
std::wstring AppLogGetPath();

// A program whose settings switch its log lines on and off points these at its
// switches: AppLogErr, AppLogWarn, AppLogNotice and AppLogTrace then write only
// while the DWORD they look at is not 0. NULL (the default) means always.
void AppLogSetGates(const DWORD* pdwErr, const DWORD* pdwWarn, const DWORD* pdwNotice, const DWORD* pdwInfo);

void AppLogMsg(DWORD dwLevel, LPCWSTR pszFormat, ...);
void AppLogMsgEx(DWORD dwFacility, DWORD dwLevel, LPCWSTR pszFormat, ...);
void AppLogEmerg(LPCWSTR pszFormat, ...);
void AppLogAlert(LPCWSTR pszFormat, ...);
void AppLogCrit(LPCWSTR pszFormat, ...);
void AppLogErr(LPCWSTR pszFormat, ...);
void AppLogWarn(LPCWSTR pszFormat, ...);
void AppLogNotice(LPCWSTR pszFormat, ...);
void AppLogInfo(LPCWSTR pszFormat, ...);
void AppLogInfo8(LPCWSTR pszFormat, ...);
void AppLogDebug(LPCWSTR pszFormat, ...);
void AppLogTrace(LPCWSTR pszFormat, ...);
