#include "LinkEditDlg.h"

#include "IconChooserDlg.h"
#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "Link.h"
#include "OptionsResource.h"

#include <string>

namespace {

const int kFieldChars = 256;

std::wstring FieldText(HWND edit)
{
    wchar_t text[kFieldChars] = L"";
    GetWindowTextW(edit, text, kFieldChars);
    return text;
}

void ReplaceString(wchar_t*& target, const wchar_t* text)
{
    delete[] target;
    target = CopyString(text);
}

}  // namespace

CLinkEditDlg::~CLinkEditDlg()
{
    delete[] m_pszName;
    delete[] m_pszPath;
    delete[] m_pszParameters;
}

INT_PTR CLinkEditDlg::Run(HWND parent, const wchar_t* name, const wchar_t* path, const wchar_t* parameters, BYTE icon,
                          DWORD kind)
{
    ReplaceString(m_pszName, name);
    ReplaceString(m_pszPath, path);
    ReplaceString(m_pszParameters, parameters);
    m_nIcon = icon;
    m_dwKind = kind;
    return DoModal(parent, LauncherModule(), IDD_LINK_EDIT);
}

std::wstring CLinkEditDlg::DateText()
{
    wchar_t date[255] = L"";
    GetDateFormatW(LOCALE_USER_DEFAULT, DATE_LONGDATE, nullptr, nullptr, date, 254);
    return L"<" + std::wstring(date) + L">";
}

void CLinkEditDlg::EnableFields(HWND hwnd, BOOL enable)
{
    for (HWND h : {m_hName, m_hPath, m_hParameters, GetDlgItem(hwnd, IDC_CHANGE_ICON)})
        EnableWindow(h, enable);
}

void CLinkEditDlg::ShowDate(HWND hwnd)
{
    EnableFields(hwnd, FALSE);
    SetWindowTextW(m_hName, DateText().c_str());
    SetWindowTextW(m_hPath, L"");
    SetWindowTextW(m_hParameters, L"");
    m_nIcon = 255;
}

LRESULT CLinkEditDlg::OnInitDialog(HWND hwnd, WPARAM, LPARAM)
{
    InitOptionsDialog(hwnd);
    SHMENUBARINFO bar = {sizeof(bar)};
    bar.hwndParent = hwnd;
    bar.nToolBarId = IDR_TAB_EDIT_BAR;
    bar.hInstRes = m_hModule;
    SHCreateMenuBar(&bar);
    m_hName = GetDlgItem(hwnd, IDC_LINK_NAME);
    m_hPath = GetDlgItem(hwnd, IDC_LINK_PATH);
    m_hParameters = GetDlgItem(hwnd, IDC_LINK_PARAMETERS);
    m_hLinks = GetDlgItem(hwnd, IDC_LINK_LIST);
    m_table.Build(LauncherShared().m_settings, hwnd);

    SendMessageW(m_hLinks, CB_RESETCONTENT, 0, 0);
    LRESULT at = SendMessageW(m_hLinks, CB_ADDSTRING, 0, (LPARAM)DateText().c_str());
    SendMessageW(m_hLinks, CB_SETITEMDATA, at, LINK_ENTRY_DATE);
    for (int i = 0; i < m_table.Count(); ++i) {
        wchar_t name[kFieldChars] = L"", path[kFieldChars] = L"", parameters[kFieldChars] = L"";
        BYTE icon = 255;
        if (!m_table.GetEntry(i, name, path, parameters, icon))
            continue;
        // The list is sorted: each entry keeps its table index as its data.
        at = SendMessageW(m_hLinks, CB_ADDSTRING, 0, (LPARAM)name);
        if (at >= 0)
            SendMessageW(m_hLinks, CB_SETITEMDATA, at, i);
    }
    if (m_dwKind != LinkKindDate) {
        SetWindowTextW(m_hName, m_pszName ? m_pszName : L"");
        SetWindowTextW(m_hPath, m_pszPath ? m_pszPath : L"");
        SetWindowTextW(m_hParameters, m_pszParameters ? m_pszParameters : L"");
    } else {
        ShowDate(hwnd);
    }
    return 1;
}

void CLinkEditDlg::ReadFields()
{
    ReplaceString(m_pszName, FieldText(m_hName).c_str());
    ReplaceString(m_pszPath, FieldText(m_hPath).c_str());
    ReplaceString(m_pszParameters, FieldText(m_hParameters).c_str());
}

LRESULT CLinkEditDlg::OnCommand(HWND hwnd, WPARAM wParam, LPARAM)
{
    switch (LOWORD(wParam)) {
    case IDOK:
    case IDC_DONE:
    case IDM_TAB_EDIT_OK:
        // A link needs a target; the date link has none.
        EndDialog(hwnd, !FieldText(m_hPath).empty() || m_dwKind == LinkKindDate ? 1 : 0);
        return 1;
    // Escape cancels like the Cancel key: it must not keep an edit.
    case IDCANCEL:
    case IDM_TAB_EDIT_CANCEL:
        EndDialog(hwnd, 0);
        return 1;
    case IDC_LINK_LIST: {
        if (HIWORD(wParam) != CBN_SELCHANGE)
            return 0;
        LRESULT selection = SendMessageW(m_hLinks, CB_GETCURSEL, 0, 0);
        if (selection < 0)
            return 0;
        EnableFields(hwnd, TRUE);
        LRESULT data = SendMessageW(m_hLinks, CB_GETITEMDATA, selection, 0);
        if (data == LINK_ENTRY_DATE) {
            ShowDate(hwnd);
            m_dwKind = LinkKindDate;
            return 1;
        }
        wchar_t name[kFieldChars] = L"", path[kFieldChars] = L"", parameters[kFieldChars] = L"";
        BYTE icon = 255;
        if (m_table.GetEntry((int)data, name, path, parameters, icon)) {
            SetWindowTextW(m_hName, name);
            SetWindowTextW(m_hPath, path);
            SetWindowTextW(m_hParameters, parameters);
            m_nIcon = icon;
        }
        if (m_dwKind == LinkKindDate)
            m_dwKind = LinkKindSmall;
        return 1;
    }
    case IDC_CHANGE_ICON: {
        std::wstring path = FieldText(m_hPath), parameters = FieldText(m_hParameters);
        if (path.empty())
            return 1;
        CIconChooserDlg chooser;
        m_nIcon = chooser.Choose(hwnd, m_nIcon, path.c_str(), parameters.c_str());
        return 1;
    }
    }
    return 0;
}

LRESULT CLinkEditDlg::OnDestroy(HWND, WPARAM, LPARAM)
{
    ReadFields();
    return 0;
}

BOOL CLinkEditDlg::EditLink(HWND parent, LINKEDIT& link)
{
    CLinkEditDlg dlg;
    if (dlg.Run(parent, link.name.c_str(), link.path.c_str(), link.parameters.c_str(), link.icon, link.kind) != 1)
        return FALSE;
    link.name = dlg.m_pszName ? dlg.m_pszName : L"";
    link.path = dlg.m_pszPath ? dlg.m_pszPath : L"";
    link.parameters = dlg.m_pszParameters ? dlg.m_pszParameters : L"";
    link.icon = dlg.m_nIcon;
    link.kind = dlg.m_dwKind;
    return TRUE;
}
