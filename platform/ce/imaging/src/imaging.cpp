// Image decoding over WIC and the transparent copy, as the device offers them.
#include "ce/imaging.h"

#include <objbase.h>
#include <wincodec.h>

#include <cstring>
#include <vector>

namespace {

constexpr size_t kMaxSource = 64u << 20;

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

HRESULT Decode(DecompressImageInfo* p, const std::vector<BYTE>& data, HBITMAP* out)
{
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
        data.insert(data.end(), stage, stage + got);
        p->dwBufferCurrent = (DWORD)data.size();
    }
    if (data.empty())
        return E_FAIL;
    HBITMAP bmp = nullptr;
    HRESULT hr = Decode(p, data, &bmp);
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
