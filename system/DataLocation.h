// Where the system and known applications keep their data, by kind.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

enum eDataLoc {
    eDataLoc_Windows = 1,
    eDataLoc_MyDocuments = 2,
    eDataLoc_ProgramFiles = 3,
    eDataLoc_StartMenu = 4,
    eDataLoc_Programs = 5,
    eDataLoc_StartUp = 6,
    eDataLoc_AvantGo = 7,
    eDataLoc_IECache = 8,
    eDataLoc_IEHistory = 9,
    eDataLoc_IECookies = 10,
    eDataLoc_NetFrontCache = 11,
    eDataLoc_MailAttachments = 12,
    eDataLoc_OperaCache = 13,
    eDataLoc_Opera = 14,
    eDataLoc_AlmanookCache = 15,
    eDataLoc_AppData = 16,
    eDataLoc_Mail = 17,
};

// The folder of that kind; empty when it cannot be determined or the kind
// is not known.
CString GetDataLocation(DWORD dwKind);
