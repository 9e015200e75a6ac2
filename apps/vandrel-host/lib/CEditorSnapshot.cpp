/*
 * Turns a plug-in's editor into an ARGB32 cairo image and can save that image as a PNG. Take runs
 * the signal through the instance first, then opens the view in a host window, steps the virtual
 * clock while rendering further blocks, and copies the painted window before the view is torn
 * down. The object owns that copy, so the size, pixel and PNG calls work on it after the window is
 * gone. A Take that fails leaves no image, and its result tells which stage failed.
 */
#include "CEditorSnapshot.h"

#include "AudioFiles.h"
#include "CBlockFeeder.h"
#include "CHeadlessResponder.h"
#include "CPluginInstance.h"
#include "HostPortWindow.h"

#include "ws/codes.h"
#include "ws/host.h"
#include "ws/responder.h"
#include "ws/window.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <optional>
#include <vector>

namespace VandrelHost
{

namespace EditorSnapshotDetail
{

constexpr const char* kPortClass = "vandrel-host editor port";

// Returns a new surface that the caller must destroy, or null when cairo could not make it. The
// source stays with its owner.
cairo_surface_t* CopyOf(cairo_surface_t* source)
{
    cairo_surface_flush(source);
    const int width = cairo_image_surface_get_width(source);
    const int height = cairo_image_surface_get_height(source);
    cairo_surface_t* copy = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* cr = cairo_create(copy);
    // SOURCE writes colour and alpha as they are instead of blending them with the target.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, source, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    // On failure cairo hands out an error object, not null, and drawing on one does nothing, so a
    // failed create can be tested here, after the drawing.
    if (cairo_surface_status(copy) != CAIRO_STATUS_SUCCESS)
    {
        cairo_surface_destroy(copy);
        return nullptr;
    }
    return copy;
}

} // namespace EditorSnapshotDetail

CEditorSnapshot::~CEditorSnapshot()
{
    Clear();
}

void CEditorSnapshot::Clear()
{
    if (m_image)
        cairo_surface_destroy(m_image);
    // Take clears and the destructor clears again; the null keeps the surface from being destroyed
    // twice.
    m_image = nullptr;
}

int CEditorSnapshot::Width() const
{
    return m_image ? cairo_image_surface_get_width(m_image) : 0;
}

int CEditorSnapshot::Height() const
{
    return m_image ? cairo_image_surface_get_height(m_image) : 0;
}

uint32_t CEditorSnapshot::Pixel(int x, int y) const
{
    if (!m_image || x < 0 || y < 0 || x >= Width() || y >= Height())
        return 0;
    // Rows lie a stride apart, which may be more than 4 bytes times the width. With a stride of
    // 400, pixel (3, 2) starts at byte 2 * 400 + 4 * 3 = 812.
    const unsigned char* row =
        cairo_image_surface_get_data(m_image) + size_t(y) * size_t(cairo_image_surface_get_stride(m_image));
    // ARGB32 is a 32-bit value in host byte order, so copying it whole gives 0xAARRGGBB on any
    // machine. Its colours are premultiplied by alpha.
    uint32_t pixel;
    std::memcpy(&pixel, row + 4 * size_t(x), sizeof pixel);
    return pixel;
}

CEditorSnapshot::EResult CEditorSnapshot::Take(CPluginInstance& instance, IAudioSource& signal,
                                               const SEditorSnapshotJob& job, std::string& error)
{
    using namespace EditorSnapshotDetail;
    // The old image goes first, so that the early returns below cannot leave it behind.
    Clear();
    const int block = std::max(1, job.blockSize);
    CBlockFeeder feeder(instance, signal, block, job.singleThread);
    // Rounds up to whole blocks: 1.5 s at 48000 Hz is 72000 frames, or 140.625 blocks of 512, so
    // 141 are rendered. A negative time counts as none.
    const int64_t preRoll =
        int64_t(std::ceil(std::max(0.0, job.preRollSeconds) * signal.GetSampleRate() / block));
    if (!feeder.Render(preRoll, error))
        return EResult::kPluginFailed;

    // Must exist before the first view call, so that error boxes from then on are recorded. Its
    // destructor removes it on every return below.
    CHeadlessResponder responder;
    RTKRect16 rect{};
    const int32_t asked = instance.ViewRect(rect);
    if (asked == RTK_ERR_NO_VIEW)
    {
        error = "the plug-in has no editor";
        return EResult::kNoEditor;
    }
    // Tested before the return code: a call that both showed an error box and failed is reported
    // as a skin failure with the box's text.
    if (const std::string skinError = responder.FirstError(); !skinError.empty())
    {
        error = "the editor could not load its skin: " + skinError;
        return EResult::kSkinFailed;
    }
    if (asked != RTK_OK)
    {
        error = "the plug-in refused the editor's rectangle (error " + std::to_string(asked) + ")";
        return EResult::kViewFailed;
    }
    const int width = int(rect.right) - int(rect.left);
    const int height = int(rect.bottom) - int(rect.top);
    if (width <= 0 || height <= 0)
    {
        error = "the editor has no skin to show";
        return EResult::kSkinFailed;
    }

    const ws::WindowId window = MakeHostPortWindow(kPortClass, width, height);
    if (!window)
    {
        error = "cannot make a window for the editor";
        return EResult::kViewFailed;
    }
    // From here on a failure is stored rather than returned, so that it still passes through the
    // teardown below.
    EResult result = EResult::kOk;
    const int32_t created = instance.CreateView();
    if (created != RTK_OK)
    {
        error = "the plug-in refused to create its view (error " + std::to_string(created) + ")";
        result = EResult::kViewFailed;
    }
    else if (const int32_t attached = instance.SetViewPort(window); attached != RTK_OK)
    {
        error = "the plug-in refused the view's port (error " + std::to_string(attached) + ")";
        result = EResult::kViewFailed;
    }
    else
    {
        // A step of 0 would keep the loop from ever advancing.
        const uint32_t step = std::max<uint32_t>(1, job.stepMs);
        uint32_t sinceBlock = 0;
        for (uint32_t elapsed = 0; elapsed < job.pumpMs && result == EResult::kOk; elapsed += step)
        {
            ws::advance_clock(step, step);
            sinceBlock += step;
            // By default 500 ms in steps of 10 makes 50 steps, with a block on every fifth, so 10
            // blocks. The count restarts at 0 without carrying the excess: steps of 30 ms with a
            // block due every 50 ms render one every 60 ms.
            if (job.blockEveryMs > 0 && sinceBlock >= job.blockEveryMs)
            {
                sinceBlock = 0;
                if (!feeder.Render(1, error))
                    result = EResult::kPluginFailed;
            }
        }
        if (result == EResult::kOk)
        {
            // Paints first, so that the store shows the state after the last step.
            cairo_surface_t* store = ws::paint_now(window) ? ws::backing_store(window) : nullptr;
            m_image = store ? CopyOf(store) : nullptr;
            if (store)
                cairo_surface_destroy(store);
            if (!m_image)
            {
                error = "the editor's window has no picture";
                result = EResult::kViewFailed;
            }
        }
    }
    // As a host tears a view down: the port first, then the view, then its
    // window.
    if (instance.ViewPort() != 0)
        instance.ClearViewPort();
    // Keyed to the creation, not to `result`: a view whose port was refused still has to be
    // destroyed.
    if (created == RTK_OK)
        instance.DestroyView();
    ws::destroy_window(window);
    // What the editor left to do on its way out runs now, not in a later pump.
    ws::advance_clock(20, 10);
    // Creating, pumping or closing the view may have raised an error box too. An earlier failure
    // keeps its own reason.
    if (result == EResult::kOk)
        if (const std::string skinError = responder.FirstError(); !skinError.empty())
        {
            error = "the editor could not load its skin: " + skinError;
            result = EResult::kSkinFailed;
        }
    // A skin failure found during the teardown comes after the picture was copied, so the picture
    // is dropped here.
    if (result != EResult::kOk)
        Clear();
    return result;
}

bool CEditorSnapshot::WritePng(const std::string& path, int width, int height, std::string& error) const
{
    if (!m_image)
    {
        error = "no snapshot to write";
        return false;
    }
    // The extra reference lets both paths end in the same single destroy of `image` while m_image
    // stays alive.
    cairo_surface_t* image = cairo_surface_reference(m_image);
    if (width > 0 && height > 0 && (width != Width() || height != Height()))
    {
        cairo_surface_t* scaled = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
        cairo_t* cr = cairo_create(scaled);
        // Has to precede setting the source, which is fixed to the scale in force at that moment.
        // An image 800 wide written at 400 gets a factor of 0.5; each axis has its own factor, so
        // the proportions may change.
        cairo_scale(cr, double(width) / Width(), double(height) / Height());
        cairo_set_source_surface(cr, m_image, 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
        // Edge pixels keep their colour instead of fading into nothing.
        cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(image);
        image = scaled;
    }
    // Also catches a scaled surface that could not be created, which is then reported as a failed
    // write.
    cairo_status_t status = cairo_surface_status(image);
    if (status == CAIRO_STATUS_SUCCESS)
        status = cairo_surface_write_to_png(image, path.c_str());
    cairo_surface_destroy(image);
    if (status != CAIRO_STATUS_SUCCESS)
    {
        error = "cannot write \"" + path + "\": " + cairo_status_to_string(status);
        return false;
    }
    return true;
}

} // namespace VandrelHost
