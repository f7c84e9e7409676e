#include "CheckerTexts.h"

#include "FSNotify.h"
#include "ProgramStart.h"
#include "ScanDiskEvents.h"
#include "StorageDlgsRes.h"

namespace CheckerTexts {

UINT PhaseStatus(DWORD dwCode)
{
    static const struct {
        DWORD dwCode;
        UINT nText;
    } kPhases[] = {
        {SCANDISK_EVENT_START, IDS_SD_STARTING},
        {SCANDISK_EVENT_CHECK_FATS, IDS_SD_FAT_COMPARE},
        {SCANDISK_EVENT_ENUM_CHAINS, IDS_SD_ENUMERATING},
        {SCANDISK_EVENT_SEARCH_LOST, IDS_SD_LOOKING_LOST},
        {SCANDISK_EVENT_BUILD_LOST_CHAINS, IDS_SD_ASSEMBLING},
        {SCANDISK_EVENT_DISCARD_LOST, IDS_SD_DISCARDING_LOST},
        {SCANDISK_EVENT_DISCARD_INVALID, IDS_SD_DISCARDING_INVALID},
        {SCANDISK_EVENT_SAVE_LOST_CHAINS, IDS_SD_SAVING_CHAINS},
        {SCANDISK_EVENT_FIX_CROSS_LINKED_CHAINS, IDS_SD_FIXING_CROSS},
        {SCANDISK_EVENT_FIX_CORRUPTED_CHAINS, IDS_SD_FIXING_CORRUPT},
        {SCANDISK_EVENT_DISCARD_CROSS_ORIGINALS, IDS_SD_DISCARDING_ORPHANS},
        {SCANDISK_EVENT_FIX_CYCLED_CHAINS, IDS_SD_FIXING_DEADLOCK},
    };
    for (const auto& p : kPhases)
        if (p.dwCode == dwCode)
            return p.nText;
    return 0;
}

BOOL FoundStatus(DWORD dwCode, DWORD dwValue1, DWORD dwValue2, CString& strText)
{
    if (dwCode == SCANDISK_EVENT_LOST_CLUSTER)
        strText =
            dwValue1 == 1 ? LoadResString(IDS_SD_LOST_FOUND_ONE, 1) : LoadResString(IDS_SD_LOST_FOUND_MANY, dwValue1);
    else if (dwCode == SCANDISK_EVENT_LOST_CHAIN)
        strText = dwValue2 == 1 ? LoadResString(IDS_SD_CHAINS_FOUND_ONE, 1)
                                : LoadResString(IDS_SD_CHAINS_FOUND_MANY, dwValue2);
    else
        return FALSE;
    return TRUE;
}

BOOL DefragFailure(DWORD dwEvent, LPCWSTR pszName, LPCWSTR pszFolder, DWORD dwTotal, DWORD dwValue1, DWORD dwValue2,
                   CString& strText)
{
    LPCWSTR pszN = pszName ? pszName : L"";
    LPCWSTR pszF = pszFolder ? pszFolder : L"";
    switch (dwEvent) {
    case FSN_DEFRAG_ENTRY_FAILED:
        strText = LoadResString(IDS_DF_ERR_DIRENTRY, pszF, pszN);
        return TRUE;
    case FSN_DEFRAG_FILE_MOVE_FAILED:
        strText = LoadResString(IDS_DF_ERR_MOVE_FILE, pszF, pszN, dwTotal, dwValue1, dwValue2);
        return TRUE;
    case FSN_DEFRAG_FOLDER_MOVE_FAILED:
        strText = LoadResString(IDS_DF_ERR_MOVE_FOLDER, pszF, pszN, dwTotal, dwValue1, dwValue2);
        return TRUE;
    case FSN_DEFRAG_NO_FREE_RUN:
        strText = LoadResString(IDS_DF_ERR_NO_FREE, pszF, pszN, dwValue1, dwValue2);
        return TRUE;
    case FSN_DEFRAG_FILE_IN_USE:
        strText = LoadResString(IDS_DF_ERR_IN_USE, pszF, pszN);
        return TRUE;
    default:
        return FALSE;
    }
}

}  // namespace CheckerTexts
