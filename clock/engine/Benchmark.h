// The integer (Dhrystone 2.1) and memory benchmarks that give a setting its
// system index. The tick source, the burn-in pause and the sizes can be
// replaced, so that tests and long walks run in seconds.
#pragma once

#include "ceplatform.h"

#include <string>

namespace corvanta {

// What the benchmark shows while it runs; the program installs its progress
// dialog, without one the benchmark runs unseen.
class IBenchmarkProgress {
public:
    virtual ~IBenchmarkProgress() {}
    virtual void Open() = 0;
    virtual void SetCaption(const std::wstring& strText) = 0;
    virtual void SetHeading(const std::wstring& strText) = 0;
    virtual void SetStep(const std::wstring& strText) = 0;
    virtual void SetPos(int nPos) = 0;
    // Shows the changes and processes the pending window messages.
    virtual void Refresh() = 0;
    virtual void Close() = 0;
};
void SetBenchmarkProgress(IBenchmarkProgress* pProgress);
IBenchmarkProgress* GetBenchmarkProgress();

struct BenchmarkSizes {
    int nDhrystoneIterations;
    int nMemoryDivisor;  // each kernel runs 1,000 / divisor passes
    DWORD dwBufferBytes;
    DWORD dwPauseMs;  // before the burn-in
};

class CBenchmark {
public:
    static const int MEMORY_KERNELS = 6;
    static const int BURN_IN_ROUNDS = 11;
    // The benchmark's own thread priority, far above the user interface.
    static const int TIMED_PRIORITY = 3;

    static BenchmarkSizes Sizes;
    static DWORD(WINAPI* pfnGetTickCount)();
    static void(WINAPI* pfnPause)(DWORD dwMs);

    // Results of the last run.
    static float IntegerIndex, MemoryIndex, SystemIndex;

    static const BenchmarkSizes DEFAULT_SIZES;
    static void ResetState();

    static float DhrystoneBenchmark(int nIterations);
    static float MemoryIndexBenchmark(int nDivisor);
    // Kernel k (1-6) with count passes: megabytes per second, 0 without memory.
    static float MemoryKernel(int k, int nCount);
    // The weighted sum of the six kernel rates.
    static float WeightMemoryIndex(const float fRates[MEMORY_KERNELS]);
    // Milliseconds between two ticks; a tick count that did not move counts as one.
    static DWORD Elapsed(DWORD dwStart, DWORD dwEnd);
};

}  // namespace corvanta
