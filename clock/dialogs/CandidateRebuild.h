// What stands while a filter dialog rebuilds the driver's candidate list on
// the user-interface thread: the program's "Please wait" popup, the wait
// cursor, the filter dialog itself disabled (a second Ok cannot start a
// second build inside the first), and a message pump at a bounded rate, so
// the popup and the main dialog's timer stay served through millions of
// variants without a step of the message loop for each one.
#pragma once

#include "afxwin.h"

#include <functional>
#include <memory>
#include <string>

// Shows the program's "Please wait" popup with the text until the returned
// holder is released. The dialogs sit below the program, so its launchers hand
// one in; without one no popup is shown.
using PleaseWaitShower = std::function<std::shared_ptr<void>(const std::wstring& strText)>;

class CCandidateRebuild {
public:
    // Pumps come at least this often while the work runs; half the 50 ms a
    // window may go unserved before the user sees it stall.
    static const DWORD PUMP_INTERVAL_MS = 25;
    // Variants between two looks at the clock: a look costs more than a variant.
    static const unsigned CLOCK_LOOK_EVERY = 256;

    CCandidateRebuild(CWnd* pOwner, const PleaseWaitShower& showWait);
    ~CCandidateRebuild();
    CCandidateRebuild(const CCandidateRebuild&) = delete;
    CCandidateRebuild& operator=(const CCandidateRebuild&) = delete;

    // One generated variant of the build.
    void OnVariant()
    {
        if (++m_nVariants % CLOCK_LOOK_EVERY == 0)
            PumpWhenDue();
    }
    // As a driver's build takes it.
    std::function<void()> VariantCallback()
    {
        return [this] { OnVariant(); };
    }

    unsigned GetVariants() const { return m_nVariants; }
    unsigned GetPumps() const { return m_nPumps; }

private:
    void PumpWhenDue();

    CWnd* m_pOwner;
    BOOL m_bOwnerWasEnabled = FALSE;
    std::shared_ptr<void> m_wait;
    unsigned m_nVariants = 0;
    unsigned m_nPumps = 0;
    DWORD m_dwLastPump = 0;
};
