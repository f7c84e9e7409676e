// Moving a folder tree to another volume: copy everything, then delete the
// sources that were copied; on any failure undo what the move made.
#include "FSUtil.h"
#include "AppLog.h"
#include "FSMoveStrings.h"
#include "FileList.h"
#include "ProgramStart.h"
#include "RunningApps.h"
#include "SystemError.h"

#include <string>
#include <utility>
#include <vector>

namespace {

const DWORD kMoveBufferSize = 0x20000;

IFSMoveQuestions* g_pMoveQuestions = NULL;
PFN_MOVEWRITE g_pfnMoveWrite = NULL;

BOOL WriteChunk(HANDLE hFile, const BYTE* pData, DWORD dwSize, LPCWSTR pszPath)
{
    DWORD dwWritten = 0;
    BOOL bOk = g_pfnMoveWrite ? g_pfnMoveWrite(hFile, pData, dwSize, &dwWritten, pszPath)
                              : ::WriteFile(hFile, pData, dwSize, &dwWritten, NULL);
    return bOk && dwWritten == dwSize;
}

BOOL EndsWithExe(const std::wstring& strPath)
{
    return strPath.size() > 4 && _wcsicmp(strPath.c_str() + strPath.size() - 4, L".exe") == 0;
}

// One run of the move: its flags, counters and the list of what it made.
class CFolderMove {
public:
    CFolderMove(CFileList* pList, LPCWSTR pszDest, IFSNotify* pNotify, FSMOVESTATS* pStats)
        : m_pList(pList),
          m_strDest(pszDest),
          m_pNotify(pNotify),
          m_pStats(pStats),
          m_pBuffer(NULL),
          m_bOverwriteAll(FALSE),
          m_bSkipAll(FALSE),
          m_bCancel(FALSE),
          m_dwDone(0),
          m_dwFilesCopied(0),
          m_dwTotal(0),
          m_qwCopied(0)
    {
    }

    BOOL Run();

private:
    enum eAnswer { eGo, eSkip, eCancel };

    std::wstring DestPath(const std::wstring& strSource) const;
    void Notify(LPCWSTR pszPath, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwValue);
    eAnswer AskOverwrite(LPCWSTR pszPath, UINT nText, UINT nTitle, UINT nHeading);
    // Go on, skip or (the cancel flag set) cancel for a destination that may exist.
    eAnswer CheckExisting(LPCWSTR pszPath, BOOL bFolder);
    void FailFile(LPCWSTR pszFormat, LPCWSTR pszPath, DWORD dwError);
    BOOL IsAnyProgramRunning();
    // A link or a card's folder among the sources: moving it would empty
    // what it leads to into the destination, so the move does not start.
    BOOL HoldsLink();
    void MoveFolders();
    // FALSE when the move must roll back.
    BOOL CopyFile(FILELISTENTRY& entry);
    BOOL CopyData(HANDLE hSrc, HANDLE hDst, ULONGLONG qwSize, LPCWSTR pszDest);
    // An overwritten file is renamed beside itself until the move commits,
    // so a roll-back can put it back as it was.
    BOOL SetAside(const std::wstring& strDest);
    void RestoreAside();
    void DropAside();

    CFileList* m_pList;
    std::wstring m_strDest;
    IFSNotify* m_pNotify;
    FSMOVESTATS* m_pStats;
    BYTE* m_pBuffer;
    BOOL m_bOverwriteAll;
    BOOL m_bSkipAll;
    BOOL m_bCancel;
    DWORD m_dwDone;
    DWORD m_dwFilesCopied;
    DWORD m_dwTotal;
    ULONGLONG m_qwCopied;
    size_t m_nTailStart = 0;
    CFileList m_rollBack;
    // Destination files kept aside: their own path and where they wait.
    std::vector<std::pair<std::wstring, std::wstring>> m_arrAside;
};

BOOL CFolderMove::SetAside(const std::wstring& strDest)
{
    std::wstring strAside;
    for (int n = 0; strAside.empty() || CFSUtil::FileExists(strAside.c_str()); n++)
        strAside = strDest + L".~mv" + std::to_wstring(n);
    if (!::MoveFileW(strDest.c_str(), strAside.c_str())) {
        FailFile(L"  Could not keep the existing file '%s' aside. %s", strDest.c_str(), ::GetLastError());
        return FALSE;
    }
    m_arrAside.emplace_back(strDest, strAside);
    return TRUE;
}

void CFolderMove::RestoreAside()
{
    for (size_t i = m_arrAside.size(); i-- > 0;) {
        const auto& aside = m_arrAside[i];
        if (!::MoveFileW(aside.second.c_str(), aside.first.c_str()))
            AppLogErr(L"  Could not put '%s' back, it stays as '%s'. %s", aside.first.c_str(), aside.second.c_str(),
                      (LPCWSTR)GetSystemErrorText(::GetLastError()));
    }
    m_arrAside.clear();
}

void CFolderMove::DropAside()
{
    for (const auto& aside : m_arrAside) {
        ::SetFileAttributesW(aside.second.c_str(), FILE_ATTRIBUTE_NORMAL);
        if (!::DeleteFileW(aside.second.c_str()))
            AppLogWarn(L"  Could not delete the replaced file '%s'. %s", aside.second.c_str(),
                       (LPCWSTR)GetSystemErrorText(::GetLastError()));
    }
    m_arrAside.clear();
}

BOOL CFolderMove::HoldsLink()
{
    for (int i = 0; i < m_pList->GetCount(); i++) {
        const std::wstring& strPath = m_pList->GetAt(i).strPath;
        if (ce::KindOfEntry(strPath) == ce::EntryKind::Plain)
            continue;
        AppLogErr(L"  '%s' is a link or a card's folder, nothing moved...", strPath.c_str());
        if (g_pMoveQuestions)
            g_pMoveQuestions->ShowError(LoadResString(IDS_FSMOVE_LINK_TEXT, strPath.c_str()),
                                        LoadResString(IDS_FSMOVE_RUNNING_TITLE), LoadResString(IDS_FSMOVE_LINK_HEADING));
        return TRUE;
    }
    return FALSE;
}

std::wstring CFolderMove::DestPath(const std::wstring& strSource) const
{
    return m_strDest + strSource.substr(m_nTailStart);
}

void CFolderMove::Notify(LPCWSTR pszPath, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwValue)
{
    if (!m_pNotify)
        return;
    CString strName = pszPath ? CFSUtil::GetFileNameFromPath(pszPath) : CString();
    m_pNotify->Notify(pszPath ? (LPCWSTR)strName : NULL, pszPath, dwPos, dwTotal, dwEvent, dwValue, 0);
    if (m_pNotify->Query() != 0)
        m_bCancel = TRUE;
}

CFolderMove::eAnswer CFolderMove::AskOverwrite(LPCWSTR pszPath, UINT nText, UINT nTitle, UINT nHeading)
{
    if (m_bSkipAll)
        return eSkip;
    if (m_bOverwriteAll)
        return eGo;
    int nAnswer = FSMOVE_ANSWER_CANCEL;
    if (g_pMoveQuestions)
        nAnswer = g_pMoveQuestions->AskYesNoAll(LoadResString(nText, pszPath), LoadResString(nTitle),
                                                LoadResString(nHeading));
    switch (nAnswer) {
    case FSMOVE_ANSWER_YES:
        return eGo;
    case FSMOVE_ANSWER_YESTOALL:
        m_bOverwriteAll = TRUE;
        return eGo;
    case FSMOVE_ANSWER_NO:
        return eSkip;
    case FSMOVE_ANSWER_CANCEL:
        return eCancel;
    default:
        m_bSkipAll = TRUE;
        return eSkip;
    }
}

CFolderMove::eAnswer CFolderMove::CheckExisting(LPCWSTR pszPath, BOOL bFolder)
{
    if (!CFSUtil::FileExists(pszPath))
        return eGo;
    eAnswer answer = bFolder ? AskOverwrite(pszPath, IDS_FSMOVE_FOLDER_EXISTS_TEXT, IDS_FSMOVE_FOLDER_EXISTS_TITLE,
                                            IDS_FSMOVE_FOLDER_EXISTS_HEADING)
                             : AskOverwrite(pszPath, IDS_FSMOVE_FILE_EXISTS_TEXT, IDS_FSMOVE_FILE_EXISTS_TITLE,
                                            IDS_FSMOVE_FILE_EXISTS_HEADING);
    if (answer == eCancel)
        m_bCancel = TRUE;
    return answer;
}

void CFolderMove::FailFile(LPCWSTR pszFormat, LPCWSTR pszPath, DWORD dwError)
{
    if (m_pStats)
        m_pStats->dwFilesFailed++;
    AppLogErr(pszFormat, pszPath, (LPCWSTR)GetSystemErrorText(dwError));
}

BOOL CFolderMove::IsAnyProgramRunning()
{
    CSystem::EnumApps();
    for (int i = 0; i < m_pList->GetCount(); i++) {
        const FILELISTENTRY& e = m_pList->GetAt(i);
        if (e.bFolder || !EndsWithExe(e.strPath) || !CSystem::FindRunningApp(e.strPath.c_str()))
            continue;
        AppLogErr(L"  '%s' is running in memory, aborting...", e.strPath.c_str());
        if (g_pMoveQuestions)
            g_pMoveQuestions->ShowError(LoadResString(IDS_FSMOVE_RUNNING_TEXT, e.strPath.c_str()),
                                        LoadResString(IDS_FSMOVE_RUNNING_TITLE),
                                        LoadResString(IDS_FSMOVE_RUNNING_HEADING));
        return TRUE;
    }
    return FALSE;
}

void CFolderMove::MoveFolders()
{
    for (int i = 0; i < m_pList->GetCount() && !m_bCancel; i++) {
        FILELISTENTRY& e = m_pList->GetAt(i);
        if (!e.bFolder)
            continue;
        std::wstring strDest = DestPath(e.strPath);
        AppLogNotice(L"  Copying folder '%s' to '%s'...", e.strPath.c_str(), strDest.c_str());
        Notify(strDest.c_str(), m_dwDone, m_dwTotal, FSN_FSMOVE_FOLDER_START, 0);
        if (CheckExisting(strDest.c_str(), TRUE) == eGo) {
            if (::CreateDirectoryW(strDest.c_str(), NULL)) {
                m_rollBack.AddFolder(strDest.c_str());
                m_dwDone++;
                if (m_pStats)
                    m_pStats->dwFoldersCreated++;
            } else if (::GetLastError() == ERROR_ALREADY_EXISTS) {
                // Kept as it was: a roll-back leaves a folder the move did not make.
                AppLogNotice(L"  Folder '%s' already exists, skipping...", strDest.c_str());
                m_dwDone++;
            } else {
                DWORD dwError = ::GetLastError();
                if (m_pStats)
                    m_pStats->dwFoldersFailed++;
                AppLogErr(L"  Could not create destination folder '%s'. %s", strDest.c_str(),
                          (LPCWSTR)GetSystemErrorText(dwError));
                m_bCancel = TRUE;
            }
        }
        Notify(strDest.c_str(), m_dwDone, m_dwTotal, FSN_FSMOVE_FOLDER_END, 0);
    }
}

BOOL CFolderMove::CopyData(HANDLE hSrc, HANDLE hDst, ULONGLONG qwSize, LPCWSTR pszDest)
{
    DWORD dwChunk = qwSize > kMoveBufferSize ? kMoveBufferSize : (DWORD)qwSize;
    ULONGLONG qwFileCopied = 0;
    for (;;) {
        DWORD dwRead = 0;
        if (!::ReadFile(hSrc, m_pBuffer, dwChunk, &dwRead, NULL)) {
            AppLogErr(L"  Could not read source data. %s", (LPCWSTR)GetSystemErrorText(::GetLastError()));
            return FALSE;
        }
        if (dwRead > 0 && !WriteChunk(hDst, m_pBuffer, dwRead, pszDest)) {
            AppLogErr(L"  Could not write '%s'. %s", pszDest, (LPCWSTR)GetSystemErrorText(::GetLastError()));
            return FALSE;
        }
        qwFileCopied += dwRead;
        m_qwCopied += dwRead;
        if (m_pStats)
            m_pStats->qwCopiedSize += dwRead;
        Notify(pszDest, (DWORD)qwFileCopied, (DWORD)qwSize, FSN_FSMOVE_FILE_CHUNK, (DWORD)m_qwCopied);
        if (dwRead < kMoveBufferSize || dwChunk < kMoveBufferSize)
            break;
    }
    // A source that changed length while it was copied is no copy of it.
    if (qwFileCopied != qwSize) {
        AppLogErr(L"  Copied %I64u of %I64u bytes of '%s'...", qwFileCopied, qwSize, pszDest);
        return FALSE;
    }
    if (!::FlushFileBuffers(hDst)) {
        AppLogErr(L"  Could not flush '%s'. %s", pszDest, (LPCWSTR)GetSystemErrorText(::GetLastError()));
        return FALSE;
    }
    return TRUE;
}

BOOL CFolderMove::CopyFile(FILELISTENTRY& entry)
{
    std::wstring strDest = DestPath(entry.strPath);
    ULONGLONG qwSize = CFSUtil::GetFileSize(entry.strPath.c_str());
    if (qwSize == ~0ull)
        return FALSE;
    AppLogNotice(L"  Copying file '%s' (%I64d bytes) to '%s'...", entry.strPath.c_str(), qwSize, strDest.c_str());
    Notify(strDest.c_str(), m_dwDone, m_dwTotal, FSN_FSMOVE_FILE_START, 0);

    // Skipped sources stay where they are: the final delete passes over them.
    entry.dwDone = FSMOVE_LEFT_SKIPPED;
    BOOL bOk = TRUE;
    if (CheckExisting(strDest.c_str(), FALSE) == eGo) {
        HANDLE hSrc = ::CreateFileW(entry.strPath.c_str(), GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, NULL);
        if (hSrc == INVALID_HANDLE_VALUE) {
            DWORD dwError = ::GetLastError();
            FailFile(L"  Could not open source file '%s'. %s", entry.strPath.c_str(), dwError);
            bOk = dwError == ERROR_SHARING_VIOLATION;
            entry.dwDone = FSMOVE_LEFT_IN_USE;
        } else if (CFSUtil::FileExists(strDest.c_str()) && !CFSUtil::IsFolder(strDest.c_str()) && !SetAside(strDest)) {
            bOk = FALSE;
            ::CloseHandle(hSrc);
        } else {
            HANDLE hDst =
                ::CreateFileW(strDest.c_str(), GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
            if (hDst == INVALID_HANDLE_VALUE) {
                FailFile(L"  Could not open destination file '%s'. %s", strDest.c_str(), ::GetLastError());
                bOk = FALSE;
            } else {
                m_rollBack.AddFile(strDest.c_str());
                bOk = CopyData(hSrc, hDst, qwSize, strDest.c_str());
                if (!::CloseHandle(hDst))
                    bOk = FALSE;
                if (bOk) {
                    entry.dwDone = 0;
                    m_dwDone++;
                    m_dwFilesCopied++;
                    if (m_pStats)
                        m_pStats->dwFilesCopied++;
                } else if (m_pStats) {
                    m_pStats->dwFilesFailed++;
                }
            }
            ::CloseHandle(hSrc);
        }
    }
    Notify(strDest.c_str(), m_dwDone, m_dwTotal, FSN_FSMOVE_FILE_END, (DWORD)qwSize);
    return bOk;
}

BOOL CFolderMove::Run()
{
    if (m_pList->GetCount() == 0) {
        AppLogErr(L"  Empty file list, aborting...");
        return FALSE;
    }
    const FILELISTENTRY& top = m_pList->GetAt(0);
    if (!top.bFolder) {
        AppLogErr(L"  First entry in file list not a folder, aborting...");
        return FALSE;
    }
    // Copying a folder into itself would never end and delete what it copied.
    if (CFSUtil::IsPathInFolder(m_strDest.c_str(), top.strPath.c_str())) {
        AppLogErr(L"  Destination '%s' lies inside the source, aborting...", m_strDest.c_str());
        return FALSE;
    }
    if (IsAnyProgramRunning() || HoldsLink())
        return FALSE;
    size_t nLastSlash = top.strPath.rfind(L'\\');
    m_nTailStart = nLastSlash == std::wstring::npos ? 0 : nLastSlash;
    m_dwTotal = (DWORD)(m_pList->GetFileCount() + m_pList->GetFolderCount());

    m_pBuffer = (BYTE*)::LocalAlloc(LPTR, kMoveBufferSize);
    if (!m_pBuffer) {
        AppLogErr(L"  Not enough free memory.");
        Notify(NULL, 0, 0, FSN_FSMOVE_END, 0);
        return FALSE;
    }
    AppLogNotice(L"  Using a copy buffer of %d bytes...", kMoveBufferSize);
    Notify(NULL, 0, m_dwTotal, FSN_FSMOVE_START, 0);

    for (int i = 0; i < m_pList->GetCount(); i++)
        m_pList->GetAt(i).dwDone = 0;
    MoveFolders();
    BOOL bOk = !m_bCancel;
    for (int i = 0; i < m_pList->GetCount() && bOk; i++) {
        FILELISTENTRY& e = m_pList->GetAt(i);
        if (e.bFolder)
            continue;
        bOk = CopyFile(e) && !m_bCancel;
    }
    if (bOk) {
        DWORD dwFiles = m_dwFilesCopied;
        AppLogNotice(L"  Done moving files (moved %d %s and %d %s)...", dwFiles, dwFiles == 1 ? L"file" : L"files",
                     m_dwDone - dwFiles, m_dwDone - dwFiles == 1 ? L"folder" : L"folders");
        DropAside();
        AppLogNotice(L"  Deleting source files...");
        m_pList->DeleteAll(m_pNotify);
        for (int i = 0; i < m_pList->GetCount(); i++) {
            FILELISTENTRY& e = m_pList->GetAt(i);
            if (!e.bFolder && e.dwDone == 0 && CFSUtil::FileExists(e.strPath.c_str())) {
                AppLogErr(L"  Source file '%s' could not be deleted...", e.strPath.c_str());
                e.dwDone = FSMOVE_LEFT_UNDELETED;
            }
        }
        AppLogNotice(L"  Done deleting source files...");
    } else {
        AppLogNotice(L"  Attempting to roll-back changes...");
        m_rollBack.DeleteAll(NULL);
        RestoreAside();
    }
    ::LocalFree(m_pBuffer);
    Notify(NULL, 0, 0, FSN_FSMOVE_END, 0);
    return bOk;
}

}  // namespace

BOOL CFSUtil::MoveFolder(CFileList* pList, LPCWSTR pszDest, IFSNotify* pNotify, FSMOVESTATS* pStats)
{
    AppLogTrace(L"CFSUtil::MoveFolder(strDest = '%s', bOverwriteExisting = %s, bNoUI = %s)...", pszDest, L"FALSE",
                L"FALSE");
    BOOL bResult = FALSE;
    if (pList && pszDest) {
        CFolderMove move(pList, pszDest, pNotify, pStats);
        bResult = move.Run();
    }
    AppLogTrace(L"CFSUtil::MoveFolder()");
    return bResult;
}

FSMOVESTATS* CFSUtil::InitMoveStats(FSMOVESTATS* pStats)
{
    if (pStats)
        ZeroMemory(pStats, sizeof(*pStats));
    return pStats;
}

void CFSUtil::SetMoveQuestions(IFSMoveQuestions* pQuestions) { g_pMoveQuestions = pQuestions; }

IFSMoveQuestions* CFSUtil::GetMoveQuestions() { return g_pMoveQuestions; }

void CFSUtil::SetMoveWriteHookForTests(PFN_MOVEWRITE pfn) { g_pfnMoveWrite = pfn; }
