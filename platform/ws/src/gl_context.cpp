// Contexts, window buffers and swaps over EGL on Mesa's surfaceless
// platform. The only translation unit that sees EGL or GL.

#include "detail.h"
#include "gdi_state.h"
#include "window_state.h"
#include "ws/gl.h"
#include "ws/window.h"

#include "platform/threads.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>

#include <cairo.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <mutex>
#include <vector>

namespace ws::gl
{

// proc_address hands out this function's address as an untyped pointer for the name
// wglChoosePixelFormatARB, so whoever asks for it has to cast back to exactly this signature.
int choose_format_stub(DcId dc, const int* int_attributes, const float* float_attributes,
                       unsigned max_formats, int* formats, unsigned* count);

namespace
{

using detail::DcRecord;
using detail::DcType;

// Outcome of the single attempt to open EGL. Either problem is set and display stays
// EGL_NO_DISPLAY, or display, config and the pbuffer limits were all filled in.
struct Display
{
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr;
    EGLint max_width = 0;
    EGLint max_height = 0;
    const char* problem = nullptr;
};

// Opened on first use and kept to process exit: other users of the same
// driver libraries may still hold contexts while static objects die.
const Display& display()
{
    // The initializer runs once, even when several threads arrive together. A failure is kept as
    // well: later calls return the same problem and do not try again.
    static const Display* d = []
    {
        auto* out = new Display;
        auto get_display =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        if (!get_display)
        {
            out->problem =
                "no platform display entry point (install libegl-dev, libegl-mesa0 and libgl1-mesa-dri)";
            return out;
        }
        EGLDisplay dpy = get_display(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        EGLint major = 0, minor = 0;
        if (dpy == EGL_NO_DISPLAY || !eglInitialize(dpy, &major, &minor))
        {
            out->problem = "no surfaceless display (install libegl-mesa0 and libgl1-mesa-dri)";
            return out;
        }
        const EGLint wanted[] = {EGL_SURFACE_TYPE,
                                 EGL_PBUFFER_BIT,
                                 EGL_RENDERABLE_TYPE,
                                 EGL_OPENGL_BIT,
                                 EGL_RED_SIZE,
                                 8,
                                 EGL_GREEN_SIZE,
                                 8,
                                 EGL_BLUE_SIZE,
                                 8,
                                 EGL_ALPHA_SIZE,
                                 8,
                                 EGL_DEPTH_SIZE,
                                 24,
                                 EGL_NONE};
        EGLint found = 0;
        // eglChooseConfig can succeed with zero matches, so the count is tested besides the return
        // value.
        if (!eglBindAPI(EGL_OPENGL_API) || !eglChooseConfig(dpy, wanted, &out->config, 1, &found) ||
            found < 1)
        {
            out->problem = "no desktop GL pbuffer configuration (install libgl1-mesa-dri)";
            return out;
        }
        eglGetConfigAttrib(dpy, out->config, EGL_MAX_PBUFFER_WIDTH, &out->max_width);
        eglGetConfigAttrib(dpy, out->config, EGL_MAX_PBUFFER_HEIGHT, &out->max_height);
        // Set last, so every early return above leaves EGL_NO_DISPLAY, which the functions below
        // take to mean that GL is unavailable.
        out->display = dpy;
        return out;
    }();
    return *d;
}

// The offscreen pbuffer that a window's GL drawing goes to; swap_buffers copies it into the
// window's store.
struct Buffer
{
    EGLSurface surface = EGL_NO_SURFACE;
    int w = 0; // client size it was made for
    int h = 0;
};

// One slot of the context table. EGL_NO_CONTEXT marks the slot as free, and generation outlives
// the context so that handles to an earlier occupant stop matching. A current_on of 0 means
// current on no thread.
struct Context
{
    EGLContext context = EGL_NO_CONTEXT;
    uint16_t generation = 0;
    ThreadId current_on = 0;
    WindowId window = nullptr; // whose buffer it is bound to
};

// Shared by all threads under mutex. gl_window, which takes the GDI lock, is called before this
// mutex is locked, and swap_buffers releases the mutex before it takes the GDI lock. The two are
// therefore not nested here; keep it so, or opposite orders could deadlock.
struct Tables
{
    std::mutex mutex;
    std::map<WindowId, bool> formats; // windows with a format set
    std::map<WindowId, Buffer> buffers;
    std::vector<Context> contexts; // slot = handle index - 1
    bool fail_creation = false;
};

Tables& tables()
{
    static Tables* t = new Tables; // outlives static destruction, like the display
    return *t;
}

// The calling thread's side of Context::current_on. Both have to change together, as
// release_current and make_current do, or delete_context would refuse or release the wrong
// context.
thread_local GlContextId t_context = nullptr;
thread_local DcId t_dc = nullptr;

// Low four bits of every handle. They let context_of turn away null and most foreign values before
// it looks at the table.
constexpr uintptr_t kTag = 0x5;

// Packs slot + 1 from bit 20 up, the generation in bits 4 to 19 and the tag below. Slot 0 with
// generation 1 gives 0x100015.
GlContextId handle_of(size_t slot, uint16_t generation)
{
    return reinterpret_cast<GlContextId>((uintptr_t(slot + 1) << 20) | (uintptr_t(generation) << 4) | kTag);
}

// Under the tables' mutex.
Context* context_of(Tables& t, GlContextId id)
{
    // Undoes handle_of: 0x100015 has tag 5, 0x100015 >> 20 is 1 and so means slot 0. The result
    // points into the vector, so it is good only while the mutex is held and no slot is appended.
    const auto v = reinterpret_cast<uintptr_t>(id);
    if ((v & 0xF) != kTag)
        return nullptr;
    const size_t slot = (v >> 20) - 1;
    if ((v >> 20) == 0 || slot >= t.contexts.size())
        return nullptr;
    Context& c = t.contexts[slot];
    // The cast drops the slot bits: 0x100015 >> 4 is 0x10001, which leaves generation 1. A freed
    // or reused slot fails this test, so an old handle yields null.
    if (c.context == EGL_NO_CONTEXT || c.generation != uint16_t(v >> 4))
        return nullptr;
    return &c;
}

// Forgets formats and frees buffers of destroyed windows.
void prune(Tables& t, EGLDisplay dpy)
{
    // Runs only from set_format and make_current, so the entries of a destroyed window stay until
    // one of these is next called.
    for (auto it = t.formats.begin(); it != t.formats.end();)
        it = is_window(it->first) ? std::next(it) : t.formats.erase(it);
    for (auto it = t.buffers.begin(); it != t.buffers.end();)
    {
        if (is_window(it->first))
        {
            ++it;
            continue;
        }
        // EGL puts off the real destruction while the surface is still current on some thread.
        eglDestroySurface(dpy, it->second.surface);
        it = t.buffers.erase(it);
    }
}

// The window of a window or paint DC, when that window is the calling
// thread's.
detail::WindowRecord* gl_window(DcId dc)
{
    // Only the window id leaves the locked block; the record pointer of the DC is not used once
    // the GDI lock is released.
    WindowId window = nullptr;
    {
        std::lock_guard lock(detail::gdi_mutex());
        const DcRecord* d = detail::dc_record(dc);
        if (!d || (d->type != DcType::window && d->type != DcType::paint))
            return nullptr;
        window = d->window;
    }
    return detail::own_record(window, false);
}

ThreadId me()
{
    return platform::threads::current_id();
}

// Needs the tables' mutex. The slot has to be cleared while t_context still names it. With nothing
// current, t_context is null, context_of rejects it, and the call is harmless.
void release_current(Tables& t, EGLDisplay dpy)
{
    eglMakeCurrent(dpy, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    if (Context* c = context_of(t, t_context))
    {
        c->current_on = 0;
        c->window = nullptr;
    }
    t_context = nullptr;
    t_dc = nullptr;
}

} // namespace

// The requested description is ignored: one format, kFormat, is offered for any usable window DC,
// and 0 reports failure.
int choose_format(DcId dc, const PixelFormatDesc&)
{
    if (display().display == EGL_NO_DISPLAY)
        return 0;
    return gl_window(dc) ? kFormat : 0;
}

// A window's format can be set once. emplace does not replace an entry, so a second call for the
// same window returns false, even with the same index.
bool set_format(DcId dc, int index, const PixelFormatDesc&)
{
    const Display& d = display();
    const detail::WindowRecord* r = gl_window(dc);
    if (d.display == EGL_NO_DISPLAY || !r || index != kFormat)
        return false;
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    prune(t, d.display);
    return t.formats.emplace(r->id, true).second;
}

// Requires a format set earlier on the DC's window. The new context is neither current nor tied to
// that window; make_current chooses the buffer it draws to.
GlContextId create_context(DcId dc)
{
    const Display& d = display();
    const detail::WindowRecord* r = gl_window(dc);
    if (d.display == EGL_NO_DISPLAY || !r)
        return nullptr;
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    if (t.fail_creation || !t.formats.count(r->id))
        return nullptr;
    const EGLint compatibility[] = {EGL_CONTEXT_MAJOR_VERSION,
                                    4,
                                    EGL_CONTEXT_MINOR_VERSION,
                                    5,
                                    EGL_CONTEXT_OPENGL_PROFILE_MASK,
                                    EGL_CONTEXT_OPENGL_COMPATIBILITY_PROFILE_BIT,
                                    EGL_NONE};
    EGLContext context = eglCreateContext(d.display, d.config, EGL_NO_CONTEXT, compatibility);
    if (context == EGL_NO_CONTEXT) // a driver without 4.5 compatibility: its default
        context = eglCreateContext(d.display, d.config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT)
        return nullptr;
    size_t slot = 0;
    // Takes the first free slot, so the table grows only when every slot is in use.
    while (slot < t.contexts.size() && t.contexts[slot].context != EGL_NO_CONTEXT)
        ++slot;
    if (slot == t.contexts.size())
        t.contexts.emplace_back();
    Context& c = t.contexts[slot];
    c.context = context;
    // Handles to the slot's former context stop matching here: after 0x100015, slot 0 hands out
    // 0x100025. The count wraps at 16 bits, as the handle has no room for more.
    c.generation = uint16_t(c.generation + 1);
    c.current_on = 0;
    c.window = nullptr;
    return handle_of(slot, c.generation);
}

// Refuses a stale handle and a context that is current on another thread. One that is current on
// the calling thread is released first, because EGL would otherwise keep it alive until it stopped
// being current. Without a display the table is empty, so the lookup fails before any EGL call.
bool delete_context(GlContextId id)
{
    const Display& d = display();
    Tables& t = tables();
    std::lock_guard lock(t.mutex);
    Context* c = context_of(t, id);
    if (!c || (c->current_on != 0 && c->current_on != me()))
        return false;
    if (t_context == id)
        release_current(t, d.display);
    eglDestroyContext(d.display, c->context);
    // Frees the slot but leaves its generation, which create_context counts on from.
    c->context = EGL_NO_CONTEXT;
    return true;
}

// Null for both arguments releases the thread's context. Otherwise everything is checked first,
// then the buffer is made to fit, EGL binds it, and only after that does the bookkeeping change,
// so a failed call leaves the thread's recorded context as it was.
bool make_current(DcId dc, GlContextId id)
{
    const Display& d = display();
    if (d.display == EGL_NO_DISPLAY)
        return false;
    Tables& t = tables();
    if (!dc && !id)
    {
        std::lock_guard lock(t.mutex);
        release_current(t, d.display);
        return true;
    }
    detail::WindowRecord* r = gl_window(dc);
    if (!r)
        return false;
    const Rect client = client_rect(r->id);
    std::lock_guard lock(t.mutex);
    Context* c = context_of(t, id);
    // A context can be current on one thread at a time. Making it current again on the same thread
    // is allowed, for instance to move it to another window.
    if (!c || (c->current_on != 0 && c->current_on != me()) || !t.formats.count(r->id))
        return false;
    prune(t, d.display);
    const int w = client.right - client.left;
    const int h = client.bottom - client.top;
    if (w > d.max_width || h > d.max_height)
        return false;
    // Adds an empty Buffer for a window seen for the first time; its EGL_NO_SURFACE forces the
    // creation below.
    Buffer& b = t.buffers[r->id];
    // A resized window gets a new buffer only here, so a caller has to make the context current
    // again after a resize to draw at the new size.
    if (b.surface == EGL_NO_SURFACE || b.w != w || b.h != h)
    {
        // The surface is at least 1 x 1, while Buffer records the true client size. An empty 0 x 0
        // client thus gets a 1 x 1 surface, and the next call still finds 0 x 0 and keeps it.
        const EGLint size[] = {EGL_WIDTH, w > 0 ? w : 1, EGL_HEIGHT, h > 0 ? h : 1, EGL_NONE};
        EGLSurface surface = eglCreatePbufferSurface(d.display, d.config, size);
        if (surface == EGL_NO_SURFACE)
            return false;
        if (b.surface != EGL_NO_SURFACE)
            eglDestroySurface(d.display, b.surface); // deferred by EGL while still bound
        b = Buffer{surface, w, h};
    }
    if (!eglMakeCurrent(d.display, b.surface, b.surface, c->context))
        return false;
    // When the same context is bound again, previous equals c and must not be cleared.
    if (Context* previous = context_of(t, t_context); previous && previous != c)
    {
        previous->current_on = 0;
        previous->window = nullptr;
    }
    c->current_on = me();
    c->window = r->id;
    t_context = id;
    t_dc = dc;
    return true;
}

GlContextId current_context()
{
    return t_context;
}

DcId current_dc()
{
    return t_dc;
}

// Reads the pbuffer back and copies it into the window's store through the DC's clip. The calling
// thread's current context must be bound to this very window, or the result is false. Having
// nothing visible to copy counts as success.
bool swap_buffers(DcId dc)
{
    const Display& d = display();
    detail::WindowRecord* r = gl_window(dc);
    if (d.display == EGL_NO_DISPLAY || !r)
        return false;
    int w = 0, h = 0;
    {
        Tables& t = tables();
        std::lock_guard lock(t.mutex);
        const Context* c = context_of(t, t_context);
        const auto b = t.buffers.find(r->id);
        if (!c || c->window != r->id || b == t.buffers.end())
            return false;
        // The size is copied out so that the mutex is not held during the slow readback.
        w = b->second.w;
        h = b->second.h;
    }
    glFinish();
    const Rect client = client_rect(r->id);
    // The window may have changed size since make_current. A 200 x 100 buffer and a 150 x 120
    // client give 150 x 100, which stays inside both.
    w = std::min(w, client.right - client.left);
    h = std::min(h, client.bottom - client.top);
    if (w <= 0 || h <= 0)
        return true;
    // Rows come bottom up; the buffer was made at least w x h.
    std::vector<uint32_t> pixels(size_t(w) * size_t(h));
    // These settings belong to the context and drawing code may have changed them. A row length
    // other than 0 would spread the rows and write past the w * h vector.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glReadPixels(0, 0, w, h, GL_BGRA, GL_UNSIGNED_BYTE, pixels.data());

    Rect dirty;
    {
        std::lock_guard lock(detail::gdi_mutex());
        DcRecord* rec = detail::dc_record(dc);
        detail::PixelView view;
        Point origin;
        detail::Region clip;
        if (!rec || !detail::dc_pixels(*rec, view, origin, clip))
            return true; // nothing to draw on (no store)
        // The client origin in the store is the device origin.
        clip.intersect(Rect{origin.x, origin.y, origin.x + w, origin.y + h});
        if (!clip.empty())
        {
            detail::begin_access(view);
            std::vector<uint32_t> row;
            for (const Rect& part : clip.rects())
            {
                const int n = part.right - part.left;
                row.resize(size_t(n));
                for (int y = part.top; y < part.bottom; ++y)
                {
                    // Flips the rows: with h = 100 and origin.y = 30, y = 30 reads row 99, the top
                    // of the image, and y = 129 reads row 0. The clip was cut to the image's
                    // rectangle, so the index stays within pixels.
                    const uint32_t* src = pixels.data() + size_t(h - 1 - (y - origin.y)) * size_t(w) +
                                          size_t(part.left - origin.x);
                    // Forces alpha to opaque, so the alpha that GL drawing left in the buffer does
                    // not reach the store.
                    for (int i = 0; i < n; ++i)
                        row[size_t(i)] = src[i] | 0xFF000000u;
                    detail::write_row(view, part.left, y, n, row.data());
                }
            }
            detail::end_access(view, true);
            dirty = clip.box();
        }
    }
    // The backend is called after the GDI lock is released. It gets the top-level window, with the
    // bounding box of what was written.
    if (dirty.right > dirty.left)
        detail::backend()->present(detail::top_of(*r).id, dirty);
    return true;
}

void* proc_address(const char* name)
{
    if (!name)
        return nullptr;
    if (std::strcmp(name, "wglChoosePixelFormatARB") == 0)
        return reinterpret_cast<void*>(&choose_format_stub);
    // Refused here because eglGetProcAddress may return a non-null pointer even for a name it does
    // not support.
    if (std::strncmp(name, "wgl", 3) == 0)
        return nullptr;
    return reinterpret_cast<void*>(eglGetProcAddress(name));
}

namespace test
{

// Stays in force for all threads until called with false; create_context then returns null before
// it reaches EGL.
void fail_context_creation(bool fail)
{
    std::lock_guard lock(tables().mutex);
    tables().fail_creation = fail;
}

// Opens the display if nothing has done so yet.
bool display_ready()
{
    return display().display != EGL_NO_DISPLAY;
}

// Never null: the string is empty when the display opened.
const char* display_problem()
{
    return display().problem ? display().problem : "";
}

} // namespace test
} // namespace ws::gl
