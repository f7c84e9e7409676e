// The program-wide list of mounted volumes with their FAT parameters and the
// raw device of each, plus small path and file helpers.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"
#include "EnumFS.h"
#include "Wildcard.h"

#include <vector>

struct DSKINFO;
class CFileList;
class IFSNotify;

// One mounted volume. Texts are owned; null when never made.
struct FATINFO {
    int m_nRawIndex;  // index into the raw device list, -1 when none
    DWORD m_dwMediaType;
    LPWSTR m_pszMediaType;
    DWORD m_dwMediaDescriptor;
    LPWSTR m_pszMediaDescriptor;
    DWORD m_dwVersionMajor;
    DWORD m_dwVersionMinor;
    LPWSTR m_pszVersion;
    DWORD m_dwSplFunctions;
    LPWSTR m_pszSplFunctions;
    DWORD m_dwDevType;
    LPWSTR m_pszDevType;
    DWORD m_dwDevAttr;
    LPWSTR m_pszDevAttr;
    DWORD m_dwExtFlags;
    LPWSTR m_pszExtFlags;
    DWORD m_dwCylinders;
    LPWSTR m_pszCylinders;
    DWORD m_dwSectorSize;
    LPWSTR m_pszSectorSize;
    DWORD m_dwSectorsPerCluster;
    LPWSTR m_pszSectorsPerCluster;
    DWORD m_dwClusterSize;
    LPWSTR m_pszClusterSize;
    DWORD m_dwPartitionSectors;
    LPWSTR m_pszPartitionSectors;
    DWORD m_dwReservedSectors;
    LPWSTR m_pszReservedSectors;
    DWORD m_dwHiddenSectors;
    LPWSTR m_pszHiddenSectors;
    DWORD m_dwSectorsPerTrack;
    LPWSTR m_pszSectorsPerTrack;
    DWORD m_dwHeads;
    LPWSTR m_pszHeads;
    DWORD m_dwSectorsPerFAT;
    LPWSTR m_pszSectorsPerFAT;
    DWORD m_dwFATCopies;
    LPWSTR m_pszFATCopies;
    DWORD m_dwRootEntries;
    LPWSTR m_pszRootEntries;
    DWORD m_dwRootStartCluster;
    LPWSTR m_pszRootStartCluster;
    DWORD m_dwFATType;    // 12, 16 or 32
    LPWSTR m_pszFATType;  // "FAT12", or the kind of a volume without a raw device
    LPWSTR m_pszFileSystem;
    DWORD m_dwFSInfoSector;
    LPWSTR m_pszFSInfoSector;
    DWORD m_dwBackupBootSector;
    LPWSTR m_pszBackupBootSector;
    DWORD m_dwUsableClusters;
    LPWSTR m_pszUsableClusters;
    DWORD m_dwFreeClusters;
    LPWSTR m_pszFreeClusters;
    DWORD m_dwUsedClusters;
    LPWSTR m_pszUsedClusters;
    ULONGLONG m_qwTotalBytes;  // all bits set when unknown
    LPWSTR m_pszTotalBytes;
    LPWSTR m_pszTotalSize;
    ULONGLONG m_qwUsedBytes;
    LPWSTR m_pszUsedBytes;
    LPWSTR m_pszUsedSize;
    ULONGLONG m_qwFreeBytes;
    LPWSTR m_pszFreeBytes;
    LPWSTR m_pszFreeSize;
    float m_fUsedShare;
    LPWSTR m_pszUsedShare;
    LPWSTR m_pszUsedShareShort;
    float m_fFreeShare;
    LPWSTR m_pszFreeShare;
    LPWSTR m_pszFreeShareShort;
    DWORD m_dwVolumeSerial;    // from the volume parameters; tells cards of one size apart
    LPWSTR m_pszVolumeDevice;  // "\<mount>\VOL:"
    LPWSTR m_pszMountName;     // "Storage Card"
    BOOL m_bFATVolume;
    BOOL m_bFileStore;
    BOOL m_bNetwork;
    // A card in, without a FAT volume its folder could show: index of its raw
    // device, -1 otherwise. Only the raw modules (Format, Card information,
    // the raw benchmark) reach it; m_nRawIndex stays -1.
    int m_nRawOnlyIndex;
};

// Storage type of a root folder (CFSUtil::GetStorageType).
enum {
    STORAGE_TYPE_NONE = 0,
    STORAGE_TYPE_RAW_OTHER = 1,
    STORAGE_TYPE_FAT12 = 2,
    STORAGE_TYPE_FAT16 = 3,
    STORAGE_TYPE_FAT32 = 4,
    STORAGE_TYPE_FILESTORE = 5,
    STORAGE_TYPE_NETWORK = 6,
    STORAGE_TYPE_UNKNOWN = 7,
};

// Told around a deletion that names its item: the program shows its wait
// popup there, since an engine opens no windows of its own.
class IFSDeleteWait {
public:
    virtual ~IFSDeleteWait() {}
    virtual void BeginDelete(LPCWSTR pszDisplayName) = 0;
    virtual void EndDelete() = 0;
};

// Events of CFSUtil::MoveFolder. Numbers are the protocol and never change.
// Texts are the destination's name and path; position and total count the
// folders made or kept and the files copied (a chunk: bytes of the file so
// far, the file's size, value 1: bytes of the move so far).
enum FSMoveEvent {
    FSN_FSMOVE_START = 76,
    FSN_FSMOVE_END = 77,
    FSN_FSMOVE_FOLDER_START = 78,
    FSN_FSMOVE_FOLDER_END = 79,
    FSN_FSMOVE_FILE_START = 80,
    FSN_FSMOVE_FILE_CHUNK = 81,
    FSN_FSMOVE_FILE_END = 82,
};

// What a move did; the totals are the caller's.
struct FSMOVESTATS {
    DWORD dwTotalFiles;
    DWORD dwFilesCopied;
    DWORD dwFilesFailed;
    DWORD dwTotalFolders;
    DWORD dwFoldersCreated;
    DWORD dwFoldersFailed;
    ULONGLONG qwTotalSize;
    ULONGLONG qwCopiedSize;
};

// Why a move left a source file where it was: its list entry's dwDone
// after CFSUtil::MoveFolder (0: moved).
#define FSMOVE_LEFT_SKIPPED 1    // the user kept the file already at the destination
#define FSMOVE_LEFT_IN_USE 2     // another program held it open
#define FSMOVE_LEFT_UNDELETED 3  // copied, but the source could not be deleted

// Answers of the move's overwrite question (message-box results).
#define FSMOVE_ANSWER_YES 6
#define FSMOVE_ANSWER_NO 7
#define FSMOVE_ANSWER_CANCEL 2
#define FSMOVE_ANSWER_YESTOALL 36880
#define FSMOVE_ANSWER_NOTOALL 36881

// The questions and errors a move shows: the program's message boxes, since an
// engine opens no windows. Without one a question is answered Cancel.
class IFSMoveQuestions {
public:
    virtual ~IFSMoveQuestions() {}
    virtual int AskYesNoAll(LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszHeading) = 0;
    virtual void ShowError(LPCWSTR pszText, LPCWSTR pszTitle, LPCWSTR pszHeading) = 0;
};

// Tests fail chosen writes of a move: called instead of WriteFile.
typedef BOOL (*PFN_MOVEWRITE)(HANDLE hFile, const void* pData, DWORD dwSize, DWORD* pdwWritten, LPCWSTR pszPath);

class CFSUtil {
public:
    // Moves a folder tree listed top folder first into pszDest (no trailing
    // backslash). The sources that were copied are deleted only when the whole
    // move ran; a failure or Cancel removes what the move created, puts back
    // every destination file it overwrote and leaves every source as it was.
    // A move that ran leaves skipped sources in place, each with its reason
    // (FSMOVE_LEFT_*) in its entry's dwDone. The observer's Query() returning
    // non-zero cancels.
    static BOOL MoveFolder(CFileList* pList, LPCWSTR pszDest, IFSNotify* pNotify, FSMOVESTATS* pStats);
    static FSMOVESTATS* InitMoveStats(FSMOVESTATS* pStats);
    static void SetMoveQuestions(IFSMoveQuestions* pQuestions);
    static IFSMoveQuestions* GetMoveQuestions();
    static void SetMoveWriteHookForTests(PFN_MOVEWRITE pfn);

    // File-system walk, deletion, shredding and CRC-32 of file contents.
    // The one walk of every job: a folder link (an entry with the reparse
    // bit) below pszFolder is reported to the visitor but never walked, so
    // no job reaches what lies behind one. Neither is a mount folder, but
    // with bEnterMounts in a walk of the whole device ("\"): a job on a
    // folder never reaches the files of a card mounted inside it.
    static BOOL EnumFS(LPCWSTR pszFolder, LPCWSTR pszMask, IEnumFS* pEnumFS, BOOL bRecursive, BOOL bEnterMounts = TRUE);
    // The one deletion of every job. A file link is deleted itself, never
    // shredded or changed: what it leads to stays as it was. A folder link
    // or a card's folder is kept (FALSE, CE_ERROR_LINK) and named in the log.
    static BOOL DeleteFile(LPCWSTR pszPath, LPCWSTR pszDisplayName);
    static BOOL ShredDeleteFile(LPCWSTR pszPath, BOOL bShred);
    static BOOL DeleteFolder(LPCWSTR pszPath);
    static BOOL GetFileCRC32(LPCWSTR pszPath, DWORD* pdwCRC);
    // Carries a CRC-32 over more bytes: start with 0, pass the result on.
    static DWORD UpdateCRC32(DWORD dwCRC, const BYTE* pData, DWORD dwLength);
    // The "ShredFilesOnDelete" setting that DeleteFile follows.
    static void SetShredFilesOnDelete(BOOL bShred);
    // Who shows the wait while DeleteFile runs with a display name (none: nobody).
    static void SetDeleteWait(IFSDeleteWait* pWait);

    // Volume list
    static BOOL Initialize();
    static BOOL Refresh();
    static BOOL Finalize();
    static void ReleaseMemory();
    static int EnumerateFlashVolumes();
    static BOOL GetFATInfo(LPCWSTR pszVolumeDevice, FATINFO* pInfo);
    static void MapDRV2VOL();
    static int GetVolumeCount();
    static FATINFO* GetVolumeFI(int nIndex);
    static FATINFO* GetVolumeFIByName(LPCWSTR pszMount);
    static DSKINFO* GetVolumeDI(LPCWSTR pszMount);
    // The raw device of a volume, or of a card without a FAT volume; null otherwise.
    static DSKINFO* GetRawCardDI(LPCWSTR pszMount);
    static DSKINFO* GetRawCardDI(const FATINFO* pInfo);
    static DSKINFO* FindRawResource(LPCWSTR pszDevice);
    static BOOL HasRawDevice(LPCWSTR pszMount);
    static BOOL IsOnStorageCard(LPCWSTR pszPath);
    static int GetStorageType(LPCWSTR pszRootFolder);

    // Path text
    static BOOL IsPathInFolder(LPCWSTR pszPath, LPCWSTR pszFolder);
    static BOOL IsPathInFolder(LPCWSTR pszPath, LPCWSTR pszFolder, BOOL bIncludeSubFolders);
    static CString GetRootFolder(LPCWSTR pszPath);
    // The one spelling of a device path: "/" as "\", no doubled or trailing
    // separators, "." and ".." resolved, trailing dots and blanks of a name
    // dropped as the file system drops them ("\" for the root). FALSE for a
    // path that is not absolute, holds a drive or climbs above the root:
    // such a path names nothing certain. Case is kept; compare ignoring it.
    static BOOL CanonicalPath(LPCWSTR pszPath, CString& strCanonical);
    // The folder or file a path names, in one spelling: CanonicalPath's, with
    // every short (8.3) name of what exists replaced by its long name and
    // each existing name in the case the file system keeps. What does not
    // exist is kept as CanonicalPath spells it. A link on the way is followed
    // to the folder or file behind it. FALSE where that fails, or where it
    // leads out of the device or nowhere.
    static BOOL ResolvePath(LPCWSTR pszPath, CString& strResolved);
    static CString GetPathWithoutRoot(LPCWSTR pszPath);
    static CString GetParentFolder(LPCWSTR pszPath);
    static CString GetFileNameFromPath(LPCWSTR pszPath);
    static void RemoveTrailingBackslash(CString& strPath);
    static void MakeValidFileName(CString& strText);
    // A name typed by the user made one plain file name of a folder: valid
    // characters, no trailing dots or blanks. FALSE (and the text emptied)
    // when nothing usable is left or it names a device (CON, NUL, COM1, ...).
    static BOOL MakeSafeFileName(CString& strText);

    // File system queries
    static BOOL FileExists(LPCWSTR pszPath);
    static BOOL IsFolder(LPCWSTR pszPath);
    // Whether the path leads onto a card: judged where it leads, not by its spelling.
    static BOOL IsOnMountPoint(LPCWSTR pszPath);
    // Whether the path as spelled lies in a mount folder of the profile: for
    // the entries of a walk, which enters no link.
    static BOOL IsInMountFolder(LPCWSTR pszPath);
    static BOOL GetFileStatus(LPCWSTR pszPath, WIN32_FIND_DATAW& fd);
    static ULONGLONG GetFileSize(LPCWSTR pszPath);
    static ULONGLONG GetDiskTotalSize(LPCWSTR pszPath);
    static ULONGLONG GetMountFreeSpace(LPCWSTR pszMount);
    static ULONGLONG GetFileSizeOnDisk(LPCWSTR pszPath);
    // The cluster size of the FAT volume a path lies on; 0 elsewhere.
    static DWORD GetClusterSize(LPCWSTR pszPath);
    // Whole clusters for that many bytes; the bytes themselves for a 0 cluster size.
    static ULONGLONG RoundToClusters(ULONGLONG qwSize, DWORD dwClusterSize);
    static void GetFileTimeDaysAgo(DWORD dwDays, FILETIME* pft);

    // Shares in percent, -1.0 when unknown
    static float GetPercentOfTotalStorage(ULONGLONG qwBytes);
    static float GetFilePercentOfTotalStorage(LPCWSTR pszPath);
    static float GetPercentOfVolume(LPCWSTR pszPath, ULONGLONG qwBytes, BOOL bExcludeROM);
    static float GetFilePercentOfVolume(LPCWSTR pszPath, BOOL bOnDisk, BOOL bExcludeROM);

    // Capacity behind a path for the shares; all bits set when unknown.
    static ULONGLONG GetVolumeCapacity(LPCWSTR pszPath, BOOL bExcludeROM);
};
