// Everything the program knows about one storage volume, handed item by item
// to a receiver: the raw device, the mounted volume, the boot sector's
// parameters, file-system statistics and fragmentation.
#pragma once

#include "ceplatform.h"
#include "afxstr.h"
#include "CardInfoStrings.h"

struct DSKINFO;
struct FATINFO;

// Categories; the numbers are the protocol between the collector and its receiver.
enum CardInfoCategory {
    CARDINFO_CAT_DEVICE = 2,
    CARDINFO_CAT_VOLUME = 3,
    CARDINFO_CAT_BPB = 4,
    CARDINFO_CAT_FSSTATS = 5,
    CARDINFO_CAT_FRAGSTATS = 6,
};

// Levels of an item.
enum CardInfoLevel {
    CARDINFO_LEVEL_FINE = 1,
    CARDINFO_LEVEL_INFO = 2,
    CARDINFO_LEVEL_DOUBTFUL = 3,
    CARDINFO_LEVEL_BAD = 5,
};

struct CARDINFOITEM {
    int m_nLevel;
    int m_nCategory;
    CString m_strName;
    int m_nFlag;  // always 1 for collected items
    CString m_strValue;
    CString m_strDescription;
};

class ICardInfoSink {
public:
    virtual ~ICardInfoSink() {}
    virtual BOOL BeginCategory(int nCategory) = 0;
    virtual BOOL EndCategory(int nCategory) = 0;
    // The item is valid only during the call.
    virtual BOOL AddItem(const CARDINFOITEM& item) = 0;
};

// Which collectors a run takes; the program fills them from its settings.
struct CARDINFOSWITCHES {
    DWORD bBPB = 1, bDskInfo = 1, bFatInfo = 1, bFSStats = 1, bFragStats = 1;
};

class CCardInfo {
public:
    static CARDINFOSWITCHES m_Switches;

    CCardInfo();
    virtual ~CCardInfo();

    void Reset();
    BOOL Initialize(LPCWSTR pszResource, ICardInfoSink* pSink);
    // Runs the collectors whose switch is on.
    BOOL CollectAll(LPCWSTR pszResource, ICardInfoSink* pSink);

    BOOL _collectDSKINFO();
    BOOL _collectFATINFO();
    BOOL _collectBPB();
    BOOL _collectFSStats();
    BOOL _collectFragStats();

    BOOL AddItem(int nCategory, LPCWSTR pszName, LPCWSTR pszValue, LPCWSTR pszDescription, int nLevel);
    static CString GetCategoryHelp(int nCategory);

    // The level rules the collectors share.
    static int BytesPerSectorLevel(DWORD dwBytesPerSector);
    static int SectorsPerClusterLevel(DWORD dwSectorsPerCluster, DWORD dwBytesPerSector);
    static int ClusterSizeLevel(DWORD dwClusterSize);
    static int SlackLevel(float fSlack);
    static int FragmentationLevel(float fFragmentation);

private:
    // An item whose name and description are string-table entries.
    BOOL Add(int nCategory, UINT nNameID, LPCWSTR pszValue, UINT nDescriptionID, int nLevel);
    BOOL AddNumber(int nCategory, UINT nNameID, DWORD dwValue, UINT nDescriptionID, int nLevel);
    // "N/A" when the sector is unknown (all bits set).
    BOOL AddFSInfoSector(int nCategory, DWORD dwSector);

    ICardInfoSink* m_pSink;
    CString m_strResource;
    DSKINFO* m_pDiskInfo;
    FATINFO* m_pVolumeInfo;

    CCardInfo(const CCardInfo&) = delete;
    CCardInfo& operator=(const CCardInfo&) = delete;
};
