#pragma once

#include "ws/types.h"

#include <cstdint>
#include <optional>
#include <string_view>

// Focus, activation, capture, key states and synthetic input. Focus and the
// active window are per thread; one window in the process holds the
// capture. Everything except the input namespace belongs to the calling
// thread's own windows.
//
// Raw input waits in one process-wide queue. Its target is found when a
// thread retrieves it: the capture window, else the window under the point
// (top-level windows top first, then children top first; hidden and
// disabled windows are skipped, a window answering ht::transparent passes
// the point on). Input on a disabled top-level window is dropped. Keys go to
// the focus window, else the active window, with repeat count 1; the wheel
// likewise, with screen coordinates.

// Exported from libvandrel-ws.so, which host and plug-in share.
#pragma GCC visibility push(default)

namespace ws
{

// Sends kill_focus to the old window, then set_focus to the new one;
// answers the old one. Null clears the focus.
WindowId set_focus(WindowId window);
WindowId focus();

// Makes a top-level window of this thread the active one, raises it and
// gives it the focus unless the focus already lies inside it.
bool activate(WindowId top);
WindowId active();
// The owned window activated last, else the owner itself.
WindowId last_active_popup(WindowId owner);

// Answers the previous capture window of this thread.
WindowId set_capture(WindowId window);
bool release_capture();
WindowId capture();

// track::leave and/or track::hover; track::cancel ends the given kinds.
// Hover time 0 or track::hover_default means 400 ms. Each fires once.
bool track_mouse(WindowId window, uint32_t flags, uint32_t hover_ms);

// High bit: down; bit 0: toggled. As of the last input message this thread
// retrieved.
int16_t key_state(uint8_t vk);
// As of the last injection.
int16_t async_key_state(uint8_t vk);

struct KeyScan
{
    uint8_t vk;
    bool shift;
    bool ctrl;
};
// US layout, ASCII.
std::optional<KeyScan> char_to_key(char c);

Point cursor_pos();
void set_cursor_pos(Point screen);

// Any thread: queues raw input.
namespace input
{
enum class Button
{
    left,
    right,
    middle,
    x1,
    x2,
};
void mouse_move(Point screen);
void mouse_button(Button button, bool down);
// One notch is 120.
void mouse_wheel(int delta);
// A shift press also sets left shift.
void key(uint8_t vk, bool down);
// Each character as its key on the US layout, with shift or control held
// around it; characters without a key are skipped.
void text(std::string_view ascii);
// Posts hot_key (p1 id, p2 modifiers low and key high word).
void hot_key(WindowId window, int id, uint32_t modifiers, uint8_t vk);
} // namespace input

} // namespace ws

#pragma GCC visibility pop
