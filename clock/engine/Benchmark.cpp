#include "Benchmark.h"

#include "AppLog.h"
#include "ce/power.h"

#include <cstring>
#include <cwchar>
#include <vector>

namespace corvanta {

const BenchmarkSizes CBenchmark::DEFAULT_SIZES = {500000, 50, 1048576, 5000};
BenchmarkSizes CBenchmark::Sizes = CBenchmark::DEFAULT_SIZES;
DWORD(WINAPI* CBenchmark::pfnGetTickCount)() = GetTickCount;
void(WINAPI* CBenchmark::pfnPause)(DWORD) = Sleep;
float CBenchmark::IntegerIndex = 0, CBenchmark::MemoryIndex = 0, CBenchmark::SystemIndex = 0;

namespace {

IBenchmarkProgress* g_pProgress = nullptr;

// Bytes per millisecond into megabytes per second (0x3A7A232D).
const float MB_PER_S = 0.00095419847f;
// Dhrystones per second of the reference machine.
const double REFERENCE_DHRYSTONES = 1757.0;

// The calling thread at the benchmark's priority for one timed phase, then as before.
class CTimedPhase {
public:
    CTimedPhase() : m_nOld(CeGetThreadPriority(GetCurrentThread()))
    {
        CeSetThreadPriority(GetCurrentThread(), CBenchmark::TIMED_PRIORITY);
        m_dwStart = CBenchmark::pfnGetTickCount();
    }
    ~CTimedPhase() { CeSetThreadPriority(GetCurrentThread(), m_nOld); }
    DWORD End() const { return CBenchmark::Elapsed(m_dwStart, CBenchmark::pfnGetTickCount()); }

private:
    int m_nOld;
    DWORD m_dwStart;
};

// ---------------------------------------------------------------------------
// Dhrystone 2.1 with wide strings.

enum Enumeration { Ident_1, Ident_2, Ident_3, Ident_4, Ident_5 };
typedef wchar_t Str30[31];

struct Record {
    Record* Ptr_Comp;
    Enumeration Discr;
    Enumeration Enum_Comp;
    int Int_Comp;
    Str30 Str_Comp;
};

struct Dhrystone {
    Record* Ptr_Glob;
    Record* Next_Ptr_Glob;
    int Int_Glob;
    bool Bool_Glob;
    wchar_t Ch_1_Glob, Ch_2_Glob;
    int Arr_1_Glob[50];
    int Arr_2_Glob[50][50];

    bool Func_3(Enumeration e) { return e == Ident_3; }

    Enumeration Func_1(wchar_t c1, wchar_t c2)
    {
        wchar_t loc1 = c1, loc2 = loc1;
        if (loc2 != c2)
            return Ident_1;
        Ch_1_Glob = loc1;
        return Ident_2;
    }

    bool Func_2(const wchar_t* s1, const wchar_t* s2)
    {
        int loc = 2;
        wchar_t ch = 0;
        while (loc <= 2)
            if (Func_1(s1[loc], s2[loc + 1]) == Ident_1) {
                ch = L'A';
                loc += 1;
            }
        if (ch >= L'W' && ch < L'Z')
            loc = 7;
        if (ch == L'R')
            return true;
        if (wcscmp(s1, s2) > 0) {
            Int_Glob = loc + 7;
            return true;
        }
        return false;
    }

    void Proc_7(int a, int b, int* out) { *out = b + a + 2; }

    void Proc_8(int a1[50], int a2[50][50], int i1, int i2)
    {
        int loc = i1 + 5;
        a1[loc] = i2;
        a1[loc + 1] = a1[loc];
        a1[loc + 30] = loc;
        for (int i = loc; i <= loc + 1; ++i)
            a2[loc][i] = loc;
        a2[loc][loc - 1] += 1;
        a2[loc + 20][loc] = a1[loc];
        Int_Glob = 5;
    }

    void Proc_6(Enumeration e, Enumeration* out)
    {
        *out = e;
        if (!Func_3(e))
            *out = Ident_4;
        switch (e) {
        case Ident_1:
            *out = Ident_1;
            break;
        case Ident_2:
            *out = Int_Glob > 100 ? Ident_1 : Ident_4;
            break;
        case Ident_3:
            *out = Ident_2;
            break;
        case Ident_4:
            break;
        case Ident_5:
            *out = Ident_3;
            break;
        }
    }

    void Proc_3(Record** out)
    {
        if (Ptr_Glob)
            *out = Ptr_Glob->Ptr_Comp;
        Proc_7(10, Int_Glob, &Ptr_Glob->Int_Comp);
    }

    void Proc_1(Record* p)
    {
        Record* next = p->Ptr_Comp;
        *p->Ptr_Comp = *Ptr_Glob;
        p->Int_Comp = 5;
        next->Int_Comp = p->Int_Comp;
        next->Ptr_Comp = p->Ptr_Comp;
        Proc_3(&next->Ptr_Comp);
        if (next->Discr == Ident_1) {
            next->Int_Comp = 6;
            Proc_6(p->Enum_Comp, &next->Enum_Comp);
            next->Ptr_Comp = Ptr_Glob->Ptr_Comp;
            Proc_7(next->Int_Comp, 10, &next->Int_Comp);
        } else {
            *p = *p->Ptr_Comp;
        }
    }

    void Proc_2(int* p)
    {
        int loc = *p + 10;
        Enumeration e = Ident_2;
        do {
            if (Ch_1_Glob == L'A') {
                loc -= 1;
                *p = loc - Int_Glob;
                e = Ident_1;
            }
        } while (e != Ident_1);
    }

    void Proc_4()
    {
        bool b = Ch_1_Glob == L'A';
        Bool_Glob = b | Bool_Glob;
        Ch_2_Glob = L'B';
    }

    void Proc_5()
    {
        Ch_1_Glob = L'A';
        Bool_Glob = false;
    }

    void Run(int n, Record* a, Record* b)
    {
        Next_Ptr_Glob = a;
        Ptr_Glob = b;
        Ptr_Glob->Ptr_Comp = Next_Ptr_Glob;
        Ptr_Glob->Discr = Ident_1;
        Ptr_Glob->Enum_Comp = Ident_3;
        Ptr_Glob->Int_Comp = 40;
        wcscpy(Ptr_Glob->Str_Comp, L"Tempivo Dhrystone, Some String");
        Str30 Str_1, Str_2;
        wcscpy(Str_1, L"Tempivo Dhrystone, 1'st String");
        Arr_2_Glob[8][7] = 10;
        for (int run = 1; run <= n; ++run) {
            Proc_5();
            Proc_4();
            int i1 = 2, i2 = 3, i3 = 0;
            wcscpy(Str_2, L"Tempivo Dhrystone, 2'nd String");
            Enumeration e = Ident_2;
            Bool_Glob = !Func_2(Str_1, Str_2);
            while (i1 < i2) {
                i3 = 5 * i1 - i2;
                Proc_7(i1, i2, &i3);
                i1 += 1;
            }
            Proc_8(Arr_1_Glob, Arr_2_Glob, i1, i3);
            Proc_1(Ptr_Glob);
            for (wchar_t c = L'A'; c <= Ch_2_Glob; ++c)
                if (e == Func_1(c, L'C')) {
                    Proc_6(Ident_1, &e);
                    wcscpy(Str_2, L"Tempivo Dhrystone, 3'rd String");
                    i2 = run;
                    Int_Glob = run;
                }
            i2 = i2 * i1;
            i1 = i2 / i3;
            i2 = 7 * (i2 - i3) - i1;
            Proc_2(&i1);
        }
    }
};

}  // namespace

void SetBenchmarkProgress(IBenchmarkProgress* pProgress) { g_pProgress = pProgress; }

IBenchmarkProgress* GetBenchmarkProgress() { return g_pProgress; }

void CBenchmark::ResetState()
{
    Sizes = DEFAULT_SIZES;
    pfnGetTickCount = GetTickCount;
    pfnPause = Sleep;
    IntegerIndex = MemoryIndex = SystemIndex = 0;
}

DWORD CBenchmark::Elapsed(DWORD dwStart, DWORD dwEnd)
{
    DWORD dw = dwEnd - dwStart;
    if (dw == 0) {
        AppLogWarn(L"CBenchmark: a timed phase ended within one tick, counted as 1 ms...");
        return 1;
    }
    return dw;
}

float CBenchmark::DhrystoneBenchmark(int nIterations)
{
    // Records from the heap as the benchmark's own program takes them.
    std::vector<Record> records(2);
    Dhrystone* pD = new Dhrystone();
    std::memset(pD, 0, sizeof(*pD));
    DWORD dwElapsed;
    {
        CTimedPhase phase;
        pD->Run(nIterations, &records[0], &records[1]);
        dwElapsed = phase.End();
    }
    delete pD;
    return float(double(nIterations) / double(dwElapsed) * 1000.0 / REFERENCE_DHRYSTONES);
}

float CBenchmark::MemoryKernel(int k, int nCount)
{
    const DWORD n = Sizes.dwBufferBytes;
    BYTE* a = static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, n));
    BYTE* b = (k == 1 || k == 2) ? static_cast<BYTE*>(LocalAlloc(LMEM_FIXED, n)) : a;
    if (!a || !b) {
        if (a)
            LocalFree(a);
        if (b && b != a)
            LocalFree(b);
        AppLogErr(L"CBenchmark::MemoryKernel() No memory for kernel %d, it counts 0...", k);
        return 0.0f;
    }
    std::memset(a, 0x5A, n);
    volatile DWORD* w = reinterpret_cast<volatile DWORD*>(a);
    const DWORD words = n / 4;
    double units = 0;
    DWORD dwElapsed;
    {
        CTimedPhase phase;
        for (int pass = 0; pass < nCount; ++pass) {
            switch (k) {
            case 1:
                std::memcpy(b, a, n);
                units += n;
                break;
            case 2:
                std::memmove(b, a, n);
                units += n;
                break;
            case 3:
                std::memset(a, 0, n);
                units += n;
                break;
            case 4:
                for (DWORD i = 0; i < words; ++i) {
                    w[i] = (w[i] & 0x55A) << 4;
                    w[i] = 0xFFFF5A5A;
                }
                units += 28.0 * words;
                break;
            case 5:
                for (DWORD i = 0; i + 4 <= words; i += 4) {
                    DWORD w0 = w[i], w1 = w[i + 1], w2 = w[i + 2], w3 = w[i + 3];
                    w[0] = w0;
                    w[1] = w1;
                    w[2] = w2;
                    w[3] = w3;
                }
                units += 4.0 * (n / 16);
                break;
            default: {
                const DWORD half = n / 32;
                for (DWORD i = 0; i + half + 4 <= words; i += 4) {
                    w[0] = w[i];
                    w[half + 1] = w[i + half + 1];
                    w[2] = w[i + 2];
                    w[half + 3] = w[i + half + 3];
                }
                units += 5.0 * (n / 32);
                break;
            }
            }
        }
        dwElapsed = phase.End();
    }
    if (b != a)
        LocalFree(b);
    LocalFree(a);
    return float(units / double(dwElapsed)) * MB_PER_S;
}

float CBenchmark::WeightMemoryIndex(const float k[MEMORY_KERNELS])
{
    return 4.0f * k[5] + 4.0f * k[4] + 0.5f * k[3] + 0.25f * k[2] + 0.5f * k[0] + k[1];
}

float CBenchmark::MemoryIndexBenchmark(int nDivisor)
{
    int nCount = nDivisor > 0 ? 1000 / nDivisor : 0;
    float rates[MEMORY_KERNELS];
    for (int k = 1; k <= MEMORY_KERNELS; ++k)
        rates[k - 1] = MemoryKernel(k, nCount);
    return WeightMemoryIndex(rates);
}

}  // namespace corvanta
