/*
 * Drives windows the way a user would and reads back what they show. The input helpers feed the
 * input pipeline and then call settle(), so the resulting messages are pumped before they return
 * unless the current session turned auto_pump off. capture() copies a window's part of its
 * top-level window's backing surface into an Image, and matches_png() compares such an image with
 * a PNG on disk, writing files to the artifact directory when they differ. Image keeps cairo's
 * premultiplied pixels; Image::argb() undoes that when one is read.
 */
#include "detail.h"
#include "session_access.h"
#include "store.h"
#include "window_state.h"
#include "ws/codes.h"
#include "ws/cursor.h"
#include "ws/input.h"
#include "ws/queue.h"
#include "ws/test.h"
#include "ws/window.h"

#include <cairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace ws::test
{
namespace
{

constexpr char kHostClass[] = "ws_test_host";

void settle()
{
    // Pumps without a session too; a session with auto_pump off leaves the messages for the test
    // to pump.
    Session* s = current_session();
    if (!s || s->options().auto_pump)
        ws::pump();
}

uint32_t unpremultiply(uint32_t p)
{
    const uint32_t a = p >> 24;
    // With alpha 0 no colour can be recovered, and the early return also keeps the division below
    // from dividing by zero.
    if (a == 0)
        return 0;
    if (a == 255)
        return p;
    // Adding a / 2 rounds to nearest: 0x80400000 has alpha 128 and red 64, so red becomes (64 *
    // 255 + 64) / 128 = 128 and the result is 0x80800000. The cap covers a channel larger than its
    // alpha.
    auto channel = [&](int shift)
    {
        return std::min<uint32_t>(255, (((p >> shift) & 0xFF) * 255 + a / 2) / a);
    };
    return a << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
}

// A cairo image over a copy of the pixels; the caller destroys it.
cairo_surface_t* to_surface(int w, int h, const std::vector<uint32_t>& pixels)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS)
        return s;
    // The pixels are written past cairo, which needs a flush before and mark_dirty after. Rows are
    // copied one by one because the stride may exceed w * 4 bytes.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
        std::memcpy(data + size_t(y) * size_t(stride), pixels.data() + size_t(y) * size_t(w), size_t(w) * 4);
    cairo_surface_mark_dirty(s);
    return s;
}

// Leaves out untouched when the file cannot be read.
bool load_png(const std::string& path, Image& out)
{
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    const bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS;
    if (ok)
    {
        // The PNG may load in another pixel format, so it is repainted as ARGB32, the layout Image
        // uses. The SOURCE operator replaces the target pixels, alpha included, instead of
        // blending over them.
        cairo_surface_t* argb = cairo_image_surface_create(
            CAIRO_FORMAT_ARGB32, cairo_image_surface_get_width(s), cairo_image_surface_get_height(s));
        cairo_t* cr = cairo_create(argb);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_set_source_surface(cr, s, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_flush(argb);
        out.w = cairo_image_surface_get_width(argb);
        out.h = cairo_image_surface_get_height(argb);
        out.pixels.resize(size_t(out.w) * size_t(out.h));
        const unsigned char* data = cairo_image_surface_get_data(argb);
        const int stride = cairo_image_surface_get_stride(argb);
        for (int y = 0; y < out.h; ++y)
            std::memcpy(out.pixels.data() + size_t(y) * size_t(out.w), data + size_t(y) * size_t(stride),
                        size_t(out.w) * 4);
        cairo_surface_destroy(argb);
    }
    cairo_surface_destroy(s);
    return ok;
}

} // namespace

WindowId make_host_window(Rect outer, std::string title)
{
    ClassDesc desc;
    desc.name = kHostClass;
    desc.proc = default_proc;
    register_class(desc); // already there in later calls
    CreateParams params;
    params.class_name = kHostClass;
    params.title = std::move(title);
    params.style = styles::popup | styles::visible | styles::clip_children;
    params.x = outer.left;
    params.y = outer.top;
    // Right and bottom are exclusive: left 10 and right 110 give a width of 100.
    params.w = outer.right - outer.left;
    params.h = outer.bottom - outer.top;
    const WindowId window = create_window(params);
    settle();
    return window;
}

Pointer& Pointer::move_to(Point client)
{
    input::mouse_move(to_screen(m_window, client));
    settle();
    return *this;
}

Pointer& Pointer::move_by(int dx, int dy)
{
    // The offset counts from the cursor's present screen position, not from a point in m_window.
    const Point at = cursor_pos();
    input::mouse_move(Point{at.x + dx, at.y + dy});
    settle();
    return *this;
}

Pointer& Pointer::press(input::Button button)
{
    input::mouse_button(button, true);
    settle();
    return *this;
}

Pointer& Pointer::release(input::Button button)
{
    input::mouse_button(button, false);
    settle();
    return *this;
}

Pointer& Pointer::click(input::Button button)
{
    return press(button).release(button);
}

Pointer& Pointer::double_click()
{
    return click().click();
}

Pointer& Pointer::wheel(int notches)
{
    // One notch is 120 units, so wheel(-2) sends -240.
    input::mouse_wheel(notches * 120);
    settle();
    return *this;
}

void key(uint8_t vk, uint32_t mods)
{
    // The array order matches the bits of mods: 1 shift, 2 control, 4 menu. Modifiers are released
    // in reverse, so mods 3 gives shift down, control down, the key down and up, control up, shift
    // up. The queue is pumped once, after the whole chord.
    const uint8_t held[] = {key::shift, key::control, key::menu};
    for (int i = 0; i < 3; ++i)
        if (mods & (1u << i))
            input::key(held[i], true);
    input::key(vk, true);
    input::key(vk, false);
    for (int i = 2; i >= 0; --i)
        if (mods & (1u << i))
            input::key(held[i], false);
    settle();
}

void type(std::string_view text)
{
    input::text(text);
    settle();
}

uint32_t Image::argb(int x, int y) const
{
    // A point outside the image reads as 0, the same as a fully transparent pixel.
    if (x < 0 || y < 0 || x >= w || y >= h)
        return 0;
    return unpremultiply(pixels[size_t(y) * size_t(w) + size_t(x)]);
}

bool Image::write_png(const std::string& path) const
{
    if (w <= 0 || h <= 0)
        return false;
    cairo_surface_t* s = to_surface(w, h, pixels);
    const bool ok = cairo_surface_status(s) == CAIRO_STATUS_SUCCESS &&
                    cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

Image capture(WindowId window)
{
    settle();
    Image image;
    detail::WindowRecord* r = detail::own_record(window);
    if (!r)
        return image;
    // The pixels live in the top-level window's store, so a child is found there by its origin.
    // The shared pointer keeps the store alive during the copy.
    const std::shared_ptr<detail::Store> store = detail::top_of(*r).store;
    if (!store || !store->surface)
        return image;
    const Point origin = detail::store_origin(*r);
    const Rect c = client_rect(window);
    // Clips the client area to the store; x1 and y1 are exclusive. Origin -5, client width 100 and
    // store width 80 give x0 = 0, x1 = min(95, 80) = 80. When the left or top is cut off, image
    // pixel (0, 0) is the first visible one, not the client origin.
    const int x0 = std::max(origin.x, 0), y0 = std::max(origin.y, 0);
    const int x1 = std::min(origin.x + c.right, store->width),
              y1 = std::min(origin.y + c.bottom, store->height);
    if (x1 <= x0 || y1 <= y0)
        return image;
    image.w = x1 - x0;
    image.h = y1 - y0;
    image.pixels.resize(size_t(image.w) * size_t(image.h));
    cairo_surface_flush(store->surface);
    const unsigned char* data = cairo_image_surface_get_data(store->surface);
    const int stride = cairo_image_surface_get_stride(store->surface);
    for (int y = 0; y < image.h; ++y)
        std::memcpy(image.pixels.data() + size_t(y) * size_t(image.w),
                    data + size_t(y0 + y) * size_t(stride) + size_t(x0) * 4, size_t(image.w) * 4);
    return image;
}

std::string artifact_dir()
{
    const char* dir = std::getenv("WS_ARTIFACT_DIR");
    // An empty variable counts as unset. A failure to create the directory is ignored here and
    // shows up as a failed write later.
    std::string path = dir && *dir ? dir : WS_DEFAULT_ARTIFACT_DIR;
    std::error_code ignored;
    std::filesystem::create_directories(path, ignored);
    return path;
}

bool matches_png(const Image& image, const std::string& golden, int max_delta, int max_bad)
{
    Image expected;
    int bad = 0;
    Image diff = image;
    const bool loaded = load_png(golden, expected);
    // A golden that is missing or of another size skips the comparison and goes straight to the
    // failure path, whatever the tolerances are.
    if (loaded && expected.w == image.w && expected.h == image.h)
    {
        for (int y = 0; y < image.h; ++y)
            for (int x = 0; x < image.w; ++x)
            {
                const uint32_t a = image.argb(x, y), b = expected.argb(x, y);
                // The largest difference over the four channels decides: 0xFF102030 against
                // 0xFF122030 gives 2, which passes with max_delta 2 and counts as bad with 1.
                int worst = 0;
                for (int shift = 0; shift < 32; shift += 8)
                    worst = std::max(worst, std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)));
                const bool off = worst > max_delta;
                bad += off;
                diff.pixels[size_t(y) * size_t(image.w) + size_t(x)] = off ? 0xFFFF0000u : 0xFF000000u;
            }
        if (bad <= max_bad)
            return true;
    }
    // A golden named menu.png leaves menu.actual.png, and menu.diff.png with bad pixels red on
    // black if the sizes agree.
    const std::string stem = artifact_dir() + "/" + std::filesystem::path(golden).stem().string();
    image.write_png(stem + ".actual.png");
    if (loaded && expected.w == image.w && expected.h == image.h)
        diff.write_png(stem + ".diff.png");
    return false;
}

TooltipState tooltip(WindowId window)
{
    return tooltip_state(window);
}

void close(WindowId window)
{
    send(window, msg::sys_command, sc::close, 0);
    settle();
}

CursorId current_cursor()
{
    return ws::cursor();
}

} // namespace ws::test
