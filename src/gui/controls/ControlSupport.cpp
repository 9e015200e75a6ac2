/*
 * Small helpers for native controls: they convert colours between packed and separate channels,
 * and send messages in a way that tolerates a missing window. ReadWindowText builds on SendTo.
 */
#include "gui/controls/ControlSupport.h"

#include "ws/codes.h"
#include "ws/gdi.h"
#include "ws/queue.h"

#include <vector>

namespace Morvo::GUI::Widgets::Private
{

Graphics::CRGBColor SystemColor(int index)
{
    // Red is in the lowest byte: 0x00C08040 gives red 0x40, green 0x80 and blue 0xC0.
    const uint32_t color = ws::sys_color(index);
    return {uint8_t(color & 0xFF), uint8_t((color >> 8) & 0xFF), uint8_t((color >> 16) & 0xFF)};
}

uint32_t ToColorRef(const Graphics::CRGBColor& color)
{
    return ws::rgb(color.r, color.g, color.b);
}

intptr_t SendTo(ws::WindowId window, uint32_t message, uintptr_t p1, intptr_t p2)
{
    return window ? ws::send(window, message, p1, p2).value : 0;
}

void ReadWindowText(ws::WindowId window, Core::CCharString& into)
{
    if (!window)
        return;
    const intptr_t length = SendTo(window, ws::msg::get_text_length, 0, 0);
    // One byte is added for the terminator, so a length of 5 gives 6 bytes; a negative answer
    // counts as 0.
    std::vector<char> buffer(size_t(length > 0 ? length : 0) + 1, '\0');
    SendTo(window, ws::msg::get_text, buffer.size(), reinterpret_cast<intptr_t>(buffer.data()));
    buffer.back() = '\0';
    into = buffer.data();
}

} // namespace Morvo::GUI::Widgets::Private
