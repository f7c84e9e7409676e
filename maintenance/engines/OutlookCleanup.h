// The mail-store check: reads the mail volume's databases and the message and
// attachment files, cross-checks them and reports dangling records and
// orphaned files as findings. It never changes the store.
#pragma once

#include "CeDatabase.h"
#include "EnumFS.h"

#include <vector>

enum eOutlookFinding {
    eOCF_DanglingMessage = 1,
    eOCF_DanglingHeader = 2,
    eOCF_DanglingAttachment = 3,
    eOCF_OrphanedMessageFile = 4,
    eOCF_OrphanedAttachmentFile = 5,
};

struct OUTLOOKCLEANUPITEM {
    DWORD dwKind;
    CString strName;
    CEOID oid;
    CString strText;
    DWORD dwRef1;
    DWORD dwRef2;
    DWORD dwSize;
};

struct OCMESSAGE {
    CEOID oid;
    BOOL bReported;
    DWORD dwSize;
    DWORD dwSelf;    // 0x8001
    DWORD dwFolder;  // 0x0E09: its folder record
    DWORD dwHeader;  // 0x8006: its header record
};

struct OCFOLDER {
    CEOID oid;
    BOOL bReported;
    DWORD dwFolderId;  // 0x8001
    CString strName;
    CString strDbName;
    // Its header database could not be read: what depends on it is unknown.
    BOOL bUnreadable;
};

struct OCHEADER {
    CEOID oid;
    BOOL bReported;
    DWORD dwSize;
    DWORD dwSelf;
    DWORD dwFolderId;
    DWORD dwMessage;  // 0x8005
    CString strSubject;
    CString strDbName;
};

struct OCATTACHMENT {
    CEOID oid;
    BOOL bReported;
    DWORD dwSize;
    DWORD dwMessage;  // 0x8100
    DWORD dwSelf;
    CString strFileName;  // 0x3704
};

class COutlookCleanup : public IEnumFS {
public:
    COutlookCleanup();
    ~COutlookCleanup() override;
    COutlookCleanup(const COutlookCleanup&) = delete;
    COutlookCleanup& operator=(const COutlookCleanup&) = delete;

    BOOL ScanOutlook(BOOL bChkAttachmentFiles, BOOL bChkMessageFiles, BOOL bChkDbIntegrity);
    void Reset();
    BOOL CheckCeDbIntegrity();
    BOOL ChkForDanglingMpbFiles();
    BOOL ChkForDanglingAttFiles();
    BOOL EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder) override;

    // The mail folder's name of a message file: its 0x8001 as "%02x%06x".
    static CString MessageFilePrefix(DWORD dwSelf);
    static CString AttachmentFileName(DWORD dwMessage, DWORD dwSelf);

    // Counts and bytes by check; bytes are 64-bit, since the sums of file
    // sizes can pass 4 GB.
    DWORD m_dwDanglingMsgs;
    ULONGLONG m_ullDanglingMsgsBytes;
    DWORD m_dwDanglingHeaders;
    ULONGLONG m_ullDanglingHeadersBytes;
    DWORD m_dwDanglingAttachs;
    ULONGLONG m_ullDanglingAttachsBytes;
    DWORD m_dwOrphanedMpbFiles;
    ULONGLONG m_ullOrphanedMpbBytes;
    DWORD m_dwOrphanedAttFiles;
    ULONGLONG m_ullOrphanedAttBytes;
    DWORD m_dwOrphanedFiles;
    ULONGLONG m_ullOrphanedBytes;

    std::vector<OUTLOOKCLEANUPITEM> m_arrFindings;
    CCeDatabase m_db;
    CCeRecordProps m_props;
    std::vector<OCMESSAGE> m_arrMessages;
    std::vector<OCFOLDER> m_arrFolders;
    std::vector<OCHEADER> m_arrHeaders;
    std::vector<OCATTACHMENT> m_arrAttachments;
    std::vector<CString> m_arrFileNames;

protected:
    BOOL Enum_pmailMsgs();
    BOOL Enum_pmailFolders();
    BOOL Enum_fldrDatabases();
    BOOL Enum_fldrCeDb(const CString& strFldrCeDb);
    BOOL Enum_pmailAttachs();
    BOOL Enum_MailFiles();
    BOOL Enum_MailAttachmentFiles();
    BOOL ChkPmailMsgsIntegrity();
    BOOL ChkMsgHeadersIntegrity();
    BOOL ChkPmailAttachsIntegrity();

    // Opens one database of the mounted volume, logging a failure.
    BOOL OpenMailDatabase(LPCWSTR pszName, BOOL bQuietWhenMissing);
    DWORD PropNumber(CEPROPID id) const;
    CString PropText(CEPROPID id) const;
    BOOL ListFiles(DWORD dwLocation, LPCWSTR pszMask, LPCWSTR pszFolderNotice, LPCWSTR pszCountNotice,
                   LPCWSTR pszMissingNotice, CString& strFolder);
    // A message whose header database could not be read cannot be judged.
    BOOL IsInUnreadableFolder(const OCMESSAGE& msg) const;
    BOOL AttachmentNeedsUnreadableFolder(const OCATTACHMENT& att) const;
};
