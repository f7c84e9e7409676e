// Observer interfaces of the volume checker and the fragmentation check.
#pragma once

#include <windows.h>

struct FATFINDDATA;

// Answers of the checker's questions (message-box results).
#define SCANDISK_ANSWER_YES 6
#define SCANDISK_ANSWER_NO 7
#define SCANDISK_ANSWER_YESTOALL 0x9010
#define SCANDISK_ANSWER_NOTOALL 0x9011

// The volume checker's events, in the order of its phases. Numbers are the
// protocol and never change. A phase has a start (position 0, total), its
// items and an end; "found" events carry text 1: leaf name, text 2: path,
// number 1: index, number 2: count, number 3: 1 for a folder, number 4:
// clusters. Questions (the FIX_ ones) are answered with a SCANDISK_ANSWER_;
// their result events carry number 4: 1 done, 0 failed.
enum ScanDiskEvent {
    SCANDISK_EVENT_START = 1,
    SCANDISK_EVENT_END = 2,
    SCANDISK_EVENT_ABORTED = 3,
    // FAT copies: start (number 2: sectors per FAT), one sector compared,
    // nothing to compare, equal, different, no copies, end (number 3: 1 read).
    SCANDISK_EVENT_CHECK_FATS = 4,
    SCANDISK_EVENT_FAT_SECTOR = 5,
    SCANDISK_EVENT_FATS_SKIPPED = 6,
    SCANDISK_EVENT_FATS_MATCH = 7,
    SCANDISK_EVENT_FATS_DIFFER = 8,
    SCANDISK_EVENT_BAD_FAT_COUNT = 9,
    SCANDISK_EVENT_FATS_CHECKED = 10,
    // Chain collection: start, one entry (text 1: name, text 2: path, number
    // 3: 1 for a folder), the chains found wrong, end (number 1: problems,
    // number 3: chains, number 4: clusters).
    SCANDISK_EVENT_ENUM_CHAINS = 11,
    SCANDISK_EVENT_ENUM_ITEM = 12,
    SCANDISK_EVENT_CROSS_LINKED = 13,
    SCANDISK_EVENT_CYCLED = 14,
    SCANDISK_EVENT_CORRUPTED = 15,
    SCANDISK_EVENT_CHAINS_ENUMERATED = 16,
    // Lost-cluster search: start, one cluster, end (number 3: lost clusters).
    SCANDISK_EVENT_SEARCH_LOST = 17,
    SCANDISK_EVENT_LOST_CLUSTER = 18,
    SCANDISK_EVENT_LOST_SEARCHED = 19,
    // Lost chains assembled: start, one chain (text 1: its file name), end.
    SCANDISK_EVENT_BUILD_LOST_CHAINS = 20,
    SCANDISK_EVENT_LOST_CHAIN = 21,
    SCANDISK_EVENT_LOST_CHAINS_BUILT = 22,
    // Lost and invalid clusters freed: start, one cluster, question, end.
    SCANDISK_EVENT_DISCARD_LOST = 23,
    SCANDISK_EVENT_LOST_DISCARDED = 24,
    SCANDISK_EVENT_FIX_DISCARD_LOST = 25,
    SCANDISK_EVENT_LOST_DISCARD_END = 26,
    SCANDISK_EVENT_DISCARD_INVALID = 27,
    SCANDISK_EVENT_INVALID_DISCARDED = 28,
    SCANDISK_EVENT_FIX_DISCARD_INVALID = 29,
    SCANDISK_EVENT_INVALID_DISCARD_END = 30,
    // Lost chains saved as files, lost folders freed: start, one file saved,
    // one folder freed, their questions, ..., end (event 40).
    SCANDISK_EVENT_SAVE_LOST_CHAINS = 31,
    SCANDISK_EVENT_LOST_CHAIN_SAVED = 32,
    SCANDISK_EVENT_LOST_FOLDER_DISCARDED = 33,
    SCANDISK_EVENT_FIX_DISCARD_LOST_FOLDER = 34,
    SCANDISK_EVENT_FIX_SAVE_LOST_CHAIN = 35,
    // Cross-linked chains copied apart: start, one chain, questions, end
    // (event 48); the originals' clusters are freed after event 44.
    SCANDISK_EVENT_FIX_CROSS_LINKED_CHAINS = 36,
    SCANDISK_EVENT_CROSS_LINKED_FIXED = 37,
    SCANDISK_EVENT_FIX_DISCARD_CROSS_LINKED = 38,  // asked by no phase today
    SCANDISK_EVENT_FIX_CROSS_LINKED = 39,
    SCANDISK_EVENT_LOST_CHAINS_SAVED = 40,
    // Corrupted chains ended or resized: start, question, one chain, end (49).
    SCANDISK_EVENT_FIX_CORRUPTED_CHAINS = 41,
    SCANDISK_EVENT_FIX_CORRUPTED = 42,
    SCANDISK_EVENT_CORRUPTED_FIXED = 43,
    SCANDISK_EVENT_DISCARD_CROSS_ORIGINALS = 44,
    // Cycled chains cut: start, question, one chain, end (50).
    SCANDISK_EVENT_FIX_CYCLED_CHAINS = 45,
    SCANDISK_EVENT_FIX_CYCLED = 46,
    SCANDISK_EVENT_CYCLED_FIXED = 47,
    SCANDISK_EVENT_CROSS_LINKED_END = 48,
    SCANDISK_EVENT_CORRUPTED_END = 49,
    SCANDISK_EVENT_CYCLED_END = 50,
    // FAT copies made equal: the question (number 2: copies, number 3:
    // sectors per FAT) and the result (number 3: sectors rewritten).
    SCANDISK_EVENT_FIX_FATS = 51,
    SCANDISK_EVENT_FATS_FIXED = 52,
    // A "." or ".." entry that points elsewhere: the finding (text 1: folder,
    // text 2: "." or "..", number 1: cluster stored, number 2: cluster
    // expected), the question (number 3: 0 for ".", 1 for "..", number 4:
    // cluster expected) and the result.
    SCANDISK_EVENT_BAD_DOT_ENTRY = 53,
    SCANDISK_EVENT_FIX_DOT_ENTRY = 54,
    SCANDISK_EVENT_DOT_ENTRY_FIXED = 55,
    // Long-name entries without their short entry: the finding (text 1:
    // folder, number 1: entries), the question (number 3: entries) and the
    // result.
    SCANDISK_EVENT_ORPHANED_LFN = 56,
    SCANDISK_EVENT_FIX_ORPHANED_LFN = 57,
    SCANDISK_EVENT_ORPHANED_LFN_FIXED = 58,
    // A FAT copy whose first entry does not hold the boot sector's media
    // byte: the finding (number 1: copy, number 2: value stored, number 3:
    // value expected), the question (number 2: copies) and the result.
    SCANDISK_EVENT_BAD_MEDIA_ENTRY = 59,
    SCANDISK_EVENT_FIX_MEDIA_ENTRY = 60,
    SCANDISK_EVENT_MEDIA_ENTRY_FIXED = 61,
    // The second FAT entry says the volume was not shut down cleanly
    // (number 1: 1) or met a hard error (number 2: 1): the finding, the
    // question asked once the run left the volume consistent, and the result.
    SCANDISK_EVENT_VOLUME_DIRTY = 62,
    SCANDISK_EVENT_FIX_VOLUME_DIRTY = 63,
    SCANDISK_EVENT_VOLUME_DIRTY_CLEARED = 64,
    // The check after the repairs still found damage (number 1: its result
    // flags); the run failed.
    SCANDISK_EVENT_REPAIR_INCOMPLETE = 65,
    SCANDISK_EVENT_LAST = SCANDISK_EVENT_REPAIR_INCOMPLETE,
};

// What an event is to an observer that shows the check to a person: a step
// of the run (a phase begins, advances or ends with its count), damage found
// (the person must see it), a question (answered with a SCANDISK_ANSWER_; a
// person must be asked) or the result of one repair.
enum ScanDiskEventRole {
    SCANDISK_ROLE_STEP,
    SCANDISK_ROLE_FINDING,
    SCANDISK_ROLE_QUESTION,
    SCANDISK_ROLE_RESULT,
};

inline ScanDiskEventRole GetScanDiskEventRole(DWORD dwCode)
{
    switch (dwCode) {
    // A FAT without copies (9) is told by the comparison's end (10); a lost
    // cluster (18) is counted, and the search's end (19) tells the count.
    case SCANDISK_EVENT_FATS_DIFFER:
    case SCANDISK_EVENT_CROSS_LINKED:
    case SCANDISK_EVENT_CYCLED:
    case SCANDISK_EVENT_CORRUPTED:
    case SCANDISK_EVENT_LOST_CHAIN:
    case SCANDISK_EVENT_BAD_DOT_ENTRY:
    case SCANDISK_EVENT_ORPHANED_LFN:
    case SCANDISK_EVENT_BAD_MEDIA_ENTRY:
    case SCANDISK_EVENT_VOLUME_DIRTY:
    case SCANDISK_EVENT_REPAIR_INCOMPLETE:
        return SCANDISK_ROLE_FINDING;
    case SCANDISK_EVENT_FIX_DISCARD_LOST:
    case SCANDISK_EVENT_FIX_DISCARD_INVALID:
    case SCANDISK_EVENT_FIX_DISCARD_LOST_FOLDER:
    case SCANDISK_EVENT_FIX_SAVE_LOST_CHAIN:
    case SCANDISK_EVENT_FIX_DISCARD_CROSS_LINKED:
    case SCANDISK_EVENT_FIX_CROSS_LINKED:
    case SCANDISK_EVENT_FIX_CORRUPTED:
    case SCANDISK_EVENT_FIX_CYCLED:
    case SCANDISK_EVENT_FIX_FATS:
    case SCANDISK_EVENT_FIX_DOT_ENTRY:
    case SCANDISK_EVENT_FIX_ORPHANED_LFN:
    case SCANDISK_EVENT_FIX_MEDIA_ENTRY:
    case SCANDISK_EVENT_FIX_VOLUME_DIRTY:
        return SCANDISK_ROLE_QUESTION;
    case SCANDISK_EVENT_LOST_DISCARDED:
    case SCANDISK_EVENT_INVALID_DISCARDED:
    case SCANDISK_EVENT_LOST_CHAIN_SAVED:
    case SCANDISK_EVENT_LOST_FOLDER_DISCARDED:
    case SCANDISK_EVENT_CROSS_LINKED_FIXED:
    case SCANDISK_EVENT_CORRUPTED_FIXED:
    case SCANDISK_EVENT_CYCLED_FIXED:
    case SCANDISK_EVENT_FATS_FIXED:
    case SCANDISK_EVENT_DOT_ENTRY_FIXED:
    case SCANDISK_EVENT_ORPHANED_LFN_FIXED:
    case SCANDISK_EVENT_MEDIA_ENTRY_FIXED:
    case SCANDISK_EVENT_VOLUME_DIRTY_CLEARED:
        return SCANDISK_ROLE_RESULT;
    default:
        return SCANDISK_ROLE_STEP;
    }
}

// The volume checker's event sink: progress, findings and repair questions.
class IScanDiskEvents {
public:
    virtual ~IScanDiskEvents() {}
    virtual LONG OnEvent(DWORD dwCode, LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwNum1, DWORD dwNum2, DWORD dwNum3,
                         DWORD dwNum4)
    {
        (void)dwCode;
        (void)pszText1;
        (void)pszText2;
        (void)dwNum1;
        (void)dwNum2;
        (void)dwNum3;
        (void)dwNum4;
        return SCANDISK_ANSWER_NO;
    }
};

// Receives every fragmented file or folder the fragmentation check meets.
class IFragItemSink {
public:
    virtual void OnFragItem(LPCWSTR pszFolder, FATFINDDATA* pFind, DWORD dwFragmented, DWORD dwClusters) = 0;

protected:
    ~IFragItemSink() {}
};
