// tarnwell's About box: the shared box with tarnwell's template, layout,
// identity and credits.
#pragma once

#include "DlgAboutBox.h"

class CDlg_About : public CDlg_AboutBox {
public:
    CDlg_About();

protected:
    ABOUTTEXTS LoadTexts() const override;
};
