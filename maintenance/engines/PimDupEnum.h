// The PIM cleanup's engine: duplicate contacts, appointments and tasks in the
// PIM volume, and the mail-store check, as one flat list of findings with
// counters for the cleanup page and its report.
#pragma once

#include "CeDatabase.h"

#include <vector>

// Finding types; what the deleter does with each is fixed by the type.
enum ePimFinding {
    ePIM_DupContact = 1,
    ePIM_DupTask = 2,
    ePIM_DupAppointment = 3,
    ePIM_DanglingMessage = 4,
    ePIM_DanglingHeader = 5,
    ePIM_DanglingAttachment = 6,
    ePIM_OrphanedMessageFile = 7,
    ePIM_OrphanedAttachmentFile = 8,
};

struct PIMCLEANUPITEM {
    DWORD dwType;
    CEOID oid;
    CString strDescription;
    DWORD dwSize;
    CString strLocation;
    DWORD dwExtra1;
    DWORD dwExtra2;
};

// One record of the database being scanned.
struct PIMRECORDENTRY {
    CEOID oid;
    DWORD dwProps;
    CString strKey;
    CString strDisplay;
    DWORD dwSize;
    // Every property's type, id and exact value: duplicates must match in all.
    CString strAllProps;
};

class CPimDupEnum {
public:
    CPimDupEnum();
    virtual ~CPimDupEnum();
    CPimDupEnum(const CPimDupEnum&) = delete;
    CPimDupEnum& operator=(const CPimDupEnum&) = delete;

    // Discards the findings of an earlier run, then runs the checks the
    // "PIM_Cleanup_" settings enable.
    void EnumAll();
    BOOL EnumDupRecords(ePDE_Database eDatabase);
    void Reset();
    BOOL ScanMailStore();
    static void GetDisplayText(CString& strText, ePDE_Database eDatabase, const CCeRecordProps& props);
    // The finding type of a PIM database's duplicates, and back.
    static DWORD DupTypeOf(ePDE_Database eDatabase);
    static BOOL DatabaseOfDupType(DWORD dwType, ePDE_Database& eDatabase);

    std::vector<PIMCLEANUPITEM> m_arrItems;
    DWORD m_dwDupContacts;
    DWORD m_dwDupTasks;
    DWORD m_dwDupAppointments;
    DWORD m_dwDanglingMsgs;
    DWORD m_dwDanglingHeaders;
    DWORD m_dwDanglingAttachs;
    DWORD m_dwOrphanedMpbFiles;
    DWORD m_dwOrphanedAttFiles;
    DWORD m_dwIssues;
    // Byte sums are 64-bit: many files together can pass 4 GB.
    ULONGLONG m_ullIssuesBytes;
    DWORD m_dwItemsDeleted;
    ULONGLONG m_ullBytesReclaimed;
    std::vector<PIMRECORDENTRY> m_arrRecords;
    std::vector<CEOID> m_arrFoundOids;
    ePDE_Database m_eDatabase;

protected:
    void AddFinding(const PIMCLEANUPITEM& item);
};

void BuildPimRecordKey(const CCeRecordProps& props, CString& strKey, ePDE_Database eDatabase);
// Every property's type, id and exact value as one text (file times to the
// 100 ns, blobs byte by byte).
void BuildPimRecordImage(const CCeRecordProps& props, CString& strImage);
