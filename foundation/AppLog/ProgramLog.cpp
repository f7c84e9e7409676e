#include "ProgramLog.h"

#include "AppLog.h"
#include "ProgramStart.h"
#include "RegHelper.h"

namespace {

// Where the settings go before a program has named its own variables.
struct {
    CString strFolder;
    DWORD dw[9] = {};
} g_unbound;

PROGRAMLOG g_log = {L"", 0, FALSE, 0,
                    {&g_unbound.strFolder, &g_unbound.dw[0], &g_unbound.dw[1], &g_unbound.dw[2], &g_unbound.dw[3],
                     &g_unbound.dw[4], &g_unbound.dw[5], &g_unbound.dw[6], &g_unbound.dw[7], &g_unbound.dw[8]}};
CString g_strPath;

struct SWITCH {
    LPCWSTR pszName;
    DWORD* APPLOGVALUES::*pValue;
};

// The switches in the order they are read and written.
const SWITCH kSwitches[] = {
    {L"AppLog_TruncateLog", &APPLOGVALUES::pdwTruncateLog}, {L"AppLog_LogAlert", &APPLOGVALUES::pdwLogAlert},
    {L"AppLog_LogCrit", &APPLOGVALUES::pdwLogCrit},         {L"AppLog_LogDebug", &APPLOGVALUES::pdwLogDebug},
    {L"AppLog_LogEmerg", &APPLOGVALUES::pdwLogEmerg},       {L"AppLog_LogErr", &APPLOGVALUES::pdwLogErr},
    {L"AppLog_LogInfo", &APPLOGVALUES::pdwLogInfo},         {L"AppLog_LogNotice", &APPLOGVALUES::pdwLogNotice},
    {L"AppLog_LogWarn", &APPLOGVALUES::pdwLogWarn},
};

void FormPath()
{
    // A folder stored with its closing backslash (the root "\") gets no second one.
    const CString& strFolder = *g_log.values.pstrFolder;
    BOOL bClosed = !strFolder.IsEmpty() && strFolder[strFolder.GetLength() - 1] == L'\\';
    g_strPath.Format(bClosed ? L"%s%s" : L"%s\\%s", (LPCWSTR)strFolder, g_log.pszFileName);
}

}  // namespace

APPLOGVALUES AppLogValuesOf(APPLOGSETTINGS& s)
{
    return {&s.strFolder, &s.dwTruncateLog, &s.dwLogAlert,  &s.dwLogCrit,   &s.dwLogDebug,
            &s.dwLogEmerg, &s.dwLogErr,      &s.dwLogInfo,   &s.dwLogNotice, &s.dwLogWarn};
}

void LoadAppLogSettings()
{
    const APPLOGVALUES& v = g_log.values;
    RegHelper::GetProfileString(*v.pstrFolder, L"AppLog_Folder", GetProgramFolder(), g_log.nMaxFolderChars);
    if (g_log.bEmptyFolderIsProgramFolder && v.pstrFolder->IsEmpty())
        *v.pstrFolder = GetProgramFolder();
    for (const SWITCH& s : kSwitches)
        RegHelper::GetProfileDWORD(*(v.*s.pValue), s.pszName,
                                   s.pValue == &APPLOGVALUES::pdwTruncateLog ? g_log.dwTruncateDefault : 0);
    // Only these four switch lines: error, warning, notice and trace.
    AppLogSetGates(v.pdwLogErr, v.pdwLogWarn, v.pdwLogNotice, v.pdwLogInfo);
}

void SaveAppLogSettings()
{
    const APPLOGVALUES& v = g_log.values;
    RegHelper::SetProfileString(L"AppLog_Folder", *v.pstrFolder);
    for (const SWITCH& s : kSwitches)
        RegHelper::SetProfileDWORD(s.pszName, *(v.*s.pValue));
}

void UseProgramLog(const PROGRAMLOG& log) { g_log = log; }

void StartAppLog(const PROGRAMLOG& log)
{
    UseProgramLog(log);
    LoadAppLogSettings();
    FormPath();
    if (*g_log.values.pdwTruncateLog)
        TruncateLogFile();
    AppLogStart(g_strPath);
}

void ReopenAppLog()
{
    FormPath();
    AppLogStart(g_strPath);
}

BOOL TruncateLogFile()
{
    HANDLE h = CreateFileW(g_strPath, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE)
        return FALSE;
    CloseHandle(h);
    return TRUE;
}

CString GetLogFilePath() { return g_strPath; }
