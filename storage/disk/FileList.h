// The files and folders a cleanup or move collected, with a log dump and a
// delete-all that reports its progress.
#pragma once

#include "FATLog.h"
#include "FSNotify.h"

#include <string>
#include <vector>

struct FILELISTENTRY {
    BOOL bFolder;
    std::wstring strPath;
    DWORD dwDone;      // DeleteAll passes over entries where it is not 0
    ULONGLONG qwSize;  // all bits set when the size could not be read
};

// Results of CFileList::AddEntry besides an index.
#define FILELIST_FULL (-1)
#define FILELIST_DUPLICATE (-2)

class CFileList {
public:
    enum { MaxEntries = 4096 };

    CFileList();
    virtual ~CFileList();

    void Clear();
    int AddEntry(const FILELISTENTRY& entry);
    int AddFile(LPCWSTR pszPath);
    int AddFolder(LPCWSTR pszPath);
    BOOL GetPath(int nIndex, std::wstring& strPath) const;
    BOOL RemoveFolder(LPCWSTR pszPath);
    BOOL RemoveFile(LPCWSTR pszName);
    int Dump() const;
    BOOL DeleteAll(IFSNotify* pNotify);

    int GetCount() const { return (int)m_arrEntries.size(); }
    const FILELISTENTRY& GetAt(int nIndex) const { return m_arrEntries[nIndex]; }
    FILELISTENTRY& GetAt(int nIndex) { return m_arrEntries[nIndex]; }
    int GetFileCount() const { return m_nFiles; }
    int GetFolderCount() const { return m_nFolders; }

private:
    std::vector<FILELISTENTRY> m_arrEntries;
    int m_nFiles;
    int m_nFolders;
};
