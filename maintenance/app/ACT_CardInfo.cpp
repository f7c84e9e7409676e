// The Card information module: volume chooser, the information switches, then
// per volume the card information page and a report of what it collected.
#include "TarnwellProDlg.h"

#include "ActionReports.h"
#include "AppLog.h"
#include "Dlg_CardInfo.h"
#include "Dlg_CardInfo_Params.h"
#include "Dlg_ChooseVolume.h"
#include "Dlg_Report.h"
#include "MessagePump.h"
#include "ProgramStart.h"
#include "TarnwellRes.h"

#include <memory>

namespace {

enum eStep { eStepChoose, eStepParams, eStepVolume, eStepEnd };

}  // namespace

void FillCardInfoReport(CDlg_Report& rep, const CDlg_CardInfo& page)
{
    // Categories in report order, with their headings.
    const struct {
        int nCategory;
        UINT nHeading;
    } kSections[] = {
        {CARDINFO_CAT_BPB, IDS_CI_HEAD_BPB},
        {CARDINFO_CAT_DEVICE, IDS_CI_HEAD_DEVICE},
        {CARDINFO_CAT_VOLUME, IDS_CI_HEAD_VOLUME},
        {CARDINFO_CAT_FSSTATS, IDS_CI_HEAD_FSSTATS},
        {CARDINFO_CAT_FRAGSTATS, IDS_CI_HEAD_FRAGSTATS},
    };
    for (const auto& s : kSections) {
        if (!page.m_hCategories[s.nCategory])
            continue;
        rep.AddTextRow(LoadResString(s.nHeading), L"", L"", eRepTools);
        for (const CARDINFOITEM& item : page.m_arrItems) {
            if (item.m_nCategory != s.nCategory)
                continue;
            CString strItem;
            strItem.Format(L"  %s", (LPCWSTR)item.m_strName);
            rep.AddTextRow(strItem, item.m_strValue, L"", eRepInfo);
        }
    }
}

BOOL CTarnwellProDlg::ACT_CardInformation()
{
    AppLogTrace(L"CTarnwellProDlg::ACT_CardInformation()...");
    CStringArray arrVolumes;
    int nIndex = 0;
    eStep step = eStepChoose;
    while (step != eStepEnd) {
        if (step == eStepChoose) {
            CDlg_ChooseVolume dlgChoose;
            dlgChoose.SetMode(eChooseVolume_CardInfo);
            BOOL bChosen = dlgChoose.DoModal() == WIZ_NEXT && dlgChoose.GetSelectedVolumes(arrVolumes);
            step = bChosen && arrVolumes.GetSize() > 0 ? eStepParams : eStepEnd;
            nIndex = 0;
            continue;
        }
        if (step == eStepParams) {
            CDlg_CardInfo_Params dlgParams;
            INT_PTR nResult = dlgParams.DoModal();
            step = nResult == WIZ_NEXT ? eStepVolume : nResult == WIZ_BACK ? eStepChoose : eStepEnd;
            continue;
        }
        CString strVolume = arrVolumes[nIndex];
        std::unique_ptr<CDlg_CardInfo> pPage(new CDlg_CardInfo);
        pPage->SetResource(strVolume);
        INT_PTR nResult = pPage->DoModal();
        if (nResult == WIZ_BACK) {
            if (nIndex == 0)
                step = eStepParams;
            else
                --nIndex;
            continue;
        }
        if (nResult != WIZ_NEXT) {
            step = eStepEnd;
            continue;
        }
        CDlg_Report rep;
        rep.SetLastStep(nIndex == arrVolumes.GetSize() - 1);
        rep.SetTitles(LoadResString(IDS_CI_REPORT_TITLE), LoadResString(IDS_CI_REPORT_SUBTITLE, (LPCWSTR)strVolume));
        ::BeginWaitCursor();
        FillCardInfoReport(rep, *pPage);
        ::EndWaitCursor();
        rep.SetCompleted();
        nResult = rep.DoModal();
        if (nResult == WIZ_BACK)
            step = eStepParams;
        else if (nResult != WIZ_NEXT || ++nIndex >= arrVolumes.GetSize())
            step = eStepEnd;
    }
    AppLogTrace(L"CTarnwellProDlg::ACT_CardInformation()");
    return TRUE;
}
