// The device's object-store databases: volume files ("\pim.vol" and any
// "*.vol") holding named databases of records with typed properties. A
// volume is read whole when mounted and written whole (a new file moved over
// the old one) after each change; FORMAT.md beside this component gives the
// file layout. Handles are closed with CloseHandle.
#pragma once

#include <windows.h>

typedef DWORD CEOID;
typedef DWORD CEPROPID;

typedef struct _CEGUID {
    DWORD Data1;
    DWORD Data2;
    DWORD Data3;
    DWORD Data4;
} CEGUID, *PCEGUID;

typedef struct _CEBLOB {
    DWORD dwCount;
    LPBYTE lpb;
} CEBLOB;

typedef union _CEVALUNION {
    short iVal;
    USHORT uiVal;
    long lVal;
    ULONG ulVal;
    FILETIME filetime;
    LPWSTR lpwstr;
    CEBLOB blob;
    BOOL boolVal;
    double dblVal;
} CEVALUNION;

typedef struct _CEPROPVAL {
    CEPROPID propid;  // type in the low word, id in the high word
    WORD wLenData;
    WORD wFlags;
    CEVALUNION val;
} CEPROPVAL, *PCEPROPVAL;

// Property types.
#define CEVT_I2 2
#define CEVT_I4 3
#define CEVT_R8 5
#define CEVT_BOOL 11
#define CEVT_UI2 18
#define CEVT_UI4 19
#define CEVT_LPWSTR 31
#define CEVT_FILETIME 64
#define CEVT_BLOB 65

#define TypeFromPropID(propid) LOWORD(propid)
#define PROPID_OF(type, id) ((CEPROPID)(((DWORD)(id) << 16) | (WORD)(type)))

// Property flags.
#define CEDB_PROPNOTFOUND 0x0100
#define CEDB_PROPDELETE 0x0200

// Read flags.
#define CEDB_ALLOWREALLOC 0x0001

// Seek types (value-based seeks are not kept: there are no sort orders).
#define CEDB_SEEK_CEOID 0x00000001
#define CEDB_SEEK_BEGINNING 0x00000002
#define CEDB_SEEK_END 0x00000004
#define CEDB_SEEK_CURRENT 0x00000008

#define CEDB_MAXDBASENAMELEN 32

// Object types of CeOidGetInfoEx / CeOidGetInfoEx2 (files and folders are
// not kept in volumes).
#define OBJTYPE_INVALID 0
#define OBJTYPE_DATABASE 3
#define OBJTYPE_RECORD 4

#define CEOIDINFOEX_VERSION 1
#define CEDBASEINFOEX_VERSION 1

typedef struct _CEDBASEINFO {
    DWORD dwFlags;
    WCHAR szDbaseName[CEDB_MAXDBASENAMELEN];
    DWORD dwDbaseType;
    WORD wNumRecords;
    WORD wNumSortOrder;  // always 0: sort orders are not kept
    DWORD dwSize;        // bytes the database's records take in the volume file
    FILETIME ftLastModified;
} CEDBASEINFO;

typedef struct _CEDBASEINFOEX {
    WORD wVersion;
    WORD wNumSortOrder;
    DWORD dwFlags;
    WCHAR szDbaseName[CEDB_MAXDBASENAMELEN];
    DWORD dwDbaseType;
    DWORD dwNumRecords;
    DWORD dwSize;
    FILETIME ftLastModified;
} CEDBASEINFOEX;

typedef struct _CERECORDINFO {
    CEOID oidParent;
} CERECORDINFO;

typedef struct _CEOIDINFO {
    WORD wObjType;
    WORD wPad;
    union {
        CEDBASEINFO infDatabase;
        CERECORDINFO infRecord;
    };
} CEOIDINFO;

typedef struct _CEOIDINFOEX {
    WORD wVersion;  // CEOIDINFOEX_VERSION
    WORD wObjType;
    union {
        CEDBASEINFOEX infDatabase;
        CERECORDINFO infRecord;
    };
} CEOIDINFOEX;

typedef struct _CEVOLUMEOPTIONS {
    WORD wVersion;
    BYTE reserved[110];
} CEVOLUMEOPTIONS;

extern "C" {

// Mounts a volume file; `flags` holds a creation disposition in its low byte
// (OPEN_EXISTING never makes a file). A file that is not a volume of this
// format is refused with ERROR_BAD_FORMAT.
BOOL WINAPI CeMountDBVol(PCEGUID guid, LPCWSTR file, DWORD flags);
BOOL WINAPI CeMountDBVolEx(PCEGUID guid, LPCWSTR file, CEVOLUMEOPTIONS* options, DWORD flags);
BOOL WINAPI CeUnmountDBVol(PCEGUID guid);

HANDLE WINAPI CeCreateSession(PCEGUID guid);
// Opens a database by name (`*oid` 0) or by id; INVALID_HANDLE_VALUE when
// the volume has neither. Sort orders and notifications are not kept.
HANDLE WINAPI CeOpenDatabaseInSession(HANDLE session, PCEGUID guid, CEOID* oid, LPCWSTR name, void* sortOrder,
                                      DWORD flags, void* request);

// Moves the current position; the id of the record reached, 0 when none.
CEOID WINAPI CeSeekDatabaseEx(HANDLE db, DWORD seekType, DWORD value, WORD valueCount, LPDWORD index);
// Reads the record at the current position: all properties (`propIds` NULL)
// or the ones named, in one buffer (the values' strings and blobs after the
// CEPROPVAL array). With CEDB_ALLOWREALLOC the buffer is (re)allocated on
// `heap`, or with LocalAlloc when no heap is given. The record's id, 0 when none.
CEOID WINAPI CeReadRecordPropsEx(HANDLE db, DWORD flags, LPWORD propCount, CEPROPID* propIds, LPBYTE* buffer,
                                 LPDWORD bufferSize, HANDLE heap);
// Record `oid` 0 adds a record at the end; otherwise sets the given
// properties of that record (CEDB_PROPDELETE removes one). The record's id, 0 on failure.
CEOID WINAPI CeWriteRecordProps(HANDLE db, CEOID oid, WORD propCount, CEPROPVAL* values);
BOOL WINAPI CeDeleteRecord(HANDLE db, CEOID oid);

// The volume's databases of one type (0: all), in the file's order.
HANDLE WINAPI CeFindFirstDatabaseEx(PCEGUID guid, DWORD type);
CEOID WINAPI CeFindNextDatabaseEx(HANDLE find, PCEGUID guid);

// What a database or record id of the volume is (a name longer than the
// block holds is cut). ERROR_INVALID_PARAMETER for an id the volume lacks;
// the extended form also for a block of another version.
BOOL WINAPI CeOidGetInfoEx(PCEGUID guid, CEOID oid, CEOIDINFO* info);
BOOL WINAPI CeOidGetInfoEx2(PCEGUID guid, CEOID oid, CEOIDINFOEX* info);
// Removes a database with all its records from the volume file.
BOOL WINAPI CeDeleteDatabaseEx(PCEGUID guid, CEOID oid);

}  // extern "C"
