#include "OutlookCleanup.h"

#include "AppLog.h"
#include "DataLocation.h"
#include "FSUtil.h"
#include "CSystem.h"
#include "ProgramStart.h"
#include "SystemError.h"

#include <cstdlib>

namespace {

const wchar_t kMailVolume[] = L"\\cemail.vol";
const wchar_t kMessagesDb[] = L"pmailMsgs";
const wchar_t kFoldersDb[] = L"pmailFolders";
const wchar_t kAttachmentsDb[] = L"pmailAttachs";

// Property ids of the mail databases.
const CEPROPID kPropSelf = 0x8001;
const CEPROPID kPropMsgFolder = 0x0E09;
const CEPROPID kPropMsgHeader = 0x8006;
const CEPROPID kPropHeaderMessage = 0x8005;
const CEPROPID kPropAttachMessage = 0x8100;
const CEPROPID kPropFolderName = 0x3001;
const CEPROPID kPropSubject = 0x0037;
const CEPROPID kPropAttachFile = 0x3704;

// The property ids are compared in the tag's high word.
CEPROPID Tag(CEPROPID id) { return id << 16; }

const int kMessageFileNameLength = 20;
const DWORD kMinMajorVersion = 5;

}  // namespace

COutlookCleanup::COutlookCleanup() { Reset(); }

COutlookCleanup::~COutlookCleanup() {}

void COutlookCleanup::Reset()
{
    m_dwDanglingMsgs = m_dwDanglingHeaders = m_dwDanglingAttachs = 0;
    m_ullDanglingMsgsBytes = m_ullDanglingHeadersBytes = m_ullDanglingAttachsBytes = 0;
    m_dwOrphanedMpbFiles = m_dwOrphanedAttFiles = m_dwOrphanedFiles = 0;
    m_ullOrphanedMpbBytes = m_ullOrphanedAttBytes = m_ullOrphanedBytes = 0;
    m_arrFindings.clear();
    m_arrMessages.clear();
    m_arrFolders.clear();
    m_arrHeaders.clear();
    m_arrAttachments.clear();
    m_arrFileNames.clear();
}

DWORD COutlookCleanup::PropNumber(CEPROPID id) const
{
    CString str;
    if (!m_props.FindPropText(Tag(id), str))
        return 0;
    return (DWORD)_wcstoi64(str, nullptr, 10);
}

CString COutlookCleanup::PropText(CEPROPID id) const
{
    CString str;
    m_props.FindPropText(Tag(id), str);
    return str;
}

BOOL COutlookCleanup::OpenMailDatabase(LPCWSTR pszName, BOOL bQuietWhenMissing)
{
    if (m_db.Open(pszName))
        return TRUE;
    DWORD dwError = GetLastError();
    if (!(bQuietWhenMissing && dwError == ERROR_FILE_NOT_FOUND))
        AppLogErr(L"  Could not open database '%s', %s", pszName, (LPCWSTR)GetSystemErrorText(dwError));
    return FALSE;
}

BOOL COutlookCleanup::ScanOutlook(BOOL bChkAttachmentFiles, BOOL bChkMessageFiles, BOOL bChkDbIntegrity)
{
    AppLogTrace(L"COutlookCleanup::ScanOutlook()...");
    Reset();
    DWORD dwMajor = 0, dwMinor = 0, dwBuild = 0;
    CString strServicePack;
    CSystem::GetOSVersion(dwMajor, dwMinor, dwBuild, strServicePack);
    if (dwMajor < kMinMajorVersion) {
        AppLogErr(L"  Software build is compatible with %s databases, unable to run on v%d.%02d...", L"EDB",
                  (int)dwMajor, (int)dwMinor);
        AppLogTrace(L"COutlookCleanup::ScanOutlook()");
        return FALSE;
    }
    if (!m_db.MountVolume(kMailVolume)) {
        AppLogErr(L"  Could not mount volume '%s', %s", kMailVolume, (LPCWSTR)GetSystemErrorText(GetLastError()));
        AppLogTrace(L"COutlookCleanup::ScanOutlook()");
        return FALSE;
    }
    BOOL bRead = Enum_pmailMsgs() && Enum_pmailFolders() && Enum_fldrDatabases() && Enum_pmailAttachs();
    m_db.Close();
    m_db.UnmountVolume();
    if (bRead) {
        if (bChkDbIntegrity)
            CheckCeDbIntegrity();
        if (bChkMessageFiles)
            ChkForDanglingMpbFiles();
        if (bChkAttachmentFiles)
            ChkForDanglingAttFiles();
    }
    AppLogTrace(L"COutlookCleanup::ScanOutlook()");
    return bRead;
}

BOOL COutlookCleanup::Enum_pmailMsgs()
{
    AppLogTrace(L"COutlookCleanup::Enum_pmailMsgs()...");
    m_arrMessages.clear();
    if (!OpenMailDatabase(kMessagesDb, FALSE)) {
        AppLogTrace(L"COutlookCleanup::Enum_pmailMsgs()");
        return FALSE;
    }
    for (CEOID oid = m_db.Seek(CEDB_SEEK_BEGINNING, 0, nullptr); oid; oid = m_db.Seek(CEDB_SEEK_CURRENT, 1, nullptr)) {
        if (!m_db.ReadRecord(m_props))
            break;
        m_arrMessages.push_back({m_props.m_oid, FALSE, m_props.GetRecordSize(), PropNumber(kPropSelf),
                                 PropNumber(kPropMsgFolder), PropNumber(kPropMsgHeader)});
    }
    AppLogNotice(L"  %d message records found", (int)m_arrMessages.size());
    m_db.Close();
    AppLogTrace(L"COutlookCleanup::Enum_pmailMsgs()");
    return TRUE;
}

BOOL COutlookCleanup::Enum_pmailFolders()
{
    AppLogTrace(L"COutlookCleanup::Enum_pmailFolders()...");
    m_arrFolders.clear();
    if (!OpenMailDatabase(kFoldersDb, FALSE)) {
        AppLogTrace(L"COutlookCleanup::Enum_pmailFolders()");
        return FALSE;
    }
    for (CEOID oid = m_db.Seek(CEDB_SEEK_BEGINNING, 0, nullptr); oid; oid = m_db.Seek(CEDB_SEEK_CURRENT, 1, nullptr)) {
        if (!m_db.ReadRecord(m_props))
            break;
        OCFOLDER folder = {m_props.m_oid, FALSE, PropNumber(kPropSelf), PropText(kPropFolderName), CString(), FALSE};
        if (folder.dwFolderId != 0)
            folder.strDbName.Format(L"fldr%08x", (unsigned)folder.dwFolderId);
        m_arrFolders.push_back(folder);
    }
    AppLogNotice(L"  %d folder records found", (int)m_arrFolders.size());
    m_db.Close();
    AppLogTrace(L"COutlookCleanup::Enum_pmailFolders()");
    return TRUE;
}

BOOL COutlookCleanup::Enum_fldrDatabases()
{
    AppLogTrace(L"COutlookCleanup::Enum_fldrDatabases()...");
    m_arrHeaders.clear();
    for (OCFOLDER& folder : m_arrFolders)
        folder.bUnreadable = !Enum_fldrCeDb(folder.strDbName);
    AppLogTrace(L"COutlookCleanup::Enum_fldrDatabases()");
    return TRUE;
}

BOOL COutlookCleanup::Enum_fldrCeDb(const CString& strFldrCeDb)
{
    AppLogTrace(L"COutlookCleanup::Enum_fldrCeDb(strFldrCeDb='%s')...", (LPCWSTR)strFldrCeDb);
    DWORD dwFolderId = 0;
    for (const OCFOLDER& folder : m_arrFolders)
        if (folder.strDbName.CompareNoCase(strFldrCeDb) == 0) {
            dwFolderId = folder.dwFolderId;
            break;
        }
    if (strFldrCeDb.IsEmpty() || !OpenMailDatabase(strFldrCeDb, TRUE)) {
        AppLogTrace(L"COutlookCleanup::Enum_fldrCeDb()");
        return FALSE;
    }
    int nRead = 0;
    for (CEOID oid = m_db.Seek(CEDB_SEEK_BEGINNING, 0, nullptr); oid; oid = m_db.Seek(CEDB_SEEK_CURRENT, 1, nullptr)) {
        if (!m_db.ReadRecord(m_props))
            break;
        m_arrHeaders.push_back({m_props.m_oid, FALSE, m_props.GetRecordSize(), PropNumber(kPropSelf), dwFolderId,
                                PropNumber(kPropHeaderMessage), PropText(kPropSubject), strFldrCeDb});
        ++nRead;
    }
    AppLogNotice(L"  %d folder records found", nRead);
    m_db.Close();
    AppLogTrace(L"COutlookCleanup::Enum_fldrCeDb()");
    return TRUE;
}

BOOL COutlookCleanup::Enum_pmailAttachs()
{
    AppLogTrace(L"COutlookCleanup::Enum_pmailAttachs()...");
    m_arrAttachments.clear();
    if (!OpenMailDatabase(kAttachmentsDb, FALSE)) {
        AppLogTrace(L"COutlookCleanup::Enum_pmailAttachs()");
        return FALSE;
    }
    for (CEOID oid = m_db.Seek(CEDB_SEEK_BEGINNING, 0, nullptr); oid; oid = m_db.Seek(CEDB_SEEK_CURRENT, 1, nullptr)) {
        if (!m_db.ReadRecord(m_props))
            break;
        m_arrAttachments.push_back({m_props.m_oid, FALSE, m_props.GetRecordSize(), PropNumber(kPropAttachMessage),
                                    PropNumber(kPropSelf), PropText(kPropAttachFile)});
    }
    AppLogNotice(L"  %d folder records found", (int)m_arrAttachments.size());
    m_db.Close();
    AppLogTrace(L"COutlookCleanup::Enum_pmailAttachs()");
    return TRUE;
}

BOOL COutlookCleanup::IsInUnreadableFolder(const OCMESSAGE& msg) const
{
    for (const OCFOLDER& folder : m_arrFolders)
        if (folder.oid == msg.dwFolder)
            return folder.bUnreadable;
    return FALSE;
}

BOOL COutlookCleanup::AttachmentNeedsUnreadableFolder(const OCATTACHMENT& att) const
{
    for (const OCMESSAGE& msg : m_arrMessages)
        if (msg.dwSelf == att.dwMessage && IsInUnreadableFolder(msg))
            return TRUE;
    return FALSE;
}

// The checks accept any entry as a partner, reported or not: a record that
// is itself only suspect must not take its sound partners along.
BOOL COutlookCleanup::CheckCeDbIntegrity()
{
    AppLogTrace(L"COutlookCleanup::CheckCeDbIntegrity()...");
    BOOL bMsgs = ChkPmailMsgsIntegrity();
    BOOL bHeaders = ChkMsgHeadersIntegrity();
    BOOL bAttachs = ChkPmailAttachsIntegrity();
    AppLogTrace(L"COutlookCleanup::CheckCeDbIntegrity()");
    return bMsgs && bHeaders && bAttachs;
}

BOOL COutlookCleanup::ChkPmailMsgsIntegrity()
{
    AppLogTrace(L"COutlookCleanup::ChkPmailMsgsIntegrity()...");
    for (OCMESSAGE& msg : m_arrMessages) {
        if (msg.bReported || IsInUnreadableFolder(msg))
            continue;
        BOOL bFolder = FALSE, bHeader = FALSE;
        for (const OCFOLDER& folder : m_arrFolders)
            bFolder = bFolder || folder.oid == msg.dwFolder;
        for (const OCHEADER& header : m_arrHeaders)
            bHeader = bHeader || (header.oid == msg.dwHeader && header.dwMessage == msg.oid);
        if (msg.dwSelf == msg.oid && bFolder && bHeader)
            continue;
        msg.bReported = TRUE;
        ++m_dwDanglingMsgs;
        m_ullDanglingMsgsBytes += msg.dwSize;
        m_arrFindings.push_back({eOCF_DanglingMessage, CString(), msg.oid, CString(), msg.dwFolder, msg.dwHeader,
                                 msg.dwSize});
    }
    if (m_dwDanglingMsgs)
        AppLogNotice(L"  %d dangling pmailMsgs records occupying %I64u bytes found...", (int)m_dwDanglingMsgs,
                     m_ullDanglingMsgsBytes);
    else
        AppLogNotice(L"  No dangling email pmailMsgs records found...");
    AppLogTrace(L"COutlookCleanup::ChkPmailMsgsIntegrity()");
    return m_dwDanglingMsgs == 0;
}

BOOL COutlookCleanup::ChkMsgHeadersIntegrity()
{
    AppLogTrace(L"COutlookCleanup::ChkMsgHeadersIntegrity()...");
    for (OCHEADER& header : m_arrHeaders) {
        if (header.bReported)
            continue;
        BOOL bMessage = FALSE, bFolder = FALSE;
        for (const OCMESSAGE& msg : m_arrMessages)
            bMessage = bMessage || (msg.dwHeader == header.oid && msg.oid == header.dwMessage);
        for (const OCFOLDER& folder : m_arrFolders)
            bFolder = bFolder || folder.dwFolderId == header.dwFolderId;
        if (header.dwSelf == header.oid && bMessage && bFolder)
            continue;
        header.bReported = TRUE;
        ++m_dwDanglingHeaders;
        m_ullDanglingHeadersBytes += header.dwSize;
        m_arrFindings.push_back({eOCF_DanglingHeader, header.strDbName, header.oid, header.strSubject, header.dwSelf,
                                 header.dwFolderId, header.dwSize});
    }
    if (m_dwDanglingHeaders)
        AppLogNotice(L"  %d dangling message header records occupying %I64u bytes found...", (int)m_dwDanglingHeaders,
                     m_ullDanglingHeadersBytes);
    else
        AppLogNotice(L"  No dangling message header records found...");
    AppLogTrace(L"COutlookCleanup::ChkMsgHeadersIntegrity()");
    return m_dwDanglingHeaders == 0;
}

BOOL COutlookCleanup::ChkPmailAttachsIntegrity()
{
    AppLogTrace(L"COutlookCleanup::ChkPmailAttachsIntegrity()...");
    for (OCATTACHMENT& att : m_arrAttachments) {
        if (att.bReported || AttachmentNeedsUnreadableFolder(att))
            continue;
        BOOL bMessage = FALSE, bHeader = FALSE;
        for (const OCMESSAGE& msg : m_arrMessages)
            bMessage = bMessage || msg.dwSelf == att.dwMessage;
        for (const OCHEADER& header : m_arrHeaders)
            bHeader = bHeader || header.dwMessage == att.dwMessage;
        if (att.dwSelf == att.oid && bMessage && bHeader)
            continue;
        att.bReported = TRUE;
        ++m_dwDanglingAttachs;
        m_ullDanglingAttachsBytes += att.dwSize;
        m_arrFindings.push_back({eOCF_DanglingAttachment, att.strFileName, att.oid, CString(), att.dwSelf,
                                 att.dwMessage, att.dwSize});
    }
    if (m_dwDanglingAttachs)
        AppLogNotice(L"  %d dangling attachment records occupying %I64u bytes found...", (int)m_dwDanglingAttachs,
                     m_ullDanglingAttachsBytes);
    else
        AppLogNotice(L"  No dangling attachment records found...");
    AppLogTrace(L"COutlookCleanup::ChkPmailAttachsIntegrity()");
    return m_dwDanglingAttachs == 0;
}

BOOL COutlookCleanup::EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR)
{
    if (!(pFindData->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        m_arrFileNames.push_back(pFindData->cFileName);
    return TRUE;
}

BOOL COutlookCleanup::ListFiles(DWORD dwLocation, LPCWSTR pszMask, LPCWSTR pszFolderNotice, LPCWSTR pszCountNotice,
                                LPCWSTR pszMissingNotice, CString& strFolder)
{
    m_arrFileNames.clear();
    strFolder = GetDataLocation(dwLocation);
    AppLogNotice(pszFolderNotice, (LPCWSTR)strFolder);
    if (strFolder.IsEmpty() || !CFSUtil::FileExists(strFolder)) {
        AppLogNotice(pszMissingNotice);
        return FALSE;
    }
    CFSUtil::EnumFS(strFolder, pszMask, this, FALSE);
    AppLogNotice(pszCountNotice, (int)m_arrFileNames.size());
    return TRUE;
}

BOOL COutlookCleanup::Enum_MailFiles()
{
    CString strFolder;
    return ListFiles(eDataLoc_Mail, L"*.mpb", L"  Mail folder='%s'...", L"  %d message files found...",
                     L"  Mail folder not found, skipping...", strFolder);
}

BOOL COutlookCleanup::Enum_MailAttachmentFiles()
{
    CString strFolder;
    return ListFiles(eDataLoc_MailAttachments, L"*.att", L"  Attachments folder='%s'...",
                     L"  %d message attachments found...", L"  Attachments folder not found, skipping...", strFolder);
}

CString COutlookCleanup::MessageFilePrefix(DWORD dwSelf)
{
    CString str;
    str.Format(L"%02x%06x", (unsigned)(dwSelf & 0xFF), (unsigned)(dwSelf >> 8));
    return str;
}

CString COutlookCleanup::AttachmentFileName(DWORD dwMessage, DWORD dwSelf)
{
    CString str;
    str.Format(L"%x-%x.att", (unsigned)dwMessage, (unsigned)dwSelf);
    return str;
}

BOOL COutlookCleanup::ChkForDanglingMpbFiles()
{
    AppLogTrace(L"COutlookCleanup::ChkForDanglingMpbFiles()...");
    m_dwOrphanedMpbFiles = 0;
    m_ullOrphanedMpbBytes = 0;
    if (!Enum_MailFiles()) {
        AppLogTrace(L"COutlookCleanup::ChkForDanglingMpbFiles()");
        return FALSE;
    }
    CString strFolder = GetDataLocation(eDataLoc_Mail);
    for (const CString& strName : m_arrFileNames) {
        BOOL bReferenced = FALSE;
        if (strName.GetLength() == kMessageFileNameLength)
            for (const OCMESSAGE& msg : m_arrMessages)
                bReferenced = bReferenced || MessageFilePrefix(msg.dwSelf).CompareNoCase(strName.Left(8)) == 0;
        if (bReferenced)
            continue;
        ULONGLONG ullSize = CFSUtil::GetFileSize(strFolder + L"\\" + strName);
        if (ullSize == (ULONGLONG)-1)
            ullSize = 0;
        ++m_dwOrphanedMpbFiles;
        m_ullOrphanedMpbBytes += ullSize;
        ++m_dwOrphanedFiles;
        m_ullOrphanedBytes += ullSize;
        // A device volume holds no file of 4 GB or more.
        m_arrFindings.push_back({eOCF_OrphanedMessageFile, strName, 0, CString(), 0, 0, (DWORD)ullSize});
    }
    if (m_dwOrphanedMpbFiles)
        AppLogNotice(L"  %d dangling email files occupying %I64u bytes found...", (int)m_dwOrphanedMpbFiles,
                     m_ullOrphanedMpbBytes);
    else
        AppLogNotice(L"  No dangling email files were found...");
    AppLogTrace(L"COutlookCleanup::ChkForDanglingMpbFiles()");
    return m_dwOrphanedMpbFiles != 0;
}

BOOL COutlookCleanup::ChkForDanglingAttFiles()
{
    AppLogTrace(L"COutlookCleanup::ChkForDanglingAttFiles()...");
    m_dwOrphanedAttFiles = 0;
    m_ullOrphanedAttBytes = 0;
    if (!Enum_MailAttachmentFiles()) {
        AppLogTrace(L"COutlookCleanup::ChkForDanglingAttFiles()");
        return FALSE;
    }
    CString strFolder = GetDataLocation(eDataLoc_MailAttachments);
    for (const CString& strName : m_arrFileNames) {
        BOOL bReferenced = FALSE;
        for (const OCATTACHMENT& att : m_arrAttachments)
            bReferenced = bReferenced || AttachmentFileName(att.dwMessage, att.dwSelf).CompareNoCase(strName) == 0;
        if (bReferenced)
            continue;
        ULONGLONG ullSize = CFSUtil::GetFileSize(strFolder + L"\\" + strName);
        if (ullSize == (ULONGLONG)-1)
            ullSize = 0;
        ++m_dwOrphanedAttFiles;
        m_ullOrphanedAttBytes += ullSize;
        ++m_dwOrphanedFiles;
        m_ullOrphanedBytes += ullSize;
        m_arrFindings.push_back({eOCF_OrphanedAttachmentFile, strName, 0, CString(), 0, 0, (DWORD)ullSize});
    }
    if (m_dwOrphanedAttFiles)
        AppLogNotice(L"  %d dangling email attachments occupying %I64u bytes found...", (int)m_dwOrphanedAttFiles,
                     m_ullOrphanedAttBytes);
    else
        AppLogNotice(L"  No email dangling attachments found...");
    AppLogTrace(L"COutlookCleanup::ChkForDanglingAttFiles()");
    return m_dwOrphanedAttFiles != 0;
}
