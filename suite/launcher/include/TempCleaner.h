// CTempCleaner: deletes the device's temporary files, as a settings page or
// hourly without a window. The cleaning comes with the cleaner's page; until
// then the hourly run does nothing.
#pragma once

class CTempCleaner {
public:
    void RunSilently() {}
};
