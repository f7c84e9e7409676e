// The configuration values the settings pages edit, kept before the sheet
// runs so that Cancel puts them back without touching anything else the
// program holds (a pending soft-reset advice, the launcher's unsaved view).
#pragma once

#include "ceplatform.h"
#include "afxstr.h"

#include <vector>

class CSettingsSnapshot {
public:
    // Takes the values as they are now.
    CSettingsSnapshot();
    void Restore() const;

private:
    std::vector<DWORD> m_arrValues;  // in the order of the edited-value list
    CString m_strLogFolder;
    BYTE m_nFragmentationTrigger;
};
