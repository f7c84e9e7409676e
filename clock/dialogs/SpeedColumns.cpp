#include "SpeedColumns.h"

#include "ClockDlgsRes.h"
#include "EngineUI.h"
#include "CConfig.h"
#include "SettingsStore.h"
#include "SpeedTypes.h"
#include "ScreenModes.h"
#include "drivers/COmapClk.h"
#include "drivers/CPXA270Ctrl.h"
#include "drivers/CS3C2410.h"
#include "drivers/CXScaleCtrl.h"

using namespace corvanta;

namespace {

// Icons of the row images in image order: low and high resolution.
const UINT kRowIcons[][2] = {
    {IDI_ROW_PASS, IDI_ROW_PASS_HIRES},
    {IDI_ROW_FAIL, IDI_ROW_FAIL_HIRES},
    {IDI_ROW_UNTESTED, IDI_ROW_UNTESTED_HIRES},
    {IDI_ROW_FAVORITE, IDI_ROW_FAVORITE_HIRES},
};

std::vector<std::wstring> XScaleCells(DWORD dwSetting)
{
    CXScaleCtrl::UnpackSetting(dwSetting);
    const DWORD dwCCCR = CXScaleCtrl::LMN2CCCR(CXScaleCtrl::m_fL, CXScaleCtrl::m_fM, CXScaleCtrl::m_fN);
    const BOOL bTurbo = CXScaleCtrl::m_bTurbo;
    const float fCPU = bTurbo ? CXScaleCtrl::GetTurboMHz(dwCCCR) : CXScaleCtrl::GetRunMHz(dwCCCR);
    return {FormatText(L"%4.0f", double(fCPU)),
            FormatText(L"%3.0f", double(CXScaleCtrl::GetSDRAMMHz(dwCCCR, CXScaleCtrl::m_fSDRAM))),
            FormatText(L"%3.0f", double(CXScaleCtrl::GetPXBusMHz(dwCCCR))), bTurbo ? L"T" : L"R"};
}

std::vector<std::wstring> PXA270Cells(DWORD dwSetting)
{
    const PXA270Fields f = CPXA270Ctrl::Unpacked(dwSetting);
    CPXA270Ctrl::DecodeFrequencies(f);
    const PXA270Frequencies& r = CPXA270Ctrl::m_Freq;
    return {FormatText(L"%4.0f", double(f.T ? r.fTurbo : r.fRun)), FormatText(L"%3.0f", double(r.fBus)),
            FormatText(L"%3.0f", double(r.fMemory)), FormatText(L"%3.0f", double(r.fLCD)), f.T ? L"T" : L"R"};
}

std::vector<std::wstring> S3CCells(DWORD dwSetting)
{
    const S3CFields f = CS3C2410::Unpacked(dwSetting);
    const float fFCLK = CS3C2410::CalcMPLL(f.MDIV, f.PDIV, f.SDIV, f.Slow, f.SlowVal);
    const float fHCLK = CS3C2410::CalcHCLK(fFCLK, f.HDIVN, f.PDIVN, f.HCLK3_HALF, f.HCLK4_HALF, f.Slow, f.SlowVal);
    const float fPCLK = CS3C2410::CalcPCLK(fFCLK, f.HDIVN, f.PDIVN, f.HCLK3_HALF, f.HCLK4_HALF, f.Slow, f.SlowVal);
    return {FormatText(L"%4.0f", double(fFCLK)), FormatText(L"%4.0f", double(fHCLK)),
            FormatText(L"%4.0f", double(fPCLK)),
            f.Voltage ? FormatText(L"%.2f", double(f.Voltage) / 100.0) : std::wstring(L"NC")};
}

std::vector<std::wstring> OmapCells(DWORD dwSetting)
{
    COmapClk::UnpackSetting(dwSetting);
    OmapClockRates r = {};
    COmapClk::CalcClocks(COmapClk::m_Fields, r);
    std::vector<std::wstring> cells;
    for (DWORD dwHz : {r.dwARM, r.dwDSPMMU, r.dwDSP, r.dwLCD, r.dwPER, r.dwTC})
        cells.push_back(FormatText(L"%d", int(dwHz / 1000000)));
    return cells;
}

}  // namespace

std::vector<SpeedColumn> GetClockColumns(int nPlatform)
{
    switch (nPlatform) {
    case PLATFORM_PXA25X:
        return {{IDS_COL_CPU, 60}, {IDS_COL_RAM, 30}, {IDS_COL_PXBUS, 30}, {IDS_COL_RUN_MODE, 18}};
    case PLATFORM_PXA27X:
        return {{IDS_COL_PXA270_CPU, 60},
                {IDS_COL_PXA270_BUS, 30},
                {IDS_COL_PXA270_RAM, 32},
                {IDS_COL_PXA270_LCD, 30},
                {IDS_COL_PXA270_TURBO, 18}};
    case PLATFORM_S3C24XX:
        return {{IDS_COL_FCLK, 60}, {IDS_COL_HCLK, 40}, {IDS_COL_PCLK, 40}, {IDS_COL_VOLTS, 40}};
    case PLATFORM_OMAP:
        return {{IDS_COL_OMAP_CPU, 60}, {IDS_COL_OMAP_MMU, 30}, {IDS_COL_OMAP_DSP, 30},
                {IDS_COL_OMAP_LCD, 30}, {IDS_COL_OMAP_PER, 30}, {IDS_COL_OMAP_TC, 30}};
    default:
        return {};
    }
}

std::vector<std::wstring> GetClockCells(int nPlatform, DWORD dwSetting)
{
    switch (nPlatform) {
    case PLATFORM_PXA25X:
        return XScaleCells(dwSetting);
    case PLATFORM_PXA27X:
        return PXA270Cells(dwSetting);
    case PLATFORM_S3C24XX:
        return S3CCells(dwSetting);
    case PLATFORM_OMAP:
        return OmapCells(dwSetting);
    default:
        return {};
    }
}

int GetResultColumnWidth(int nPlatform) { return nPlatform == PLATFORM_PXA25X ? 30 : 35; }

std::vector<std::wstring> GetResultCells(DWORD dwSetting, DWORD& dwSI)
{
    const std::wstring strKey = CConfig::Driver().GetSpeedKey(dwSetting);
    const std::wstring strNA = LoadResString(IDS_NA);
    dwSI = 0;
    SettingsStore::GetProfileDWORD(dwSI, strKey.c_str(), 0);
    if (dwSI == 0 || dwSI == SI_FAILED)
        return {strNA, strNA, strNA};
    std::vector<std::wstring> cells = {FormatText(L"%3d", int(dwSI))};
    for (LPCWSTR pszSuffix : {L"[INT]", L"[MEM]"}) {
        DWORD dw = 0;
        cells.push_back(SettingsStore::QueryProfileDWORD(dw, (strKey + pszSuffix).c_str()) ? FormatText(L"%3d", int(dw))
                                                                                           : strNA);
    }
    return cells;
}

void ShowListMenu(CWnd* pDlg, CListCtrl& list, UINT nItemMenu, UINT nListMenu)
{
    POINT pt = {};
    GetCursorPos(&pt);
    LVHITTESTINFO hti = {};
    hti.pt = pt;
    list.ScreenToClient(&hti.pt);
    const int nItem = (int)list.SendMessage(LVM_HITTEST, 0, (LPARAM)&hti);
    HMENU hMenu = LoadMenuW(AfxGetResourceHandle(), MAKEINTRESOURCEW(nItem >= 0 ? nItemMenu : nListMenu));
    if (!hMenu)
        return;
    const UINT nCmd = (UINT)TrackPopupMenu(GetSubMenu(hMenu, 0), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RETURNCMD, pt.x,
                                           pt.y, 0, pDlg->m_hWnd, NULL);
    DestroyMenu(hMenu);
    if (nCmd)
        pDlg->SendMessage(WM_COMMAND, MAKEWPARAM(nCmd, 0), 0);
}

void AttachRowImages(CListCtrlEx& list)
{
    const BOOL bHiRes = IsHiResScreen();
    list.CreateImageLists(bHiRes, FALSE);
    for (const UINT* icons : kRowIcons)
        list.AddSmallIcon(icons[bHiRes ? 1 : 0]);
    list.AttachImageLists();
}

void WidenColumnsToTexts(CListCtrlEx& list, int nRow)
{
    HWND hHeader = (HWND)list.SendMessage(LVM_GETHEADER, 0, 0);
    const int nColumns = hHeader ? (int)::SendMessageW(hHeader, HDM_GETITEMCOUNT, 0, 0) : 0;
    // A heading gets a little more than the header's own margins; the first
    // column's cells hold the check box and the row image too.
    const int nCellMargin = ScaleForScreen(12);
    int nImages = 0;
    for (int nList : {LVSIL_SMALL, LVSIL_STATE}) {
        int cx = 0, cy = 0;
        HIMAGELIST hImages = (HIMAGELIST)list.SendMessage(LVM_GETIMAGELIST, nList, 0);
        if (hImages && ImageList_GetIconSize(hImages, &cx, &cy))
            nImages += cx + ScaleForScreen(2);
    }
    for (int c = 0; c < nColumns; ++c) {
        int nNeed = 0;
        if (nRow < 0) {
            const int nHeading = list.HeadingWidth(c);
            if (nHeading)
                nNeed = nHeading + ScaleForScreen(2);
        } else {
            wchar_t szText[256] = L"";
            LVITEMW lvi = {};
            lvi.iSubItem = c;
            lvi.pszText = szText;
            lvi.cchTextMax = 256;
            list.SendMessage(LVM_GETITEMTEXTW, nRow, (LPARAM)&lvi);
            if (szText[0])
                nNeed = (int)list.SendMessage(LVM_GETSTRINGWIDTHW, 0, (LPARAM)szText) + nCellMargin +
                        (c == 0 ? nImages : 0);
        }
        if (nNeed > (int)list.SendMessage(LVM_GETCOLUMNWIDTH, c, 0))
            list.SendMessage(LVM_SETCOLUMNWIDTH, c, MAKELPARAM(nNeed, 0));
    }
}

void SetUpRowList(CListCtrlEx& list, CWnd* pDlg, UINT nItemMenu, UINT nListMenu, DWORD dwExtraStyle)
{
    list.EnableColumnSort(TRUE);
    // The columns keep the widths the dialog gives them.
    list.SetAutoSizeColumns(FALSE);
    const DWORD dwStyle = (DWORD)list.SendMessage(LVM_GETEXTENDEDLISTVIEWSTYLE, 0, 0);
    list.SetExtendedStyle(dwStyle | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP | dwExtraStyle);
    list.SetRowColors(TRUE);
    list.SetContextMenus(WORD(nItemMenu), WORD(nListMenu));
    list.SetNotifyWnd(pDlg);
}
