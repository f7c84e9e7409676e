// Scratch files of the file tests.
#pragma once

#include <afx.h>

#include "testkit/paths.h"

// A scratch folder under the build tree, given with its drive letter so the
// device's path rules (no drive letters, device temp folder) do not apply.
inline CString ScratchFolder() { return testkit::Artifact(L"mfc_scratch\\").c_str(); }
