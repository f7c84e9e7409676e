#include "OwnerInfoTab.h"

#include "LauncherSettings.h"
#include "LauncherShared.h"
#include "LauncherUtility.h"
#include "OrbGDI.h"
#include "OrbUtility.h"
#include "QLCmnDefs.h"

#include "ce/phone.h"

#include <cwchar>

namespace {

// Byte offsets of the fields in the platform's owner record.
const size_t kNameOffset = 0, kTelephoneOffset = 516, kEmailOffset = 566;
const DWORD kOwnerReadBytes = 768, kOwnerBufferBytes = 1536;

}  // namespace

bool ReadOwnerRecord(OWNERFIELDS& fields)
{
    fields = OWNERFIELDS();
    HKEY key;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, L"ControlPanel\\Owner", 0, KEY_READ, &key) != ERROR_SUCCESS)
        return false;
    // Read at most half of a zeroed buffer: every field ends inside it.
    BYTE record[kOwnerBufferBytes] = {};
    DWORD size = kOwnerReadBytes, type = 0;
    LONG rc = RegQueryValueExW(key, L"Owner", nullptr, &type, record, &size);
    RegCloseKey(key);
    if (rc != ERROR_SUCCESS)
        return false;
    auto field = [&](size_t offset) { return std::wstring((const wchar_t*)(record + offset)); };
    fields.name = field(kNameOffset);
    fields.telephone = field(kTelephoneOffset);
    fields.email = field(kEmailOffset);
    return true;
}

void COwnerInfoTab::ResetOwner()
{
    delete[] m_pszTelephone;
    m_pszTelephone = nullptr;
}

void COwnerInfoTab::Reset()
{
    ResetOwner();
    CTabItem::Reset();
}

int COwnerInfoTab::DefaultHeader(int, const wchar_t*, std::wstring& header, BYTE& icon, BOOL& showTitle)
{
    header = L"Owner Information";
    icon = OWNER_TAB_ICON;
    showTitle = FALSE;
    return 1;
}

int COwnerInfoTab::Initialise(int tabIndex, int kind, const wchar_t*, POINT, CAppLinkTable*, HWND, int)
{
    m_nTabIndex = tabIndex;
    CLauncherSettings& settings = m_settings;
    if (kind == TAB_KIND_FROM_REGISTRY) {
        wchar_t title[256] = L"";
        DWORD icon = 0, show = 0;
        if (settings.OpenTab(tabIndex))
            settings.ReadTabHeader(title, icon, show, nullptr);
        settings.Close();
        delete[] m_pszTitle;
        m_pszTitle = CopyString(title);
        m_nIcon = (BYTE)icon;
        m_bShowTitle = show;
    } else {
        std::wstring header;
        DefaultHeader(kind, nullptr, header, m_nIcon, m_bShowTitle);
        delete[] m_pszTitle;
        m_pszTitle = CopyString(header.c_str());
        if (settings.OpenTab(tabIndex)) {
            settings.WriteTabHeader(m_pszTitle, m_nIcon, m_bShowTitle, nullptr);
            settings.WriteTabType(TAB_TYPE_OWNER);
        }
        settings.Close();
        settings.Commit();
    }
    m_bPhone = COrbUtility::Instance()->IsPhoneEdition();
    ComputeTabWidth();
    return 1;
}

int COwnerInfoTab::Draw(COrbGDI& surface, HFONT, RECT content, POINT origin, HBRUSH inner, HBRUSH outer,
                        BOOL focusInContent)
{
    CLauncherShared& shared = LauncherShared();
    HDC dc = surface.GetDC();
    RECT text = {origin.x + Scale(22), origin.y, content.right - Scale(5) - (m_bPhone ? Scale(54) : 0),
                 origin.y + GetRowCount() * Scale(18)};
    bool focusShown = shared.m_bSelected && focusInContent;
    if (focusShown && !m_bButtonFocused) {
        RECT around = text;
        around.left -= Scale(3);
        DrawFocusHighlight(dc, around, inner, outer);
    }
    COLORREF colour = shared.SelectedTextColour();
    OWNERFIELDS owner;
    bool any = false;
    if (ReadOwnerRecord(owner)) {
        if (!owner.name.empty()) {
            RECT r = text;
            DrawTextInRect(dc, (L"Owner: " + owner.name).c_str(), r, DT_LEFT | DT_TOP, shared.m_hBoldClearTypeFont,
                           colour);
            any = true;
        }
        if (!owner.telephone.empty()) {
            ResetOwner();
            m_pszTelephone = CopyString(owner.telephone.c_str());
            RECT r = text;
            DrawTextInRect(dc, m_pszTelephone, r, DT_LEFT | DT_BOTTOM | DT_SINGLELINE, shared.m_hNormalFont, colour);
            if (m_bPhone) {
                RECT button = {text.right, text.top, content.right - Scale(2), text.bottom};
                if (focusShown && m_bButtonFocused)
                    DrawFocusHighlight(dc, button, inner, outer);
                RECT b = button;
                DrawTextInRect(dc, L"If found, tap here", b, DT_CENTER | DT_WORDBREAK, shared.m_hBoldClearTypeFont,
                               colour);
                // Kept relative to the tab's top, as pen points arrive.
                m_rcButton = {button.left, 0, button.right, button.bottom - button.top};
            }
            any = true;
        }
        if (!owner.email.empty()) {
            RECT r = text;
            DrawTextInRect(dc, owner.email.c_str(), r, DT_LEFT | DT_VCENTER | DT_SINGLELINE, shared.m_hNormalFont,
                           colour);
            any = true;
        }
    }
    if (!any) {
        RECT r = text;
        DrawTextInRect(dc, L"Tap here to enter owner information", r, DT_LEFT | DT_VCENTER | DT_SINGLELINE,
                       shared.m_hBoldClearTypeFont, colour);
    }
    int side = Scale(16);
    RECT icon = {origin.x + Scale(2), origin.y + Scale(3), origin.x + Scale(2) + side, origin.y + Scale(3) + side};
    if (shared.m_smallIcons.GetDC())
        TransparentImage(dc, icon.left, icon.top, side, side, shared.m_smallIcons.GetDC(), OWNER_TAB_ICON * side, 0,
                         side, side, ORB_TRANSPARENT_KEY);
    else
        FillRect(dc, &icon, (HBRUSH)GetStockObject(GRAY_BRUSH));
    return 1;
}

int COwnerInfoTab::Dial()
{
    if (!m_pszTelephone)
        return 0;
    HMODULE phone = LoadLibraryW(L"\\windows\\phone.dll");
    if (!phone)
        return 0;
    int placed = 0;
    auto call = (PFNPHONEMAKECALL)GetProcAddress(phone, "PhoneMakeCall");
    if (call) {
        PHONEMAKECALLINFO info = {};
        info.cbSize = sizeof(info);
        info.dwFlags = PMCF_DEFAULT;
        info.pszDestAddress = m_pszTelephone;
        placed = call(&info) == 0;
    }
    FreeLibrary(phone);
    return placed;
}

void COwnerInfoTab::OpenOwnerSettings()
{
    wchar_t commandLine[] = L"cplmain.cpl,2";
    STARTUPINFOW si = {sizeof(si)};
    PROCESS_INFORMATION pi = {};
    if (CreateProcessW(L"\\Windows\\ctlpnl.exe", commandLine, nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }
}

void COwnerInfoTab::OnPenUp(HWND, POINT point)
{
    if (m_bPhone && point.x >= m_rcButton.left && point.x <= m_rcButton.right && point.y >= 0 &&
        point.y <= m_rcButton.bottom) {
        Dial();
        return;
    }
    OpenOwnerSettings();
}

int COwnerInfoTab::OnNavigate(UINT key)
{
    if (!m_bPhone)
        return 0;
    if ((key == VK_LEFT && m_bButtonFocused) || (key == VK_RIGHT && !m_bButtonFocused)) {
        m_bButtonFocused = key == VK_RIGHT;
        InvalidateRect(LauncherShared().m_hItemWindow, nullptr, FALSE);
        return 1;
    }
    return 0;
}

int COwnerInfoTab::OnAction(HWND)
{
    if (m_bButtonFocused)
        Dial();
    else
        OpenOwnerSettings();
    return 1;
}
