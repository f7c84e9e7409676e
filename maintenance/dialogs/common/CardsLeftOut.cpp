#include "CardsLeftOut.h"

#include "AppLog.h"
#include "Dsk.h"
#include "CardTextsRes.h"
#include "MsgBox.h"
#include "ProgramStart.h"

std::vector<CARDLEFTOUT> FindCardsLeftOut()
{
    std::vector<CARDLEFTOUT> arrLeft;
    WIN32_FIND_DATAW fd;
    HANDLE hFind = ::FindFirstFileW(L"\\*", &fd);
    if (hFind == INVALID_HANDLE_VALUE)
        return arrLeft;
    do {
        // Mounted volumes are the root's temporary folders.
        if ((fd.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY)) !=
            (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY))
            continue;
        CString strFolder = CString(L"\\") + fd.cFileName;
        CE_VOLUME_INFO info = {};
        info.cbSize = sizeof(info);
        if (!CeGetVolumeInfo(strFolder, CeVolumeInfoLevelStandard, &info))
            continue;
        BOOL bAway = (info.dwFlags & CE_VOLUME_FLAG_VIEW_AWAY) != 0;
        if (!bAway && !(info.dwFlags & CE_VOLUME_FLAG_RAW_ONLY))
            continue;
        AppLogWarn(L"  The card of '%s' (%s) cannot be searched: %s", (LPCWSTR)strFolder, info.szStoreName,
                   bAway ? L"its file view is away for a raw writer" : L"no file system");
        arrLeft.push_back({strFolder, bAway});
    } while (::FindNextFileW(hFind, &fd));
    ::FindClose(hFind);
    return arrLeft;
}

BOOL TellCardsLeftOut()
{
    std::vector<CARDLEFTOUT> arrLeft = FindCardsLeftOut();
    if (arrLeft.empty())
        return FALSE;
    CString strList;
    for (const CARDLEFTOUT& c : arrLeft)
        strList +=
            LoadResString(c.bViewAway ? IDS_CARD_LEFT_OUT_VIEW_AWAY : IDS_CARD_LEFT_OUT_NO_FS, (LPCWSTR)c.strFolder) +
            L"\r\n";
    MsgBoxWarning(LoadResString(IDS_CARDS_LEFT_OUT, (LPCWSTR)strList), LoadResString(IDS_CARD_NOTICE_TITLE),
                  LoadResString(IDS_CARDS_LEFT_OUT_SUBTITLE), MSGID_NONE);
    return TRUE;
}
