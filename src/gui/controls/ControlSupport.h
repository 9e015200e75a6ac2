#pragma once

#include "graphics/draw/IBitmap.h"

#include "core/strings/CCharString.h"
#include "ws/types.h"

#include <cstdint>

namespace Morvo::GUI::Widgets::Private
{

inline constexpr uint32_t kReflectedCommand = 0xAE00 + 0x0111;
inline constexpr uint32_t kReflectedColorEdit = 0xAE00 + 0x0133;
inline constexpr uint32_t kReflectedColorStatic = 0xAE00 + 0x0138;

Graphics::CRGBColor SystemColor(int index);
uint32_t ToColorRef(const Graphics::CRGBColor& color);
// The answer of a message to a window; 0 when there is none.
intptr_t SendTo(ws::WindowId window, uint32_t message, uintptr_t p1, intptr_t p2);
// The window text, read through the text-length and text messages.
void ReadWindowText(ws::WindowId window, Core::CCharString& into);

} // namespace Morvo::GUI::Widgets::Private
