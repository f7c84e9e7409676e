// What every engine benchmark does before its work: the default switches and
// the caches set up from them as the program sets them up, the image behind
// the sector layer, and a clock for the work.
#pragma once

#include "FATHelper.h"
#include "FATImageIO.h"
#include "storage_defaults.h"

#include <cstdio>

// 0 when the image named on the command line is open; else the exit code.
inline int OpenBenchImage(int argc, wchar_t** argv, LPCWSTR pszProgram, CFATImageIO& io, BOOL bWrite)
{
    if (argc < 2) {
        fwprintf(stderr, L"usage: %ls <image>\n", pszProgram);
        return 2;
    }
    UseDefaultStorageSettings();
    CFATHelper::Reset();
    if (!io.Open(argv[1], bWrite)) {
        fwprintf(stderr, L"cannot open %ls\n", argv[1]);
        return 1;
    }
    CFATHelper::SetSectorIO(&io);
    return 0;
}

class CBenchClock {
public:
    CBenchClock()
    {
        QueryPerformanceFrequency(&m_f);
        QueryPerformanceCounter(&m_t0);
    }
    double Seconds() const
    {
        LARGE_INTEGER t;
        QueryPerformanceCounter(&t);
        return (double)(t.QuadPart - m_t0.QuadPart) / m_f.QuadPart;
    }

private:
    LARGE_INTEGER m_f, m_t0;
};
