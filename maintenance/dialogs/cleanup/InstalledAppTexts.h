// The size and folder texts of an installed application's row, which the
// uninstaller and the relocation wizard list alike.
#pragma once

#include "AppInstlTools.h"

// The folder's tree, or the program alone where the folder cannot be trusted
// to be the application's; "N/A" when neither can be measured.
CString InstalledAppSizeText(const INSTALLEDAPPINFO& app);
// The folder, marked "???" where it may not be the application's own.
CString InstalledAppFolderText(const INSTALLEDAPPINFO& app);
