#include "CeDatabase.h"

#include "AppLog.h"

#include <cstring>

namespace {

const DWORD kMountExFlags = 0x80000000;
const WORD kVolumeOptionsVersion = 1;

// A mount that never makes a missing volume file.
const DWORD kMountDisposition = OPEN_EXISTING;

}  // namespace

CCeDatabase::CCeDatabase()
    : m_hDb(INVALID_HANDLE_VALUE),
      m_hSession(INVALID_HANDLE_VALUE),
      m_pRequest(nullptr),
      m_oid(0)
{
    memset(&m_guidVolume, 0xFF, sizeof(m_guidVolume));
}

CCeDatabase::~CCeDatabase() { Close(); }

BOOL CCeDatabase::MountVolume(LPCWSTR pszVolume)
{
    if (!pszVolume || !*pszVolume)
        return FALSE;
    return MountDBVol(pszVolume) || MountDBVolEx(pszVolume);
}

BOOL CCeDatabase::MountDBVol(LPCWSTR pszVolume)
{
    if (m_strVolume.CompareNoCase(pszVolume) == 0)
        return TRUE;
    memset(&m_guidVolume, 0, sizeof(m_guidVolume));
    *(BYTE*)&m_guidVolume = 0xFF;
    if (!CeMountDBVol(&m_guidVolume, pszVolume, kMountDisposition))
        return FALSE;
    m_strVolume = pszVolume;
    return TRUE;
}

BOOL CCeDatabase::MountDBVolEx(LPCWSTR pszVolume)
{
    if (m_strVolume.CompareNoCase(pszVolume) == 0)
        return TRUE;
    CEVOLUMEOPTIONS options = {};
    options.wVersion = kVolumeOptionsVersion;
    if (!CeMountDBVolEx(&m_guidVolume, pszVolume, &options, kMountExFlags | kMountDisposition))
        return FALSE;
    m_strVolume = pszVolume;
    return TRUE;
}

BOOL CCeDatabase::UnmountVolume()
{
    if (!CeUnmountDBVol(&m_guidVolume))
        return FALSE;
    memset(&m_guidVolume, 0, sizeof(m_guidVolume));
    m_strVolume.Empty();
    return TRUE;
}

BOOL CCeDatabase::Open(LPCWSTR pszName)
{
    if (!pszName || !*pszName)
        return FALSE;
    if (m_hSession == INVALID_HANDLE_VALUE)
        CreateSession();
    m_hDb = CeOpenDatabaseInSession(m_hSession == INVALID_HANDLE_VALUE ? nullptr : m_hSession, &m_guidVolume, &m_oid,
                                    pszName, nullptr, 0, m_pRequest);
    if (m_hDb == INVALID_HANDLE_VALUE)
        return FALSE;
    m_strDbName = pszName;
    return TRUE;
}

void CCeDatabase::GetPimDBName(ePDE_Database eDatabase, CString& strDisplay, CString& strVolume, CString& strDbName,
                               BOOL& bPlainMount)
{
    bPlainMount = FALSE;
    strVolume = L"\\pim.vol";
    switch (eDatabase) {
    case ePDE_Contacts:
        strDisplay = L"Contacts database";
        strDbName = L"Contacts";
        return;
    case ePDE_Appointments:
        strDisplay = L"Appointments database";
        strDbName = L"Appointments";
        return;
    case ePDE_Tasks:
        strDisplay = L"Tasks database";
        strDbName = L"Tasks";
        return;
    }
    strDisplay.Empty();
    strVolume.Empty();
    strDbName.Empty();
    AppLogErr(L"CCeDatabase::GetPimDBName() Warning, unknown ePDE_Database...");
}

BOOL CCeDatabase::OpenPimDatabase(ePDE_Database eDatabase)
{
    CString strDisplay, strVolume, strDbName;
    BOOL bPlainMount = FALSE;
    GetPimDBName(eDatabase, strDisplay, strVolume, strDbName, bPlainMount);
    if (strVolume.IsEmpty())
        return FALSE;
    if (!(bPlainMount ? MountDBVol(strVolume) : MountDBVolEx(strVolume)))
        return FALSE;
    return Open(strDbName);
}

void CCeDatabase::Close()
{
    if (m_hDb != INVALID_HANDLE_VALUE) {
        CloseHandle(m_hDb);
        m_hDb = INVALID_HANDLE_VALUE;
    }
    m_pRequest = nullptr;
    m_oid = 0;
    CloseSession();
}

BOOL CCeDatabase::Reset()
{
    Close();
    return UnmountVolume();
}

BOOL CCeDatabase::ReadRecord(CCeRecordProps& props)
{
    if (m_hDb == INVALID_HANDLE_VALUE)
        return FALSE;
    props.FreeBuffer();
    WORD wProps = 0;
    props.m_oid =
        CeReadRecordPropsEx(m_hDb, CEDB_ALLOWREALLOC, &wProps, nullptr, &props.m_pBuffer, &props.m_cbBuffer, nullptr);
    props.m_wProps = props.m_oid ? wProps : 0;
    return props.m_oid != 0;
}

CEOID CCeDatabase::Seek(DWORD dwSeekType, DWORD dwValue, DWORD* pdwIndex)
{
    DWORD dwIndex = 0;
    CEOID oid = CeSeekDatabaseEx(m_hDb, dwSeekType, dwValue, 1, &dwIndex);
    if (pdwIndex)
        *pdwIndex = dwIndex;
    return oid;
}

BOOL CCeDatabase::DeleteRecord(CEOID oid) { return CeDeleteRecord(m_hDb, oid); }

BOOL CCeDatabase::FindFirstDatabase(DWORD dwType)
{
    m_hDb = CeFindFirstDatabaseEx(&m_guidVolume, dwType);
    return m_hDb != INVALID_HANDLE_VALUE;
}

BOOL CCeDatabase::FindNextDatabase()
{
    m_oid = CeFindNextDatabaseEx(m_hDb, &m_guidVolume);
    return m_oid != 0;
}

BOOL CCeDatabase::FindNextDatabaseName()
{
    if (!FindNextDatabase())
        return FALSE;
    CEOIDINFOEX infoEx = {};
    infoEx.wVersion = CEOIDINFOEX_VERSION;
    infoEx.wObjType = OBJTYPE_DATABASE;
    infoEx.infDatabase.wVersion = CEDBASEINFOEX_VERSION;
    CEOIDINFO info = {};
    if (CeOidGetInfoEx2(&m_guidVolume, m_oid, &infoEx) && infoEx.wObjType == OBJTYPE_DATABASE) {
        m_strFoundName = infoEx.infDatabase.szDbaseName;
        return TRUE;
    }
    if (CeOidGetInfoEx(&m_guidVolume, m_oid, &info) && info.wObjType == OBJTYPE_DATABASE) {
        m_strFoundName = info.infDatabase.szDbaseName;
        return TRUE;
    }
    CloseHandle(m_hDb);
    m_hDb = INVALID_HANDLE_VALUE;
    return FALSE;
}

BOOL CCeDatabase::GetDatabaseInfo(CEOIDINFO& info, DWORD& dwSize)
{
    if (!CeOidGetInfoEx(&m_guidVolume, m_oid, &info)) {
        if (m_hDb != INVALID_HANDLE_VALUE)
            CloseHandle(m_hDb);
        m_hDb = INVALID_HANDLE_VALUE;
        return FALSE;
    }
    const CEDBASEINFO& db = info.infDatabase;
    dwSize = db.dwSize;
    AppLogNotice(L"  Database Name:%s", db.szDbaseName);
    AppLogNotice(L"  Database Size:%d", (int)db.dwSize);
    AppLogNotice(L"  Database Flags:%d", (int)db.dwFlags);
    AppLogNotice(L"  Database Last Modified:%d", (int)db.ftLastModified.dwLowDateTime);
    AppLogNotice(L"  Database Sort:%d", (int)db.wNumSortOrder);
    AppLogNotice(L"  Database Number of Records:%d", (int)db.wNumRecords);
    AppLogNotice(L"  Database Sort Order Num:%d", (int)db.wNumSortOrder);
    AppLogNotice(L"  Object Type:%d", (int)info.wObjType);
    AppLogNotice(L"Total Size:%d", (int)dwSize);
    return TRUE;
}

BOOL CCeDatabase::DeleteDatabase() { return CeDeleteDatabaseEx(&m_guidVolume, m_oid); }

BOOL CCeDatabase::CreateSession()
{
    m_hSession = CeCreateSession(&m_guidVolume);
    return m_hSession != INVALID_HANDLE_VALUE;
}

void CCeDatabase::CloseSession()
{
    if (m_hSession != INVALID_HANDLE_VALUE)
        CloseHandle(m_hSession);
    m_hSession = INVALID_HANDLE_VALUE;
}
