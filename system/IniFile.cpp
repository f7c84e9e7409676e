#include "IniFile.h"
#include "AppLog.h"
#include "SystemError.h"

namespace {

const WCHAR kLineEnd[] = L"\r\n";

LPCWSTR SkipBlanks(LPCWSTR psz)
{
    while (*psz == L' ' || *psz == L'\t')
        psz++;
    return psz;
}

}  // namespace

// Settings files are 8-bit text unless they say otherwise.
CIniFile::CIniFile() : m_bLoaded(FALSE) { m_text.SetAnsi(TRUE); }

CIniFile::~CIniFile() {}

BOOL CIniFile::Open(LPCWSTR pszPath)
{
    m_strPath = pszPath;
    return Load();
}

BOOL CIniFile::Load()
{
    if (m_strPath.IsEmpty()) {
        AppLogErr(L"  Cannot Load() an unnamed .ini file...");
        return FALSE;
    }
    if (m_bLoaded)
        return TRUE;
    if (::GetFileAttributesW(m_strPath) == INVALID_FILE_ATTRIBUTES) {
        AppLogErr(L"  Could not open .ini file '%s' [%s], Load() failed...", (LPCWSTR)m_strPath,
                  (LPCWSTR)GetSystemErrorText(::GetLastError()));
        return FALSE;
    }
    if (!m_text.Load(m_strPath)) {
        AppLogErr(L"  Could not read .ini file '%s' [%s], Load() failed...", (LPCWSTR)m_strPath,
                  (LPCWSTR)GetSystemErrorText(::GetLastError()));
        return FALSE;
    }
    m_bLoaded = TRUE;
    return TRUE;
}

BOOL CIniFile::Save()
{
    if (m_strPath.IsEmpty()) {
        AppLogErr(L"  Cannot Save() an unnamed .ini file...");
        return FALSE;
    }
    if (!m_text.Save(m_strPath)) {
        AppLogErr(L"  Could not create .ini file '%s' [%s], Save() failed...", (LPCWSTR)m_strPath,
                  (LPCWSTR)GetSystemErrorText(::GetLastError()));
        return FALSE;
    }
    return TRUE;
}

BOOL CIniFile::IsComment(LPCWSTR pszLine)
{
    LPCWSTR psz = SkipBlanks(pszLine);
    return psz[0] == L';' && psz[1] != 0;
}

BOOL CIniFile::ParseSection(LPCWSTR pszLine, CString& strSection)
{
    CString strLine(SkipBlanks(pszLine));
    int nClose = strLine.ReverseFind(L']');
    if (strLine.IsEmpty() || strLine[0] != L'[' || nClose < 2)
        return FALSE;
    strSection = strLine.Mid(1, nClose - 1);
    return TRUE;
}

BOOL CIniFile::ParseKeyValue(LPCWSTR pszLine, CString& strKey, CString& strValue)
{
    if (IsComment(pszLine))
        return FALSE;
    CString strLine(SkipBlanks(pszLine));
    int nSep = strLine.Find(L'=');
    if (nSep < 0)
        return FALSE;
    strKey = strLine.Left(nSep);
    int nEnd = strLine.ReverseFind(L'\r');
    if (nEnd < 0)
        nEnd = strLine.ReverseFind(L'\n');
    if (nEnd <= nSep)
        nEnd = strLine.GetLength();
    strValue = strLine.Mid(nSep + 1, nEnd - nSep - 1);
    return TRUE;
}

CIniFile::eFind CIniFile::Find(LPCWSTR pszKey, LPCWSTR pszSection, int& nLine, CString& strValue) const
{
    BOOL bAnySection = pszSection[0] == 0;
    BOOL bInSection = bAnySection;
    CString strLine, strName, strKey;
    for (nLine = 0; m_text.GetLine(nLine, strLine); nLine++) {
        if (!bAnySection && ParseSection(strLine, strName)) {
            if (bInSection)
                return eFind_SectionEnd;
            bInSection = strName.CompareNoCase(pszSection) == 0;
        } else if (bInSection && ParseKeyValue(strLine, strKey, strValue) && strKey.CompareNoCase(pszKey) == 0) {
            return eFind_Key;
        }
    }
    return bInSection && !bAnySection ? eFind_EndInSection : eFind_NoSection;
}

BOOL CIniFile::GetValue(LPCWSTR pszKey, LPCWSTR pszSection, CString& strValue)
{
    Load();
    int nLine = 0;
    CString strFound;
    if (Find(pszKey, pszSection, nLine, strFound) != eFind_Key)
        return FALSE;
    strValue = strFound;
    return TRUE;
}

// A last line without its line end would run into a line added after it.
void CIniFile::EndLastLine()
{
    CString strLast;
    int nLast = m_text.GetLineCount() - 1;
    if (m_text.GetLine(nLast, strLast) && strLast.Right(1) != L"\n")
        m_text.SetLine(nLast, strLast + kLineEnd);
}

eIniSet CIniFile::SetValue(LPCWSTR pszKey, LPCWSTR pszSection, LPCWSTR pszValue)
{
    // A file that is there but could not be read would be saved back
    // holding the new key alone; only a missing file starts empty.
    if (!Load() && ::GetFileAttributesW(m_strPath) != INVALID_FILE_ATTRIBUTES)
        return eIniSet_Failed;
    CString strKeyLine;
    strKeyLine.Format(L"%s%c%s%s", pszKey, L'=', pszValue, kLineEnd);
    int nLine = 0;
    CString strOld;
    eFind found = Find(pszKey, pszSection, nLine, strOld);
    eIniSet result = found == eFind_Key ? eIniSet_Changed : eIniSet_Added;
    switch (found) {
    case eFind_Key:
        m_text.SetLine(nLine, strKeyLine);
        break;
    case eFind_SectionEnd:
        m_text.InsertLine(nLine, strKeyLine);
        m_text.InsertLine(nLine + 1, kLineEnd);
        break;
    case eFind_EndInSection:
        EndLastLine();
        m_text.AddLine(strKeyLine);
        break;
    case eFind_NoSection: {
        EndLastLine();
        CString strHeader;
        strHeader.Format(L"%c%s%c%s", L'[', pszSection, L']', kLineEnd);
        m_text.AddLine(strHeader);
        m_text.AddLine(kLineEnd);
        m_text.AddLine(strKeyLine);
        break;
    }
    }
    return Save() ? result : eIniSet_Failed;
}
