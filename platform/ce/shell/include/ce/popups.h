// Pop-up menus and dropped lists on the device screen.
#pragma once

namespace ce {

// Pop-up menus, submenus and combo boxes' dropped lists of the calling thread
// open wholly on the device screen: one that would reach past an edge moves
// inside it, a dropped list without room below its box opens above it. Once
// per thread; the dialog template preparation and the class library's start
// switch it on.
void KeepPopupsOnScreen();

}  // namespace ce
