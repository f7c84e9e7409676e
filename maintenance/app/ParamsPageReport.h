// The run of a module made of an options page, a results page and the report:
// Back from the results lists the options again, Back from the report runs the
// results page again with the same options, and anything but Next or Back on
// any of them ends the module.
#pragma once

#include "ActionReports.h"
#include "Dlg_Report.h"
#include "ProgramStart.h"

#include <memory>

template <class TParams, class TPage>
void TakeOptions(const TParams& params, TPage& page)
{
    page.m_Options = params.GetOptions();
}

template <class TParams, class TPage>
void RunParamsPageReport(UINT nTitle, UINT nSubtitle, void (*pfnFill)(CDlg_Report&, const TPage&),
                         void (*pfnPrepare)(const TParams&, TPage&) = TakeOptions<TParams, TPage>)
{
    for (BOOL bOptions = TRUE; bOptions;) {
        TParams params;
        if (params.DoModal() != WIZ_NEXT)
            break;
        for (;;) {
            std::unique_ptr<TPage> pPage(new TPage);
            pfnPrepare(params, *pPage);
            pPage->m_pfnWaitPopup = ShowWaitPopup;
            INT_PTR nResult = pPage->DoModal();
            if (nResult == WIZ_BACK)
                break;
            if (nResult != WIZ_NEXT) {
                bOptions = FALSE;
                break;
            }
            CDlg_Report rep;
            rep.SetTitles(LoadResString(nTitle), LoadResString(nSubtitle));
            pfnFill(rep, *pPage);
            rep.SetCompleted();
            if (rep.DoModal() != WIZ_BACK) {
                bOptions = FALSE;
                break;
            }
        }
    }
}
