// Stream disk devices and volume devices over card images.
#include "storage_internal.h"

#include "ce/device.h"
#include "ce/fatlayout.h"
#if __has_include("ce/fs.h")
#define CE_FS_NO_REDIRECT
#include "ce/fs.h"
#define CE_STORAGE_HAVE_FS 1
#endif

#include <algorithm>
#include <cstring>
#include <cwctype>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ce {
namespace storage {

namespace {

std::wstring Upper(std::wstring s)
{
    for (auto& c : s)
        c = (wchar_t)towupper(c);
    return s;
}

bool EqualNoCase(const std::wstring& a, const std::wstring& b) { return a.size() == b.size() && Upper(a) == Upper(b); }

// "Storage Card", "\Storage Card\" and "\storage card" name the same mount.
std::wstring NormalMount(std::wstring m)
{
    while (!m.empty() && (m.back() == L'\\' || m.back() == L'/'))
        m.pop_back();
    if (m.empty() || m[0] != L'\\')
        m.insert(m.begin(), L'\\');
    return Upper(m);
}

bool IsDiskPrefix(const std::wstring& prefix)
{
    static const wchar_t* kPrefixes[] = {L"DSK", L"SDM", L"SMC", L"HSD", L"SDC"};
    for (auto p : kPrefixes)
        if (prefix == p)
            return true;
    return false;
}

// "XXXn:" is a stream device name.
bool IsStreamName(const std::wstring& n)
{
    return n.size() == 5 && iswalpha(n[0]) && iswalpha(n[1]) && iswalpha(n[2]) && iswdigit(n[3]) && n[4] == L':';
}

std::wstring ImagePath(const std::wstring& value)
{
    std::wstring v = value;
    if (v.empty())
        return v;
    if (v[0] == L'/') {
        // A Unix path (a block device or an image outside the device folder).
        std::replace(v.begin(), v.end(), L'/', L'\\');
        return L"\\\\?\\unix" + v;
    }
    if ((v.size() > 1 && v[1] == L':') || (v.size() > 1 && v[0] == L'\\' && v[1] == L'\\'))
        return v;
    return DeviceDir() + v;
}

}  // namespace

std::wstring ProfileFile()
{
    std::wstring dir = DeviceDir();
    return dir.empty() ? dir : dir + L"profile.ini";
}

std::wstring ProfileString(const wchar_t* section, const std::wstring& key, const wchar_t* def)
{
    std::wstring file = ProfileFile();
    if (file.empty())
        return def;
    wchar_t buf[1024];
    GetPrivateProfileStringW(section, key.c_str(), def, buf, 1024, file.c_str());
    return buf;
}

DWORD ProfileDword(const wchar_t* section, const std::wstring& key, DWORD def)
{
    std::wstring s = ProfileString(section, key, L"");
    if (s.empty())
        return def;
    wchar_t* end = nullptr;
    unsigned long long v = wcstoull(s.c_str(), &end, 0);
    return (end && end != s.c_str()) ? (DWORD)v : def;
}

std::vector<std::pair<std::wstring, std::wstring>> ProfileSection(const wchar_t* section)
{
    std::vector<std::pair<std::wstring, std::wstring>> out;
    std::wstring file = ProfileFile();
    if (file.empty())
        return out;
    std::vector<wchar_t> buf(32768);
    DWORD n = GetPrivateProfileSectionW(section, buf.data(), (DWORD)buf.size(), file.c_str());
    for (DWORD i = 0; i < n && buf[i];) {
        std::wstring line(&buf[i]);
        i += (DWORD)line.size() + 1;
        size_t eq = line.find(L'=');
        if (eq == std::wstring::npos)
            continue;
        out.emplace_back(line.substr(0, eq), line.substr(eq + 1));
    }
    return out;
}

bool FindCard(const std::wstring& dev, Card& card)
{
    for (auto& kv : ProfileSection(L"streams")) {
        if (!EqualNoCase(kv.first, dev))
            continue;
        card.dev = Upper(kv.first);
        card.key = card.dev.substr(0, card.dev.size() - 1);
        card.image = ImagePath(kv.second);
        return !card.image.empty();
    }
    return false;
}

std::wstring MountOf(const std::wstring& devicePath, std::wstring* key)
{
    std::wstring p = NormalMount(devicePath);
    // The longest mount folder that holds the path.
    std::wstring best;
    for (auto& kv : ProfileSection(L"mounts")) {
        std::wstring m = NormalMount(kv.second);
        if (m.size() > best.size() &&
            (p == m || (p.size() > m.size() && p.compare(0, m.size(), m) == 0 && p[m.size()] == L'\\'))) {
            best = m;
            if (key)
                *key = kv.first;
        }
    }
    return best;
}

MountKind FindMount(const std::wstring& mountFolder, Card& card)
{
    std::wstring want = NormalMount(mountFolder);
    for (auto& kv : ProfileSection(L"mounts")) {
        if (NormalMount(kv.second) != want)
            continue;
        if (FindCard(kv.first, card))
            return MountKind::Card;
        // Mounts without a card: "NETn:" keys are network shares, others file stores.
        return Upper(kv.first).compare(0, 3, L"NET") == 0 ? MountKind::Network : MountKind::Folder;
    }
    return MountKind::None;
}

namespace {

struct OpenDevice {
    enum Kind { Raw, Volume, Folder } kind;
    Card card;
    DWORD flags;
    std::wstring mount;  // volume devices: the mount folder
    bool writeProtected = false;  // raw devices: as it was at the open
};

struct CardState {
    std::map<DWORD, DWORD> failures;  // sector -> failures so far
    DWORD formatCalls = 0;
    bool viewAway = false;
    bool viewBusy = false;
    std::set<HANDLE> writers;  // open handles of this process that wrote with the view away
};

std::mutex g_lock;
// Orders a card's raw write requests and their ends within this process, so
// that a request is never dropped after a newer one was made.
std::mutex g_requestLock;
std::map<HANDLE, OpenDevice> g_open;
std::map<std::wstring, CardState> g_cards;

// A card's switch in [faults], "<key>.<name>".
std::wstring Fault(const Card& c, const wchar_t* name, const wchar_t* def = L"")
{
    return ProfileString(L"faults", c.key + L"." + name, def);
}

std::wstring StoreValue(const Card& c, const wchar_t* name, const wchar_t* def = L"")
{
    return ProfileString(L"store", c.key + L"." + name, def);
}

bool ReadOnlyMedia(const Card& c) { return ProfileDword(L"faults", c.key + L".ReadOnly", 0) != 0; }

bool StateMarker(const Card& c, const wchar_t* suffix)
{
    std::wstring dir = DeviceDir();
    return !dir.empty() &&
           GetFileAttributesW((dir + L"state\\" + c.key + suffix).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The card's write-protect switch: the fault, an image meant to stay as it is
// (no write permission; the tooling runs as root, which could write it anyway),
// an image that does not open for writing, or the tooling's own verdict
// (a read-only block device).
bool WriteProtected(const Card& c)
{
    if (ReadOnlyMedia(c) || StateMarker(c, L".writeprotected"))
        return true;
    DWORD attrs = ::GetFileAttributesW(c.image.c_str());
    if (attrs != INVALID_FILE_ATTRIBUTES && (attrs & FILE_ATTRIBUTE_READONLY))
        return true;
    HANDLE f = ::CreateFileW(c.image.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) {
        DWORD e = GetLastError();
        return e == ERROR_ACCESS_DENIED || e == ERROR_WRITE_PROTECT;
    }
    ::CloseHandle(f);
    return false;
}

// "100-103,200" holds the sector?
bool InRanges(const std::wstring& list, DWORD sector)
{
    size_t i = 0;
    while (i < list.size()) {
        size_t comma = list.find(L',', i);
        std::wstring item = list.substr(i, comma == std::wstring::npos ? std::wstring::npos : comma - i);
        i = comma == std::wstring::npos ? list.size() : comma + 1;
        if (item.empty())
            continue;
        size_t dash = item.find(L'-');
        DWORD lo = wcstoul(item.c_str(), nullptr, 0);
        DWORD hi = dash == std::wstring::npos ? lo : wcstoul(item.c_str() + dash + 1, nullptr, 0);
        if (sector >= lo && sector <= hi)
            return true;
    }
    return false;
}

// First sector of the run that the card's bad list fails for this access, or -1.
// A sector with a failure count fails that many times, then works.
LONGLONG BadSectorIn(const Card& c, bool write, DWORD first, DWORD count)
{
    std::wstring list = Fault(c, write ? L"BadWrite" : L"BadRead");
    if (list.empty())
        return -1;
    DWORD times = ProfileDword(L"faults", c.key + L".BadFailTimes", 0);
    for (DWORD s = first; s - first < count; ++s) {
        if (!InRanges(list, s))
            continue;
        if (times == 0)
            return s;
        std::lock_guard<std::mutex> g(g_lock);
        DWORD& n = g_cards[c.dev].failures[s];
        if (n < times) {
            ++n;
            return s;
        }
    }
    return -1;
}

DWORD BadSectorError(const Card& c) { return ProfileDword(L"faults", c.key + L".BadError", ERROR_CRC); }

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The raw writers of a card, one process id a line in state\<card>.rawwriter:
// the tooling keeps the card's file view away while the file is there. The
// programs of the device change it under one named lock.
class CWriterList {
public:
    explicit CWriterList(const Card& c)
        : m_path(DeviceDir() + L"state\\" + c.key + L".rawwriter"),
          m_lock(::CreateMutexW(nullptr, FALSE, (L"ce-storage-rawwriter-" + c.key).c_str()))
    {
        if (m_lock)
            ::WaitForSingleObject(m_lock, INFINITE);
    }
    ~CWriterList()
    {
        if (m_lock) {
            ::ReleaseMutex(m_lock);
            ::CloseHandle(m_lock);
        }
    }
    CWriterList(const CWriterList&) = delete;
    CWriterList& operator=(const CWriterList&) = delete;

    // Adds this process (or takes it out); the file goes with its last line.
    bool Set(bool present)
    {
        std::string me = std::to_string(GetCurrentProcessId());
        std::vector<std::string> ids;
        for (const std::string& id : Read())
            if (id != me)
                ids.push_back(id);
        if (present)
            ids.push_back(me);
        if (ids.empty())
            return ::DeleteFileW(m_path.c_str()) || GetLastError() == ERROR_FILE_NOT_FOUND;
        std::string text;
        for (const std::string& id : ids)
            text += id + "\n";
        HANDLE f = ::CreateFileW(m_path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS,
                                 FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f == INVALID_HANDLE_VALUE)
            return false;
        DWORD done = 0;
        BOOL ok = ::WriteFile(f, text.data(), (DWORD)text.size(), &done, nullptr);
        ::CloseHandle(f);
        return ok && done == text.size();
    }

private:
    std::vector<std::string> Read() const
    {
        std::vector<std::string> ids;
        HANDLE f = ::CreateFileW(m_path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE)
            return ids;
        char buf[4096];
        DWORD n = 0;
        std::string text;
        while (::ReadFile(f, buf, sizeof buf, &n, nullptr) && n)
            text.append(buf, n);
        ::CloseHandle(f);
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find('\n', at);
            std::string id = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
            if (!id.empty())
                ids.push_back(id);
            at = end == std::string::npos ? text.size() : end + 1;
        }
        return ids;
    }

    std::wstring m_path;
    HANDLE m_lock;
};

// Before the first raw write or format on a card, its file view goes away:
// the writer adds itself to state\<card>.rawwriter and waits until the tooling
// has removed state\<card>.mounted (the marker of a writable view) and is not
// mounting the view again (state\<card>.mounting, made before the tooling
// looks for writers, so one of the two always sees the other). When the last
// handle that wrote closes, the writer leaves the list and the tooling brings
// the view back. When a program keeps the view busy the tooling answers
// state\<card>.viewbusy instead, and every later raw write of this process to
// the card fails at once. While the tooling takes the card out
// (state\<card>.removing) the writer waits too, and fails once the card has
// gone. Without a device there is no view. viewWent tells whether a view went
// away for this request.
// A refused raw writer fails with a bare error code; the device's record
// says which of the refusals it was.
DWORD RefuseWriter(const Card& c, DWORD error, const std::wstring& why)
{
    RecordEvent(L"raw writer refused", c.key + L"\t" + why + L" (error " + std::to_wstring(error) + L")");
    return error;
}

DWORD TakeFileViewAway(const Card& c, HANDLE writer, bool* viewWent = nullptr)
{
    if (viewWent)
        *viewWent = false;
    std::lock_guard<std::mutex> order(g_requestLock);
    {
        std::lock_guard<std::mutex> g(g_lock);
        CardState& s = g_cards[c.dev];
        if (s.viewAway) {
            s.writers.insert(writer);
            return 0;
        }
        if (s.viewBusy)
            return RefuseWriter(c, ERROR_SHARING_VIOLATION, L"an earlier write of this process was refused");
    }
    std::wstring dir = DeviceDir();
    if (!dir.empty()) {
        std::wstring state = dir + L"state\\";
        CreateDirectoryW(state.c_str(), nullptr);
        std::wstring busy = state + c.key + L".viewbusy";
        DeleteFileW(busy.c_str());
        std::wstring marker = state + c.key + L".mounted", mounting = state + c.key + L".mounting";
        std::wstring removing = state + c.key + L".removing";
        // In this order: the tooling leaves .mounting only once .mounted is there.
        auto viewUp = [&] { return FileExists(mounting) || FileExists(marker) || FileExists(removing); };
        // Looked at before the request: once it is posted the tooling may
        // take the view away before this thread looks again.
        bool wasUp = viewUp();
        if (!CWriterList(c).Set(true)) {
            DWORD e = GetLastError() ? GetLastError() : ERROR_WRITE_FAULT;
            return RefuseWriter(c, e, L"the list of raw writers could not be written");
        }
        // The tooling may itself wait minutes for a busy view on a loaded host.
        DWORD timeout = ProfileDword(L"store", L"ViewReleaseTimeoutMs", 300000);
        DWORD start = GetTickCount();
        while (viewUp() && !FileExists(busy) && GetTickCount() - start < timeout)
            Sleep(50);
        // A view that is still writable stays untouched: the write fails instead.
        if (viewUp()) {
            bool refused = DeleteFileW(busy.c_str()) != FALSE;
            CWriterList(c).Set(false);
            {
                std::lock_guard<std::mutex> g(g_lock);
                g_cards[c.dev].viewBusy = refused;
            }
            return RefuseWriter(c, ERROR_SHARING_VIOLATION,
                                refused ? std::wstring(L"a program holds a file of the view")
                                        : L"the view was still up after " + std::to_wstring(timeout) + L" ms");
        }
        // The card may have been taken out while the writer waited: the
        // image is no card of the device any more.
        Card now;
        if (!FindCard(c.dev, now) || !EqualNoCase(now.image, c.image)) {
            CWriterList(c).Set(false);
            return RefuseWriter(c, ERROR_DEV_NOT_EXIST, L"the card was taken out");
        }
        if (viewWent)
            *viewWent = wasUp;
    }
    std::lock_guard<std::mutex> g(g_lock);
    CardState& s = g_cards[c.dev];
    s.viewAway = true;
    s.writers.insert(writer);
    return 0;
}

// A handle closes: when it was the card's last one of this process that
// wrote, the process leaves the card's writers, so that the view can come back.
void EndRawWriter(HANDLE handle)
{
    std::lock_guard<std::mutex> order(g_requestLock);
    Card card;
    {
        std::lock_guard<std::mutex> g(g_lock);
        auto it = g_open.find(handle);
        if (it == g_open.end())
            return;
        card = it->second.card;
        CardState& s = g_cards[card.dev];
        if (!s.writers.erase(handle) || !s.writers.empty())
            return;
        s.viewAway = false;
    }
    if (!DeviceDir().empty())
        CWriterList(card).Set(false);
}

struct Geometry {
    ULONGLONG bytes = 0;
    DWORD sectors = 0;
    VolumeSpan span;
    bool haveVolume = false;
    Layout layout;
};

bool ReadGeometry(HANDLE file, Geometry& g)
{
    if (!ImageSize(file, g.bytes))
        return false;
    ULONGLONG s = g.bytes / kSector;
    g.sectors = s > 0xFFFFFFFFull ? 0xFFFFFFFF : (DWORD)s;
    if (FindVolume(file, g.bytes, g.span)) {
        BYTE boot[kSector];
        if (ReadAt(file, (ULONGLONG)g.span.firstSector * kSector, boot, kSector))
            g.haveVolume = ParseBootSector(boot, g.layout) && LayoutFitsSpan(g.layout, g.span);
    }
    return true;
}

void FillDiskInfo(const Card& c, const Geometry& g, DISK_INFO& di)
{
    di = DISK_INFO();
    di.di_total_sectors = g.sectors;
    di.di_bytes_per_sect = kSector;
    if (g.haveVolume && g.layout.bpb.wHeads && g.layout.bpb.wSectorsPerTrack) {
        di.di_heads = g.layout.bpb.wHeads;
        di.di_sectors = g.layout.bpb.wSectorsPerTrack;
    } else {
        di.di_heads = 64;
        di.di_sectors = 32;
        di.di_flags |= DISK_INFO_FLAG_CHS_UNCERTAIN;
    }
    di.di_cylinders = g.sectors / (di.di_heads * di.di_sectors);
    if (g.span.partitioned)
        di.di_flags |= DISK_INFO_FLAG_MBR;
    if (!g.haveVolume)
        di.di_flags |= DISK_INFO_FLAG_UNFORMATTED;
    if (WriteProtected(c))
        di.di_flags |= DISK_INFO_FLAG_READONLY;
}

BOOL Fail(DWORD error, LPDWORD returned = nullptr)
{
    if (returned)
        *returned = 0;
    SetLastError(error);
    return FALSE;
}

BOOL Succeed(LPDWORD returned, DWORD n)
{
    if (returned)
        *returned = n;
    SetLastError(0);
    return TRUE;
}

BOOL DiskGetInfo(HANDLE h, const Card& c, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                 LPDWORD returned)
{
    // The forms "1234": output, input, legacy output, legacy input.
    std::wstring forms = Fault(c, L"Geometry", L"1234");
    bool legacy = code == DISK_IOCTL_GETINFO;
    DISK_INFO* target = nullptr;
    wchar_t form;
    if (out && outSize >= sizeof(DISK_INFO)) {
        target = (DISK_INFO*)out;
        form = legacy ? L'3' : L'1';
    } else if (in && inSize >= sizeof(DISK_INFO)) {
        target = (DISK_INFO*)in;
        form = legacy ? L'4' : L'2';
    } else {
        return Fail(ERROR_INVALID_PARAMETER, returned);
    }
    if (forms.find(form) == std::wstring::npos)
        return Fail(ERROR_NOT_SUPPORTED, returned);
    Geometry g;
    if (!ReadGeometry(h, g))
        return Fail(GetLastError(), returned);
    FillDiskInfo(c, g, *target);
    return Succeed(returned, target == out ? sizeof(DISK_INFO) : 0);
}

// ATA stores identifiers with the bytes of each pair swapped; an odd last byte stays in place.
std::string SwapPairs(const std::string& s)
{
    std::string r = s;
    for (size_t i = 0; i + 1 < r.size(); i += 2)
        std::swap(r[i], r[i + 1]);
    return r;
}

std::string Narrow(const std::wstring& w)
{
    std::string s;
    for (wchar_t ch : w)
        s += (char)(ch < 0x100 ? ch : '?');
    return s;
}

BOOL DiskGetStorageId(const Card& c, LPVOID out, DWORD outSize, LPDWORD returned)
{
    std::wstring mode = Upper(Fault(c, L"StorageId"));
    if (mode == L"ABSENT")
        return Fail(ERROR_NOT_SUPPORTED, returned);
    if (mode == L"FAIL")
        return Fail(ERROR_GEN_FAILURE, returned);
    if (mode == L"CRASH") {
        // The driver takes the program down inside the call.
        TerminateProcess(GetCurrentProcess(), 0xDEAD);
    }
    std::wstring manufacturer = StoreValue(c, L"ManufacturerID");
    std::wstring serial = StoreValue(c, L"SerialNumber");
    std::string body;
    STORAGE_IDENTIFICATION head{};
    DWORD offset = sizeof(head);
    if (manufacturer.empty()) {
        head.dwFlags |= MANUFACTUREID_INVALID;
    } else {
        head.dwManufactureIDOffset = offset;
        std::string m = SwapPairs(Narrow(manufacturer));
        body += m;
        body += '\0';
        offset += (DWORD)m.size() + 1;
    }
    if (serial.empty()) {
        head.dwFlags |= SERIALNUM_INVALID;
    } else {
        head.dwSerialNumOffset = offset;
        std::string s = SwapPairs(Narrow(serial));
        body += s;
        body += '\0';
    }
    head.dwSize = (DWORD)(sizeof(head) + body.size());
    if (!out || outSize < sizeof(head))
        return Fail(ERROR_INSUFFICIENT_BUFFER, returned);
    if (outSize < head.dwSize) {
        // Either the driver refuses a small buffer, or it answers the header
        // with the size it needs (the default).
        if (Upper(Fault(c, L"StorageIdSmallBuffer", L"oversize")) == L"FAIL") {
            ((STORAGE_IDENTIFICATION*)out)->dwSize = head.dwSize;
            return Fail(ERROR_INSUFFICIENT_BUFFER, returned);
        }
        memcpy(out, &head, sizeof(head));
        return Succeed(returned, sizeof(head));
    }
    memcpy(out, &head, sizeof(head));
    memcpy((BYTE*)out + sizeof(head), body.data(), body.size());
    return Succeed(returned, head.dwSize);
}

BOOL DiskDeviceInfo(const Card& c, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize, LPDWORD returned)
{
    STORAGEDEVICEINFO* info = nullptr;
    if (in && inSize >= sizeof(STORAGEDEVICEINFO))
        info = (STORAGEDEVICEINFO*)in;
    else if (out && outSize >= sizeof(STORAGEDEVICEINFO))
        info = (STORAGEDEVICEINFO*)out;
    else
        return Fail(ERROR_INVALID_PARAMETER, returned);
    std::wstring profile = StoreValue(c, L"Profile", L"SDMemory");
    memset(info->szProfile, 0, sizeof(info->szProfile));
    lstrcpynW(info->szProfile, profile.c_str(), 32);
    info->cbSize = sizeof(STORAGEDEVICEINFO);
    info->dwDeviceClass = ProfileDword(L"store", c.key + L".DeviceClass", STORAGE_DEVICE_CLASS_BLOCK);
    info->dwDeviceType = ProfileDword(L"store", c.key + L".DeviceType", STORAGE_DEVICE_TYPE_REMOVABLE_MEDIA);
    DWORD flags = ProfileDword(L"store", c.key + L".DeviceFlags", STORAGE_DEVICE_FLAG_READWRITE);
    if (WriteProtected(c))
        flags = (flags & ~STORAGE_DEVICE_FLAG_READWRITE) | STORAGE_DEVICE_FLAG_READONLY;
    info->dwDeviceFlags = flags;
    return Succeed(returned, info == out ? sizeof(STORAGEDEVICEINFO) : 0);
}

// With [faults] <card>.AccessLog=1 every raw read and write of the card is
// one line of state\<card>.access: "<process> read|write <first> <count>
// view|noview", the last saying whether the card's file view was up then.
void LogAccess(const Card& c, bool write, DWORD first, DWORD count)
{
    std::wstring dir = DeviceDir();
    if (dir.empty() || !ProfileDword(L"faults", c.key + L".AccessLog", 0))
        return;
    std::wstring state = dir + L"state\\" + c.key;
    // Only .mounted says the view is up: a writer let through while the
    // tooling was still at .mounting has been seen by it, and the view stays down.
    bool view = FileExists(state + L".mounted");
    std::string line = std::to_string(GetCurrentProcessId()) + (write ? " write " : " read ") + std::to_string(first) +
                       " " + std::to_string(count) + (view ? " view\n" : " noview\n");
    CWriterList lock(c);  // one line at a time from every program
    HANDLE f = ::CreateFileW((state + L".access").c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return;
    DWORD done = 0;
    ::WriteFile(f, line.data(), (DWORD)line.size(), &done, nullptr);
    ::CloseHandle(f);
}

BOOL DiskReadWrite(HANDLE h, const OpenDevice& d, bool write, LPVOID in, DWORD inSize, LPDWORD returned)
{
    const Card& c = d.card;
    const size_t head = offsetof(SG_REQ, sr_sglist);
    if (!in || inSize < sizeof(SG_REQ))
        return Fail(ERROR_INVALID_PARAMETER, returned);
    SG_REQ* req = (SG_REQ*)in;
    // The buffer list runs past the declared one-element array.
    SG_BUF* list = (SG_BUF*)((BYTE*)in + head);
    auto fail = [&](DWORD e) {
        req->sr_status = e;
        return Fail(e, returned);
    };
    if (req->sr_num_sg == 0 || req->sr_num_sg > MAX_SG_BUF || inSize < head + req->sr_num_sg * sizeof(SG_BUF))
        return fail(ERROR_INVALID_PARAMETER);
    ULONGLONG bytes = (ULONGLONG)req->sr_num_sec * kSector;
    ULONGLONG room = 0;
    for (DWORD i = 0; i < req->sr_num_sg; ++i) {
        if (!list[i].sb_buf && list[i].sb_len)
            return fail(ERROR_INVALID_PARAMETER);
        room += list[i].sb_len;
    }
    if (room < bytes || bytes > 0x40000000ull)
        return fail(ERROR_INVALID_PARAMETER);
    ULONGLONG imageBytes = 0;
    if (!ImageSize(h, imageBytes))
        return fail(GetLastError());
    if ((ULONGLONG)req->sr_start + req->sr_num_sec > imageBytes / kSector)
        return fail(ERROR_INVALID_PARAMETER);
    if (bytes == 0) {
        req->sr_status = 0;
        return Succeed(returned, 0);
    }
    std::vector<BYTE> data((size_t)bytes);
    ULONGLONG offset = (ULONGLONG)req->sr_start * kSector;
    if (!write) {
        LogAccess(c, false, req->sr_start, req->sr_num_sec);
        LONGLONG bad = BadSectorIn(c, false, req->sr_start, req->sr_num_sec);
        // Sectors before a bad one still arrive; the call fails.
        DWORD good = bad < 0 ? req->sr_num_sec : (DWORD)(bad - req->sr_start);
        if (good && !ReadAt(h, offset, data.data(), good * kSector))
            return fail(GetLastError());
        size_t pos = 0;
        size_t avail = (size_t)good * kSector;
        for (DWORD i = 0; i < req->sr_num_sg && pos < avail; ++i) {
            size_t n = std::min<size_t>(list[i].sb_len, avail - pos);
            memcpy(list[i].sb_buf, data.data() + pos, n);
            pos += n;
        }
        if (bad >= 0)
            return fail(BadSectorError(c));
    } else {
        if (d.writeProtected || ReadOnlyMedia(c))
            return fail(ERROR_WRITE_PROTECT);
        size_t pos = 0;
        for (DWORD i = 0; i < req->sr_num_sg && pos < data.size(); ++i) {
            size_t n = std::min<size_t>(list[i].sb_len, data.size() - pos);
            memcpy(data.data() + pos, list[i].sb_buf, n);
            pos += n;
        }
        // A write that touches a bad sector changes nothing on the card.
        if (BadSectorIn(c, true, req->sr_start, req->sr_num_sec) >= 0)
            return fail(BadSectorError(c));
        if (DWORD e = TakeFileViewAway(c, h))
            return fail(e);
        LogAccess(c, true, req->sr_start, req->sr_num_sec);
        if (!WriteAt(h, offset, data.data(), (DWORD)bytes))
            return fail(GetLastError());
    }
    req->sr_status = 0;
    return Succeed(returned, 0);
}

// The caller will write: the card's view goes before it reads what it writes back.
BOOL DiskClaimForWriting(HANDLE h, const OpenDevice& d, LPVOID out, DWORD outSize, LPDWORD returned)
{
    if (d.writeProtected || ReadOnlyMedia(d.card))
        return Fail(ERROR_WRITE_PROTECT, returned);
    bool viewWent = false;
    if (DWORD e = TakeFileViewAway(d.card, h, &viewWent)) {
        // What the claimer reads now may change under it: none of its
        // writes to the card may go through later, when the view has gone.
        if (e == ERROR_SHARING_VIOLATION) {
            std::lock_guard<std::mutex> g(g_lock);
            g_cards[d.card.dev].viewBusy = true;
        }
        return Fail(e, returned);
    }
    if (out && outSize >= sizeof(DWORD)) {
        *(DWORD*)out = viewWent ? 1 : 0;
        return Succeed(returned, sizeof(DWORD));
    }
    return Succeed(returned, 0);
}

BOOL DiskFormatMedia(HANDLE h, const Card& c, DWORD code, LPDWORD returned)
{
    // Which code erases the card: "new" (default), "legacy", "both" or "none".
    std::wstring mode = Upper(Fault(c, L"FormatMedia", L"new"));
    bool works =
        code == DISK_IOCTL_FORMAT_MEDIA ? (mode == L"LEGACY" || mode == L"BOTH") : (mode == L"NEW" || mode == L"BOTH");
    if (!works)
        return Fail(ERROR_NOT_SUPPORTED, returned);
    if (WriteProtected(c))
        return Fail(ERROR_WRITE_PROTECT, returned);
    if (DWORD e = TakeFileViewAway(c, h))
        return Fail(e, returned);
    ULONGLONG size = 0;
    if (!ImageSize(h, size))
        return Fail(GetLastError(), returned);
    const DWORD chunk = 1024 * 1024;
    std::vector<BYTE> zero(chunk);
    for (ULONGLONG at = 0; at < size; at += chunk) {
        DWORD n = (DWORD)std::min<ULONGLONG>(chunk, size - at);
        if (!WriteAt(h, at, zero.data(), n))
            return Fail(GetLastError(), returned);
    }
    ::FlushFileBuffers(h);
    return Succeed(returned, 0);
}

HANDLE OpenImage(const Card& c, bool write)
{
    return ::CreateFileW(c.image.c_str(), GENERIC_READ | (write ? GENERIC_WRITE : 0),
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
}

// The volume's mount folder holds the running program?
bool HoldsRunningProgram(const std::wstring& mountFolder)
{
    wchar_t module[MAX_PATH], mount[MAX_PATH];
    if (!GetModuleFileNameW(nullptr, module, MAX_PATH))
        return false;
    std::wstring folder = mountFolder;
#ifdef CE_STORAGE_HAVE_FS
    folder = ToHostPath(folder);
#endif
    if (!GetFullPathNameW(folder.c_str(), MAX_PATH, mount, nullptr))
        return false;
    std::wstring m = Upper(mount), p = Upper(module);
    if (!m.empty() && m.back() != L'\\')
        m += L'\\';
    return p.compare(0, m.size(), m) == 0;
}

BOOL VolumeFormat(HANDLE device, const Card& c, const std::wstring& mountFolder, LPVOID in, DWORD inSize,
                  LPDWORD returned)
{
    FormatParams p;
    if (in && inSize >= sizeof(FMTVOLREQ)) {
        const FMTVOLREQ* r = (const FMTVOLREQ*)in;
        DWORD width = r->fv_flags & (FMTVOL_12BIT_FAT | FMTVOL_16BIT_FAT | FMTVOL_32BIT_FAT);
        if (width == FMTVOL_12BIT_FAT)
            p.fatBits = 12;
        else if (width == FMTVOL_16BIT_FAT)
            p.fatBits = 16;
        else if (width == FMTVOL_32BIT_FAT)
            p.fatBits = 32;
        else
            return Fail(ERROR_INVALID_PARAMETER, returned);
        if ((r->fv_flags & FMTVOL_CLUSTER_SIZE) && r->fv_csecClus) {
            // Callers send sectors or bytes; a value above the largest sector count is bytes.
            DWORD v = r->fv_csecClus;
            if (v > 128) {
                if (v % kSector)
                    return Fail(ERROR_INVALID_PARAMETER, returned);
                v /= kSector;
            }
            p.sectorsPerCluster = v;
        }
        if ((r->fv_flags & FMTVOL_VOLUME_SIZE) && r->fv_csecVol)
            p.volumeSectors = r->fv_csecVol;
        if ((r->fv_flags & FMTVOL_ROOT_ENTRIES) && r->fv_cRootEntries)
            p.rootEntries = r->fv_cRootEntries;
        p.fats = (r->fv_flags & FMTVOL_BACKUP_FAT) ? 2 : 1;
        p.quick = (r->fv_flags & FMTVOL_QUICK) != 0;
    } else if (in && inSize) {
        return Fail(ERROR_INVALID_PARAMETER, returned);
    }
    // A scripted error sequence for the first calls ("87,31").
    std::wstring errors = Fault(c, L"FormatVolumeErrors");
    if (!errors.empty()) {
        DWORD call;
        {
            std::lock_guard<std::mutex> g(g_lock);
            call = g_cards[c.dev].formatCalls++;
        }
        size_t i = 0;
        for (DWORD k = 0; i < errors.size(); ++k) {
            size_t comma = errors.find(L',', i);
            DWORD e = wcstoul(errors.c_str() + i, nullptr, 0);
            if (k == call && e)
                return Fail(e, returned);
            i = comma == std::wstring::npos ? errors.size() : comma + 1;
        }
    }
    if (HoldsRunningProgram(mountFolder))
        return Fail(ERROR_ACCESS_DENIED, returned);
    if (WriteProtected(c))
        return Fail(ERROR_WRITE_PROTECT, returned);
    if (DWORD e = TakeFileViewAway(c, device))
        return Fail(e, returned);
    HANDLE f = OpenImage(c, true);
    if (f == INVALID_HANDLE_VALUE)
        return Fail(GetLastError(), returned);
    Geometry g;
    DWORD err = 0;
    if (!ReadGeometry(f, g)) {
        err = GetLastError();
    } else {
        VolumeSpan span = g.span;
        if (!g.span.sectors) {
            // No volume yet (a blank card): the whole card becomes one.
            span = VolumeSpan();
            span.sectors = g.sectors;
        }
        DISK_INFO di;
        FillDiskInfo(c, g, di);
        p.heads = (WORD)di.di_heads;
        p.sectorsPerTrack = (WORD)di.di_sectors;
        err = FormatFat(f, span, p);
        if (!err && span.partitioned) {
            // Keep the partition type in step with the new FAT width.
            Layout l;
            BYTE boot[kSector], mbr[kSector];
            if (ReadAt(f, (ULONGLONG)span.firstSector * kSector, boot, kSector) && ParseBootSector(boot, l) &&
                ReadAt(f, 0, mbr, kSector)) {
                BYTE& type = mbr[MBR_PARTITION_TABLE + MBR_PARTITION_ENTRY_SIZE * span.partitionSlot + PART_TYPE];
                type = l.fatBits == 32 ? 0x0C : l.fatBits == 16 ? (l.totalSectors < 65536 ? 0x04 : 0x06) : 0x01;
                if (!WriteAt(f, 0, mbr, kSector))
                    err = GetLastError();
            }
        }
    }
    ::CloseHandle(f);
    if (err)
        return Fail(err, returned);
    return Succeed(returned, 0);
}

BOOL VolumeIoctl(HANDLE device, const OpenDevice& d, const std::wstring& mount, DWORD code, LPVOID in, DWORD inSize,
                 LPVOID out, DWORD outSize, LPDWORD returned)
{
    if (code == IOCTL_DISK_FORMAT_VOLUME)
        return VolumeFormat(device, d.card, mount, in, inSize, returned);
    if (code != IOCTL_DISK_GET_VOLUME_PARAMETERS && code != IOCTL_DISK_GET_FREE_SPACE)
        return Fail(ERROR_NOT_SUPPORTED, returned);
    HANDLE f = OpenImage(d.card, false);
    if (f == INVALID_HANDLE_VALUE)
        return Fail(GetLastError(), returned);
    Geometry g;
    DWORD err = 0;
    DWORD n = 0;
    if (!ReadGeometry(f, g)) {
        err = GetLastError();
    } else if (!g.haveVolume) {
        err = ERROR_UNRECOGNIZED_VOLUME;
    } else if (code == IOCTL_DISK_GET_VOLUME_PARAMETERS) {
        if (!out || outSize < sizeof(DEVPB)) {
            err = ERROR_INSUFFICIENT_BUFFER;
        } else {
            DEVPB pb{};
            DISK_INFO di;
            FillDiskInfo(d.card, g, di);
            pb.bSplFunctions = 0;
            pb.bDeviceType = (BYTE)ProfileDword(L"store", d.card.key + L".DosDeviceType", 5);
            pb.wDeviceAttrs = (WORD)ProfileDword(L"store", d.card.key + L".DosDeviceAttrs", 0);
            DWORD cyl = g.layout.totalSectors / (di.di_heads * di.di_sectors);
            pb.wCylinders = (WORD)std::min<DWORD>(cyl, 0xFFFF);
            pb.bMediaType = (BYTE)ProfileDword(L"store", d.card.key + L".MediaType", 5);
            pb.Bpb = g.layout.bpb;
            pb.dwVolumeSerial = g.layout.serial;
            memcpy(out, &pb, sizeof(pb));
            n = sizeof(pb);
        }
    } else {
        DWORD freeClusters = 0;
        if (!out || outSize < sizeof(CE_FREE_SPACE)) {
            err = ERROR_INSUFFICIENT_BUFFER;
        } else if (!CountFreeClusters(f, g.span, g.layout, freeClusters)) {
            err = GetLastError();
        } else {
            CE_FREE_SPACE fs{g.layout.bpb.bSectorsPerCluster, kSector, freeClusters, g.layout.clusters};
            memcpy(out, &fs, sizeof(fs));
            n = sizeof(fs);
        }
    }
    ::CloseHandle(f);
    if (err)
        return Fail(err, returned);
    return Succeed(returned, n);
}

}  // namespace

}  // namespace storage

void ResetStorage()
{
    std::lock_guard<std::mutex> g(storage::g_lock);
    storage::g_cards.clear();
}

}  // namespace ce

using namespace ce::storage;

extern "C" {

HANDLE WINAPI ce_CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES sa, DWORD disposition,
                             DWORD flags, HANDLE templateFile)
{
    std::wstring n = name ? name : L"";
    // "\<mount>\VOL:" names the file-system side of a mounted volume.
    if (n.size() > 5 && Upper(n.substr(n.size() - 5)) == L"\\VOL:") {
        std::wstring mount = n.substr(0, n.size() - 5);
        Card card;
        MountKind kind = FindMount(mount, card);
        if (kind == MountKind::None || kind == MountKind::Network) {
            SetLastError(ERROR_FILE_NOT_FOUND);
            return INVALID_HANDLE_VALUE;
        }
        // The handle is a token; requests open the image while they run, so
        // the volume device never locks the card against its file view.
        HANDLE token = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!token)
            return INVALID_HANDLE_VALUE;
        OpenDevice d{kind == MountKind::Card ? OpenDevice::Volume : OpenDevice::Folder, card, flags, mount};
        std::lock_guard<std::mutex> g(g_lock);
        g_open[token] = d;
        SetLastError(0);
        return token;
    }
    if (IsStreamName(n)) {
        Card card;
        if (!FindCard(n, card)) {
            if (IsDiskPrefix(Upper(n.substr(0, 3)))) {
                SetLastError(ERROR_DEV_NOT_EXIST);
                return INVALID_HANDLE_VALUE;
            }
            return ::CreateFileW(name, access, share, sa, disposition, flags, templateFile);
        }
        if (DWORD e = ProfileDword(L"faults", card.key + L".OpenError", 0)) {
            SetLastError(e);
            return INVALID_HANDLE_VALUE;
        }
        bool protectedCard = WriteProtected(card);
        DWORD imageAccess = GENERIC_READ | (protectedCard ? 0 : GENERIC_WRITE);
        // Write-through goes on to the image; the host page cache still sits below.
        HANDLE h = ::CreateFileW(card.image.c_str(), imageAccess, share, nullptr, OPEN_EXISTING,
                                 flags & FILE_FLAG_WRITE_THROUGH, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return h;
        std::lock_guard<std::mutex> g(g_lock);
        g_open[h] = OpenDevice{OpenDevice::Raw, card, flags, L"", protectedCard};
        SetLastError(0);
        return h;
    }
#ifdef CE_STORAGE_HAVE_FS
    // No file outside the device is written, made, emptied or deleted.
    const DWORD changes = GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA | FILE_APPEND_DATA | DELETE | WRITE_DAC |
                          WRITE_OWNER | FILE_WRITE_ATTRIBUTES | FILE_WRITE_EA;
    if (((access & changes) || disposition != OPEN_EXISTING || (flags & FILE_FLAG_DELETE_ON_CLOSE)) &&
        ce::RefuseOutsideDevice(L"open for writing", n, true))
        return INVALID_HANDLE_VALUE;
#endif
    return ::CreateFileW(name, access, share, sa, disposition, flags, templateFile);
}

BOOL WINAPI CeGetVolumeInfoW(LPCWSTR path, CE_VOLUME_INFO_LEVEL level, LPCE_VOLUME_INFO info)
{
    if (!path || !info || level != CeVolumeInfoLevelStandard || info->cbSize < sizeof(CE_VOLUME_INFO)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    std::wstring p = path;
    std::replace(p.begin(), p.end(), L'/', L'\\');
    if (p.size() >= 2 && p[1] == L':')
        p = p.substr(2);
    std::wstring bestKey;
    std::wstring best = MountOf(p, &bestKey);
    CE_VOLUME_INFO v{};
    v.cbSize = sizeof(v);
    v.dwBlockSize = kSector;
    Card card;
    if (best.empty()) {
        lstrcpynW(v.szStoreName, L"Object Store", 32);
    } else if (FindMount(best, card) == MountKind::Card) {
        v.dwAttributes = CE_VOLUME_ATTRIBUTE_REMOVABLE;
        if (WriteProtected(card))
            v.dwAttributes |= CE_VOLUME_ATTRIBUTE_READONLY;
        lstrcpynW(v.szStoreName, card.dev.c_str(), 32);
        lstrcpynW(v.szPartitionName, L"Part00", 32);
        // A card held open elsewhere is not read here; only what was read counts.
        bool noVolume = StateMarker(card, L".rawonly");
        HANDLE f = OpenImage(card, false);
        if (f != INVALID_HANDLE_VALUE) {
            Geometry g;
            if (ReadGeometry(f, g) && !g.haveVolume)
                noVolume = true;
            ::CloseHandle(f);
        }
        v.dwFlags |= noVolume ? CE_VOLUME_FLAG_RAW_ONLY : CE_VOLUME_FLAG_FATFS;
        // The tooling's word: it took the view away for a raw writer.
        if (StateMarker(card, L".viewaway"))
            v.dwFlags |= CE_VOLUME_FLAG_VIEW_AWAY;
    } else {
        lstrcpynW(v.szStoreName, bestKey.c_str(), 32);
    }
    *info = v;
    SetLastError(0);
    return TRUE;
}

BOOL WINAPI ce_DeviceIoControl(HANDLE device, DWORD code, LPVOID in, DWORD inSize, LPVOID out, DWORD outSize,
                               LPDWORD returned, LPOVERLAPPED overlapped)
{
    OpenDevice d;
    {
        std::lock_guard<std::mutex> g(g_lock);
        auto it = g_open.find(device);
        if (it == g_open.end())
            return ::DeviceIoControl(device, code, in, inSize, out, outSize, returned, overlapped);
        d = it->second;
    }
    if (d.kind == OpenDevice::Folder)
        return Fail(ERROR_NOT_SUPPORTED, returned);
    if (d.kind == OpenDevice::Volume)
        return VolumeIoctl(device, d, d.mount, code, in, inSize, out, outSize, returned);
    switch (code) {
    case IOCTL_DISK_GETINFO:
    case DISK_IOCTL_GETINFO:
        return DiskGetInfo(device, d.card, code, in, inSize, out, outSize, returned);
    case IOCTL_DISK_GET_STORAGEID:
        return DiskGetStorageId(d.card, out, outSize, returned);
    case IOCTL_DISK_DEVICE_INFO:
        return DiskDeviceInfo(d.card, in, inSize, out, outSize, returned);
    case DISK_IOCTL_READ:
        return DiskReadWrite(device, d, false, in, inSize, returned);
    case DISK_IOCTL_WRITE:
        return DiskReadWrite(device, d, true, in, inSize, returned);
    case IOCTL_DISK_CLAIM_FOR_WRITING:
        return DiskClaimForWriting(device, d, out, outSize, returned);
    case DISK_IOCTL_FORMAT_MEDIA:
    case IOCTL_DISK_FORMAT_MEDIA:
        return DiskFormatMedia(device, d.card, code, returned);
    default:
        return Fail(ERROR_NOT_SUPPORTED, returned);
    }
}

BOOL WINAPI ce_CloseHandle(HANDLE handle)
{
    EndRawWriter(handle);
    {
        std::lock_guard<std::mutex> g(g_lock);
        g_open.erase(handle);
    }
    return ::CloseHandle(handle);
}

BOOL WINAPI ce_FlushFileBuffers(HANDLE handle)
{
    OpenDevice d;
    {
        std::lock_guard<std::mutex> g(g_lock);
        auto it = g_open.find(handle);
        if (it == g_open.end())
            return ::FlushFileBuffers(handle);
        d = it->second;
    }
    if (d.kind == OpenDevice::Raw)
        return ::FlushFileBuffers(handle);
    if (d.kind == OpenDevice::Folder)
        return TRUE;
    // Flushing a volume device flushes its image.
    HANDLE f = ::CreateFileW(d.card.image.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                             nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        f = ::CreateFileW(d.card.image.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                          OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE)
        return FALSE;
    BOOL ok = ::FlushFileBuffers(f) || GetLastError() == ERROR_ACCESS_DENIED;
    ::CloseHandle(f);
    return ok;
}

}  // extern "C"
