#include "DlgSettContainer.h"

#include "CConfig.h"
#include "CorvantaRes.h"

using corvanta::CConfig;

IMPLEMENT_DYNAMIC(CDlg_Sett_Container, CPropertySheet)

CDlg_Sett_Container::CDlg_Sett_Container(CWnd* pParent) : CPropertySheet(IDS_SETTINGS_TITLE, pParent, 0)
{
    AddPage(&m_pageStartup);
    AddPage(&m_pageShell);
    AddPage(&m_pageDebug);
    AddPage(&m_pageScaleDef);
    AddPage(&m_pageScaleAvgn);
    AddPage(&m_pageAdvanced);
    // The flicker reduction exists only on the PXA25x family.
    if (CConfig::PlatformType == 1)
        AddPage(&m_pageXScale);
    AddPage(&m_pageSounds);
    AddPage(&m_pageButtons);
}
