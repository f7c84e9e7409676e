// Single values of an ".ini" file: sections in brackets, key=value lines,
// ";" comments. Lines it does not change are written back byte for byte.
#pragma once

#include "TextFile.h"

// Results of CIniFile::SetValue.
enum eIniSet {
    eIniSet_Failed = 0,   // the file could not be written
    eIniSet_Changed = 1,  // an existing key line was replaced
    eIniSet_Added = 2,    // the key (and maybe its section) was added
};

class CIniFile {
public:
    CIniFile();
    virtual ~CIniFile();

    BOOL Open(LPCWSTR pszPath);
    // Reads the file once; later calls do nothing.
    BOOL Load();
    BOOL Save();
    // An empty section means the whole file.
    BOOL GetValue(LPCWSTR pszKey, LPCWSTR pszSection, CString& strValue);
    // Changes or adds the key and saves the file.
    eIniSet SetValue(LPCWSTR pszKey, LPCWSTR pszSection, LPCWSTR pszValue);

    static BOOL IsComment(LPCWSTR pszLine);
    // A header only where the line, blanks aside, starts with "[".
    static BOOL ParseSection(LPCWSTR pszLine, CString& strSection);
    static BOOL ParseKeyValue(LPCWSTR pszLine, CString& strKey, CString& strValue);

    CString m_strPath;

private:
    enum eFind { eFind_Key, eFind_SectionEnd, eFind_EndInSection, eFind_NoSection };
    // Where the key is, or where it would go; nLine is the key's line or the
    // next section's header.
    eFind Find(LPCWSTR pszKey, LPCWSTR pszSection, int& nLine, CString& strValue) const;
    void EndLastLine();

    BOOL m_bLoaded;
    CTextFile m_text;
};
