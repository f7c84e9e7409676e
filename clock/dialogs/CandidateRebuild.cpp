#include "CandidateRebuild.h"

#include "MessageLoop.h"
#include "AppLog.h"
#include "ClockDlgsRes.h"
#include "CCorvanta.h"
#include "EngineUI.h"

using namespace corvanta;

namespace {

// Messages dispatched at most in one pump: a flood cannot hold the build.
const int MAX_MESSAGES_PER_PUMP = 64;

}  // namespace

CCandidateRebuild::CCandidateRebuild(CWnd* pOwner, const PleaseWaitShower& showWait) : m_pOwner(pOwner)
{
    if (m_pOwner && m_pOwner->m_hWnd) {
        m_bOwnerWasEnabled = m_pOwner->IsWindowEnabled();
        m_pOwner->EnableWindow(FALSE);
    }
    if (showWait)
        m_wait = showWait(LoadResString(IDS_INITIALIZING_SPEEDS));
    corvanta::BeginWaitCursor();
    // The popup is painted before the first variant.
    m_dwLastPump = GetTickCount() - PUMP_INTERVAL_MS;
    PumpWhenDue();
}

CCandidateRebuild::~CCandidateRebuild()
{
    corvanta::EndWaitCursor();
    m_wait.reset();
    if (m_pOwner && m_pOwner->m_hWnd && m_bOwnerWasEnabled)
        m_pOwner->EnableWindow(TRUE);
    AppLogInfo(L"CCandidateRebuild() %u variants, %u message pumps...", m_nVariants, m_nPumps);
}

void CCandidateRebuild::PumpWhenDue()
{
    const DWORD dwNow = GetTickCount();
    if (dwNow - m_dwLastPump < PUMP_INTERVAL_MS)
        return;
    m_dwLastPump = dwNow;
    ++m_nPumps;
    MSG msg;
    for (int i = 0; i < MAX_MESSAGES_PER_PUMP && PeekMessageW(&msg, NULL, 0, 0, PM_NOREMOVE); ++i)
        PumpMessages(NULL, 1);
}
