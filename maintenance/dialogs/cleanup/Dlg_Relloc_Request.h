// The relocation request every page of the wizard shares: the five stored
// options of the configuration and the run's own state, under the names the
// pages use.
#pragma once

#include "Cfg.h"

// Data kinds of the data page, by radio position.
enum eRelocDataKind {
    eRelocData_None = -1,
    eRelocData_Mail = 0,
    eRelocData_IECache = 1,
    eRelocData_NetFrontCache = 2,
    eRelocData_OperaCache = 3,
    eRelocData_AvantGoCache = 4,
    eRelocData_AlmanookCache = 5,
    eRelocData_Count = 6,
};

// What the wizard relocates (the stored "RelocateType").
enum eRelocType {
    eRelocType_Application = 0,
    eRelocType_Data = 1,
    eRelocType_Folder = 2,
};

// Global value naming the source of the last completed browser-cache move:
// the restart job deletes below "RelocSrc" only when it matches.
#define RELOC_MOVED_SOURCE_VALUE L"RelocMovedSrc"

struct RELOCREQUEST {
    CString& strSrc;
    CString& strDest;
    DWORD& dwRelocateType;
    DWORD& bRelocateFiles;
    DWORD& bUpdateRegistry;
    DWORD& bUpdateShortcuts;
    DWORD& bUpdateUnloadFiles;
    BOOL& bAttsOnCard;
    BOOL& bAlmanookCache;
    int& nDataKind;
    CString& strStopProgram;
    CString& strAppName;

    // The start of a wizard run: the run's state is emptied, the options stay.
    void Reset()
    {
        strSrc.Empty();
        strDest.Empty();
        strStopProgram.Empty();
        strAppName.Empty();
        bAttsOnCard = FALSE;
        bAlmanookCache = FALSE;
        nDataKind = eRelocData_None;
    }
};

inline RELOCREQUEST& RelocRequest()
{
    static RELOCREQUEST req = {CCfg::m_strRelocSource,
                               CCfg::m_strRelocTarget,
                               CCfg::RelocateType,
                               CCfg::RelocateFiles,
                               CCfg::RelocateUpdateRegistry,
                               CCfg::RelocateUpdateShortcuts,
                               CCfg::RelocateUpdateUnloadFiles,
                               CCfg::m_bRelocToCard,
                               CCfg::m_bRelocKindFlag,
                               CCfg::m_nRelocDataKind,
                               CCfg::m_strRelocProgram,
                               CCfg::m_strRelocAppName};
    return req;
}
