#include "WriteProtect.h"

#include "AppLog.h"
#include "Dsk.h"
#include "CardTextsRes.h"
#include "MsgBox.h"
#include "ProgramStart.h"

namespace {

// Cards are mounted on folders of the root: "\Storage Card\a\b.txt" lies on
// the card of "\Storage Card".
CString TopFolder(const CString& strPath)
{
    if (strPath.IsEmpty() || strPath[0] != L'\\')
        return CString();
    int nEnd = strPath.Find(L'\\', 1);
    return nEnd < 0 ? strPath : strPath.Left(nEnd);
}

void TellWriteProtected(LPCWSTR pszName)
{
    MsgBoxWarning(LoadResString(IDS_WRITE_PROTECTED, pszName), LoadResString(IDS_CARD_NOTICE_TITLE),
                  LoadResString(IDS_WRITE_PROTECTED_SUBTITLE));
}

}  // namespace

BOOL StopIfWriteProtected(LPCWSTR pszVolume, LPCWSTR pszDevice, BOOL bQuiet)
{
    BOOL bProtected = (pszVolume && *pszVolume && IsCardWriteProtected(pszVolume)) ||
                      (pszDevice && *pszDevice && IsDeviceWriteProtected(pszDevice));
    if (!bProtected)
        return FALSE;
    LPCWSTR pszName = pszVolume && *pszVolume ? pszVolume : pszDevice;
    AppLogWarn(L"  The card of '%s' is write-protected: nothing is written", pszName);
    if (!bQuiet)
        TellWriteProtected(pszName);
    return TRUE;
}

BOOL StopIfAnyWriteProtected(const std::vector<CString>& arrPaths)
{
    std::vector<CString> arrAsked;
    CString strLocked;
    for (const CString& strPath : arrPaths) {
        CString strFolder = TopFolder(strPath);
        if (strFolder.GetLength() < 2)
            continue;
        BOOL bAsked = FALSE;
        for (const CString& strAsked : arrAsked)
            bAsked = bAsked || strAsked.CompareNoCase(strFolder) == 0;
        if (bAsked)
            continue;
        arrAsked.push_back(strFolder);
        if (!IsCardWriteProtected(strFolder))
            continue;
        if (!strLocked.IsEmpty())
            strLocked += L", ";
        strLocked += strFolder.Mid(1);
    }
    if (strLocked.IsEmpty())
        return FALSE;
    AppLogWarn(L"  The card of '%s' is write-protected: nothing is written", (LPCWSTR)strLocked);
    TellWriteProtected(strLocked);
    return TRUE;
}
