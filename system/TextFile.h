// A whole text file in memory as lines that keep their own line ends, saved
// back in the encoding it was read in (8-bit or UTF-16 little-endian).
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

#include <vector>

class CTextFile {
public:
    CTextFile();
    virtual ~CTextFile();

    // The whole file; FALSE (and no lines) when it cannot be read. An empty
    // file gives no lines.
    BOOL Load(LPCWSTR pszPath);
    // Writes a temporary file beside the target and puts it in the target's
    // place, so a failed write leaves the old file as it was. FALSE when any
    // line cannot be converted or written.
    BOOL Save(LPCWSTR pszPath);

    BOOL GetLine(int nIndex, CString& strLine) const;
    BOOL SetLine(int nIndex, LPCWSTR pszLine);
    // Before an existing line; at the end use AddLine.
    BOOL InsertLine(int nIndex, LPCWSTR pszLine);
    BOOL AddLine(LPCWSTR pszLine);
    int GetLineCount() const { return (int)m_arrLines.size(); }
    BOOL IsAnsi() const { return m_bAnsi; }
    // The encoding of a new file, and of files too short to tell.
    void SetAnsi(BOOL bAnsi) { m_bAnsi = bAnsi; }
    void RemoveAll() { m_arrLines.clear(); }

private:
    void SplitAnsi(const BYTE* pData, DWORD dwSize);
    void SplitUnicode(const BYTE* pData, DWORD dwSize);
    BOOL Encode(std::string& strBytes) const;

    std::vector<CString> m_arrLines;
    BOOL m_bAnsi;
};
