#include "FATGfx.h"

#include <new>
#include <string.h>
#include <wchar.h>

#include "StorageSettings.h"

CFATGfx::CFATGfx()
    : m_bDirty(FALSE),
      m_bHighlightMode(0),
      m_pMapBuffer(NULL),
      m_dwUsedCells(0),
      m_dwMapSize(0),
      m_dwClustersPerCell(1),
      m_pVolume(NULL),
      m_bMapReady(FALSE),
      m_pNotify(NULL)
{
}

CFATGfx::~CFATGfx() { delete[] m_pMapBuffer; }

BOOL CFATGfx::IsMapEnabled() { return StorageSettings().FATBmp_Enabled != 0; }

BOOL CFATGfx::CreateFATMap(FATVOLUME* pVol, DWORD dwMapSize)
{
    AppLogTrace(L"\nCFATGfx::CreateFATMap(dwMapSize = %d)...", dwMapSize);
    if (m_pMapBuffer != NULL) {
        AppLogWarn(L"  Warning, m_pMapBuffer is not NULL");
        delete[] m_pMapBuffer;
        m_pMapBuffer = NULL;
    }
    m_dwMapSize = 0;
    m_dwUsedCells = 0;
    // Without cells or a volume there is nothing to spread the clusters over.
    if (pVol == NULL || dwMapSize == 0) {
        AppLogErr(L"  No volume or an empty map (%d cells), aborting", dwMapSize);
        return FALSE;
    }
    AppLogNotice(L"  Trying to allocate %d bytes", dwMapSize);
    m_pMapBuffer = new (std::nothrow) BYTE[dwMapSize];
    if (m_pMapBuffer == NULL) {
        AppLogErr(L"  Unable to allocate %d bytes for the map buffer, aborting", dwMapSize);
        return FALSE;
    }
    memset(m_pMapBuffer, 0, dwMapSize);
    m_dwMapSize = dwMapSize;
    m_pVolume = pVol;
    // Rounded up, so that the highest cluster's cell is still inside the map.
    DWORD dwHighest = pVol->GetHighestCluster();
    m_dwClustersPerCell = dwHighest / dwMapSize + 1;
    m_dwUsedCells = dwHighest / m_dwClustersPerCell + 1;
    m_bDirty = TRUE;
    AppLogTrace(L"CFATGfx::CreateFATMap()");
    return TRUE;
}

BYTE CFATGfx::GetCell(DWORD dwIndex) const
{
    if (!IsMapEnabled() || m_pMapBuffer == NULL || dwIndex >= m_dwMapSize)
        return 0;
    return m_pMapBuffer[dwIndex];
}

void CFATGfx::SetCell(DWORD dwCluster, BYTE bBits)
{
    if (!IsMapEnabled() || m_pMapBuffer == NULL)
        return;
    DWORD dwEntryIndex = dwCluster / m_dwClustersPerCell;
    if (dwEntryIndex >= m_dwMapSize) {
        AppLogErr(L"  dwEntryIndex (%d) is trying to access memory beyound the allocated limits (%d)!", dwEntryIndex,
                  m_dwMapSize);
        return;
    }
    BYTE bOld = m_pMapBuffer[dwEntryIndex];
    BYTE bNew;
    if (m_bHighlightMode) {
        bNew = bOld | FATMAP_HIGHLIGHT;
    } else {
        // A cluster that failed the surface scan stays failed when it is verified again.
        if (bOld == FATMAP_FAILED)
            bBits &= ~FATMAP_VERIFIED;
        bNew = bOld | bBits;
    }
    if (bNew != bOld) {
        m_pMapBuffer[dwEntryIndex] = bNew;
        m_bDirty = TRUE;
    }
}

void CFATGfx::KeepOnlyBits(BYTE bKeep)
{
    if (m_pMapBuffer == NULL)
        return;
    for (DWORD i = 0; i < m_dwMapSize; ++i) {
        BYTE b = m_pMapBuffer[i] & bKeep;
        if (b != m_pMapBuffer[i]) {
            m_pMapBuffer[i] = b;
            m_bDirty = TRUE;
        }
    }
}

void CFATGfx::ClearFileBits() { KeepOnlyBits((BYTE) ~(FATMAP_VERIFIED | FATMAP_FAILED)); }

BOOL CFATGfx::InitMap()
{
    AppLogTrace(L"CFATGfx::InitMap()...");
    if (m_pMapBuffer != NULL)
        memset(m_pMapBuffer, 0, m_dwMapSize);
    DWORD dwEnd = m_pVolume ? m_pVolume->GetHighestCluster() + 1 : 0;
    if (IsMapEnabled() && m_pMapBuffer != NULL && m_pVolume != NULL) {
        if (m_pNotify)
            m_pNotify->Notify(L"", L"", 0, dwEnd, FATMAP_EVENT_SCAN_START, 0, 0);
        DWORD dwHighest = m_pVolume->GetHighestCluster();
        for (DWORD k = 2; k <= dwHighest; ++k) {
            if (m_pNotify)
                m_pNotify->Notify(L"", L"", k, dwEnd, FATMAP_EVENT_SCAN_CLUSTER, 0, 0);
            DWORD v;
            if (CFATHelper::GetFATClusterValue(m_pVolume, k, &v, -1)) {
                if (CFATHelper::IsBadValue(m_pVolume, v))
                    SetCell(k, FATMAP_BAD);
                else if (CFATHelper::IsReservedValue(m_pVolume, v))
                    SetCell(k, FATMAP_RESERVED);
                SetCell(k, FATMAP_VERIFIED);
            }
            if (k % 64 == 0 && m_pNotify)
                m_pNotify->Refresh(FALSE);
        }
    }
    ClearFileBits();
    if (m_pNotify)
        m_pNotify->Refresh(TRUE);
    m_bMapReady = TRUE;
    if (m_pNotify)
        m_pNotify->Notify(L"", L"", dwEnd, dwEnd, FATMAP_EVENT_SCAN_END, 0, 0);
    AppLogTrace(L"CFATGfx::InitMap()");
    return TRUE;
}

void CFATGfx::ChainWalk(DWORD dwFirst, BYTE bBaseBit, BOOL bMovable)
{
    DWORD dwHighest = m_pVolume->GetHighestCluster();
    DWORD c = dwFirst;
    // A chain longer than the volume loops; it is not followed round again.
    for (DWORD dwSteps = 0; dwSteps <= m_pVolume->m_dwClusterCount; ++dwSteps) {
        DWORD v;
        if (!CFATHelper::GetFATClusterValue(m_pVolume, c, &v, -1) || !CFATHelper::IsNextClusterValue(m_pVolume, v) ||
            v < 2 || v > dwHighest)
            break;
        BYTE bBit = !bMovable ? bBaseBit : (v == c + 1 ? FATMAP_CONTIGUOUS : FATMAP_FRAGMENTED);
        SetCell(c, bBit);
        c = v;
    }
    SetCell(c, bBaseBit);
}

BOOL CFATGfx::EnumItem(FATFINDDATA* pFind, LPCWSTR pszFolder)
{
    DWORD dwAttr = pFind->m_dwAttributes;
    if ((dwAttr & FAT_ATTR_VOLUMEID) && (dwAttr & FAT_ATTR_LONGNAME) != FAT_ATTR_LONGNAME)
        return TRUE;
    if (m_bHighlightMode && _wcsicmp(pFind->m_strName.c_str(), m_strHighlightName.c_str()) != 0)
        return TRUE;
    BOOL bMovable = !(dwAttr & (FAT_ATTR_READONLY | FAT_ATTR_SYSTEM));
    BYTE bBaseBit = bMovable ? FATMAP_CONTIGUOUS : FATMAP_RESERVED;
    BOOL bReport = m_bMapReady && m_pNotify != NULL;
    DWORD dwFirst = pFind->m_dwFirstCluster;
    // A first cluster of 0 (an empty file, ".." of a first-level folder) or
    // one outside the volume stands for no cluster of the map.
    BOOL bHasCluster = m_pVolume && dwFirst >= 2 && dwFirst <= m_pVolume->GetHighestCluster();
    if (dwAttr & FAT_ATTR_DIRECTORY) {
        if (bHasCluster)
            SetCell(dwFirst, bBaseBit);
        if (pFind->m_strName != L"." && pFind->m_strName != L"..") {
            if (bReport) {
                std::wstring strName = L"<" + pFind->m_strName + L">";
                m_pNotify->Notify(strName.c_str(), pszFolder, 0, 0, FATMAP_EVENT_ITEM, 0, 0);
            }
            if (bHasCluster)
                ChainWalk(dwFirst, bBaseBit, bMovable);
        }
    } else {
        if (bReport)
            m_pNotify->Notify(pFind->m_strName.c_str(), pszFolder, 0, 0, FATMAP_EVENT_ITEM, 0, 0);
        if (pFind->m_dwSize != 0 && bHasCluster) {
            SetCell(dwFirst, bBaseBit);
            ChainWalk(dwFirst, bBaseBit, bMovable);
        }
    }
    if (bReport)
        m_pNotify->Refresh(FALSE);
    return TRUE;
}

BOOL CFATGfx::RebuildFileMap()
{
    if (!IsMapEnabled() || m_pVolume == NULL)
        return TRUE;
    KeepOnlyBits(FATMAP_RESERVED | FATMAP_BAD);
    m_bHighlightMode = 0;
    BOOL bResult = CFATHelper::EnumFATFS(m_pVolume, L"\\", L"*", this, TRUE);
    m_bMapReady = FALSE;
    return bResult;
}

BOOL CFATGfx::HighlightPath(LPCWSTR pszFolder, LPCWSTR pszName)
{
    if (!IsMapEnabled() || m_pVolume == NULL || pszName == NULL)
        return TRUE;
    KeepOnlyBits((BYTE)~FATMAP_HIGHLIGHT);
    m_strHighlightName = pszName;
    m_strHighlightFolder = pszFolder ? pszFolder : L"";
    m_bHighlightMode = FATMAP_HIGHLIGHT;
    BOOL bResult = CFATHelper::EnumFATFS(m_pVolume, m_strHighlightFolder.c_str(), pszName, this, FALSE);
    m_bHighlightMode = 0;
    return bResult;
}
