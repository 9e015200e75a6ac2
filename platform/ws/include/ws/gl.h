#pragma once

#include "ws/types.h"

#include <cstdint>
#include <vector>

// OpenGL contexts over software EGL (target ws_gl). One real pixel format;
// each GL window renders into an off-screen buffer of its client size, and a
// swap copies that buffer into the window's backing store. No GL or EGL
// header is needed here: include <GL/glew.h> before any other GL header.
//
// Calls run on the thread of the DC's window; a context is current on at
// most one thread. Without a display every call fails.

// Exported from libvandrel-ws.so, which host and plug-in share.
#pragma GCC visibility push(default)

namespace ws::gl
{

// Pixel format flags (ours).
namespace pfd
{
constexpr uint32_t draw_to_window = 0x01;
constexpr uint32_t support_opengl = 0x02;
constexpr uint32_t double_buffer = 0x04;
} // namespace pfd

struct PixelFormatDesc
{
    uint32_t flags = 0;
    uint8_t color_bits = 0;
    uint8_t alpha_bits = 0;
    uint8_t depth_bits = 0;
    uint8_t stencil_bits = 0;
};

// The single real format.
constexpr int kFormat = 1;

// kFormat for a window or paint DC, 0 otherwise or without a display.
int choose_format(DcId dc, const PixelFormatDesc& desc);
// Once per window; a re-created window starts without a format.
bool set_format(DcId dc, int index, const PixelFormatDesc& desc);

// Needs a format on the DC's window.
GlContextId create_context(DcId dc);
// Releases the context first when it is current on the calling thread;
// fails when it is current on another.
bool delete_context(GlContextId context);

// Binds the context to the buffer of the DC's window, (re)made at the client
// size when that changed since the last call. (null, null) releases.
bool make_current(DcId dc, GlContextId context);
GlContextId current_context();
DcId current_dc();

// glFinish, read back, flip, opaque alpha, copy into the backing store at
// the client origin under the DC's clip, then present. Needs the calling
// thread's current context on the DC's window.
bool swap_buffers(DcId dc);

// Extension entry points: the pixel format chooser stub for its name, null
// for other window-system names, the GL entry point otherwise.
void* proc_address(const char* name);

// The chooser stub's signature: DC, integer attribute pairs (0-ended),
// float attribute pairs, maximum count, out formats, out count.
using ChooseFormatFn = int (*)(DcId dc, const int* int_attributes, const float* float_attributes,
                               unsigned max_formats, int* formats, unsigned* count);

// Attribute names and values the chooser takes (ours).
namespace attr
{
constexpr int draw_to_window = 0x101;
constexpr int support_opengl = 0x102;
constexpr int acceleration = 0x103;
constexpr int full_acceleration = 0x104;
constexpr int color_bits = 0x105;
constexpr int alpha_bits = 0x106;
constexpr int depth_bits = 0x107;
constexpr int stencil_bits = 0x108;
constexpr int double_buffer = 0x109;
constexpr int sample_buffers = 0x10A;
constexpr int samples = 0x10B;
} // namespace attr

namespace test
{
// Sample counts the chooser finds a format for; empty (the default) refuses.
void multisample_answer(std::vector<int> accepted);
// Integer attribute lists the chooser was called with (0-ended pairs, the
// terminator left out), oldest first.
std::vector<std::vector<int>> chooser_calls();
void clear_chooser_calls();
// While set, create_context answers null.
void fail_context_creation(bool fail);
// Whether the display opened; the reason when not.
bool display_ready();
const char* display_problem();
} // namespace test

} // namespace ws::gl

#pragma GCC visibility pop
