// Who an entry of a card's file view is on the card: the view numbers its
// entries per path, so a folder whose entry points back at an ancestor's
// cluster would be a new folder at every turn. The card's own folders say
// which cluster each name starts at.
#include "storage_internal.h"
#include "ce/cardentry.h"
#include "ce/fatlayout.h"

#include <cwctype>

namespace ce {

namespace storage {

namespace {

// A folder holds at most 65536 entries.
constexpr DWORD kMaxFolderBytes = 65536 * DIR_ENTRY_SIZE;
constexpr BYTE kAttrLongName = 0x0F;
constexpr BYTE kAttrFolder = 0x10;
constexpr BYTE kAttrLabel = 0x08;

struct CardVolume {
    HANDLE file = INVALID_HANDLE_VALUE;
    ULONGLONG base = 0;  // byte offset of the volume in the image
    Layout layout;

    ~CardVolume()
    {
        if (file != INVALID_HANDLE_VALUE)
            ::CloseHandle(file);
    }
    DWORD ClusterBytes() const { return layout.bpb.bSectorsPerCluster * kSector; }
    DWORD RootCluster() const { return layout.fatBits == 32 ? layout.bpb.dwRootDirStartCluster : 1; }
    bool IsCluster(DWORD c) const { return c >= 2 && c < layout.clusters + 2; }

    // The next cluster of a chain, 0 at its end or at anything that is no cluster.
    DWORD Next(DWORD c) const
    {
        ULONGLONG fat = base + (ULONGLONG)layout.bpb.wReservedSectors * kSector;
        BYTE b[4] = {};
        DWORD v;
        if (layout.fatBits == 12) {
            if (!ReadAt(file, fat + c + c / 2, b, 2))
                return 0;
            v = GetLE16(b);
            v = (c & 1) ? v >> 4 : v & 0xFFF;
        } else if (layout.fatBits == 16) {
            if (!ReadAt(file, fat + (ULONGLONG)c * 2, b, 2))
                return 0;
            v = GetLE16(b);
        } else {
            if (!ReadAt(file, fat + (ULONGLONG)c * 4, b, 4))
                return 0;
            v = GetLE32(b) & 0x0FFFFFFF;
        }
        return IsCluster(v) ? v : 0;
    }

    // The slots of a folder (1: the FAT12/16 root); a chain that comes round
    // again ends at the largest folder there can be.
    bool ReadFolder(DWORD first, std::vector<BYTE>& bytes) const
    {
        bytes.clear();
        if (first == 1) {
            bytes.resize((size_t)layout.rootSectors * kSector);
            ULONGLONG root = base + ((ULONGLONG)layout.bpb.wReservedSectors +
                                     (ULONGLONG)layout.bpb.bNumberOfFATs * layout.fatSectors) *
                                        kSector;
            return ReadAt(file, root, bytes.data(), (DWORD)bytes.size());
        }
        DWORD size = ClusterBytes();
        for (DWORD c = first; IsCluster(c) && bytes.size() + size <= kMaxFolderBytes; c = Next(c)) {
            size_t at = bytes.size();
            bytes.resize(at + size);
            ULONGLONG off = base + ((ULONGLONG)layout.firstDataSector + (ULONGLONG)(c - 2) * layout.bpb.bSectorsPerCluster) *
                                       kSector;
            if (!ReadAt(file, off, &bytes[at], size))
                return false;
        }
        return true;
    }
};

bool SameName(const std::wstring& a, const std::wstring& b)
{
    return CompareStringOrdinal(a.c_str(), (int)a.size(), b.c_str(), (int)b.size(), TRUE) == CSTR_EQUAL;
}

std::wstring ShortName(const BYTE* e)
{
    char raw[13];
    int n = 0;
    for (int i = 0; i < 8 && e[i] != ' '; ++i)
        raw[n++] = (char)(i == 0 && e[i] == DIR_E5_ESCAPE ? DIR_DELETED_MARK : e[i]);
    if (e[8] != ' ') {
        raw[n++] = '.';
        for (int i = 8; i < 11 && e[i] != ' '; ++i)
            raw[n++] = (char)e[i];
    }
    wchar_t w[13];
    int m = MultiByteToWideChar(CP_OEMCP, 0, raw, n, w, 13);
    return std::wstring(w, m > 0 ? m : 0);
}

BYTE ShortNameSum(const BYTE* e)
{
    BYTE sum = 0;
    for (int i = 0; i < 11; ++i)
        sum = (BYTE)(((sum & 1) << 7) + (sum >> 1) + e[i]);
    return sum;
}

// The first cluster of the entry by that name (its long or its short name),
// whether it is a folder; false when the folder has none.
bool FindEntry(const std::vector<BYTE>& folder, const std::wstring& name, DWORD fatBits, DWORD& first, bool& isFolder)
{
    std::wstring longName;
    BYTE longSum = 0;
    bool haveLong = false;
    for (size_t at = 0; at + DIR_ENTRY_SIZE <= folder.size(); at += DIR_ENTRY_SIZE) {
        const BYTE* e = &folder[at];
        if (e[DIR_NAME] == DIR_END_MARK)
            break;
        if (e[DIR_NAME] == DIR_DELETED_MARK) {
            haveLong = false;
            continue;
        }
        if ((e[DIR_ATTR] & 0x3F) == kAttrLongName) {
            if (e[LDIR_ORD] & LDIR_LAST) {
                longName.clear();
                longSum = e[LDIR_CHKSUM];
                haveLong = true;
            } else if (!haveLong || e[LDIR_CHKSUM] != longSum) {
                haveLong = false;
                continue;
            }
            std::wstring part;
            static const int kChars[] = {1, 3, 5, 7, 9, 14, 16, 18, 20, 22, 24, 28, 30};
            for (int off : kChars) {
                wchar_t c = (wchar_t)GetLE16(e + off);
                if (c == 0 || c == 0xFFFF)
                    break;
                part += c;
            }
            longName = part + longName;
            continue;
        }
        bool named = haveLong && ShortNameSum(e) == longSum && SameName(longName, name);
        haveLong = false;
        if (e[DIR_ATTR] & kAttrLabel)
            continue;
        if (!named && !SameName(ShortName(e), name))
            continue;
        first = GetEntryCluster(e, fatBits == 32);
        isFolder = (e[DIR_ATTR] & kAttrFolder) != 0;
        return true;
    }
    return false;
}

DWORD DeviceNumber(const std::wstring& dev)
{
    DWORD n = 0;
    for (wchar_t c : dev)
        if (iswdigit(c))
            n = n * 10 + (DWORD)(c - L'0');
    return n;
}

}  // namespace

}  // namespace storage

bool CardEntryIdentity(const std::wstring& devicePath, DWORD& serial, DWORD& device, DWORD& firstCluster)
{
    using namespace storage;
    serial = device = firstCluster = 0;
    std::wstring path = devicePath;
    for (auto& c : path)
        if (c == L'/')
            c = L'\\';
    if (path.size() >= 2 && path[1] == L':')
        path = path.substr(2);
    std::wstring mount = MountOf(path);
    Card card;
    if (mount.empty() || FindMount(mount, card) != MountKind::Card)
        return false;
    device = DeviceNumber(card.dev);
    CardVolume v;
    v.file = ::CreateFileW(card.image.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    ULONGLONG size = 0;
    VolumeSpan span;
    BYTE boot[kSector];
    if (v.file == INVALID_HANDLE_VALUE || !ImageSize(v.file, size) || !FindVolume(v.file, size, span) ||
        !ReadAt(v.file, (ULONGLONG)span.firstSector * kSector, boot, kSector) || !ParseBootSector(boot, v.layout) ||
        !LayoutFitsSpan(v.layout, span))
        return true;
    v.base = (ULONGLONG)span.firstSector * kSector;
    serial = v.layout.serial;
    DWORD current = v.RootCluster();
    std::vector<BYTE> folder;
    size_t start = mount.size();
    while (start < path.size()) {
        if (path[start] == L'\\') {
            ++start;
            continue;
        }
        size_t end = path.find(L'\\', start);
        if (end == std::wstring::npos)
            end = path.size();
        DWORD first = 0;
        bool isFolder = false;
        if (!v.ReadFolder(current, folder) ||
            !FindEntry(folder, path.substr(start, end - start), v.layout.fatBits, first, isFolder))
            return true;
        // A folder entry without a cluster is the root, as ".." names it.
        if (isFolder && first == 0)
            first = v.RootCluster();
        if (end < path.size() && !isFolder)
            return true;
        current = first;
        start = end;
    }
    firstCluster = current;
    return true;
}

}  // namespace ce
