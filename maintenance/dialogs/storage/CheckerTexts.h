// Status texts both storage pages show for the volume checker's events: the
// Scan Disk page for its own check, the Defragment page for the verify-only
// check before a run. Also the failure texts of a defragmentation, which the
// Defragment and Fragmentation status pages collect for their reports.
#pragma once

#include "afxwin.h"

namespace CheckerTexts {

// The status text id of an event that starts a phase of the check, 0 for
// any other event.
UINT PhaseStatus(DWORD dwCode);
// The count shown while a search finds lost clusters (18) or lost chains
// (21); FALSE for any other event.
BOOL FoundStatus(DWORD dwCode, DWORD dwValue1, DWORD dwValue2, CString& strText);

// The failure text of a defragmenter's event (42 to 46, with the item's name
// and folder); FALSE for any other event.
BOOL DefragFailure(DWORD dwEvent, LPCWSTR pszName, LPCWSTR pszFolder, DWORD dwTotal, DWORD dwValue1, DWORD dwValue2,
                   CString& strText);

}  // namespace CheckerTexts
