// Rules the finders share: which entries the skip options leave out, the
// system file they never count, keeping the N largest and sorting them.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

#include <utility>
#include <vector>

namespace FinderRules {

// Read-only, hidden, system and ROM-module bits against their skip options.
BOOL SkippedByAttributes(DWORD dwAttr, BOOL bSkipROM, BOOL bSkipReadOnly, BOOL bSkipHidden, BOOL bSkipSystem);
// A path on a mounted card when cards are skipped, any other when the object store is.
BOOL SkippedByLocation(LPCWSTR pszPath, BOOL bSkipStorage, BOOL bSkipRAM);
// The operating system's message-queue data file (and any path that begins with it).
BOOL IsExcludedSystemFile(LPCWSTR pszPath);
CString JoinPath(LPCWSTR pszFolder, LPCWSTR pszName);
// "TRUE" or "FALSE", as the option lines of the log show a switch.
inline LPCWSTR BoolText(DWORD b) { return b ? L"TRUE" : L"FALSE"; }

// Index of the record a new one of that size replaces in a full list of at
// most nMax: the first of the smallest, when the new size is strictly
// greater; -1 when the new one is not kept. Appending is the caller's when
// the list is not full.
template <class T, class SIZE>
int ReplacementIndex(const std::vector<T>& items, SIZE size, SIZE (*SizeOf)(const T&))
{
    if (items.empty())
        return -1;
    size_t nMin = 0;
    for (size_t k = 1; k < items.size(); k++)
        if (SizeOf(items[k]) < SizeOf(items[nMin]))
            nMin = k;
    return size > SizeOf(items[nMin]) ? (int)nMin : -1;
}

// Largest first by exchanging: position i takes any later record that is
// strictly larger, so equal sizes keep the order the exchanges leave.
template <class T, class SIZE>
void ExchangeSort(std::vector<T>& items, SIZE (*SizeOf)(const T&))
{
    for (size_t i = 0; i + 1 < items.size(); i++)
        for (size_t k = i + 1; k < items.size(); k++)
            if (SizeOf(items[k]) > SizeOf(items[i]))
                std::swap(items[i], items[k]);
}

}  // namespace FinderRules
