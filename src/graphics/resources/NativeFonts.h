#pragma once

#include "ws/types.h"

#include <cstdint>

namespace Morvo::Graphics
{

class IFontDescription;

// A new native font (the caller deletes it); null on failure. The face
// name is cut to 31 characters.
ws::GdiId NativeFontFromDescription(const IFontDescription& description);
// Each field through its setter, so each differing field fires its own
// change. Nothing for a handle that is not a font.
void FontDescriptionFromNativeFont(ws::GdiId font, IFontDescription& description);
// The em height in pixels: -height for a character-height font, else the
// cell height less the internal leading measured on a memory DC
// compatible with dc, once per native font (per thread). 0 without a font.
int GetFontPixelHeight(ws::GdiId font, ws::DcId dc);

// Whether the handle still names a font. The window system's test
// sessions delete every font they did not start with, so caches check.
bool IsLiveFont(ws::GdiId font);

// Face names compare byte by byte (case matters).
bool FontDescriptionEquals(const IFontDescription& a, const IFontDescription& b);
// FNV-1a over the face name only: equality tells sizes and styles apart.
uint32_t FontDescriptionHash(const IFontDescription& description);

} // namespace Morvo::Graphics
