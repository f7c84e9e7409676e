#include "DlgAbout.h"

#include "AppServices.h"
#include "CorvantaRes.h"
#include "EngineUI.h"
#include "StandardButton.h"

namespace {

const DLGLAYOUTITEM kPortrait[] = {
    {IDC_ABOUT_PRODUCT, 7, 21, 125, 8, 0, NULL, 0x89},
    {IDC_ABOUT_VERSION, 7, 29, 125, 8, 0, NULL, 7},
    {IDC_ABOUT_SITE, 7, 39, 125, 8, 0, NULL, 0x87},
    {IDC_ABOUT_SUPPORT, 7, 48, 125, 8, 0, NULL, 0x87},
    {IDC_ABOUT_MORE, 7, 57, 125, 8, 0, NULL, 7},
    {IDC_ABOUT_FRAME, 0, 66, 136, 47, 0, NULL, 0},
    {IDC_ABOUT_CREDITS, 7, 72, 125, 36, 0, NULL, 0},
    {IDC_ABOUT_CLOSE, 48, 136, 43, 13, SB_CLOSE, NULL, 0x88},
    {0},
};
const DLGLAYOUTITEM kLandscape[] = {
    {IDC_ABOUT_PRODUCT, 7, 19, 168, 8, 0, NULL, 0x89},
    {IDC_ABOUT_VERSION, 7, 27, 168, 7, 0, NULL, 7},
    {IDC_ABOUT_SITE, 7, 34, 168, 7, 0, NULL, 0x87},
    {IDC_ABOUT_SUPPORT, 7, 41, 168, 7, 0, NULL, 0x87},
    {IDC_ABOUT_MORE, 7, 48, 168, 7, 0, NULL, 7},
    {IDC_ABOUT_FRAME, 0, 56, 182, 32, 0, NULL, 0},
    {IDC_ABOUT_CREDITS, 7, 61, 168, 24, 0, NULL, 0},
    {IDC_ABOUT_CLOSE, 69, 91, 43, 13, SB_CLOSE, NULL, 0x88},
    {0},
};
const DLGLAYOUTITEM kSquare[] = {
    {IDC_ABOUT_PRODUCT, 7, 19, 125, 8, 0, NULL, 0x89},
    {IDC_ABOUT_VERSION, 7, 27, 125, 7, 0, NULL, 7},
    {IDC_ABOUT_SITE, 7, 34, 125, 7, 0, NULL, 0x87},
    {IDC_ABOUT_SUPPORT, 7, 41, 125, 7, 0, NULL, 0x87},
    {IDC_ABOUT_MORE, 0, 0, 0, 0, 0, NULL, DLF_HIDE},
    {IDC_ABOUT_FRAME, 0, 49, 136, 39, 0, NULL, 0},
    {IDC_ABOUT_CREDITS, 7, 54, 125, 31, 0, NULL, 0},
    {IDC_ABOUT_CLOSE, 48, 91, 43, 13, SB_CLOSE, NULL, 0x88},
    {0},
};
const ABOUTINFO kAboutInfo = {IDD_ABOUT,         IDC_ABOUT_CLOSE, IDC_ABOUT_CREDITS, IDC_ABOUT_PRODUCT,
                              IDC_ABOUT_VERSION, IDC_ABOUT_SITE,  IDC_ABOUT_SUPPORT, IDI_TITLE,
                              IDI_TITLE_HIRES,   kPortrait,       kLandscape,        kSquare};

}  // namespace

CDlgAbout::CDlgAbout(CWnd* pParent) : CDlg_AboutBox(kAboutInfo, pParent) {}

ABOUTTEXTS CDlgAbout::LoadTexts() const
{
    ABOUTTEXTS texts;
    texts.strTitle = corvanta::LoadResString(IDS_ABOUT_TITLE).c_str();
    texts.strSubtitle = corvanta::LoadResString(IDS_ABOUT_SUBTITLE).c_str();
    texts.strProduct = corvanta::GetProductName();
    texts.strVersion = (L"v" + GetVersionString()).c_str();
    texts.strSite = GetWebSiteURL().c_str();
    texts.strSupport = GetSupportAddress().c_str();
    CString strTitle;
    strTitle.Format(L"\t%s\nv%s\n", corvanta::GetProductName(), GetVersionString().c_str());
    CString strContact;
    strContact.Format(L"\r%s\n\r%s", GetWebSiteURL().c_str(), GetSupportAddress().c_str());
    texts.credits = {
        strTitle,
        L"Written and maintained by\n\rthe Corvanta team",
        L"\r\"Your processor, your pace\"\nCorvanta sets the clock of\nyour device's processor.",
        strContact,
        L"Special thanks to everybody who\ntested speed settings on\ntheir own devices!",
    };
    return texts;
}
