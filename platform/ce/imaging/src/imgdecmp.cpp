// The device's image decompression library, for programs that load it by name.
#include "ce/imaging.h"

extern "C" __declspec(dllexport) HRESULT WINAPI imgdecmp_DecompressImageIndirect(DecompressImageInfo* p)
{
    return DecompressImageIndirect(p);
}
