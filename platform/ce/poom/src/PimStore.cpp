#include "PimStore.h"

#include "ce/cedb.h"
#include "ce/poom.h"

namespace {

void Log(const std::wstring& text) { OutputDebugStringW((L"poom: " + text + L"\n").c_str()); }

const CEPROPVAL* Find(const CEPROPVAL* props, WORD count, WORD type, WORD id)
{
    for (WORD i = 0; i < count; ++i)
        if (props[i].propid == PROPID_OF(type, id) && props[i].wFlags != CEDB_PROPNOTFOUND)
            return &props[i];
    return nullptr;
}

std::wstring Text(const CEPROPVAL* p) { return p && p->val.lpwstr ? p->val.lpwstr : L""; }

bool Date(const CEPROPVAL* p, DATE& date)
{
    SYSTEMTIME st;
    return p && FileTimeToSystemTime(&p->val.filetime, &st) && SystemTimeToVariantTime(&st, &date);
}

// One record; false for a record that has no place in the folder (an
// appointment without a readable start).
bool ToItem(const CEPROPVAL* props, WORD count, PimItem& item)
{
    item.subject = Text(Find(props, count, CEVT_LPWSTR, PIMPR_SUBJECT));
    item.location = Text(Find(props, count, CEVT_LPWSTR, PIMPR_LOCATION));
    const CEPROPVAL* p = Find(props, count, CEVT_BOOL, PIMPR_ALL_DAY);
    item.allDay = p && p->val.boolVal;
    p = Find(props, count, CEVT_BOOL, PIMPR_COMPLETE);
    item.complete = p && p->val.boolVal;
    p = Find(props, count, CEVT_UI2, PIMPR_RECURRENCE);
    if (p && (p->val.uiVal == PimDaily || p->val.uiVal == PimWeekly))
        item.recurrence = (PimRecurrence)p->val.uiVal;
    p = Find(props, count, CEVT_UI2, PIMPR_INTERVAL);
    item.interval = p && p->val.uiVal ? p->val.uiVal : 1;
    Date(Find(props, count, CEVT_FILETIME, PIMPR_RECURRENCE_END), item.until);
    bool hasStart = Date(Find(props, count, CEVT_FILETIME, PIMPR_START), item.start);
    if (!Date(Find(props, count, CEVT_FILETIME, PIMPR_END), item.end))
        item.end = item.start;
    return hasStart;
}

// A missing database is an empty folder.
bool ReadDatabase(CEGUID& guid, const wchar_t* name, bool needsStart, std::vector<PimItem>& items)
{
    CEOID oid = 0;
    HANDLE db = CeOpenDatabaseInSession(nullptr, &guid, &oid, name, nullptr, 0, nullptr);
    if (db == INVALID_HANDLE_VALUE)
        return GetLastError() == ERROR_FILE_NOT_FOUND;
    LPBYTE buffer = nullptr;
    DWORD size = 0;
    bool ok = true;
    for (CEOID at = CeSeekDatabaseEx(db, CEDB_SEEK_BEGINNING, 0, 1, nullptr); at && ok;
         at = CeSeekDatabaseEx(db, CEDB_SEEK_CURRENT, 1, 1, nullptr)) {
        WORD count = 0;
        ok = CeReadRecordPropsEx(db, CEDB_ALLOWREALLOC, &count, nullptr, &buffer, &size, nullptr) != 0;
        PimItem item;
        if (ok && (ToItem((const CEPROPVAL*)buffer, count, item) || !needsStart))
            items.push_back(item);
        else if (ok)
            Log(std::wstring(L"record without a start skipped in ") + name);
    }
    if (buffer)
        LocalFree(buffer);
    CloseHandle(db);
    if (!ok)
        Log(std::wstring(L"a record of ") + name + L" cannot be read");
    return ok;
}

}  // namespace

bool ReadPimStore(const wchar_t* volume, PimStore& store)
{
    store = PimStore();
    CEGUID guid;
    if (!CeMountDBVol(&guid, volume, OPEN_EXISTING)) {
        DWORD error = GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return true;
        Log(std::wstring(L"the store cannot be read: ") + volume + L", error " + std::to_wstring(error));
        return false;
    }
    bool ok = ReadDatabase(guid, POOM_APPOINTMENTS_DB, true, store.appointments) &&
              ReadDatabase(guid, POOM_TASKS_DB, false, store.tasks);
    CeUnmountDBVol(&guid);
    return ok;
}
