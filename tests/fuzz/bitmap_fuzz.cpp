// The bitmap reader on arbitrary bytes: it must refuse or accept without
// reading outside the input, and an accepted picture must be drawable.
#include "media/Bitmap.h"
#include "media/DibSurface.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CBitmap bitmap;
    if (!ParseBitmapFile(data, size, bitmap))
        return 0;
    // Drawing reads every row the header promises; keep the surface small so
    // that large accepted pictures stay quick.
    CDibSurface surface;
    if (surface.Create(64, 48, MakeDib24Info(64, 48))) {
        surface.DrawBitmap(bitmap, 0, 0, bitmap.GetWidth(), bitmap.GetHeight(), 0, 0);
        surface.DrawBitmap(bitmap, bitmap.GetWidth() - 8, bitmap.GetHeight() - 8, 16, 16, 60, 44);
    }
    if (static_cast<int64_t>(bitmap.GetWidth()) * bitmap.GetHeight() <= (1 << 16)) {
        const wxImage image = bitmap.ConvertToImage();
        if (!image.IsOk())
            __builtin_trap();
    }
    if (surface.IsCreated()) {
        const wxImage part = surface.ConvertToImage(wxRect(-3, 5, 70, 70));
        if (!part.IsOk() || part.GetWidth() != 64 || part.GetHeight() != 43)
            __builtin_trap();
    }
    const int x = bitmap.GetWidth() - 1;
    const int y = bitmap.GetHeight() - 1;
    volatile uint32_t sink = bitmap.GetPixel(x, y) ^ bitmap.GetPixel(0, 0);
    (void)sink;
    return 0;
}
