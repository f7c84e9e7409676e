#include "DlgClockManual.h"

#include "EngineUI.h"
#include "ScreenMetrics.h"
#include "StandardButton.h"

using namespace corvanta;

namespace {

// Ok and Cancel on the portrait, landscape and square screens.
const int kButtons[3][2][2] = {{{25, 139}, {71, 139}}, {{48, 94}, {94, 94}}, {{25, 94}, {71, 94}}};

}  // namespace

BEGIN_MESSAGE_MAP(CDlgClockManual, CDialog)
    ON_WM_PAINT()
    ON_WM_SIZE()
    ON_WM_DESTROY()
    ON_BN_CLICKED(IDC_MANUAL_OK, OnOkButton)
END_MESSAGE_MAP()

CDlgClockManual::CDlgClockManual(UINT nIDTemplate, CWnd* pParent, const Family& family)
    : CDialog(nIDTemplate, pParent),
      m_family(family)
{
}

void CDlgClockManual::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MANUAL_OK, m_btnOk);
    DDX_Control(pDX, m_family.nCancel, m_btnCancel);
}

BOOL CDlgClockManual::OnInitDialog()
{
    CDialog::OnInitDialog();
    SetWindowText(L"Manual speed setup");
    BindLayout();
    InitChoices();
    SetFocus();
    FinishInit();
    return FALSE;
}

void CDlgClockManual::BindLayout()
{
    std::vector<DLGLAYOUTITEM> tables[3];
    for (int t = 0; t < 3; ++t) {
        AddLayoutItems(tables[t], t);
        tables[t].push_back({IDC_MANUAL_OK, kButtons[t][0][0], kButtons[t][0][1], 43, 13, SB_OK, &m_btnOk, 0x88});
        tables[t].push_back(
            {m_family.nCancel, kButtons[t][1][0], kButtons[t][1][1], 43, 13, SB_CANCEL, &m_btnCancel, 0x88});
        tables[t].push_back({0});
    }
    m_layout.Init(this, DLGLAYOUT_STANDARD, IDI_SPEEDS_TITLE, IDI_SPEEDS_TITLE_HIRES, tables[0].data(),
                  tables[1].data(), NULL, NULL, tables[2].data());
}

BOOL CDlgClockManual::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == m_family.nCancel && HIWORD(wParam) == BN_CLICKED) {
        EndDialog(0);
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CDlgClockManual::OnOkButton() { EndDialog(int(ChosenSetting())); }

CString CDlgClockManual::MHzText(float fMHz) { return FormatText(L"%.2fMHz", double(fMHz)).c_str(); }

void CDlgClockManual::OnPaint()
{
    CPaintDC dc(this);
    PaintDialogTitle(m_hWnd, dc.m_hDC, LoadResString(m_family.nTitle).c_str(),
                     FormatText(LoadResString(m_family.nSubtitle).c_str(), m_family.pChipName->c_str()).c_str(),
                     m_layout.GetTitleIcon(), 2);
}

void CDlgClockManual::OnSize(UINT nType, int cx, int cy)
{
    m_layout.OnSize(nType);
    CDialog::OnSize(nType, cx, cy);
}

void CDlgClockManual::OnDestroy()
{
    CDialog::OnDestroy();
    m_layout.Destroy();
}
