// Scratch files of the file tests.
#pragma once

#include <afx.h>
#include <stdlib.h>

// A scratch folder under the build tree, given with its drive letter so the
// device's path rules (no drive letters, device temp folder) do not apply.
inline CString ScratchFolder() {
    const char* dir = getenv("TEST_BINARY_DIR");
    CString path(L"Z:");
    path += CString(dir ? dir : "/tmp");
    path.Replace(L'/', L'\\');
    path += L"\\mfc_scratch";
    CreateDirectoryW(path, NULL);
    return path + L"\\";
}
