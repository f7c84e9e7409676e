#include "FolderTreeCombo.h"

#include "FolderImages.h"

IMPLEMENT_DYNAMIC(CFolderTreeCombo, CComboBox)

BEGIN_MESSAGE_MAP(CFolderTreeCombo, CComboBox)
    ON_WM_CREATE()
    ON_WM_LBUTTONDOWN()
    ON_WM_DESTROY()
END_MESSAGE_MAP()

// Tree style: child, visible, thin border, expand buttons, lines, lines at the root.
static const DWORD kTreeStyle = WS_CHILD | WS_VISIBLE | WS_BORDER | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT;

CFolderTreeCombo::CFolderTreeCombo() : m_dwOptions(FTO_DEFAULT), m_strPath(L"\\") {}

CFolderTreeCombo::~CFolderTreeCombo() = default;

// A drop-down list shows only its items' texts, so the path is its one item there.
static void ShowText(CComboBox& combo, LPCWSTR pszText)
{
    if ((combo.GetStyle() & 0x3) == CBS_DROPDOWNLIST) {
        combo.ResetContent();
        combo.AddString(pszText);
        combo.SetCurSel(0);
    } else {
        combo.SetWindowText(pszText);
    }
}

int CFolderTreeCombo::OnCreate(LPCREATESTRUCT lpCreateStruct)
{
    if (CComboBox::OnCreate(lpCreateStruct) == -1)
        return -1;
    ShowText(*this, m_strPath);
    return 0;
}

void CFolderTreeCombo::SetPath(LPCWSTR pszPath, BOOL bSelect)
{
    m_strPath = pszPath;
    ShowText(*this, m_strPath);
    if (!bSelect)
        return;
    ShowDropDown();
    m_pTree->SetNotifications(FALSE);
    m_pTree->SelectPath(m_strPath);
    m_pTree->SetNotifications(TRUE);
}

void CFolderTreeCombo::SetFont(CFont* pFont, BOOL bRedraw)
{
    LOGFONTW lf = {};
    if (pFont && pFont->GetLogFont(&lf)) {
        m_fontCopy.DeleteObject();
        m_fontCopy.CreateFontIndirect(&lf);
    }
    SendMessage(WM_SETFONT, (WPARAM)AfxGdiHandle(pFont), bRedraw);
    if (m_pTree && m_pTree->m_hWnd)
        m_pTree->SendMessage(WM_SETFONT, (WPARAM)AfxGdiHandle(pFont), bRedraw);
}

CRect CFolderTreeCombo::GetDropButtonRect() const
{
    CRect rc;
    GetWindowRect(&rc);
    ScreenToClient(&rc);
    rc.DeflateRect(GetSystemMetrics(SM_CXEDGE), GetSystemMetrics(SM_CYEDGE));
    rc.left = rc.right - GetSystemMetrics(SM_CXVSCROLL);
    return rc;
}

void CFolderTreeCombo::CreateDropDown()
{
    if (m_pTree)
        return;
    InitFolderImages();
    CWnd* pParent = GetParent();
    CRect rcWindow, rcDropped, rcParent;
    GetWindowRect(&rcWindow);
    GetDroppedControlRect(&rcDropped);
    pParent->GetWindowRect(&rcParent);
    m_rcDrop = rcDropped;
    m_rcDrop.top += rcWindow.Height() - 1;
    m_rcDrop.bottom = rcParent.bottom;
    pParent->ScreenToClient(&m_rcDrop);
    pParent->ScreenToClient(&rcWindow);
    MoveWindow(&rcWindow, FALSE);

    m_pTree = std::make_unique<CFolderTreeCtrl>(&m_dwOptions);
    if (!m_pTree->CreateEx(WS_EX_TOPMOST, WC_TREEVIEWW, NULL, kTreeStyle, m_rcDrop.left, m_rcDrop.top, m_rcDrop.Width(),
                           m_rcDrop.Height(), pParent->m_hWnd, (HMENU)IDC_FOLDER_TREE)) {
        m_pTree.reset();
        return;
    }
    m_pTree->SetSink(this);
    m_pTree->ShowWindow(SW_HIDE);
    m_pTree->SetNotifications(TRUE);
    if (m_fontCopy.GetSafeHandle())
        m_pTree->SendMessage(WM_SETFONT, (WPARAM)(HFONT)m_fontCopy, FALSE);
}

BOOL CFolderTreeCombo::IsDropDownVisible() const { return m_pTree && m_pTree->IsWindowVisible(); }

void CFolderTreeCombo::ShowDropDown()
{
    CreateDropDown();
    if (!m_pTree)
        return;
    CWnd* pParent = GetParent();
    CRect rcTree, rcParent;
    m_pTree->GetWindowRect(&rcTree);
    pParent->GetWindowRect(&rcParent);
    rcTree.bottom = rcParent.bottom;
    pParent->ScreenToClient(&rcTree);
    m_pTree->MoveWindow(&rcTree, FALSE);
    m_pTree->ShowWindow(SW_SHOW);
    m_pTree->SetActiveWindow();
    m_pTree->SetFocus();
    m_pTree->SetForegroundWindow();
    m_pTree->UpdateWindow();
}

void CFolderTreeCombo::ToggleDropDown()
{
    CreateDropDown();
    if (!m_pTree)
        return;
    if (m_pTree->IsWindowVisible())
        CloseDropDown();
    else
        ShowDropDown();
}

void CFolderTreeCombo::OnLButtonDown(UINT /*nFlags*/, CPoint point)
{
    // Only the arrow opens the tree; the combo's own list never drops.
    if (GetDropButtonRect().PtInRect(point))
        ToggleDropDown();
}

void CFolderTreeCombo::OnFolderSelected(LPCWSTR pszPath)
{
    m_strPath = pszPath;
    CloseDropDown();
    NotifyPathChanged();
}

void CFolderTreeCombo::OnFileSelected(LPCWSTR pszPath) { OnFolderSelected(pszPath); }

void CFolderTreeCombo::CloseDropDown()
{
    if (m_pTree && m_pTree->m_hWnd)
        m_pTree->ShowWindow(SW_HIDE);
}

void CFolderTreeCombo::NotifyPathChanged()
{
    ShowText(*this, m_strPath);
    GetParent()->PostMessage(WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(), CBN_EDITCHANGE), (LPARAM)m_hWnd);
}

void CFolderTreeCombo::OnDestroy()
{
    m_fontCopy.DeleteObject();
    if (m_pTree && m_pTree->m_hWnd)
        m_pTree->DestroyWindow();
    m_pTree.reset();
    CComboBox::OnDestroy();
}
