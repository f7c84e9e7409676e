#include "Dlg_Sett_Container.h"

#include "SettingsDlgsRes.h"

IMPLEMENT_DYNAMIC(CDlg_Sett_Container, CPropertySheet)

CDlg_Sett_Container::CDlg_Sett_Container(CWnd* pParent) : CPropertySheet(IDS_SETT_CAPTION, pParent, 0)
{
    // The tab order.
    CPropertyPage* const pages[] = {&m_pageShell,    &m_pageDebug,    &m_pagePrivacy,      &m_pageDefrag,
                                    &m_pageDefrag2,  &m_pageFatCache, &m_pageClusterCache, &m_pageUninstall,
                                    &m_pageSafeMode, &m_pageSounds,   &m_pageButtons,      &m_pageProgress,
                                    &m_pageFatMap};
    for (CPropertyPage* pPage : pages)
        AddPage(pPage);
}
