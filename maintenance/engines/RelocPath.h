// The text rule every relocation rewrite shares: find the path in a piece of
// text and, when it lies below the old base, put the new location in front.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

#include <vector>

// The old and new base of a relocation and the old base's own name ("\Game"),
// which the new base gets: the folder was moved into the new base.
struct RELOCBASES {
    CString strOldBase;
    CString strNewBase;
    CString strOldLeaf;
    // What a move left at the old place: a path naming one of them, or a
    // folder that still holds one, in any spelling, keeps pointing there.
    // Set() keeps it.
    std::vector<CString> arrStayed;

    // The old base is kept in one spelling (CFSUtil::CanonicalPath's).
    void Set(LPCWSTR pszOldBase, LPCWSTR pszNewBase);
    BOOL IsStayed(LPCWSTR pszPath) const;
};

// The path in the text: from its first backslash (its first "/" when it holds
// no backslash) to the nearest "?", ",", quote, apostrophe, carriage return or
// line feed, or the end. Empty without a separator.
CString FindPathCandidate(LPCWSTR pszText);

// TRUE when the candidate is the old base or lies below it; a sibling whose
// name merely begins with the base's name ("\GameData" for "\Game") is not.
BOOL IsBelowBase(LPCWSTR pszCandidate, LPCWSTR pszOldBase);

// Where the old base, in whatever spelling, ends in the candidate as written
// (the last separator, or the end, up to which the text names the base);
// -1 when the candidate names nothing below the base.
int BaseEnd(LPCWSTR pszCandidate, LPCWSTR pszOldBase);

// Rewrites the path in strText that names something below the old base, in
// any spelling: only the base is replaced, what precedes and follows it stays
// as written. FALSE (text unchanged) when there is none or it names what
// stayed. The old and new path are given back.
BOOL ReplaceBasePath(CString& strText, const RELOCBASES& bases, CString* pstrOldPath = NULL,
                     CString* pstrNewPath = NULL);
