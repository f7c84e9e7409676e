#include "OrbRegistry.h"

#include <string>
#include <vector>

namespace {

// Full name of an open key as the registry knows it, so that two handles or
// parent/name pairs can be told to be the same key. Empty when unknown.
std::wstring KeyPath(HKEY key)
{
    typedef LONG(WINAPI * NtQueryKeyFn)(HANDLE, int, PVOID, ULONG, PULONG);
    static NtQueryKeyFn query = (NtQueryKeyFn)GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryKey");
    if (!query)
        return std::wstring();
    HKEY h = nullptr;
    if (RegOpenKeyExW(key, L"", 0, KEY_READ, &h) != ERROR_SUCCESS)
        return std::wstring();
    std::vector<BYTE> buf(4096);
    ULONG len = 0;
    std::wstring path;
    const int kKeyNameInformation = 3;
    if (query(h, kKeyNameInformation, buf.data(), (ULONG)buf.size(), &len) == 0) {
        ULONG bytes = *(ULONG*)buf.data();
        path.assign((const wchar_t*)(buf.data() + sizeof(ULONG)), bytes / sizeof(wchar_t));
    }
    RegCloseKey(h);
    CharUpperBuffW(&path[0], (DWORD)path.size());
    return path;
}

std::wstring ChildPath(const std::wstring& parent, const wchar_t* name)
{
    if (parent.empty())
        return std::wstring();
    std::wstring n(name);
    while (!n.empty() && n.back() == L'\\')
        n.pop_back();
    CharUpperBuffW(&n[0], (DWORD)n.size());
    return parent + L"\\" + n;
}

bool IsSameOrInside(const std::wstring& path, const std::wstring& root)
{
    if (path.empty() || root.empty())
        return false;
    return path == root ||
           (path.size() > root.size() && path.compare(0, root.size(), root) == 0 && path[root.size()] == L'\\');
}

// skipPath names the target key being built: never descend into it.
LONG CopyTree(HKEY source, HKEY targetParent, const wchar_t* targetName, const std::wstring& skipPath)
{
    HKEY target = nullptr;
    LONG rc = RegCreateKeyExW(targetParent, targetName, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target, nullptr);
    if (rc != ERROR_SUCCESS)
        return rc;

    std::vector<BYTE> data(1024);
    std::vector<wchar_t> name(16384);
    for (DWORD i = 0;;) {
        DWORD nameLen = (DWORD)name.size(), dataLen = (DWORD)data.size(), type = 0;
        rc = RegEnumValueW(source, i, name.data(), &nameLen, nullptr, &type, data.data(), &dataLen);
        if (rc == ERROR_MORE_DATA || rc == ERROR_NOT_ENOUGH_MEMORY) {
            // Larger than the buffer: read the same value again at its size.
            if (dataLen <= data.size())
                break;
            data.resize(dataLen);
            continue;
        }
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS) {
            RegCloseKey(target);
            return rc;
        }
        rc = RegSetValueExW(target, name.data(), 0, type, data.data(), dataLen);
        if (rc != ERROR_SUCCESS) {
            RegCloseKey(target);
            return rc;
        }
        ++i;
    }
    if (rc == ERROR_MORE_DATA || rc == ERROR_NOT_ENOUGH_MEMORY) {
        RegCloseKey(target);
        return rc;
    }

    std::wstring sourcePath = skipPath.empty() ? std::wstring() : KeyPath(source);
    for (DWORD i = 0;; ++i) {
        wchar_t sub[261];
        DWORD subLen = 261;
        rc = RegEnumKeyExW(source, i, sub, &subLen, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc != ERROR_SUCCESS) {
            RegCloseKey(target);
            return rc;
        }
        bool skip = !skipPath.empty() ? ChildPath(sourcePath, sub) == skipPath
                                      : (source == targetParent && _wcsicmp(sub, targetName) == 0);
        if (skip)
            continue;
        HKEY child = nullptr;
        rc = RegOpenKeyExW(source, sub, 0, KEY_READ, &child);
        if (rc == ERROR_SUCCESS) {
            rc = CopyTree(child, target, sub, skipPath);
            RegCloseKey(child);
        }
        if (rc != ERROR_SUCCESS) {
            RegCloseKey(target);
            return rc;
        }
    }
    RegFlushKey(target);
    RegCloseKey(target);
    return ERROR_SUCCESS;
}

}  // namespace

COrbRegistry::COrbRegistry() {}

COrbRegistry::~COrbRegistry() {}

int COrbRegistry::GetKey(const wchar_t* path, const wchar_t* name, BYTE* buffer, DWORD& size)
{
    if (!path || !buffer)
        return 0;
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
        return 0;
    DWORD type = 0, got = size;
    LONG rc = RegQueryValueExW(key, name, nullptr, &type, buffer, &got);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return 0;
    size = got;
    return 1;
}

int COrbRegistry::GetKey(const wchar_t* path, const wchar_t* name, wchar_t* buffer, DWORD size)
{
    if (!path || !buffer || size == 0)
        return 0;
    DWORD bytes = size * sizeof(wchar_t);
    if (!GetKey(path, name, (BYTE*)buffer, bytes))
        return 0;
    // Always hand back a terminated text; one that fills the buffer without its terminator does not fit.
    DWORD chars = bytes / sizeof(wchar_t);
    if (chars == size && buffer[size - 1] != 0)
        return 0;
    buffer[chars < size ? chars : size - 1] = 0;
    return 1;
}

int COrbRegistry::GetKey(const wchar_t* path, const wchar_t* name, DWORD& value)
{
    DWORD v = 0, size = sizeof(v);
    if (!GetKey(path, name, (BYTE*)&v, size) || size != sizeof(v))
        return 0;
    value = v;
    return 1;
}

namespace {

int WriteValue(const wchar_t* path, const wchar_t* name, DWORD type, const BYTE* data, DWORD size)
{
    if (!path)
        return 0;
    HKEY key;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr) !=
        ERROR_SUCCESS)
        return 0;
    LONG rc = RegSetValueExW(key, name, 0, type, data, size);
    RegFlushKey(key);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

}  // namespace

int COrbRegistry::SetKey(const wchar_t* path, const wchar_t* name, DWORD value)
{
    return WriteValue(path, name, REG_DWORD, (const BYTE*)&value, sizeof(value));
}

int COrbRegistry::SetKey(const wchar_t* path, const wchar_t* name, const wchar_t* text)
{
    if (!text)
        return 0;
    return WriteValue(path, name, REG_SZ, (const BYTE*)text, (DWORD)((wcslen(text) + 1) * sizeof(wchar_t)));
}

int COrbRegistry::SetKey(const wchar_t* path, const wchar_t* name, const BYTE* data, DWORD size)
{
    if (!data && size)
        return 0;
    return WriteValue(path, name, REG_BINARY, data, size);
}

int COrbRegistry::DeleteValue(const wchar_t* path, const wchar_t* name)
{
    if (!path)
        return 0;
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_ALL_ACCESS, &key) != ERROR_SUCCESS)
        return 0;
    LONG rc = RegDeleteValueW(key, name);
    RegFlushKey(key);
    RegCloseKey(key);
    return rc == ERROR_SUCCESS;
}

LONG COrbRegistry::RegDeleteKeyNT(HKEY parent, const wchar_t* name)
{
    if (!name || !*name)
        return ERROR_BADKEY;
    HKEY key;
    LONG rc = RegOpenKeyExW(parent, name, 0, KEY_ALL_ACCESS, &key);
    if (rc != ERROR_SUCCESS)
        return rc;
    for (;;) {
        wchar_t sub[262];
        DWORD len = 262;
        rc = RegEnumKeyExW(key, 0, sub, &len, nullptr, nullptr, nullptr, nullptr);
        if (rc == ERROR_NO_MORE_ITEMS)
            break;
        if (rc == ERROR_SUCCESS)
            rc = RegDeleteKeyNT(key, sub);
        if (rc != ERROR_SUCCESS) {
            RegCloseKey(key);
            return rc;
        }
    }
    RegFlushKey(key);
    RegCloseKey(key);
    return RegDeleteKeyW(parent, name);
}

LONG COrbRegistry::CopyKey(HKEY source, HKEY targetParent, const wchar_t* targetName)
{
    if (!source || !targetParent || !targetName || !*targetName)
        return ERROR_BADKEY;
    std::wstring sourcePath = KeyPath(source);
    std::wstring targetPath = ChildPath(KeyPath(targetParent), targetName);
    // A key copied onto itself would copy its own copies.
    if (!sourcePath.empty() && sourcePath == targetPath)
        return ERROR_INVALID_PARAMETER;
    return CopyTree(source, targetParent, targetName, IsSameOrInside(targetPath, sourcePath) ? targetPath : L"");
}

LONG COrbRegistry::RegRenameKey(HKEY sourceParent, const wchar_t* sourceName, HKEY targetParent,
                                const wchar_t* targetName)
{
    if (!sourceParent || !sourceName || !targetParent || !targetName || !*sourceName || !*targetName)
        return ERROR_BADKEY;
    HKEY source;
    LONG rc = RegOpenKeyExW(sourceParent, sourceName, 0, KEY_READ, &source);
    if (rc != ERROR_SUCCESS)
        return rc;
    // Deleting the target first must never take the source with it, and the
    // source's removal must never take the new copy: refuse nested moves.
    std::wstring sourcePath = KeyPath(source);
    std::wstring targetPath = ChildPath(KeyPath(targetParent), targetName);
    bool nested = sourcePath.empty() || targetPath.empty()
                      ? sourceParent == targetParent && _wcsicmp(sourceName, targetName) == 0
                      : IsSameOrInside(targetPath, sourcePath) || IsSameOrInside(sourcePath, targetPath);
    if (nested) {
        RegCloseKey(source);
        return ERROR_INVALID_PARAMETER;
    }
    RegDeleteKeyNT(targetParent, targetName);
    rc = CopyTree(source, targetParent, targetName, L"");
    RegCloseKey(source);
    if (rc != ERROR_SUCCESS)
        return rc;
    return RegDeleteKeyNT(sourceParent, sourceName);
}
