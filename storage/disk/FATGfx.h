// The cluster map: one state byte per map cell, each cell standing for a
// fixed number of consecutive clusters of an open volume. The defragment,
// fragmentation and bad-sector dialogs fill it and a CFATMapCtrl draws it.
#pragma once

#include "FATLog.h"

#include <string>

#include "FATHelper.h"
#include "FSNotify.h"

// Cell state bits; a cell ORs the bits of all clusters it covers.
#define FATMAP_CONTIGUOUS 0x01  // movable item, next cluster follows (or first/last cluster)
#define FATMAP_FRAGMENTED 0x02  // movable item, next cluster does not follow
#define FATMAP_RESERVED 0x04    // reserved FAT value, or a read-only or system item
#define FATMAP_BAD 0x08         // bad cluster
#define FATMAP_VERIFIED 0x20    // verified by the surface scan
#define FATMAP_FAILED 0x40      // failed the surface scan
#define FATMAP_HIGHLIGHT 0x80   // highlighted item

// Map events sent to the observer.
#define FATMAP_EVENT_SCAN_START 22
#define FATMAP_EVENT_SCAN_CLUSTER 23
#define FATMAP_EVENT_ITEM 24
#define FATMAP_EVENT_SCAN_END 25

class CFATGfx : public IEnumFATFS {
public:
    CFATGfx();
    virtual ~CFATGfx();

    // Allocates dwMapSize zeroed cells for the volume and spreads its clusters
    // over them. FALSE when the buffer cannot be allocated.
    BOOL CreateFATMap(FATVOLUME* pVol, DWORD dwMapSize);
    // Marks bad and reserved clusters from the FAT; the map is ready afterwards.
    BOOL InitMap();
    // Marks the clusters of every file and folder as contiguous or fragmented.
    BOOL RebuildFileMap();
    // Sets the highlight bit on the clusters of one item, clearing the last one.
    BOOL HighlightPath(LPCWSTR pszFolder, LPCWSTR pszName);
    // Clears the surface-scan marks.
    void ClearFileBits();
    // ORs bits into the cell of a cluster.
    void SetCell(DWORD dwCluster, BYTE bBits);

    virtual BOOL EnumItem(FATFINDDATA* pFind, LPCWSTR pszFolder);

    // The cell at an index; 0 when the map is off or has no buffer.
    BYTE GetCell(DWORD dwIndex) const;
    void SetNotify(IFSNotify* pNotify) { m_pNotify = pNotify; }
    void SetHighlightMode(BYTE bMode) { m_bHighlightMode = bMode; }
    BOOL IsDirty() const { return m_bDirty; }
    void SetDirty(BOOL bDirty) { m_bDirty = bDirty; }
    DWORD GetMapSize() const { return m_dwMapSize; }
    DWORD GetUsedCells() const { return m_dwUsedCells; }
    DWORD GetClustersPerCell() const { return m_dwClustersPerCell; }

    // The map setting "FATBmp_Enabled".
    static BOOL IsMapEnabled();

private:
    void ChainWalk(DWORD dwFirst, BYTE bBaseBit, BOOL bMovable);
    void KeepOnlyBits(BYTE bKeep);

    BOOL m_bDirty;
    BYTE m_bHighlightMode;
    BYTE* m_pMapBuffer;
    DWORD m_dwUsedCells;
    DWORD m_dwMapSize;
    DWORD m_dwClustersPerCell;
    std::wstring m_strHighlightName;
    std::wstring m_strHighlightFolder;
    FATVOLUME* m_pVolume;
    BOOL m_bMapReady;
    IFSNotify* m_pNotify;

    CFATGfx(const CFATGfx&) = delete;
    CFATGfx& operator=(const CFATGfx&) = delete;
};
