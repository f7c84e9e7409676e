// Export switch of the suite runtime library: QLCmn.dll exports its classes,
// the static form builds them in, and every other module imports them.
#pragma once

#include <ceplatform.h>

#if defined(QLCMN_EXPORTS)
#define QLCMN_API __declspec(dllexport)
#elif defined(QLCMN_STATIC)
#define QLCMN_API
#else
#define QLCMN_API __declspec(dllimport)
#endif

// The display's logical pixels per inch; 0 until a client fills them from the screen DC.
extern "C" QLCMN_API int g_HIDPI_LogPixelsX;
extern "C" QLCMN_API int g_HIDPI_LogPixelsY;
