#include "TextFile.h"
#include "AppLog.h"
#include "SystemError.h"

#include <string>

namespace {

BOOL IsLineEnd(WCHAR ch) { return ch == L'\n' || ch == 0; }

BOOL WriteAll(HANDLE h, const std::string& strBytes)
{
    DWORD dwWritten = 0;
    if (strBytes.empty())
        return TRUE;
    return ::WriteFile(h, strBytes.data(), (DWORD)strBytes.size(), &dwWritten, NULL) && dwWritten == strBytes.size();
}

}  // namespace

CTextFile::CTextFile() : m_bAnsi(FALSE) {}

CTextFile::~CTextFile() {}

BOOL CTextFile::Load(LPCWSTR pszPath)
{
    AppLogTrace(L"CTextFile::Load()...");
    m_arrLines.clear();
    HANDLE h = ::CreateFileW(pszPath, GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, NULL);
    if (h == INVALID_HANDLE_VALUE) {
        AppLogErr(L"  Could not open '%s'. %s", pszPath, (LPCWSTR)GetSystemErrorText(::GetLastError()));
        return FALSE;
    }
    DWORD dwHigh = 0;
    DWORD dwSize = ::GetFileSize(h, &dwHigh);
    if (dwHigh != 0 || dwSize == INVALID_FILE_SIZE) {
        AppLogErr(L"  File size too big, file cannot be loaded in memory, aborting...");
        ::CloseHandle(h);
        return FALSE;
    }
    if (dwSize == 0) {
        AppLogNotice(L"  Empty file");
        ::CloseHandle(h);
        return TRUE;
    }
    std::string strData(dwSize, '\0');
    DWORD dwRead = 0;
    BOOL bRead = ::ReadFile(h, &strData[0], dwSize, &dwRead, NULL);
    ::CloseHandle(h);
    if (!bRead || dwRead != dwSize) {
        AppLogErr(L"  Could not read entire file (%d out of %d bytes were read)...", dwRead, dwSize);
        return FALSE;
    }
    const BYTE* pData = (const BYTE*)strData.data();
    // A byte-order mark decides at once; otherwise zero high bytes in the
    // first two characters (of a short file: in what it has) tell UTF-16, so
    // no short 8-bit file is read as UTF-16 and loses its odd last byte.
    if (dwSize >= 2 && pData[0] == 0xFF && pData[1] == 0xFE)
        m_bAnsi = FALSE;
    else
        m_bAnsi = !(dwSize >= 2 && pData[1] == 0 && (dwSize < 4 || pData[3] == 0));
    AppLogNotice(m_bAnsi ? L"  ASCII mode detected..." : L"  Unicode mode detected...");
    if (m_bAnsi)
        SplitAnsi(pData, dwSize);
    else
        SplitUnicode(pData, dwSize);
    AppLogNotice(L"  Loaded %d line%s...", (int)m_arrLines.size(), m_arrLines.size() == 1 ? L"" : L"s");
    AppLogTrace(L"CTextFile::Load()");
    return TRUE;
}

void CTextFile::SplitAnsi(const BYTE* pData, DWORD dwSize)
{
    DWORD dwStart = 0;
    for (DWORD i = 0; i < dwSize; i++) {
        if (pData[i] != '\n' && pData[i] != 0 && i + 1 < dwSize)
            continue;
        int nBytes = (int)(i + 1 - dwStart);
        int nChars = ::MultiByteToWideChar(CP_ACP, 0, (LPCSTR)pData + dwStart, nBytes, NULL, 0);
        CString strLine;
        ::MultiByteToWideChar(CP_ACP, 0, (LPCSTR)pData + dwStart, nBytes, strLine.GetBuffer(nChars), nChars);
        strLine.ReleaseBuffer(nChars);
        m_arrLines.push_back(strLine);
        dwStart = i + 1;
    }
}

void CTextFile::SplitUnicode(const BYTE* pData, DWORD dwSize)
{
    DWORD dwUnits = dwSize / 2;
    std::wstring strLine;
    for (DWORD i = 0; i < dwUnits; i++) {
        WCHAR ch = (WCHAR)(pData[2 * i] | (pData[2 * i + 1] << 8));
        strLine.push_back(ch);
        if (IsLineEnd(ch) || i + 1 == dwUnits) {
            m_arrLines.push_back(CString(strLine.c_str(), (int)strLine.size()));
            strLine.clear();
        }
    }
}

BOOL CTextFile::Encode(std::string& strBytes) const
{
    for (const CString& strLine : m_arrLines) {
        int nLen = strLine.GetLength();
        if (nLen == 0)
            continue;
        if (!m_bAnsi) {
            strBytes.append((const char*)(LPCWSTR)strLine, nLen * sizeof(WCHAR));
            continue;
        }
        int nBytes = ::WideCharToMultiByte(CP_ACP, 0, strLine, nLen, NULL, 0, NULL, NULL);
        if (nBytes <= 0) {
            AppLogErr(L"  Could not convert line '%s'...", (LPCWSTR)strLine);
            return FALSE;
        }
        size_t nAt = strBytes.size();
        strBytes.resize(nAt + nBytes);
        ::WideCharToMultiByte(CP_ACP, 0, strLine, nLen, &strBytes[nAt], nBytes, NULL, NULL);
    }
    return TRUE;
}

BOOL CTextFile::Save(LPCWSTR pszPath)
{
    AppLogTrace(L"CTextFile::Save()...");
    std::string strBytes;
    BOOL bOk = Encode(strBytes);
    CString strTemp;
    strTemp.Format(L"%s.~new", pszPath);
    if (bOk) {
        HANDLE h = ::CreateFileW(strTemp, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
        bOk = h != INVALID_HANDLE_VALUE;
        if (bOk) {
            bOk = WriteAll(h, strBytes) && ::FlushFileBuffers(h);
            if (!::CloseHandle(h))
                bOk = FALSE;
        }
        // Only a complete copy takes the old file's place, with the old
        // file's attributes; a read-only file is refused by the replace.
        DWORD dwAttributes = ::GetFileAttributesW(pszPath);
        if (bOk && dwAttributes != INVALID_FILE_ATTRIBUTES)
            ::SetFileAttributesW(strTemp, dwAttributes & ~FILE_ATTRIBUTE_READONLY);
        if (bOk && dwAttributes != INVALID_FILE_ATTRIBUTES && (dwAttributes & FILE_ATTRIBUTE_READONLY)) {
            ::SetLastError(ERROR_ACCESS_DENIED);
            bOk = FALSE;
        }
        if (bOk)
            bOk = ::MoveFileExW(strTemp, pszPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
        if (!bOk) {
            AppLogErr(L"  Could not save '%s'. %s", pszPath, (LPCWSTR)GetSystemErrorText(::GetLastError()));
            ::DeleteFileW(strTemp);
        }
    }
    AppLogTrace(L"CTextFile::Save()");
    return bOk;
}

BOOL CTextFile::GetLine(int nIndex, CString& strLine) const
{
    if (nIndex < 0 || nIndex >= GetLineCount()) {
        strLine.Empty();
        return FALSE;
    }
    strLine = m_arrLines[nIndex];
    return TRUE;
}

BOOL CTextFile::SetLine(int nIndex, LPCWSTR pszLine)
{
    if (nIndex < 0 || nIndex >= GetLineCount())
        return FALSE;
    m_arrLines[nIndex] = pszLine;
    return TRUE;
}

BOOL CTextFile::InsertLine(int nIndex, LPCWSTR pszLine)
{
    if (nIndex < 0 || nIndex >= GetLineCount())
        return FALSE;
    m_arrLines.insert(m_arrLines.begin() + nIndex, CString(pszLine));
    return TRUE;
}

BOOL CTextFile::AddLine(LPCWSTR pszLine)
{
    m_arrLines.push_back(CString(pszLine));
    return TRUE;
}
