// Library-wide values of the suite runtime.
#include "QLCmnDefs.h"

// Filled once by each client from the screen DC (LOGPIXELSX / LOGPIXELSY), then only read.
extern "C" {
QLCMN_API int g_HIDPI_LogPixelsX = 0;
QLCMN_API int g_HIDPI_LogPixelsY = 0;
}
