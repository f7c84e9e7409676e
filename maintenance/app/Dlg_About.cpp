#include "Dlg_About.h"

#include "AppHelpers.h"
#include "StandardButton.h"
#include "TarnwellRes.h"

#include <vector>

namespace {

enum { kNone = 37 };

const DLGLAYOUTITEM kPortrait[] = {
    {IDC_ABOUT_CLOSE, 48, 139, 43, 13, SB_CLOSE, nullptr, 0x88}, {IDC_ABOUT_PRODUCT, 7, 21, 125, 8, kNone, nullptr, 0x89},
    {IDC_ABOUT_VERSION, 7, 28, 125, 8, kNone, nullptr, 7},     {IDC_ABOUT_SITE, 7, 40, 125, 8, kNone, nullptr, 0x87},
    {IDC_ABOUT_SUPPORT, 7, 47, 125, 8, kNone, nullptr, 0x87},  {IDC_ABOUT_FRAME, 1, 65, 136, 37, kNone, nullptr, 0},
    {IDC_ABOUT_CREDITS, 3, 71, 132, 29, kNone, nullptr, 0},    {0},
};
const DLGLAYOUTITEM kLandscape[] = {
    {IDC_ABOUT_CLOSE, 68, 93, 43, 13, SB_CLOSE, nullptr, 0x88}, {IDC_ABOUT_PRODUCT, 7, 19, 171, 8, kNone, nullptr, 0x89},
    {IDC_ABOUT_VERSION, 7, 26, 171, 8, kNone, nullptr, 7},    {IDC_ABOUT_SITE, 7, 33, 171, 8, kNone, nullptr, 0x87},
    {IDC_ABOUT_SUPPORT, 7, 39, 171, 8, kNone, nullptr, 0x87}, {IDC_ABOUT_FRAME, 21, 54, 136, 37, kNone, nullptr, 0},
    {IDC_ABOUT_CREDITS, 23, 60, 132, 29, kNone, nullptr, 0},  {0},
};
const DLGLAYOUTITEM kSquare[] = {
    {IDC_ABOUT_CLOSE, 48, 94, 43, 13, SB_CLOSE, nullptr, 0x88}, {IDC_ABOUT_PRODUCT, 7, 21, 125, 8, kNone, nullptr, 0x89},
    {IDC_ABOUT_VERSION, 7, 28, 125, 8, kNone, nullptr, 7},    {IDC_ABOUT_SITE, 7, 35, 125, 7, kNone, nullptr, 0x87},
    {IDC_ABOUT_SUPPORT, 7, 40, 125, 7, kNone, nullptr, 0x87}, {IDC_ABOUT_FRAME, 1, 54, 136, 37, kNone, nullptr, 0},
    {IDC_ABOUT_CREDITS, 3, 60, 132, 29, kNone, nullptr, 0},   {0},
};
const ABOUTINFO kAboutInfo = {IDD_ABOUT,         IDC_ABOUT_CLOSE, IDC_ABOUT_CREDITS, IDC_ABOUT_PRODUCT,
                              IDC_ABOUT_VERSION, IDC_ABOUT_SITE,  IDC_ABOUT_SUPPORT, IDI_ABOUT,
                              IDI_ABOUT,         kPortrait,       kLandscape,        kSquare};

// The credit pages after the title page.
std::vector<CString> CreditPages()
{
    CString strTitle;
    strTitle.Format(L"\t%s\nv%s\n", (LPCWSTR)GetProductName(), (LPCWSTR)GetVersionString());
    CString strContact;
    strContact.Format(L"\r%s\n\r%s", (LPCWSTR)GetDeveloperSite(), (LPCWSTR)GetSupportEmail());
    std::vector<CString> pages = {
        strTitle,
        L"Written and maintained by\n\rthe Tarnwell team",
        L"\r\"Small tools for small machines\"\nTarnwell is made by the\nTarnwell team.",
        strContact,
        L"Special thanks to everybody who\nmade the release of this product\npossible!",
        L"Tarnwell Professional beta\ntesters (in alphabetical order):",
    };
    static const wchar_t* const kTesters[] = {
        L"Ada Birchwood\n\vHarbour Town",
        L"Bram Colter",
        L"Cora Dunmore\n\vField office",
        L"Dirk Ellery",
        L"Edda Fairholm",
        L"Finn Garrow\n\vNorth Quay",
        L"Greta Hollins",
        L"Hugo Ingram",
        L"Ines Jarrow\n\vRiverside",
        L"Jonas Kettle",
        L"Kaja Lindqvist",
    };
    for (const wchar_t* psz : kTesters)
        pages.push_back(psz);
    return pages;
}

}  // namespace

CDlg_About::CDlg_About() : CDlg_AboutBox(kAboutInfo, NULL) {}

ABOUTTEXTS CDlg_About::LoadTexts() const
{
    ABOUTTEXTS texts;
    texts.strTitle = LoadResString(IDS_ABOUT_TITLE);
    texts.strSubtitle = LoadResString(IDS_ABOUT_SUBTITLE);
    texts.strProduct = GetProductName();
    texts.strVersion = LoadResString(IDS_ABOUT_VERSION, (LPCWSTR)GetVersionString());
    texts.strSite = GetDeveloperSite();
    texts.strSupport = GetSupportEmail();
    texts.credits = CreditPages();
    return texts;
}
