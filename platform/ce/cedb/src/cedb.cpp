// Object-store volumes: each mounted volume is held in memory and written
// back whole after every change. Handles are unnamed events, so that the
// callers' CloseHandle is the usual one; an entry whose handle value comes
// back from a new handle is simply replaced.
#include "ce/cedb.h"

#include "ce/wholefile.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace {

const char kMagic[8] = {'C', 'E', 'D', 'B', 'V', 'O', 'L', 0};
const DWORD kVersion = 1;
const size_t kMaxVolumeBytes = 0x40000000;

struct Prop {
    CEPROPID propid = 0;
    WORD flags = 0;
    BYTE fixed[8] = {};  // integers, BOOL, R8 and FILETIME, little-endian
    std::wstring text;
    std::vector<BYTE> blob;
};

struct Record {
    CEOID oid = 0;
    std::vector<Prop> props;
};

struct Database {
    CEOID oid = 0;
    DWORD type = 0;
    std::wstring name;
    std::vector<Record> records;
};

struct Volume {
    std::wstring path;
    DWORD nextOid = 1;
    std::vector<Database> databases;
    int mounts = 0;
};

struct OpenHandle {
    enum Kind { Session, Db, Find } kind = Session;
    DWORD volume = 0;
    CEOID db = 0;
    size_t position = 0;
};

std::mutex g_lock;
std::map<DWORD, Volume> g_volumes;  // by the CEGUID's first word
std::map<HANDLE, OpenHandle> g_handles;
DWORD g_nextVolume = 1;

size_t FixedSize(WORD type)
{
    switch (type) {
    case CEVT_I2:
    case CEVT_UI2:
        return 2;
    case CEVT_I4:
    case CEVT_UI4:
    case CEVT_BOOL:
        return 4;
    case CEVT_R8:
    case CEVT_FILETIME:
        return 8;
    default:
        return 0;
    }
}

bool KnownType(WORD type) { return FixedSize(type) || type == CEVT_LPWSTR || type == CEVT_BLOB; }

bool ParseProp(ce::ByteReader& in, Prop& p)
{
    if (!in.U32(p.propid) || !in.U16(p.flags))
        return false;
    WORD type = TypeFromPropID(p.propid);
    if (size_t n = FixedSize(type))
        return in.Take(p.fixed, n);
    DWORD count = 0;
    if (!in.U32(count))
        return false;
    if (type == CEVT_LPWSTR)
        return in.Text(count, p.text);
    if (type != CEVT_BLOB || in.Left() < count)
        return false;
    p.blob.resize(count);
    return in.Take(p.blob.data(), count);
}

bool Parse(const std::string& bytes, Volume& vol)
{
    ce::ByteReader in(bytes);
    char magic[8];
    DWORD version = 0, count = 0;
    if (!in.Take(magic, 8) || memcmp(magic, kMagic, 8) != 0 || !in.U32(version) || version != kVersion ||
        !in.U32(vol.nextOid) || !in.U32(count))
        return false;
    for (DWORD d = 0; d < count; ++d) {
        Database db;
        WORD nameLength = 0;
        DWORD records = 0;
        if (!in.U32(db.oid) || !in.U32(db.type) || !in.U16(nameLength) || !in.Text(nameLength, db.name) ||
            !in.U32(records))
            return false;
        for (DWORD r = 0; r < records; ++r) {
            Record rec;
            WORD props = 0;
            if (!in.U32(rec.oid) || !in.U16(props))
                return false;
            rec.props.resize(props);
            for (Prop& p : rec.props)
                if (!ParseProp(in, p))
                    return false;
            db.records.push_back(std::move(rec));
        }
        vol.databases.push_back(std::move(db));
    }
    return in.Left() == 0;
}

void Put(std::string& out, const void* data, size_t n) { out.append((const char*)data, n); }
void PutU16(std::string& out, WORD v) { Put(out, &v, 2); }
void PutU32(std::string& out, DWORD v) { Put(out, &v, 4); }

std::string Serialise(const Volume& vol)
{
    std::string out;
    Put(out, kMagic, 8);
    PutU32(out, kVersion);
    PutU32(out, vol.nextOid);
    PutU32(out, (DWORD)vol.databases.size());
    for (const Database& db : vol.databases) {
        PutU32(out, db.oid);
        PutU32(out, db.type);
        PutU16(out, (WORD)db.name.size());
        Put(out, db.name.data(), db.name.size() * 2);
        PutU32(out, (DWORD)db.records.size());
        for (const Record& rec : db.records) {
            PutU32(out, rec.oid);
            PutU16(out, (WORD)rec.props.size());
            for (const Prop& p : rec.props) {
                PutU32(out, p.propid);
                PutU16(out, p.flags);
                WORD type = TypeFromPropID(p.propid);
                if (size_t n = FixedSize(type)) {
                    Put(out, p.fixed, n);
                } else if (type == CEVT_LPWSTR) {
                    PutU32(out, (DWORD)p.text.size());
                    Put(out, p.text.data(), p.text.size() * 2);
                } else {
                    PutU32(out, (DWORD)p.blob.size());
                    Put(out, p.blob.data(), p.blob.size());
                }
            }
        }
    }
    return out;
}

// A whole new file moved over the old one, so that a reader never meets half a volume.
bool Save(const Volume& vol) { return ce::ReplaceWholeFile(vol.path, Serialise(vol)); }

Volume* FindVolume(const CEGUID* guid)
{
    if (!guid)
        return nullptr;
    auto it = g_volumes.find(guid->Data1);
    return it == g_volumes.end() ? nullptr : &it->second;
}

Database* FindDatabase(Volume& vol, CEOID oid)
{
    for (Database& db : vol.databases)
        if (db.oid == oid)
            return &db;
    return nullptr;
}

HANDLE NewHandle(const OpenHandle& entry)
{
    HANDLE h = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (h)
        g_handles[h] = entry;
    return h ? h : INVALID_HANDLE_VALUE;
}

OpenHandle* FindHandle(HANDLE h, OpenHandle::Kind kind)
{
    auto it = g_handles.find(h);
    if (it == g_handles.end() || it->second.kind != kind)
        return nullptr;
    return &it->second;
}

// What a database handle reaches: its entry, volume and database.
struct DbRef {
    OpenHandle* entry = nullptr;
    Volume* vol = nullptr;
    Database* db = nullptr;
};

// False, with ERROR_INVALID_HANDLE, for a handle that is no open database.
bool OpenDb(HANDLE h, DbRef& ref)
{
    ref.entry = FindHandle(h, OpenHandle::Db);
    auto it = ref.entry ? g_volumes.find(ref.entry->volume) : g_volumes.end();
    ref.vol = it == g_volumes.end() ? nullptr : &it->second;
    ref.db = ref.vol ? FindDatabase(*ref.vol, ref.entry->db) : nullptr;
    if (!ref.db)
        SetLastError(ERROR_INVALID_HANDLE);
    return ref.db != nullptr;
}

bool SetFromValue(Prop& p, const CEPROPVAL& v)
{
    p.propid = v.propid;
    p.flags = 0;
    WORD type = TypeFromPropID(v.propid);
    if (size_t n = FixedSize(type)) {
        memcpy(p.fixed, &v.val, n);
    } else if (type == CEVT_LPWSTR) {
        p.text = v.val.lpwstr ? v.val.lpwstr : L"";
    } else if (type == CEVT_BLOB) {
        if (v.val.blob.dwCount && !v.val.blob.lpb)
            return false;
        p.blob.assign(v.val.blob.lpb, v.val.blob.lpb + v.val.blob.dwCount);
    } else {
        return false;
    }
    return true;
}

// Bytes a record takes in the volume file.
DWORD RecordBytes(const Record& rec)
{
    size_t n = 6;
    for (const Prop& p : rec.props) {
        WORD type = TypeFromPropID(p.propid);
        n += 6 + (FixedSize(type) ? FixedSize(type) : 4 + p.text.size() * 2 + p.blob.size());
    }
    return (DWORD)n;
}

// A database's figures, or its record's parent; false for an id the volume lacks.
struct OidFacts {
    WORD type = OBJTYPE_INVALID;
    const Database* db = nullptr;
    CEOID parent = 0;
    DWORD size = 0;
    FILETIME modified = {};
};

bool GetOidFacts(const Volume& vol, CEOID oid, OidFacts& facts)
{
    for (const Database& db : vol.databases) {
        if (db.oid == oid) {
            facts.type = OBJTYPE_DATABASE;
            facts.db = &db;
            for (const Record& rec : db.records)
                facts.size += RecordBytes(rec);
            WIN32_FILE_ATTRIBUTE_DATA data;
            if (GetFileAttributesExW(vol.path.c_str(), GetFileExInfoStandard, &data))
                facts.modified = data.ftLastWriteTime;
            return true;
        }
        for (const Record& rec : db.records) {
            if (rec.oid == oid) {
                facts.type = OBJTYPE_RECORD;
                facts.parent = db.oid;
                return true;
            }
        }
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return false;
}

void CopyName(const std::wstring& name, WCHAR (&out)[CEDB_MAXDBASENAMELEN])
{
    lstrcpynW(out, name.c_str(), CEDB_MAXDBASENAMELEN);
}

}  // namespace

extern "C" {

BOOL WINAPI CeMountDBVol(PCEGUID guid, LPCWSTR file, DWORD flags)
{
    if (!guid || !file || !*file) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    wchar_t full[MAX_PATH];
    DWORD n = GetFullPathNameW(file, MAX_PATH, full, nullptr);
    if (!n || n >= MAX_PATH) {
        SetLastError(ERROR_INVALID_NAME);
        return FALSE;
    }
    std::lock_guard<std::mutex> g(g_lock);
    for (auto& entry : g_volumes) {
        if (lstrcmpiW(entry.second.path.c_str(), full) == 0) {
            ++entry.second.mounts;
            *guid = CEGUID{entry.first, 0, 0, 0};
            return TRUE;
        }
    }
    DWORD disposition = flags & 0xFF;
    Volume vol;
    vol.path = full;
    std::string bytes;
    bool exists = GetFileAttributesW(full) != INVALID_FILE_ATTRIBUTES;
    if (exists && disposition == CREATE_NEW) {
        SetLastError(ERROR_FILE_EXISTS);
        return FALSE;
    }
    if (!exists && (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING || disposition == 0)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return FALSE;
    }
    if (exists && disposition != CREATE_ALWAYS && disposition != TRUNCATE_EXISTING) {
        if (!ce::ReadWholeFile(full, bytes, kMaxVolumeBytes))
            return FALSE;
        if (!Parse(bytes, vol)) {
            OutputDebugStringW((L"cedb: not a database volume: " + vol.path + L"\n").c_str());
            SetLastError(ERROR_BAD_FORMAT);
            return FALSE;
        }
    } else if (!Save(vol)) {
        return FALSE;
    }
    vol.mounts = 1;
    DWORD id = g_nextVolume++;
    g_volumes[id] = std::move(vol);
    *guid = CEGUID{id, 0, 0, 0};
    return TRUE;
}

BOOL WINAPI CeMountDBVolEx(PCEGUID guid, LPCWSTR file, CEVOLUMEOPTIONS*, DWORD flags)
{
    return CeMountDBVol(guid, file, flags);
}

BOOL WINAPI CeUnmountDBVol(PCEGUID guid)
{
    std::lock_guard<std::mutex> g(g_lock);
    Volume* vol = FindVolume(guid);
    if (!vol) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (--vol->mounts == 0)
        g_volumes.erase(guid->Data1);
    return TRUE;
}

HANDLE WINAPI CeCreateSession(PCEGUID guid)
{
    std::lock_guard<std::mutex> g(g_lock);
    if (!FindVolume(guid)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    OpenHandle entry;
    entry.volume = guid->Data1;
    return NewHandle(entry);
}

HANDLE WINAPI CeOpenDatabaseInSession(HANDLE, PCEGUID guid, CEOID* oid, LPCWSTR name, void*, DWORD, void*)
{
    std::lock_guard<std::mutex> g(g_lock);
    Volume* vol = FindVolume(guid);
    if (!vol || !oid || (!*oid && (!name || !*name))) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    for (const Database& db : vol->databases) {
        if (*oid ? db.oid == *oid : lstrcmpiW(db.name.c_str(), name) == 0) {
            OpenHandle entry;
            entry.kind = OpenHandle::Db;
            entry.volume = guid->Data1;
            entry.db = db.oid;
            *oid = db.oid;
            return NewHandle(entry);
        }
    }
    SetLastError(ERROR_FILE_NOT_FOUND);
    return INVALID_HANDLE_VALUE;
}

CEOID WINAPI CeSeekDatabaseEx(HANDLE h, DWORD seekType, DWORD value, WORD, LPDWORD index)
{
    std::lock_guard<std::mutex> g(g_lock);
    DbRef ref;
    if (!OpenDb(h, ref))
        return 0;
    long long size = (long long)ref.db->records.size(), at = -1;
    switch (seekType) {
    case CEDB_SEEK_BEGINNING:
        at = value;
        break;
    case CEDB_SEEK_CURRENT:
        at = (long long)ref.entry->position + (LONG)value;
        break;
    case CEDB_SEEK_END:
        at = size - 1 - (((LONG)value) < 0 ? -(long long)(LONG)value : (long long)(LONG)value);
        break;
    case CEDB_SEEK_CEOID:
        for (long long i = 0; i < size; ++i)
            if (ref.db->records[(size_t)i].oid == value)
                at = i;
        break;
    default:
        SetLastError(ERROR_NOT_SUPPORTED);
        return 0;
    }
    if (at < 0 || at >= size) {
        SetLastError(ERROR_SEEK);
        return 0;
    }
    ref.entry->position = (size_t)at;
    if (index)
        *index = (DWORD)at;
    return ref.db->records[(size_t)at].oid;
}

CEOID WINAPI CeReadRecordPropsEx(HANDLE h, DWORD flags, LPWORD propCount, CEPROPID* propIds, LPBYTE* buffer,
                                 LPDWORD bufferSize, HANDLE heap)
{
    std::lock_guard<std::mutex> g(g_lock);
    DbRef ref;
    if (!OpenDb(h, ref))
        return 0;
    if (!propCount || !buffer || !bufferSize) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    if (ref.entry->position >= ref.db->records.size()) {
        SetLastError(ERROR_NO_MORE_ITEMS);
        return 0;
    }
    const Record& rec = ref.db->records[ref.entry->position];
    std::vector<const Prop*> chosen;
    std::vector<CEPROPID> asked;
    if (propIds) {
        for (WORD i = 0; i < *propCount; ++i) {
            const Prop* found = nullptr;
            for (const Prop& p : rec.props)
                if (p.propid == propIds[i])
                    found = &p;
            chosen.push_back(found);
            asked.push_back(propIds[i]);
        }
    } else {
        for (const Prop& p : rec.props) {
            chosen.push_back(&p);
            asked.push_back(p.propid);
        }
    }
    size_t need = chosen.size() * sizeof(CEPROPVAL);
    for (const Prop* p : chosen)
        if (p)
            need += (p->text.size() + 1) * 2 + (p->blob.size() + 7) / 8 * 8;
    if (need > *bufferSize || !*buffer) {
        if (!(flags & CEDB_ALLOWREALLOC)) {
            *bufferSize = (DWORD)need;
            SetLastError(ERROR_INSUFFICIENT_BUFFER);
            return 0;
        }
        LPBYTE grown;
        if (heap)
            grown = (LPBYTE)(*buffer ? HeapReAlloc(heap, 0, *buffer, need) : HeapAlloc(heap, 0, need));
        else
            grown = (LPBYTE)(*buffer ? LocalReAlloc(*buffer, need, LMEM_MOVEABLE) : LocalAlloc(LMEM_FIXED, need));
        if (!grown) {
            SetLastError(ERROR_NOT_ENOUGH_MEMORY);
            return 0;
        }
        *buffer = grown;
        *bufferSize = (DWORD)need;
    }
    CEPROPVAL* values = (CEPROPVAL*)*buffer;
    BYTE* data = *buffer + chosen.size() * sizeof(CEPROPVAL);
    for (size_t i = 0; i < chosen.size(); ++i) {
        CEPROPVAL& v = values[i];
        memset(&v, 0, sizeof(v));
        v.propid = asked[i];
        const Prop* p = chosen[i];
        if (!p) {
            v.wFlags = CEDB_PROPNOTFOUND;
            continue;
        }
        v.wFlags = p->flags;
        WORD type = TypeFromPropID(p->propid);
        if (size_t n = FixedSize(type)) {
            memcpy(&v.val, p->fixed, n);
        } else if (type == CEVT_LPWSTR) {
            v.val.lpwstr = (LPWSTR)data;
            memcpy(data, p->text.c_str(), (p->text.size() + 1) * 2);
            data += (p->text.size() + 1) * 2;
        } else {
            v.val.blob.dwCount = (DWORD)p->blob.size();
            v.val.blob.lpb = data;
            if (!p->blob.empty())
                memcpy(data, p->blob.data(), p->blob.size());
            data += (p->blob.size() + 7) / 8 * 8;
        }
    }
    *propCount = (WORD)chosen.size();
    return rec.oid;
}

CEOID WINAPI CeWriteRecordProps(HANDLE h, CEOID oid, WORD propCount, CEPROPVAL* values)
{
    std::lock_guard<std::mutex> g(g_lock);
    DbRef ref;
    if (!OpenDb(h, ref))
        return 0;
    if (propCount && !values) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    Volume changed = *ref.vol;
    Database* target = FindDatabase(changed, ref.db->oid);
    Record* rec = nullptr;
    if (oid == 0) {
        target->records.push_back(Record());
        rec = &target->records.back();
        rec->oid = changed.nextOid++;
    } else {
        for (Record& r : target->records)
            if (r.oid == oid)
                rec = &r;
        if (!rec) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
    }
    for (WORD i = 0; i < propCount; ++i) {
        const CEPROPVAL& v = values[i];
        if (!KnownType(TypeFromPropID(v.propid))) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        auto at = rec->props.begin();
        while (at != rec->props.end() && at->propid != v.propid)
            ++at;
        if (v.wFlags & CEDB_PROPDELETE) {
            if (at != rec->props.end())
                rec->props.erase(at);
            continue;
        }
        Prop p;
        if (!SetFromValue(p, v)) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return 0;
        }
        if (at == rec->props.end())
            rec->props.push_back(std::move(p));
        else
            *at = std::move(p);
    }
    CEOID written = rec->oid;
    // The volume in memory changes only once the file holds the change.
    if (!Save(changed))
        return 0;
    *ref.vol = std::move(changed);
    return written;
}

BOOL WINAPI CeDeleteRecord(HANDLE h, CEOID oid)
{
    std::lock_guard<std::mutex> g(g_lock);
    DbRef ref;
    if (!OpenDb(h, ref))
        return FALSE;
    CEOID dbOid = ref.db->oid;
    Volume changed = *ref.vol;
    std::vector<Record>& records = FindDatabase(changed, dbOid)->records;
    for (size_t i = 0; i < records.size(); ++i) {
        if (records[i].oid != oid)
            continue;
        records.erase(records.begin() + i);
        if (!Save(changed))
            return FALSE;
        *ref.vol = std::move(changed);
        // Handles on this database keep pointing at the record they were on.
        for (auto& other : g_handles)
            if (other.second.kind == OpenHandle::Db && other.second.db == dbOid && other.second.position > i)
                --other.second.position;
        return TRUE;
    }
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
}

HANDLE WINAPI CeFindFirstDatabaseEx(PCEGUID guid, DWORD type)
{
    std::lock_guard<std::mutex> g(g_lock);
    if (!FindVolume(guid)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return INVALID_HANDLE_VALUE;
    }
    OpenHandle entry;
    entry.kind = OpenHandle::Find;
    entry.volume = guid->Data1;
    entry.db = type;
    return NewHandle(entry);
}

CEOID WINAPI CeFindNextDatabaseEx(HANDLE h, PCEGUID)
{
    std::lock_guard<std::mutex> g(g_lock);
    OpenHandle* entry = FindHandle(h, OpenHandle::Find);
    auto it = entry ? g_volumes.find(entry->volume) : g_volumes.end();
    if (it == g_volumes.end()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return 0;
    }
    const std::vector<Database>& dbs = it->second.databases;
    while (entry->position < dbs.size()) {
        const Database& db = dbs[entry->position++];
        if (entry->db == 0 || db.type == entry->db)
            return db.oid;
    }
    SetLastError(ERROR_NO_MORE_ITEMS);
    return 0;
}

BOOL WINAPI CeOidGetInfoEx(PCEGUID guid, CEOID oid, CEOIDINFO* info)
{
    std::lock_guard<std::mutex> g(g_lock);
    Volume* vol = FindVolume(guid);
    OidFacts facts;
    if (!vol || !info) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!GetOidFacts(*vol, oid, facts))
        return FALSE;
    memset(info, 0, sizeof(*info));
    info->wObjType = facts.type;
    if (facts.type == OBJTYPE_RECORD) {
        info->infRecord.oidParent = facts.parent;
        return TRUE;
    }
    CEDBASEINFO& db = info->infDatabase;
    CopyName(facts.db->name, db.szDbaseName);
    db.dwDbaseType = facts.db->type;
    db.wNumRecords = (WORD)std::min<size_t>(facts.db->records.size(), 0xFFFF);
    db.dwSize = facts.size;
    db.ftLastModified = facts.modified;
    return TRUE;
}

BOOL WINAPI CeOidGetInfoEx2(PCEGUID guid, CEOID oid, CEOIDINFOEX* info)
{
    std::lock_guard<std::mutex> g(g_lock);
    Volume* vol = FindVolume(guid);
    OidFacts facts;
    if (!vol || !info || info->wVersion != CEOIDINFOEX_VERSION) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    if (!GetOidFacts(*vol, oid, facts))
        return FALSE;
    memset(info, 0, sizeof(*info));
    info->wVersion = CEOIDINFOEX_VERSION;
    info->wObjType = facts.type;
    if (facts.type == OBJTYPE_RECORD) {
        info->infRecord.oidParent = facts.parent;
        return TRUE;
    }
    CEDBASEINFOEX& db = info->infDatabase;
    db.wVersion = CEDBASEINFOEX_VERSION;
    CopyName(facts.db->name, db.szDbaseName);
    db.dwDbaseType = facts.db->type;
    db.dwNumRecords = (DWORD)facts.db->records.size();
    db.dwSize = facts.size;
    db.ftLastModified = facts.modified;
    return TRUE;
}

BOOL WINAPI CeDeleteDatabaseEx(PCEGUID guid, CEOID oid)
{
    std::lock_guard<std::mutex> g(g_lock);
    Volume* vol = FindVolume(guid);
    if (!vol || !FindDatabase(*vol, oid)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    Volume changed = *vol;
    auto& dbs = changed.databases;
    dbs.erase(std::remove_if(dbs.begin(), dbs.end(), [oid](const Database& db) { return db.oid == oid; }), dbs.end());
    if (!Save(changed))
        return FALSE;
    *vol = std::move(changed);
    return TRUE;
}

}  // extern "C"
