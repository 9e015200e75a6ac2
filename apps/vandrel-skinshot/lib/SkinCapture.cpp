/*
 * Provides the window a skin is shown in and turns what it shows into a PNG file. CreateHostWindow
 * makes the window, CLoadReportCollector answers message boxes so that a load never waits for a
 * user, and WriteWindowPng copies the painted surface into an image and saves it. Both window
 * functions pump the queue, so that pending messages are handled before the window is used or
 * read.
 */
#include "SkinCapture.h"

#include "ws/codes.h"
#include "ws/gdi.h"
#include "ws/paint.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <cairo.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace VandrelSkinshot
{

namespace
{
constexpr const char* kHostClass = "VandrelSkinshotHost";
constexpr const char* kErrorPrefix = "- error: ";
} // namespace

int CLoadReportCollector::message_box(const ws::MessageBoxRequest& request)
{
    m_reports.push_back(request);
    return ws::default_answer(request.type);
}

std::string CLoadReportCollector::GetFirstError() const
{
    for (const ws::MessageBoxRequest& report : m_reports)
    {
        std::istringstream lines(report.text);
        // Searching backwards from position 0 can match only at the start of a line: "- error: bad
        // tag" gives "bad tag", while an indented line is passed over.
        for (std::string line; std::getline(lines, line);)
            if (line.rfind(kErrorPrefix, 0) == 0)
                return line.substr(std::char_traits<char>::length(kErrorPrefix));
    }
    return "";
}

ws::WindowId CreateHostWindow(int width, int height)
{
    ws::ClassDesc desc;
    desc.name = kHostClass;
    desc.proc = ws::default_proc;
    // A second call finds the class registered.
    ws::register_class(desc);
    ws::CreateParams params;
    params.class_name = kHostClass;
    params.title = "vandrel-skinshot";
    params.style = ws::styles::popup | ws::styles::visible | ws::styles::clip_children;
    params.w = width;
    params.h = height;
    const ws::WindowId window = ws::create_window(params);
    ws::pump();
    return window;
}

bool WriteWindowPng(ws::WindowId window, const std::string& path, std::string& error)
{
    // Repaints the window with all its children at once, since the pixels are read from its
    // surface below and would otherwise be stale.
    ws::redraw(window, nullptr, ws::rd::invalidate | ws::rd::all_children | ws::rd::update_now);
    ws::pump();
    const ws::Rect client = ws::client_rect(window);
    const int width = client.right - client.left;
    const int height = client.bottom - client.top;
    // Checked before a device context is taken, so this return has nothing to release.
    if (width <= 0 || height <= 0)
    {
        error = "the skin has no area to draw";
        return false;
    }
    const ws::DcId dc = ws::window_dc(window);
    const ws::DcSurface store = dc ? ws::dc_surface(dc) : ws::DcSurface{};
    if (!store.target)
    {
        if (dc)
            ws::release_dc(window, dc);
        error = "the skin's window shows nothing";
        return false;
    }
    cairo_surface_t* picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* context = cairo_create(picture);
    // Copies colour and alpha as they are instead of blending them onto the new image.
    cairo_set_operator(context, CAIRO_OPERATOR_SOURCE);
    // The window may start away from the surface's corner, so the source is shifted back by its
    // origin: with an origin of (10, 20), surface pixel (10, 20) lands on (0, 0) of the picture.
    cairo_set_source_surface(context, store.target, -store.device_origin.x, -store.device_origin.y);
    cairo_paint(context);
    cairo_destroy(context);
    cairo_surface_destroy(store.target);
    ws::release_dc(window, dc);

    // The temporary file sits beside the target, as "a.png.partial" for "a.png", so the rename
    // stays within one folder.
    const std::string partial = path + ".partial";
    const cairo_status_t status = cairo_surface_write_to_png(picture, partial.c_str());
    cairo_surface_destroy(picture);
    // Takes errors of the clean-up, so that the reason reported is the one that stopped the
    // writing.
    std::error_code ignored;
    if (status != CAIRO_STATUS_SUCCESS)
    {
        std::filesystem::remove(partial, ignored);
        error = "cannot write " + path + ": " + cairo_status_to_string(status);
        return false;
    }
    std::error_code renamed;
    std::filesystem::rename(partial, path, renamed);
    if (renamed)
    {
        std::filesystem::remove(partial, ignored);
        error = "cannot write " + path + ": " + renamed.message();
        return false;
    }
    return true;
}

} // namespace VandrelSkinshot
