// Progress observer of the long storage operations. Engines call only Refresh
// and Notify, never use a result, and may pass null texts.
#pragma once

#include <windows.h>

#ifndef FSNOTIFY_DEFINED
#define FSNOTIFY_DEFINED

// Events of the FAT engine, the defragmenter and the file list. Numbers are
// the protocol and never change; the cluster map's (22-26) and the
// bad-sector tool's (71-75) are named in FATGfx.h, FATMapCtrl.h and
// DskTools.h. Unless said otherwise, position and total carry the progress.
enum FSNotifyEvent {
    // The FAT read into the cache: start, 16 sectors read, end; the cache
    // written back.
    FSN_FAT_READ_START = 1,
    FSN_FAT_READ_PROGRESS = 2,
    FSN_FAT_READ_END = 3,
    FSN_FAT_FLUSH = 4,
    // A search for free clusters: start (value 1: first candidate), one
    // candidate, end.
    FSN_FREE_SEARCH_START = 5,
    FSN_FREE_SEARCH_PROGRESS = 6,
    FSN_FREE_SEARCH_END = 7,
    // A chain moved: its data copied (value 1: from, value 2: to), then its
    // links rewritten (value 1: old cluster, value 2: new one), then the end.
    FSN_MOVE_COPY_START = 8,
    FSN_MOVE_CLUSTER_COPIED = 9,
    FSN_MOVE_COPY_END = 10,
    FSN_MOVE_LINK_START = 11,
    FSN_MOVE_CLUSTER_LINKED = 12,
    FSN_MOVE_END = 13,
    // A defragmentation run (end: value 1: files, value 2: folders
    // defragmented) and its items (text 1: name, text 2: folder).
    FSN_DEFRAG_START = 14,
    FSN_DEFRAG_END = 15,
    FSN_DEFRAG_FILE_START = 16,
    FSN_DEFRAG_FILE_END = 17,
    FSN_DEFRAG_FOLDER_START = 18,
    FSN_DEFRAG_FOLDER_END = 19,
    FSN_DEFRAG_UPDATE_DOT = 20,
    FSN_DEFRAG_UPDATE_DOTDOT = 21,
    // An item that could not be defragmented: its entry, a file's or a
    // folder's clusters (total: clusters, value 1: from, value 2: to), no
    // free run long enough (value 1: found, value 2: needed).
    FSN_DEFRAG_ENTRY_FAILED = 42,
    FSN_DEFRAG_FILE_MOVE_FAILED = 43,
    FSN_DEFRAG_FOLDER_MOVE_FAILED = 44,
    FSN_DEFRAG_NO_FREE_RUN = 45,
    // A file left where it is because something else holds it open.
    FSN_DEFRAG_FILE_IN_USE = 46,
    // The file list deleted: start, end, one file, one folder.
    FSN_FILELIST_DELETE_START = 83,
    FSN_FILELIST_DELETE_END = 84,
    FSN_FILELIST_FILE_DELETED = 85,
    FSN_FILELIST_FOLDER_DELETED = 86,
};

class IFSNotify {
public:
    virtual BOOL Refresh(BOOL bForce) { return bForce; }
    virtual DWORD Query() { return 0; }
    virtual void Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwEvent, DWORD dwValue1,
                        DWORD dwValue2)
    {
        (void)pszText1;
        (void)pszText2;
        (void)dwPos;
        (void)dwTotal;
        (void)dwEvent;
        (void)dwValue1;
        (void)dwValue2;
    }
    virtual void Reserved() {}
    virtual ~IFSNotify() {}
};
#endif
