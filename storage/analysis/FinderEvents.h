// Events the finders send through IFSNotify. Numbers are the protocol and
// never change.
#pragma once

enum FinderNotifyEvent {
    // Duplicate files: walk start, a file collected (texts: name, folder),
    // walk end; comparison start (total: steps), file i against the later
    // ones (position i + 1), file i against file j (position j), file i done,
    // run end (total: files collected).
    FSN_DUP_WALK_START = 33,
    FSN_FILE_EXAMINED = 34,  // also the broken-shortcut finder's "shortcut examined"
    FSN_DUP_WALK_END = 35,
    FSN_DUP_COMPARE_PAIR = 37,
    FSN_DUP_COMPARE_DONE = 38,
    FSN_DUP_COMPARE_START = 39,
    FSN_DUP_COMPARE_FILE = 40,
    FSN_DUP_END = 41,
    // Large files: start, a file entry met (texts: name, folder), one result
    // in sorted order (text: path, value 1: size), end.
    FSN_LARGEFILE_START = 49,
    FSN_LARGEFILE_ENTRY = 50,
    FSN_LARGEFILE_RESULT = 51,
    FSN_LARGEFILE_END = 52,
    // Large folders: start, an entry met (text: name), a folder measured
    // (text: path, position: folders measured so far), one result in sorted
    // order (text: path, value 1: its index in the results; a pointer would
    // not fit), end.
    FSN_LARGEFOLDER_START = 53,
    FSN_LARGEFOLDER_ENTRY = 54,
    FSN_LARGEFOLDER_MEASURE = 55,
    FSN_LARGEFOLDER_RESULT = 56,
    FSN_LARGEFOLDER_END = 57,
};

// Attribute bits the finders test; the CE ROM-module bit is not in the
// desktop headers.
#define FINDER_ATTR_ROMMODULE 0x2000
#define FINDER_ATTR_MOUNT (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_TEMPORARY)
