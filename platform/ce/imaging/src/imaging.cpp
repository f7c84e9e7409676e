// Image decoding over WIC and the transparent copy, as the device offers them.
#include "ce/imaging.h"

#include <objbase.h>
#include <wincodec.h>

#include <cstring>
#include <new>
#include <vector>

namespace {

constexpr size_t kMaxSource = 64u << 20;
// Pixels one picture may have: each takes four bytes while it is converted
// and up to four more in its bitmap, which a device's memory must hold.
constexpr ULONGLONG kMaxPixels = 4096ull * 4096ull;

template <class T>
struct ComPtr {
    T* p = nullptr;
    ~ComPtr()
    {
        if (p)
            p->Release();
    }
    T** operator&() { return &p; }
    T* operator->() const { return p; }
};

struct ComScope {
    HRESULT hr;
    ComScope() : hr(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
    ~ComScope()
    {
        if (SUCCEEDED(hr))
            CoUninitialize();
    }
};

DWORD Big16(const BYTE* b) { return ((DWORD)b[0] << 8) | b[1]; }
DWORD Big32(const BYTE* b) { return (Big16(b) << 16) | Big16(b + 2); }
DWORD Little32(const BYTE* b) { return b[0] | ((DWORD)b[1] << 8) | ((DWORD)b[2] << 16) | ((DWORD)b[3] << 24); }

// The size a PNG, BMP or JPEG header gives, read before the decoder sees the
// data: the decoder takes the memory for the whole picture as it opens it.
bool PeekSize(const std::vector<BYTE>& d, ULONGLONG& w, ULONGLONG& h)
{
    const size_t n = d.size();
    if (n >= 24 && d[0] == 0x89 && d[1] == 'P' && d[12] == 'I' && d[13] == 'H') {
        w = Big32(&d[16]);
        h = Big32(&d[20]);
        return true;
    }
    if (n >= 26 && d[0] == 'B' && d[1] == 'M') {
        w = Little32(&d[18]);
        LONG sh = (LONG)Little32(&d[22]);
        h = sh < 0 ? (ULONGLONG)(-(LONGLONG)sh) : (ULONGLONG)sh;
        return true;
    }
    if (n >= 4 && d[0] == 0xFF && d[1] == 0xD8) {
        for (size_t i = 2; i + 9 < n && d[i] == 0xFF;) {
            BYTE m = d[i + 1];
            // Start of frame: every 0xCn but the tables 0xC4, 0xC8 and 0xCC.
            if (m >= 0xC0 && m <= 0xCF && m != 0xC4 && m != 0xC8 && m != 0xCC) {
                h = Big16(&d[i + 5]);
                w = Big16(&d[i + 7]);
                return true;
            }
            i += 2 + Big16(&d[i + 2]);
        }
    }
    return false;
}

HRESULT Decode(DecompressImageInfo* p, const std::vector<BYTE>& data, HBITMAP* out)
{
    ULONGLONG peekW = 0, peekH = 0;
    if (PeekSize(data, peekW, peekH) && peekW * peekH > kMaxPixels)
        return E_OUTOFMEMORY;
    ComScope com;
    ComPtr<IWICImagingFactory> factory;
    HRESULT hr = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                  (void**)&factory);
    if (FAILED(hr))
        return hr;
    ComPtr<IWICStream> stream;
    if (FAILED(hr = factory->CreateStream(&stream)) ||
        FAILED(hr = stream->InitializeFromMemory(const_cast<BYTE*>(data.data()), (DWORD)data.size())))
        return hr;
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(hr = factory->CreateDecoderFromStream(stream.p, nullptr, WICDecodeMetadataCacheOnDemand, &decoder)))
        return hr;
    ComPtr<IWICBitmapFrameDecode> frame;
    if (FAILED(hr = decoder->GetFrame(0, &frame)))
        return hr;
    UINT w = 0, h = 0;
    if (FAILED(hr = frame->GetSize(&w, &h)))
        return hr;
    if (w == 0 || h == 0 || (p->iMaxWidth > 0 && w > (UINT)p->iMaxWidth) ||
        (p->iMaxHeight > 0 && h > (UINT)p->iMaxHeight))
        return E_FAIL;
    if ((ULONGLONG)w * h > kMaxPixels)
        return E_OUTOFMEMORY;

    IWICBitmapSource* source = frame.p;
    ComPtr<IWICBitmapScaler> scaler;
    if (p->iScale > 0 && p->iScale != 100) {
        UINT sw = (UINT)((ULONGLONG)w * p->iScale / 100), sh = (UINT)((ULONGLONG)h * p->iScale / 100);
        if (sw == 0)
            sw = 1;
        if (sh == 0)
            sh = 1;
        if (FAILED(hr = factory->CreateBitmapScaler(&scaler)) ||
            FAILED(hr = scaler->Initialize(source, sw, sh, WICBitmapInterpolationModeFant)))
            return hr;
        source = scaler.p;
        w = sw;
        h = sh;
    }
    ComPtr<IWICFormatConverter> conv;
    if (FAILED(hr = factory->CreateFormatConverter(&conv)) ||
        FAILED(hr = conv->Initialize(source, GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                     WICBitmapPaletteTypeCustom)))
        return hr;
    std::vector<BYTE> px((size_t)w * h * 4);
    if (FAILED(hr = conv->CopyPixels(nullptr, w * 4, (UINT)px.size(), px.data())))
        return hr;

    int depth = p->iBitDepth == 16 || p->iBitDepth == 32 ? p->iBitDepth : 24;
    struct {
        BITMAPINFOHEADER h;
        DWORD masks[3];
    } bi = {};
    bi.h.biSize = sizeof(bi.h);
    bi.h.biWidth = (LONG)w;
    bi.h.biHeight = -(LONG)h;  // top-down, like the decoded rows
    bi.h.biPlanes = 1;
    bi.h.biBitCount = (WORD)depth;
    bi.h.biCompression = BI_RGB;
    if (depth == 16) {
        bi.h.biCompression = BI_BITFIELDS;
        bi.masks[0] = 0xF800;
        bi.masks[1] = 0x07E0;
        bi.masks[2] = 0x001F;
    }
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(p->hdc, (BITMAPINFO*)&bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bmp || !bits) {
        if (bmp)
            DeleteObject(bmp);
        return E_OUTOFMEMORY;
    }
    size_t stride = (((size_t)w * depth + 31) / 32) * 4;
    for (UINT y = 0; y < h; ++y) {
        const BYTE* s = px.data() + (size_t)y * w * 4;
        BYTE* d = (BYTE*)bits + y * stride;
        for (UINT x = 0; x < w; ++x, s += 4) {
            if (depth == 32) {
                d[x * 4] = s[0];
                d[x * 4 + 1] = s[1];
                d[x * 4 + 2] = s[2];
                d[x * 4 + 3] = 0;
            } else if (depth == 24) {
                d[x * 3] = s[0];
                d[x * 3 + 1] = s[1];
                d[x * 3 + 2] = s[2];
            } else {
                WORD v = (WORD)(((s[2] >> 3) << 11) | ((s[1] >> 2) << 5) | (s[0] >> 3));
                d[x * 2] = (BYTE)v;
                d[x * 2 + 1] = (BYTE)(v >> 8);
            }
        }
    }
    GdiFlush();
    *out = bmp;
    return S_OK;
}

}  // namespace

extern "C" {

HRESULT WINAPI DecompressImageIndirect(DecompressImageInfo* p)
{
    if (!p || p->dwSize != sizeof(DecompressImageInfo) || !p->phBM || !p->pfnGetData)
        return E_INVALIDARG;
    *p->phBM = nullptr;
    if (p->ppImageRender)
        *p->ppImageRender = nullptr;
    p->dwBufferCurrent = 0;

    BYTE local[4096];
    BYTE* stage = p->pbBuffer && p->dwBufferMax ? p->pbBuffer : local;
    DWORD stageMax = p->pbBuffer && p->dwBufferMax ? p->dwBufferMax : (DWORD)sizeof(local);
    std::vector<BYTE> data;
    for (;;) {
        DWORD got = p->pfnGetData((LPSTR)stage, stageMax, p->lParam);
        if (got == 0)
            break;
        if (got > stageMax || data.size() + got > kMaxSource)
            return E_FAIL;
        try {
            data.insert(data.end(), stage, stage + got);
        } catch (const std::bad_alloc&) {
            return E_OUTOFMEMORY;
        }
        p->dwBufferCurrent = (DWORD)data.size();
    }
    if (data.empty())
        return E_FAIL;
    HBITMAP bmp = nullptr;
    HRESULT hr = E_OUTOFMEMORY;
    // No exception may leave a C entry: a failed allocation is an error code.
    try {
        hr = Decode(p, data, &bmp);
    } catch (const std::bad_alloc&) {
        hr = E_OUTOFMEMORY;
    }
    if (FAILED(hr))
        return hr == E_OUTOFMEMORY ? hr : E_FAIL;  // the decoder's own codes mean "does not decode"
    *p->phBM = bmp;
    if (p->pfnImageProgress)
        p->pfnImageProgress(nullptr, TRUE, p->lParam);
    return S_OK;
}

BOOL WINAPI TransparentImage(HDC hdcDest, LONG xDst, LONG yDst, LONG cxDst, LONG cyDst, HANDLE hSrc, LONG xSrc,
                             LONG ySrc, LONG cxSrc, LONG cySrc, COLORREF key)
{
    if (!hdcDest || !hSrc)
        return FALSE;
    DWORD type = GetObjectType(hSrc);
    if (type == OBJ_DC || type == OBJ_MEMDC)
        return TransparentBlt(hdcDest, xDst, yDst, cxDst, cyDst, (HDC)hSrc, xSrc, ySrc, cxSrc, cySrc, key);
    if (type != OBJ_BITMAP)
        return FALSE;
    HDC scratch = CreateCompatibleDC(hdcDest);
    if (!scratch)
        return FALSE;
    HGDIOBJ old = SelectObject(scratch, hSrc);
    BOOL ok = old && TransparentBlt(hdcDest, xDst, yDst, cxDst, cyDst, scratch, xSrc, ySrc, cxSrc, cySrc, key);
    if (old)
        SelectObject(scratch, old);
    DeleteDC(scratch);
    return ok;
}

HBITMAP WINAPI SHLoadDIBitmap(LPCWSTR szFileName)
{
    if (!szFileName || !*szFileName)
        return nullptr;
    return (HBITMAP)LoadImageW(nullptr, szFileName, IMAGE_BITMAP, 0, 0, LR_LOADFROMFILE | LR_CREATEDIBSECTION);
}

}  // extern "C"
