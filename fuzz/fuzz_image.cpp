// Skin images: the bytes as a file read by every loader of the graphics
// layer (libpng into a DIB, cairo after the header check, and the BMP
// reader). The loaders take paths, so each input is written once to a file
// in the target's temporary folder.
#include "FuzzTempFolder.h"

#include "graphics/draw/BitmapFunctions.h"
#include "graphics/draw/IBitmap.h"
#include "graphics/images/ImageFile.h"

#include "ws/gdi.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace
{

using Loader = ws::GdiId (*)(const char*, bool*);

// A failed load says it has no alpha, and a bitmap made goes again.
void Load(Loader load, const char* path)
{
    bool hasAlpha = true;
    const ws::GdiId bitmap = load(path, &hasAlpha);
    if ((!bitmap && hasAlpha) || (bitmap && !ws::delete_object(bitmap)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const std::string path = [] {
        // Nothing of cairo's or fontconfig's reaches the user's own folders.
        VandrelFuzz::UseTempProfile();
        return VandrelFuzz::TempFolder() + "/image";
    }();
    if (!VandrelFuzz::WriteFile(path, data, size))
        std::abort();

    Load([](const char* file, bool* alpha) { return Morvo::Graphics::LoadPNGFile(file, alpha); },
         path.c_str());
    Load([](const char* file, bool* alpha) { return Morvo::Graphics::LoadBitmapFile(file, alpha); },
         path.c_str());
    // As a skin's cache loads: sized from the header, then held to a budget.
    const Morvo::Core::C2DSize stated = Morvo::Graphics::ReadImageFileSize(path.c_str());
    if (stated.width < 0 || stated.height < 0)
        std::abort();
    Load([](const char* file, bool* alpha) { return Morvo::Graphics::LoadImageFile(file, alpha, 4096); },
         path.c_str());
    delete Morvo::Graphics::LoadPNGAsBitmap(path.c_str());
    return 0;
}
