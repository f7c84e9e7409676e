#include "PimDupEnum.h"

#include "AppLog.h"
#include "Cfg.h"
#include "OutlookCleanup.h"

#include <memory>
#include <new>
#include <set>
#include <string>

namespace {

const CEPROPID kContactKeyProps[] = {0x0082, 0x0084, 0x0080, 0x008A, 0x0096, 0x0097, 0x0099, 0x0090, 0x0091, 0x0092};
const CEPROPID kAppointmentKeyProps[] = {0x0020, 0x1042};
const CEPROPID kTaskKeyProps[] = {0x0020, 0x0062, 0x0063};
const CEPROPID kContactDisplayProp = 0x0080;
const CEPROPID kSubjectProp = 0x0020;

}  // namespace

CPimDupEnum::CPimDupEnum() : m_eDatabase(ePDE_Contacts) { Reset(); }

CPimDupEnum::~CPimDupEnum() {}

void CPimDupEnum::Reset()
{
    m_arrFoundOids.clear();
    m_arrRecords.clear();
    m_dwDupContacts = m_dwDupTasks = m_dwDupAppointments = 0;
    m_dwDanglingMsgs = m_dwDanglingHeaders = m_dwDanglingAttachs = 0;
    m_dwOrphanedMpbFiles = m_dwOrphanedAttFiles = 0;
    m_dwIssues = 0;
    m_ullIssuesBytes = 0;
    m_dwItemsDeleted = 0;
    m_ullBytesReclaimed = 0;
}

void BuildPimRecordKey(const CCeRecordProps& props, CString& strKey, ePDE_Database eDatabase)
{
    strKey.Empty();
    const CEPROPID* pIds = nullptr;
    size_t nIds = 0;
    switch (eDatabase) {
    case ePDE_Contacts:
        pIds = kContactKeyProps;
        nIds = sizeof(kContactKeyProps) / sizeof(kContactKeyProps[0]);
        break;
    case ePDE_Appointments:
        pIds = kAppointmentKeyProps;
        nIds = sizeof(kAppointmentKeyProps) / sizeof(kAppointmentKeyProps[0]);
        break;
    case ePDE_Tasks:
        pIds = kTaskKeyProps;
        nIds = sizeof(kTaskKeyProps) / sizeof(kTaskKeyProps[0]);
        break;
    }
    for (size_t i = 0; i < nIds; ++i) {
        CString strValue;
        if (!props.FindPropText(pIds[i] << 16, strValue))
            continue;
        if (!strKey.IsEmpty())
            strKey += L',';
        strKey += L'"';
        strKey += strValue;
        strKey += L'"';
    }
}

void BuildPimRecordImage(const CCeRecordProps& props, CString& strImage)
{
    strImage.Empty();
    for (int i = 0; i < props.GetPropCount(); ++i) {
        const CEPROPVAL& p = props.GetProps()[i];
        CString strProp;
        strProp.Format(L"%08x/%04x:", (unsigned)p.propid, (unsigned)p.wFlags);
        switch (TypeFromPropID(p.propid)) {
        case CEVT_I2:
        case CEVT_UI2:
            strProp.AppendFormat(L"%04x", (unsigned)p.val.uiVal);
            break;
        case CEVT_I4:
        case CEVT_UI4:
        case CEVT_BOOL:
            strProp.AppendFormat(L"%08lx", (unsigned long)p.val.ulVal);
            break;
        case CEVT_R8: {
            const BYTE* pb = reinterpret_cast<const BYTE*>(&p.val.dblVal);
            for (size_t b = 0; b < sizeof(double); ++b)
                strProp.AppendFormat(L"%02x", pb[b]);
            break;
        }
        case CEVT_FILETIME:
            strProp.AppendFormat(L"%08lx%08lx", (unsigned long)p.val.filetime.dwHighDateTime,
                                 (unsigned long)p.val.filetime.dwLowDateTime);
            break;
        case CEVT_LPWSTR: {
            // Length first, so that no text can pass for a following property.
            int nLength = p.val.lpwstr ? (int)wcslen(p.val.lpwstr) : -1;
            strProp.AppendFormat(L"%d:", nLength);
            if (p.val.lpwstr)
                strProp += p.val.lpwstr;
            break;
        }
        case CEVT_BLOB:
            strProp.AppendFormat(L"%lu:", (unsigned long)p.val.blob.dwCount);
            for (DWORD b = 0; b < p.val.blob.dwCount && p.val.blob.lpb; ++b)
                strProp.AppendFormat(L"%02x", p.val.blob.lpb[b]);
            break;
        }
        strImage += strProp;
        strImage += L'|';
    }
}

void CPimDupEnum::GetDisplayText(CString& strText, ePDE_Database eDatabase, const CCeRecordProps& props)
{
    strText.Empty();
    switch (eDatabase) {
    case ePDE_Contacts:
        props.FindPropText(kContactDisplayProp << 16, strText);
        break;
    case ePDE_Appointments:
    case ePDE_Tasks:
        props.FindPropText(kSubjectProp << 16, strText);
        break;
    }
}

DWORD CPimDupEnum::DupTypeOf(ePDE_Database eDatabase)
{
    switch (eDatabase) {
    case ePDE_Contacts:
        return ePIM_DupContact;
    case ePDE_Appointments:
        return ePIM_DupAppointment;
    case ePDE_Tasks:
        return ePIM_DupTask;
    }
    return 0;
}

BOOL CPimDupEnum::DatabaseOfDupType(DWORD dwType, ePDE_Database& eDatabase)
{
    switch (dwType) {
    case ePIM_DupContact:
        eDatabase = ePDE_Contacts;
        return TRUE;
    case ePIM_DupAppointment:
        eDatabase = ePDE_Appointments;
        return TRUE;
    case ePIM_DupTask:
        eDatabase = ePDE_Tasks;
        return TRUE;
    }
    return FALSE;
}

void CPimDupEnum::AddFinding(const PIMCLEANUPITEM& item)
{
    m_arrItems.push_back(item);
    switch (item.dwType) {
    case ePIM_DupContact:
        ++m_dwDupContacts;
        break;
    case ePIM_DupTask:
        ++m_dwDupTasks;
        break;
    case ePIM_DupAppointment:
        ++m_dwDupAppointments;
        break;
    case ePIM_DanglingMessage:
        ++m_dwDanglingMsgs;
        break;
    case ePIM_DanglingHeader:
        ++m_dwDanglingHeaders;
        break;
    case ePIM_DanglingAttachment:
        ++m_dwDanglingAttachs;
        break;
    case ePIM_OrphanedMessageFile:
        ++m_dwOrphanedMpbFiles;
        break;
    case ePIM_OrphanedAttachmentFile:
        ++m_dwOrphanedAttFiles;
        break;
    }
    ++m_dwIssues;
    m_ullIssuesBytes += item.dwSize;
}

void CPimDupEnum::EnumAll()
{
    AppLogTrace(L"CPimDupEnum::EnumAll()...");
    // A second run replaces the first run's findings: appending them would
    // list, and delete, the same records twice.
    m_arrItems.clear();
    Reset();
    const CFG_PIMCLEANUP& cfg = CCfg::m_recPIMCleanup;
    if (cfg.PIM_Cleanup_ChkDupAppointments) {
        AppLogNotice(L"  Processing Appointments...");
        EnumDupRecords(ePDE_Appointments);
    }
    if (cfg.PIM_Cleanup_ChkDupContacts) {
        AppLogNotice(L"  Processing Contacts...");
        EnumDupRecords(ePDE_Contacts);
    }
    if (cfg.PIM_Cleanup_ChkDupTasks) {
        AppLogNotice(L"  Processing Tasks...");
        EnumDupRecords(ePDE_Tasks);
    }
    if (cfg.PIM_Cleanup_ChkChkDanglingMpbFiles || cfg.PIM_Cleanup_ChkDanglingAttFiles ||
        cfg.PIM_Cleanup_ChkOutlookCeDbIntegrity) {
        AppLogNotice(L"  Checking Outlook...");
        ScanMailStore();
    }
    AppLogTrace(L"CPimDupEnum::EnumAll()");
}

BOOL CPimDupEnum::EnumDupRecords(ePDE_Database eDatabase)
{
    AppLogTrace(L"CPimDupEnum::EnumDupRecords()...");
    m_arrRecords.clear();
    m_eDatabase = eDatabase;
    CCeDatabase db;
    if (!db.OpenPimDatabase(eDatabase)) {
        AppLogTrace(L"CPimDupEnum::EnumDupRecords()");
        return FALSE;
    }
    CCeRecordProps props;
    for (CEOID oid = db.Seek(CEDB_SEEK_BEGINNING, 0, nullptr); oid; oid = db.Seek(CEDB_SEEK_CURRENT, 1, nullptr)) {
        if (!db.ReadRecord(props))
            break;
        PIMRECORDENTRY entry = {props.m_oid, (DWORD)props.GetPropCount(), CString(), CString(),
                                props.GetRecordSize(), CString()};
        BuildPimRecordKey(props, entry.strKey, eDatabase);
        if (entry.strKey.IsEmpty())
            continue;
        GetDisplayText(entry.strDisplay, eDatabase, props);
        BuildPimRecordImage(props, entry.strAllProps);
        m_arrRecords.push_back(entry);
    }
    db.Close();
    db.UnmountVolume();

    // The first record of a group of identical ones stays; each later one is
    // reported once. The key only names the record: equal keys are not enough.
    std::set<std::wstring> seen;
    for (const PIMRECORDENTRY& entry : m_arrRecords) {
        if (seen.insert((LPCWSTR)entry.strAllProps).second)
            continue;
        m_arrFoundOids.push_back(entry.oid);
        AddFinding({DupTypeOf(eDatabase), entry.oid, entry.strDisplay, entry.dwSize, CString(), 0, 0});
    }
    AppLogTrace(L"CPimDupEnum::EnumDupRecords()");
    return TRUE;
}

BOOL CPimDupEnum::ScanMailStore()
{
    std::unique_ptr<COutlookCleanup> pCleanup(new (std::nothrow) COutlookCleanup);
    if (!pCleanup)
        return TRUE;
    const CFG_PIMCLEANUP& cfg = CCfg::m_recPIMCleanup;
    // Each option reaches its own check: attachment files, message files, integrity.
    pCleanup->ScanOutlook(cfg.PIM_Cleanup_ChkDanglingAttFiles, cfg.PIM_Cleanup_ChkChkDanglingMpbFiles,
                          cfg.PIM_Cleanup_ChkOutlookCeDbIntegrity);
    for (const OUTLOOKCLEANUPITEM& f : pCleanup->m_arrFindings) {
        if (f.dwKind < eOCF_DanglingMessage || f.dwKind > eOCF_OrphanedAttachmentFile)
            continue;
        PIMCLEANUPITEM item = {f.dwKind + (ePIM_DanglingMessage - eOCF_DanglingMessage), 0, CString(), f.dwSize,
                               CString(), 0, 0};
        if (item.dwType != ePIM_DanglingMessage)
            item.strLocation = f.strName;
        if (item.dwType <= ePIM_DanglingAttachment) {
            item.oid = f.oid;
            item.dwExtra1 = f.dwRef1;
            item.dwExtra2 = f.dwRef2;
        }
        AddFinding(item);
    }
    return TRUE;
}
