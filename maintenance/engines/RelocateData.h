// Relocation of an application's or a data folder: the move to its new place
// and the rewrite of the references to it (registry, shortcuts, ".unload"
// files of the application manager).
#pragma once

#include "FSNotify.h"
#include "FSUtil.h"

#include <vector>

// Data kind of the browser cache whose settings and skins stay behind.
#define RELOC_MODE_OPERA_CACHE 3

// Bytes the current relocation has to copy; set before the free-space verdict.
extern ULONGLONG g_qwRelocBytesNeeded;

// A source file the move left at the old place, with its FSMOVE_LEFT_* reason.
struct RELOCSTAYED {
    CString strPath;
    DWORD dwReason;
};

class CRelocateData {
public:
    CRelocateData();
    virtual ~CRelocateData();

    // Moves pszSrc into pszDest (giving pszDest + the source's name); FALSE
    // when the destination lacks the room or the move failed. A move that ran
    // but left files behind lists them in m_arrStayed: the rewrites below
    // then leave every reference to them (and to their folders) as it is.
    // pszSrc must be a folder IsUsableSource lets through, and pszDest one
    // IsUsableTarget lets through for it.
    BOOL MoveFolder(LPCWSTR pszSrc, LPCWSTR pszDest, FSMOVESTATS* pStats, DWORD dwMode);
    BOOL UpdateRegistry(LPCWSTR pszSrc, LPCWSTR pszDest);
    BOOL UpdateShortcuts(LPCWSTR pszSrc, LPCWSTR pszDest);
    // Every ".unload" file of the Windows folder; per-file failures are logged.
    BOOL UpdateUnloadFiles(LPCWSTR pszSrc, LPCWSTR pszDest);
    // FALSE when the file cannot be read or written; it is then left as it was.
    BOOL UpdateUnloadFile(LPCWSTR pszFile, LPCWSTR pszSrc, LPCWSTR pszDest);

    // A folder in the spelling the file system reads (short names, trailing
    // dots and blanks, "." and ".." resolved), so that a check of it holds
    // for what is moved; empty for a path that is not absolute, climbs above
    // the root or holds a wildcard or control character.
    static CString ResolveFolder(LPCWSTR pszPath);
    // May the folder be relocated? Never the root, a system folder or a
    // mounted volume's folder, however spelled.
    static BOOL IsUsableSource(LPCWSTR pszPath);
    // May pszPath receive pszSource? Never the source, inside it or around
    // it, however either is spelled.
    static BOOL IsUsableTarget(LPCWSTR pszPath, LPCWSTR pszSource);

    IFSNotify* m_pNotify;
    DWORD m_dwRegistryUpdated;
    DWORD m_dwShortcutsUpdated;
    std::vector<RELOCSTAYED> m_arrStayed;

private:
    std::vector<CString> StayedPaths() const;
};
