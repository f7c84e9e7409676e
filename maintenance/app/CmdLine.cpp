#include "CmdLine.h"

#include "AppLog.h"
#include "FSUtil.h"

namespace {

BOOL HasRawDevice(LPCWSTR pszVolume) { return CFSUtil::HasRawDevice(pszVolume); }

BOOL IsQuote(wchar_t c) { return c == L'"' || c == L'\''; }

}  // namespace

BOOL CCmdLine::m_bUnattended = FALSE;
BOOL CCmdLine::m_bNoReset = FALSE;
BOOL CCmdLine::m_bDefragVolume = FALSE;
BOOL CCmdLine::m_bDefragAll = FALSE;
CString CCmdLine::m_strVolume;
BOOL CCmdLine::m_bScanDiskReboot = FALSE;
CCmdLine::PFN_VOLUMECHECK CCmdLine::s_pfnIsDefragVolume = HasRawDevice;

void CCmdLine::Reset()
{
    m_bUnattended = m_bNoReset = m_bDefragVolume = m_bDefragAll = m_bScanDiskReboot = FALSE;
    m_strVolume.Empty();
}

std::vector<CString> CCmdLine::SplitTokens(LPCWSTR pszLine)
{
    std::vector<CString> tokens;
    CString strLine(pszLine ? pszLine : L"");
    strLine += L" ";
    int nLen = strLine.GetLength();
    int i = 0;
    while (i < nLen) {
        if (strLine[i] == L' ') {
            ++i;
            continue;
        }
        int nStart = i;
        BOOL bQuoting = FALSE, bDone = FALSE;
        for (int j = nStart + 1; j < nLen; ++j) {
            wchar_t c = strLine[j];
            if (bQuoting) {
                if (IsQuote(c)) {
                    tokens.push_back(strLine.Mid(nStart, j - nStart + 1));
                    i = j + 1;
                    bDone = TRUE;
                    break;
                }
            } else if (IsQuote(c)) {
                bQuoting = TRUE;
            } else if (c == L' ') {
                tokens.push_back(strLine.Mid(nStart, j - nStart));
                i = j;
                bDone = TRUE;
                break;
            }
        }
        // An unclosed quote yields no token; the next character starts anew.
        if (!bDone)
            i = nStart + 1;
    }
    return tokens;
}

void CCmdLine::ParseText(LPCWSTR pszLine)
{
    for (CString strToken : SplitTokens(pszLine)) {
        if (strToken.IsEmpty() || (strToken[0] != L'-' && strToken[0] != L'/'))
            continue;
        strToken = strToken.Mid(1);
        int nEq = strToken.Find(L'=');
        if (nEq < 0) {
            ProcessCommand(strToken, FALSE, CString());
            continue;
        }
        CString strName = strToken.Left(nEq), strValue = strToken.Mid(nEq + 1);
        if (!strValue.IsEmpty() && IsQuote(strValue[0]))
            strValue = strValue.Mid(1);
        if (!strValue.IsEmpty() && IsQuote(strValue[strValue.GetLength() - 1]))
            strValue = strValue.Left(strValue.GetLength() - 1);
        ProcessCommand(strName, TRUE, strValue);
    }
}

void CCmdLine::ParseCommandLine()
{
    AppLogTrace(L"CCmdLine::ParseCommandLine()...");
    ParseText(GetCommandLineW());
    AppLogTrace(L"CCmdLine::ParseCommandLine()");
}

BOOL CCmdLine::ProcessCommand(CString strCommand, BOOL bParam, CString strParam)
{
    AppLogTrace(L"CCmdLine::ProcessCommand(strCommand = '%s', bParam = %s, strParam = '%s')...", (LPCWSTR)strCommand,
                bParam ? L"TRUE" : L"FALSE", (LPCWSTR)strParam);
    CString strName = strCommand;
    strName.MakeLower();
    BOOL bApplied = FALSE;
    if (strName == L"noreset") {
        m_bNoReset = TRUE;
        bApplied = TRUE;
    } else if (strName == L"defrag") {
        if (!bParam) {
            AppLogErr(L"  Command '%s' requires a parameter!", L"defrag");
        } else if (!s_pfnIsDefragVolume || !s_pfnIsDefragVolume(strParam)) {
            AppLogErr(L"  Invalid parameter '%s' for command '%s'!", (LPCWSTR)strParam, L"defrag");
        } else {
            m_bUnattended = TRUE;
            m_bDefragVolume = TRUE;
            m_strVolume = strParam;
            bApplied = TRUE;
        }
    } else if (strName == L"defragall") {
        m_bUnattended = TRUE;
        m_bDefragAll = TRUE;
        bApplied = TRUE;
    } else if (strName == L"scandiskreboot") {
        m_bScanDiskReboot = TRUE;
        bApplied = TRUE;
    }
    if (bApplied) {
        if (bParam)
            AppLogNotice(L"  Command '%s', parameter '%s'...", (LPCWSTR)strName, (LPCWSTR)strParam);
        else
            AppLogNotice(L"  Command '%s'...", (LPCWSTR)strName);
    }
    AppLogTrace(L"CCmdLine::ProcessCommand()");
    return bApplied;
}
