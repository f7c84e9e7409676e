// The settings sheet: thirteen pages, built anew for each run; each page
// writes its changes straight into the configuration (see DlgSettPage.h).
#pragma once

#include "SettInterfacePages.h"
#include "SettStoragePages.h"
#include "SettSystemPages.h"

class CDlg_Sett_Container : public CPropertySheet {
    DECLARE_DYNAMIC(CDlg_Sett_Container)
public:
    explicit CDlg_Sett_Container(CWnd* pParent);

    CDlg_Sett_Shell m_pageShell;
    CDlg_Sett_Debug m_pageDebug;
    CDlg_Sett_Delete m_pagePrivacy;
    CDlg_Sett_Defrag m_pageDefrag;
    CDlg_Sett_Defrag2 m_pageDefrag2;
    CDlg_Sett_FAT_Cache m_pageFatCache;
    CDlg_Sett_Cache m_pageClusterCache;
    CDlg_Sett_Uninstall m_pageUninstall;
    CDlg_Sett_SafeMode m_pageSafeMode;
    CDlg_Sett_Sounds m_pageSounds;
    CDlg_Sett_Btn_Ctrl m_pageButtons;
    CDlg_Sett_Prg_Ctrl m_pageProgress;
    CDlg_Sett_FAT_Bitmap m_pageFatMap;
};
