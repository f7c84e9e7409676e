#include "FileList.h"

namespace {

BOOL EqualNoCase(const std::wstring& a, const std::wstring& b)
{
    return ::CompareStringW(LOCALE_INVARIANT, NORM_IGNORECASE, a.c_str(), (int)a.size(), b.c_str(), (int)b.size()) ==
           CSTR_EQUAL;
}

// The text after the last backslash.
std::wstring NamePart(const std::wstring& strPath)
{
    size_t pos = strPath.rfind(L'\\');
    return pos == std::wstring::npos ? strPath : strPath.substr(pos + 1);
}

ULONGLONG SizeOfFile(LPCWSTR pszPath)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!::GetFileAttributesExW(pszPath, GetFileExInfoStandard, &data))
        return ~0ull;
    return ((ULONGLONG)data.nFileSizeHigh << 32) | data.nFileSizeLow;
}

// TRUE when strPath is strFolder itself or lies below it; a sibling whose
// name merely starts with the same characters is not inside.
BOOL IsInFolder(const std::wstring& strPath, const std::wstring& strFolder)
{
    std::wstring folder = strFolder;
    if (folder.size() > 1 && folder.back() == L'\\')
        folder.pop_back();
    if (folder == L"\\")
        return TRUE;
    if (strPath.size() < folder.size() || !EqualNoCase(strPath.substr(0, folder.size()), folder))
        return FALSE;
    return strPath.size() == folder.size() || strPath[folder.size()] == L'\\';
}

void Notify(IFSNotify* p, LPCWSTR t1, LPCWSTR t2, DWORD pos, DWORD total, DWORD code)
{
    if (p)
        p->Notify(t1, t2, pos, total, code, 0, 0);
}

}  // namespace

// Deletion goes through the file-system helpers.
BOOL FileListDeleteFile(LPCWSTR pszPath);
BOOL FileListDeleteFolder(LPCWSTR pszPath);

CFileList::CFileList() : m_nFiles(0), m_nFolders(0) {}

CFileList::~CFileList() {}

void CFileList::Clear()
{
    m_arrEntries.clear();
    m_nFiles = m_nFolders = 0;
}

int CFileList::AddEntry(const FILELISTENTRY& entry)
{
    for (const FILELISTENTRY& e : m_arrEntries)
        if (EqualNoCase(e.strPath, entry.strPath))
            return FILELIST_DUPLICATE;
    if (m_arrEntries.size() >= MaxEntries) {
        AppLogErr(L"  Cannot CFileList::AddEntry, maximum number of entries reached");
        return FILELIST_FULL;
    }
    m_arrEntries.push_back(entry);
    return (int)m_arrEntries.size() - 1;
}

int CFileList::AddFile(LPCWSTR pszPath)
{
    FILELISTENTRY e;
    e.bFolder = FALSE;
    e.strPath = pszPath ? pszPath : L"";
    e.dwDone = 0;
    e.qwSize = SizeOfFile(e.strPath.c_str());
    int n = AddEntry(e);
    // Only entries really added count, so the counts always match the list.
    if (n >= 0)
        m_nFiles++;
    return n;
}

int CFileList::AddFolder(LPCWSTR pszPath)
{
    FILELISTENTRY e;
    e.bFolder = TRUE;
    e.strPath = pszPath ? pszPath : L"";
    e.dwDone = 0;
    e.qwSize = 0;
    int n = AddEntry(e);
    if (n >= 0)
        m_nFolders++;
    return n;
}

BOOL CFileList::GetPath(int nIndex, std::wstring& strPath) const
{
    if (nIndex < 0 || nIndex >= (int)m_arrEntries.size()) {
        strPath.clear();
        return FALSE;
    }
    strPath = m_arrEntries[nIndex].strPath;
    return TRUE;
}

BOOL CFileList::RemoveFolder(LPCWSTR pszPath)
{
    std::wstring strFolder = pszPath ? pszPath : L"";
    if (strFolder.empty())
        return FALSE;
    BOOL bRemoved = FALSE;
    for (size_t i = 0; i < m_arrEntries.size();) {
        const FILELISTENTRY& e = m_arrEntries[i];
        if (!IsInFolder(e.strPath, strFolder)) {
            i++;
            continue;
        }
        if (e.bFolder) {
            AppLogNotice(L"  Removing folder '%s' from file list...", e.strPath.c_str());
            m_nFolders--;
        } else {
            AppLogNotice(L"  Removing file '%s' from file list...", e.strPath.c_str());
            m_nFiles--;
        }
        m_arrEntries.erase(m_arrEntries.begin() + i);
        bRemoved = TRUE;
    }
    return bRemoved;
}

BOOL CFileList::RemoveFile(LPCWSTR pszName)
{
    std::wstring strName = pszName ? pszName : L"";
    BOOL bRemoved = FALSE;
    for (size_t i = 0; i < m_arrEntries.size();) {
        const FILELISTENTRY& e = m_arrEntries[i];
        std::wstring strPart = NamePart(e.strPath);
        if (e.bFolder || !EqualNoCase(strPart, strName)) {
            i++;
            continue;
        }
        AppLogNotice(L"  Removing file '%s' from file list...", strPart.c_str());
        m_nFiles--;
        m_arrEntries.erase(m_arrEntries.begin() + i);
        bRemoved = TRUE;
    }
    return bRemoved;
}

int CFileList::Dump() const
{
    AppLogTrace(L"CFileList::Dump(bFiles = %s, bFolders = %s)...", L"TRUE", L"TRUE");
    int n = 0;
    for (const FILELISTENTRY& e : m_arrEntries) {
        AppLogNotice(e.bFolder ? L"  Folder: '%s'" : L"  File: '%s'", e.strPath.c_str());
        n++;
    }
    AppLogTrace(L"CFileList::Dump()");
    return n;
}

BOOL CFileList::DeleteAll(IFSNotify* pNotify)
{
    AppLogTrace(L"CFileList::DeleteAll()...");
    DWORD dwTotal = (DWORD)(m_nFiles + m_nFolders);
    DWORD dwDone = 0;
    Notify(pNotify, NULL, NULL, 0, dwTotal, FSN_FILELIST_DELETE_START);
    for (const FILELISTENTRY& e : m_arrEntries) {
        if (e.bFolder || e.dwDone != 0)
            continue;
        AppLogNotice(L"  Deleting file '%s'...", e.strPath.c_str());
        dwDone++;
        std::wstring strName = NamePart(e.strPath);
        Notify(pNotify, strName.c_str(), e.strPath.c_str(), dwDone, dwTotal, FSN_FILELIST_FILE_DELETED);
        FileListDeleteFile(e.strPath.c_str());
    }
    for (size_t i = m_arrEntries.size(); i-- > 0;) {
        const FILELISTENTRY& e = m_arrEntries[i];
        if (!e.bFolder || e.dwDone != 0)
            continue;
        AppLogNotice(L"  Deleting folder '%s'...", e.strPath.c_str());
        dwDone++;
        std::wstring strName = NamePart(e.strPath);
        Notify(pNotify, strName.c_str(), e.strPath.c_str(), dwDone, dwTotal, FSN_FILELIST_FOLDER_DELETED);
        FileListDeleteFolder(e.strPath.c_str());
    }
    Notify(pNotify, NULL, NULL, dwDone, dwTotal, FSN_FILELIST_DELETE_END);
    AppLogTrace(L"CFileList::DeleteAll()");
    return TRUE;
}

BOOL FileListDeleteFile(LPCWSTR pszPath)
{
    if (::DeleteFileW(pszPath))
        return TRUE;
    AppLogWarn(L"  Could not delete file '%s', error %d", pszPath, ::GetLastError());
    return FALSE;
}

BOOL FileListDeleteFolder(LPCWSTR pszPath)
{
    if (::RemoveDirectoryW(pszPath))
        return TRUE;
    AppLogWarn(L"  Could not delete folder '%s', error %d", pszPath, ::GetLastError());
    return FALSE;
}
