// COrbRegistry: values of keys under HKEY_CURRENT_USER by path, and whole-tree
// delete, copy and rename under any open key. All members are static.
#pragma once

#include "QLCmnDefs.h"

class QLCMN_API COrbRegistry {
public:
    COrbRegistry();
    virtual ~COrbRegistry();

    // Values; 1 on success, 0 otherwise. Paths are relative to HKEY_CURRENT_USER.
    static int GetKey(const wchar_t* path, const wchar_t* name, BYTE* buffer, DWORD& size);
    static int GetKey(const wchar_t* path, const wchar_t* name, wchar_t* buffer, DWORD size);
    static int GetKey(const wchar_t* path, const wchar_t* name, DWORD& value);
    static int SetKey(const wchar_t* path, const wchar_t* name, DWORD value);
    static int SetKey(const wchar_t* path, const wchar_t* name, const wchar_t* text);
    static int SetKey(const wchar_t* path, const wchar_t* name, const BYTE* data, DWORD size);
    static int DeleteValue(const wchar_t* path, const wchar_t* name);

    // Trees; 0 or the registry error.
    static LONG RegDeleteKeyNT(HKEY parent, const wchar_t* name);
    static LONG RegRenameKey(HKEY sourceParent, const wchar_t* sourceName, HKEY targetParent,
                             const wchar_t* targetName);
    static LONG CopyKey(HKEY source, HKEY targetParent, const wchar_t* targetName);
};
