#include "FavoriteRows.h"

#include "CConfig.h"
#include "ClockDlgsRes.h"
#include "EngineUI.h"
#include "SpeedColumns.h"
#include "ScreenModes.h"

using namespace corvanta;

void InsertFavoriteColumns(CListCtrlEx& list, BOOL bOmapStatus)
{
    const int nPlatform = CConfig::PlatformType;
    std::vector<SpeedColumn> columns = GetClockColumns(nPlatform);
    if (columns.empty())
        return;
    const int nResultWidth = GetResultColumnWidth(nPlatform);
    columns.insert(columns.end(), {{IDS_COL_SI, 30}, {IDS_COL_MIPS, nResultWidth}, {IDS_COL_MEMORY, nResultWidth}});
    if (bOmapStatus && nPlatform == PLATFORM_OMAP)
        columns.push_back({IDS_COL_STATUS, 60});
    for (int i = 0; i < int(columns.size()); ++i)
        list.InsertColumn(i, LoadResString(columns[i].nHeading).c_str(), LVCFMT_RIGHT,
                          ScaleForScreen(columns[i].nWidth));
    // The widths above leave some headings short of the header's margins: a
    // heading reads whole, and the list scrolls sideways to what lies beyond.
    WidenColumnsToTexts(list, -1);
}

void FillFavoriteRows(CListCtrlEx& list, int nDataBase, BOOL bOmapStatus)
{
    const int nPlatform = CConfig::PlatformType;
    const BOOL bXScale = nPlatform == PLATFORM_PXA25X;
    for (int i = 0; i < CConfig::Favorites.nCount && i < MAX_FAVORITES; ++i) {
        const DWORD dwSetting = CConfig::Favorites.dwSetting[i];
        std::vector<std::wstring> texts = GetClockCells(nPlatform, dwSetting);
        if (texts.empty())
            return;  // no driver: nothing to list
        DWORD dwSI = 0;
        const std::vector<std::wstring> results = GetResultCells(dwSetting, dwSI);
        texts.insert(texts.end(), results.begin(), results.end());
        if (bOmapStatus && nPlatform == PLATFORM_OMAP)
            texts.push_back(LoadResString(dwSI == SI_FAILED ? IDS_FAIL : dwSI ? IDS_PASS : IDS_NOT_TESTED));
        // The other families show every favourite as one; the XScale rows
        // show their test state.
        int nImage = SpeedRow::imgFavorite;
        if (bXScale && (dwSI == SI_FAILED || dwSI == 0))
            nImage = dwSI == SI_FAILED ? SpeedRow::imgFailed : SpeedRow::imgUntested;
        list.InsertItem(i, texts[0].c_str(), nImage);
        for (int c = 1; c < int(texts.size()); ++c)
            list.SetItemText(i, c, texts[c].c_str());
        list.SetItemData(i, DWORD(i + nDataBase) | (bXScale ? 0 : SpeedRow::FAVORITE_BIT));
    }
}

int FavoriteOfRowData(DWORD_PTR dwData, int nDataBase)
{
    const int n = int(DWORD(dwData) & ~SpeedRow::FAVORITE_BIT) - nDataBase;
    return n >= 0 && n < CConfig::Favorites.nCount && n < MAX_FAVORITES ? n : -1;
}
