#include "ProcessorNames.h"

LPCWSTR ProcessorArchitectureName(WORD wArchitecture)
{
    switch (wArchitecture) {
    case 0:
        return L"PROCESSOR_ARCHITECTURE_INTEL";
    case 1:
        return L"PROCESSOR_ARCHITECTURE_MIPS";
    case 4:
        return L"PROCESSOR_ARCHITECTURE_SHX";
    case 5:
        return L"PROCESSOR_ARCHITECTURE_ARM";
    case 0xFFFF:
        return L"PROCESSOR_ARCHITECTURE_UNKNOWN";
    default:
        return L"N/A";
    }
}

LPCWSTR ProcessorLevelName(WORD wArchitecture, WORD wLevel)
{
    struct Level {
        WORD wArchitecture, wLevel;
        LPCWSTR pszName;
    } static const kLevels[] = {
        {0, 4, L"Intel 80486"}, {0, 5, L"Pentium"}, {1, 3, L"MIPS R3000"}, {1, 4, L"MIPS R4000"}, {1, 5, L"MIPS R5000"},
        {4, 3, L"SH3/SH3-DSP"}, {4, 4, L"SH4"},     {5, 4, L"ARMV4"},      {5, 5, L"ARMV5"},
    };
    for (const Level& l : kLevels)
        if (l.wArchitecture == wArchitecture && l.wLevel == wLevel)
            return l.pszName;
    return L"Unknown";
}
