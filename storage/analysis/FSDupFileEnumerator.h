// Files with identical contents below a folder. Each group's master is its
// first file in walk order; a file is reported only when its bytes equal the
// master's (with the CRC option on), so what the user deletes is a true copy.
#pragma once

#include "FSUtil.h"
#include "FSNotify.h"
#include "FinderEvents.h"

#include <string>
#include <thread>
#include <vector>

struct DUPFILEITEM {
    CString strName;
    CString strFolder;  // as the walker passed it
    DWORD dwSize;       // low 32 bits
    DWORD dwCRC;        // 0 while not computed
    BOOL bDuplicate;
    int nGroupMaster;  // index of the group's master; the master's own index
};

// The option block, in the order the settings store it.
struct DUPFILEOPTIONS {
    DWORD dwMinFileSizeToCheck;
    DWORD bStrictNameComparison;
    DWORD bCompareCRC;
    DWORD bSkipRAM;
    DWORD bSkipStorage;
    DWORD bSkipReadOnly;
    DWORD bSkipSystem;
    DWORD bSkipHidden;
    DWORD bSkipROM;
};

class CFSDupFileEnumerator : public IEnumFS {
public:
    CFSDupFileEnumerator();
    virtual ~CFSDupFileEnumerator();

    BOOL EnumDuplicateFiles(LPCWSTR pszPath);
    virtual BOOL EnumItem(WIN32_FIND_DATAW* pFindData, LPCWSTR pszFolder);

    void SetNotify(IFSNotify* pNotify) { m_pNotify = pNotify; }
    void Abort() { m_bAbort = TRUE; }
    void SetOptions(const DUPFILEOPTIONS& options) { m_options = options; }
    const DUPFILEOPTIONS& GetOptions() const { return m_options; }

    int GetCount() const { return (int)m_arrItems.size(); }
    const DUPFILEITEM& GetItem(int nIndex) const { return m_arrItems[nIndex]; }
    static CString GetItemPath(const DUPFILEITEM& item);

    // TRUE only when they are two files, both could be read whole and their
    // bytes are equal.
    static BOOL SameContents(LPCWSTR pszPath1, LPCWSTR pszPath2);

    DWORD dwFilesSeen;
    DWORD dwDuplicates;
    ULONGLONG qwWastedBytes;  // 64-bit: many copies exceed 4 GB together

private:
    // What the comparison learnt of a collected file. Each file is read once
    // for its CRC; its bytes are held only while a comparison may need them.
    struct FILEREAD {
        BYTE bState;  // kNotRead, kRead, kUnreadable
        BOOL bHeld;   // data holds the whole file
        BOOL bIdentified;   // dwVolume and qwIndex asked for
        DWORD dwVolume;
        ULONGLONG qwIndex;  // 0 when the file system has no file numbers
        std::vector<BYTE> data;
    };
    // One file's read, before it is stored.
    struct READRESULT {
        BOOL bOk;
        BOOL bHeld;
        DWORD dwCRC;
        std::vector<BYTE> data;
    };
    // A file read ahead of the comparison by a reader thread.
    struct AHEADSLOT {
        BYTE bState;  // kFree, kTaken, kReady, kUsed
        DWORD dwItem;
        std::wstring strPath;
        READRESULT result;
    };
    BOOL Load(DWORD dwItem, BOOL bHold);
    void ReadItem(DWORD dwItem, BOOL bHold, READRESULT& result);
    void ReadPath(LPCWSTR pszPath, DWORD dwSize, DWORD dwAttributes, BOOL bHold, READRESULT& result);
    void StartReadAhead();
    void StopReadAhead();
    void ReaderLoop();
    BOOL TakeReadAhead(DWORD dwItem, READRESULT& result);
    BOOL Identify(DWORD dwItem);
    void Store(DWORD dwItem, READRESULT& result, BOOL bFirst);
    void Release(DWORD dwItem);
    BOOL SameItems(DWORD dwFirst, DWORD dwSecond);
    void Notify(LPCWSTR pszText1, LPCWSTR pszText2, DWORD dwPos, DWORD dwTotal, DWORD dwEvent);
    BOOL GetCRC(DWORD dwItem);
    BOOL IsDuplicatePair(DWORD dwFirst, DWORD dwSecond);
    void LogGroups();
    void DropUnsharedCRCs();

    volatile BOOL m_bAbort;
    DUPFILEOPTIONS m_options;
    std::vector<DUPFILEITEM> m_arrItems;
    std::vector<DWORD> m_arrAttributes;  // per item, from the walk
    std::vector<FILEREAD> m_arrRead;      // per item, during the comparison
    ULONGLONG m_qwHeldBytes;              // bytes in m_arrRead's data
    std::vector<std::vector<DWORD>> m_arrGroups;  // files of a size (and name) that a comparison reads
    std::vector<int> m_arrGroupOf;                // per item, its group or -1
    std::vector<DWORD> m_arrGroupLeft;            // per group, files not read yet
    std::vector<int> m_arrGroupsDone;             // groups read whole, their unshared bytes not dropped yet
    IFSNotify* m_pNotify;

    // Each open and read waits on the file system for most of its time; a
    // few readers overlap those waits. They read the compared files in the
    // order the comparison first needs them, a bounded way ahead of it, and
    // never call back into the caller: the comparison and its notifications
    // stay on the caller's thread.
    std::vector<AHEADSLOT> m_arrAhead;
    std::vector<int> m_arrAheadSlotOf;  // per item, its slot or -1
    size_t m_nAheadNext;                // the next slot a reader looks at
    DWORD m_dwAheadReady;               // slots read and not taken yet
    ULONGLONG m_qwAheadBytes;           // their held bytes
    BOOL m_bAheadStop;
    // The system's slim lock and condition variables: under Wine they wait
    // without a server call, which a lock of the thread library makes for
    // every wait and wake, as many as the files read.
    SRWLOCK m_aheadLock;
    CONDITION_VARIABLE m_aheadRoom;  // readers wait for room ahead
    CONDITION_VARIABLE m_aheadRead;  // the comparison waits for a slot being read
    std::vector<std::thread> m_arrReaders;
};
