// The device's control-panel applets as links of the Settings group: found by
// asking every "\windows\*.cpl" library, and kept in the launcher key's "CPL"
// cache while the applet file names stay the same.
#pragma once

#include <ceplatform.h>

class CAppLinkTable;
class CLauncherSettings;

// Adds one entry per applet, from the cache when the fingerprint is unchanged.
void AddControlPanelApplets(CAppLinkTable& table, CLauncherSettings& settings, HWND owner);
// From the first four characters of the applet file names; 0 without applets.
DWORD ComputeCplFingerprint();
// Icon index of an applet from its identifying name, its name and its file.
BYTE ClassifyApplet(const wchar_t* idName, const wchar_t* appletName, const wchar_t* fileName);
// Adds the cached applets; 0 when the cache key cannot be opened.
int LoadCplCache(CAppLinkTable& table);
