// corvanta's settings sheet: the pages in their tab order, XScale only on a
// PXA25x device. Built on the stack of the Settings command for each run.
#pragma once

#include "DlgSettPages.h"

class CDlg_Sett_Container : public CPropertySheet {
    DECLARE_DYNAMIC(CDlg_Sett_Container)
public:
    explicit CDlg_Sett_Container(CWnd* pParent);

    CDlg_Sett_Startup m_pageStartup;
    CDlg_Sett_Shell m_pageShell;
    CDlg_Sett_Debug m_pageDebug;
    CDlg_Sett_Scale_Def m_pageScaleDef;
    CDlg_Sett_Scale_AVGN m_pageScaleAvgn;
    CDlg_Sett_Advanced m_pageAdvanced;
    CDlg_Sett_XScale m_pageXScale;
    CDlg_Sett_Sounds m_pageSounds;
    CDlg_Sett_Btn_Ctrl m_pageButtons;
};
