// The command line of tarnwell: unattended defragmentation of one volume
// ("defrag=<volume>") or of all ("defragall"), "noreset" and "scandiskreboot".
#pragma once

#include "afxwin.h"

#include <vector>

class CCmdLine {
public:
    static BOOL m_bUnattended;
    static BOOL m_bNoReset;
    static BOOL m_bDefragVolume;
    static BOOL m_bDefragAll;
    static CString m_strVolume;
    static BOOL m_bScanDiskReboot;

    // Parses the process's (argument-only) command line.
    static void ParseCommandLine();
    // The same for a given text.
    static void ParseText(LPCWSTR pszLine);
    static BOOL ProcessCommand(CString strCommand, BOOL bParam, CString strParam);
    // The raw tokens of a line, quotes kept, as the parser cuts them.
    static std::vector<CString> SplitTokens(LPCWSTR pszLine);
    // Back to the start state (tests parse several lines in one process).
    static void Reset();

    // Which volumes "defrag" accepts: mounted with a raw device. Tests may
    // replace the check.
    typedef BOOL (*PFN_VOLUMECHECK)(LPCWSTR pszVolume);
    static PFN_VOLUMECHECK s_pfnIsDefragVolume;
};
