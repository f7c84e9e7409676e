#include "IconChooserDlg.h"

#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "OptionsResource.h"

namespace {

const COLORREF kMaskColour = RGB(255, 0, 255);

}  // namespace

CIconChooserDlg::~CIconChooserDlg()
{
    if (m_hImages)
        ImageList_Destroy(m_hImages);
    if (m_hProgramIcon)
        DestroyIcon(m_hProgramIcon);
}

BYTE CIconChooserDlg::Choose(HWND parent, BYTE icon, const wchar_t* program, const wchar_t* parameters)
{
    m_dwSelection = icon;
    if (program) {
        HICON own = GetProgramIcon(program, parameters, SHGFI_ICON);
        m_hProgramIcon = own && own != (HICON)-1 ? own : nullptr;
    }
    return DoModal(parent, LauncherModule(), IDD_ICON_CHOOSER) ? (BYTE)m_dwSelection : icon;
}

LRESULT CIconChooserDlg::OnInitDialog(HWND hwnd, WPARAM, LPARAM)
{
    InitOptionsDialog(hwnd);
    SHSipPreference(hwnd, SIP_DOWN);
    const COrbBmp& strip = LauncherShared().m_largeIcons;
    bool loaded = strip.GetDC() && strip.m_nHeight > 0;
    int side = loaded ? strip.m_nHeight : Scale(32);
    int count = loaded ? strip.m_nWidth / strip.m_nHeight : 55;
    bool own = m_hProgramIcon != nullptr;

    HDC screen = GetDC(hwnd);
    HDC copy = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, side * count, side);
    HGDIOBJ old = SelectObject(copy, bitmap);
    RECT all = {0, 0, side * count, side};
    if (loaded)
        BitBlt(copy, 0, 0, side * count, side, strip.GetDC(), 0, 0, SRCCOPY);
    else
        FillRect(copy, &all, (HBRUSH)GetStockObject(GRAY_BRUSH));
    SelectObject(copy, old);
    DeleteDC(copy);
    ReleaseDC(hwnd, screen);

    m_hImages = ImageList_Create(side, side, ILC_MASK | ILC_COLOR24, count + (own ? 1 : 0), 0);
    bool ok = m_hImages != nullptr;
    if (ok && own)
        ok = ImageList_ReplaceIcon(m_hImages, -1, m_hProgramIcon) >= 0;
    if (ok)
        ok = ImageList_AddMasked(m_hImages, bitmap, kMaskColour) >= 0;
    DeleteObject(bitmap);
    if (!ok)
        return 0;

    HWND list = GetDlgItem(hwnd, IDC_TAB_LIST);
    RECT client;
    GetClientRect(hwnd, &client);
    int margin = Scale(5);
    MoveWindow(list, margin, margin, client.right - 2 * margin, client.bottom - 2 * margin, TRUE);
    ListView_SetImageList(list, m_hImages, LVSIL_NORMAL);
    LVCOLUMNW column = {};
    column.mask = LVCF_TEXT | LVCF_WIDTH;
    column.cx = 40;
    column.pszText = const_cast<wchar_t*>(L"Column0");
    if (ListView_InsertColumn(list, 0, &column) < 0)
        return 0;
    int images = ImageList_GetImageCount(m_hImages);
    int selected = own ? (m_dwSelection == ICON_OWN ? 0 : (int)m_dwSelection + 1) : (int)m_dwSelection;
    for (int i = 0; i < images; ++i) {
        LVITEMW item = {};
        item.mask = LVIF_IMAGE | LVIF_STATE;
        item.iItem = i;
        item.iImage = i;
        if (i == selected)
            item.state = item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        ListView_InsertItem(list, &item);
    }
    return 1;
}

LRESULT CIconChooserDlg::OnCommand(HWND hwnd, WPARAM wParam, LPARAM)
{
    switch (LOWORD(wParam)) {
    case IDOK:
    case IDCANCEL:
    case IDC_DONE:
        EndDialog(hwnd, LOWORD(wParam));
        return 1;
    }
    return 0;
}

LRESULT CIconChooserDlg::OnDestroy(HWND hwnd, WPARAM, LPARAM)
{
    int s = ListView_GetNextItem(GetDlgItem(hwnd, IDC_TAB_LIST), -1, LVNI_SELECTED);
    if (s < 0)
        m_dwSelection = ICON_OWN;
    else if (m_hProgramIcon)
        m_dwSelection = s == 0 ? ICON_OWN : (DWORD)(s - 1);
    else
        m_dwSelection = (DWORD)s;
    return 0;
}
