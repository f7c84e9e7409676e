// Resource ids of setup.dll. Translations sit at id + 1000 x language.
#pragma once

#define IDS_SETUP_INSTALL_CAPTION 2
#define IDS_SETUP_SOFT_RESET 3
#define IDS_SETUP_UNINSTALL_CAPTION 4
#define IDS_SETUP_DELETE_SETTINGS 6
#define IDS_SETUP_AGREEMENT_FIRST 7  // the agreement in four pieces, 7 to 10
#define IDS_SETUP_AGREEMENT_PIECES 4
#define IDS_SETUP_ALREADY_INSTALLED 13

// Soft-key labels of the agreement's menu bars.
#define IDS_SETUP_AGREE 40033
#define IDS_SETUP_DISAGREE 40034
#define IDS_SETUP_AGREE_CA 40035
#define IDS_SETUP_DISAGREE_CA 40036
#define IDS_SETUP_AGREE_ZH 4035
#define IDS_SETUP_DISAGREE_ZH 4036
#define IDS_SETUP_AGREE_DE 40037
#define IDS_SETUP_DISAGREE_DE 40038
#define IDS_SETUP_AGREE_ES 40039
#define IDS_SETUP_DISAGREE_ES 40040
#define IDS_SETUP_AGREE_FR 40041
#define IDS_SETUP_DISAGREE_FR 40042
#define IDS_SETUP_AGREE_IT 40043
#define IDS_SETUP_DISAGREE_IT 40044

#define IDD_SETUP_AGREEMENT 500
#define IDC_SETUP_AGREEMENT_TEXT 202
#define IDR_SETUP_AGREEMENT_MENUBAR 501
// Commands of the agreement's soft keys; "I Disagree" is also the title bar's OK.
#define IDM_SETUP_AGREE 201
#define IDM_SETUP_DISAGREE 1

// Results of the agreement dialog.
#define SETUP_AGREEMENT_ACCEPTED 1
#define SETUP_AGREEMENT_DECLINED 0
