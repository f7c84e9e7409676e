#include "SpeedState.h"

namespace corvanta {

int CSpeedState::LastSpeedDrive = 0;
BOOL CSpeedState::LastSwitchApplied = FALSE;
BOOL CSpeedState::AppSpeedsOn = FALSE;
DWORD CSpeedState::AppSpeedSI = 0;
BOOL CSpeedState::AppSpeedForced = FALSE;

void CSpeedState::ResetState()
{
    LastSpeedDrive = 0;
    LastSwitchApplied = FALSE;
    AppSpeedsOn = FALSE;
    AppSpeedSI = 0;
    AppSpeedForced = FALSE;
}

}  // namespace corvanta
