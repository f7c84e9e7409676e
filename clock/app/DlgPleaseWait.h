// The popup under the program icon while the speed lists are rebuilt on the
// user-interface thread; the caller creates, shows and destroys it.
#pragma once

#include "CorvantaRes.h"

#include <afxwin.h>

class CDlgPleaseWait : public CDialog {
public:
    explicit CDlgPleaseWait(CWnd* pParent = NULL);
    ~CDlgPleaseWait() override;

    CString m_strText;  // set before the window is created

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

private:
    CString m_strShown;
};
