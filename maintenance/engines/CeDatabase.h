// A session over the device's object-store databases: one mounted volume,
// one open database or database enumeration at a time. Failures come back as
// FALSE (or id 0) with the system's last error left for the caller.
#pragma once

#include "CeRecordProps.h"

// The PIM databases, as the duplicate finder numbers them.
enum ePDE_Database {
    ePDE_Contacts = 1,
    ePDE_Appointments = 2,
    ePDE_Tasks = 3,
};

class CCeDatabase {
public:
    CCeDatabase();
    ~CCeDatabase();
    CCeDatabase(const CCeDatabase&) = delete;
    CCeDatabase& operator=(const CCeDatabase&) = delete;

    // Mounts an existing volume file only: browsing must never make one. A
    // volume already mounted under that name (any letter case) counts as mounted.
    BOOL MountVolume(LPCWSTR pszVolume);
    BOOL MountDBVol(LPCWSTR pszVolume);
    BOOL MountDBVolEx(LPCWSTR pszVolume);
    BOOL UnmountVolume();

    BOOL Open(LPCWSTR pszName);
    BOOL OpenPimDatabase(ePDE_Database eDatabase);
    void Close();
    BOOL Reset();

    BOOL ReadRecord(CCeRecordProps& props);
    CEOID Seek(DWORD dwSeekType, DWORD dwValue, DWORD* pdwIndex);
    BOOL DeleteRecord(CEOID oid);

    BOOL FindFirstDatabase(DWORD dwType);
    BOOL FindNextDatabase();
    BOOL FindNextDatabaseName();
    BOOL GetDatabaseInfo(CEOIDINFO& info, DWORD& dwSize);
    BOOL DeleteDatabase();

    BOOL CreateSession();
    void CloseSession();

    // The display name, volume file and database name of a PIM database;
    // bPlainMount is always FALSE (the extended mount is the one used).
    static void GetPimDBName(ePDE_Database eDatabase, CString& strDisplay, CString& strVolume, CString& strDbName,
                             BOOL& bPlainMount);

    CEGUID m_guidVolume;
    CString m_strFoundName;
    CString m_strDbName;
    CString m_strVolume;
    HANDLE m_hDb;
    HANDLE m_hSession;
    void* m_pRequest;
    CEOID m_oid;
};
