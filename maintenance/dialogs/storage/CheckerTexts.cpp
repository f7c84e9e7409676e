#include "CheckerTexts.h"

#include "ProgramStart.h"
#include "StorageDlgsRes.h"

namespace CheckerTexts {

UINT PhaseStatus(DWORD dwCode)
{
    static const struct {
        DWORD dwCode;
        UINT nText;
    } kPhases[] = {
        {1, IDS_SD_STARTING},         {4, IDS_SD_FAT_COMPARE},         {11, IDS_SD_ENUMERATING},
        {17, IDS_SD_LOOKING_LOST},    {20, IDS_SD_ASSEMBLING},         {23, IDS_SD_DISCARDING_LOST},
        {27, IDS_SD_DISCARDING_INVALID}, {31, IDS_SD_SAVING_CHAINS},   {36, IDS_SD_FIXING_CROSS},
        {41, IDS_SD_FIXING_CORRUPT},  {44, IDS_SD_DISCARDING_ORPHANS}, {45, IDS_SD_FIXING_DEADLOCK},
    };
    for (const auto& p : kPhases)
        if (p.dwCode == dwCode)
            return p.nText;
    return 0;
}

BOOL FoundStatus(DWORD dwCode, DWORD dwValue1, DWORD dwValue2, CString& strText)
{
    if (dwCode == 18)
        strText = dwValue1 == 1 ? LoadResString(IDS_SD_LOST_FOUND_ONE, 1) : LoadResString(IDS_SD_LOST_FOUND_MANY, dwValue1);
    else if (dwCode == 21)
        strText = dwValue2 == 1 ? LoadResString(IDS_SD_CHAINS_FOUND_ONE, 1)
                                : LoadResString(IDS_SD_CHAINS_FOUND_MANY, dwValue2);
    else
        return FALSE;
    return TRUE;
}

}  // namespace CheckerTexts
