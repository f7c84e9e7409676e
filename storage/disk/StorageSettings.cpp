#include "StorageSettings.h"

STORAGESETTINGS& StorageSettings()
{
    static STORAGESETTINGS s_settings = {};
    return s_settings;
}
