// corvanta's About box: the shared box with corvanta's template, layout,
// identity and credits.
#pragma once

#include "DlgAboutBox.h"

class CDlgAbout : public CDlg_AboutBox {
public:
    explicit CDlgAbout(CWnd* pParent = NULL);

protected:
    ABOUTTEXTS LoadTexts() const override;
};
