/*
 * Draws with OpenGL into child windows of a host and checks the pixels that arrive there, as well
 * as the rules for formats, contexts and threads. MakeGl gives a child a format and a context and
 * invalidates it; the next session.pump() runs the paint hook, which binds the context, clears to
 * the window's colour and swaps, and capture reads the result back. Tests that draw by hand erase
 * the window's entry in clear_colours first, so the hook leaves its pixels alone. The order is
 * fixed: format, context, make_current, swap_buffers. The GLEW header must come before any other
 * GL header.
 */
#include <GL/glew.h>

#include "Recorder.h"

#include "ws/gdi.h"
#include "ws/gl.h"
#include "ws/paint.h"

#include <GL/glu.h>

#include <cairo.h>

#include <cstring>
#include <thread>

namespace
{

using namespace ws::msg;

// The clip_siblings style matters here: it keeps a swap from overwriting siblings that lie above
// the GL window.
constexpr uint32_t kChild = ws::styles::child | ws::styles::visible | ws::styles::clip_siblings;
// Captured pixels are compared as whole ARGB values, so the colours carry full alpha although
// FillArgb and Clear both ignore that byte.
constexpr uint32_t kOpaqueRed = 0xFFFF0000;
constexpr uint32_t kOpaqueBlue = 0xFF0000FF;
constexpr uint32_t kHostGrey = 0xFF808080;
constexpr uint32_t kGreen = 0xFF00FF00;

const ws::gl::PixelFormatDesc kDesc{
    ws::gl::pfd::draw_to_window | ws::gl::pfd::support_opengl | ws::gl::pfd::double_buffer, 24, 8, 16, 0};

// Paints the whole drawing area of the DC in one colour, scaling each byte to cairo's 0 to 1
// range, so 0x80 becomes about 0.502. If no cairo context is available nothing is drawn. The
// context belongs to the caller and is destroyed here.
void FillArgb(ws::DcId dc, uint32_t argb)
{
    if (cairo_t* cr = ws::dc_context(dc))
    {
        cairo_set_source_rgb(cr, ((argb >> 16) & 0xFF) / 255.0, ((argb >> 8) & 0xFF) / 255.0,
                             (argb & 0xFF) / 255.0);
        cairo_paint(cr);
        cairo_destroy(cr);
    }
}

// The two colour maps decide what the paint hook does with a window: clear it through GL, fill it
// through cairo, or, if it is in neither, only begin and end the paint.
struct Gl : WsTest
{
    ws::WindowId host = ws::test::make_host_window({0, 0, 300, 200});
    std::map<ws::WindowId, ws::GlContextId> contexts;
    std::map<ws::WindowId, uint32_t> clear_colours; // GL windows
    std::map<ws::WindowId, uint32_t> fills;         // plain windows

    void SetUp() override
    {
        // A fatal failure here makes the test framework skip the test body, so no test runs
        // without a working display.
        ASSERT_TRUE(ws::gl::test::display_ready())
            << "no software OpenGL: " << ws::gl::test::display_problem()
            << " (tools/setup installs libegl-dev, libegl-mesa0 and libgl1-mesa-dri)";
        recorder.hooks[paint] = [this](ws::WindowId w, uintptr_t, intptr_t)
        {
            const ws::PaintInfo info = ws::begin_paint(w);
            if (auto c = clear_colours.find(w); c != clear_colours.end())
            {
                // A failed bind is not reported here; it shows up later as wrong pixels in the
                // captured image.
                if (ws::gl::make_current(info.dc, contexts[w]))
                {
                    Clear(c->second);
                    EXPECT_TRUE(ws::gl::swap_buffers(info.dc));
                }
                // Unbinds even after a failed bind, so the paint DC is no longer current when
                // end_paint finishes with it.
                ws::gl::make_current(nullptr, nullptr);
            }
            else if (auto f = fills.find(w); f != fills.end())
            {
                FillArgb(info.dc, f->second);
            }
            ws::end_paint(w, info);
            return intptr_t(0);
        };
        // The host's own pixels, which GL swaps must leave alone.
        session.pump();
        // The grey is painted after the pump, so messages left from creating the host are handled
        // before it goes down.
        ws::DcId dc = ws::window_dc(host);
        FillArgb(dc, kHostGrey);
        ws::release_dc(host, dc);
    }

    // Unbinds before deleting the contexts. The switches reset afterwards are not members of the
    // fixture, so a value left in them would carry over into the next test.
    void TearDown() override
    {
        ws::gl::make_current(nullptr, nullptr);
        for (auto& [w, c] : contexts)
            ws::gl::delete_context(c);
        ws::gl::test::fail_context_creation(false);
        ws::gl::test::multisample_answer({});
        ws::gl::test::clear_chooser_calls();
    }

    // Clears with alpha 0, while the tests expect opaque pixels, so the swap must not carry GL's
    // alpha into the window. Like any glClear it respects an enabled scissor box.
    static void Clear(uint32_t argb)
    {
        glClearColor(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
                     0.0f);
        glClear(GL_COLOR_BUFFER_BIT);
    }

    // A child with a format and a context, cleared to the colour when painted.
    ws::WindowId MakeGl(ws::Rect r, uint32_t colour)
    {
        ws::WindowId w = MakeAt(host, r, kChild);
        ws::DcId dc = ws::window_dc(w);
        const int format = ws::gl::choose_format(dc, kDesc);
        EXPECT_EQ(format, ws::gl::kFormat);
        // The format has to be set before the context is created, since create_context refuses a
        // window without one.
        EXPECT_TRUE(ws::gl::set_format(dc, format, kDesc));
        contexts[w] = ws::gl::create_context(dc);
        EXPECT_NE(contexts[w], nullptr);
        // The context outlives the DC it was made from; later it is bound through whatever DC the
        // paint or the test obtains for the same window.
        ws::release_dc(w, dc);
        clear_colours[w] = colour;
        // The invalidation makes the next pump paint the window, by which time its context and
        // colour are both registered.
        ws::invalidate(w, nullptr, false);
        return w;
    }

    // Pixels of the host's client area equal to the colour inside the
    // rectangle and different outside it.
    static void ExpectOnlyIn(const ws::test::Image& image, ws::Rect inside, uint32_t colour)
    {
        // Mismatches are counted and checked once, so a misplaced swap gives one failure instead
        // of thousands.
        size_t wrong = 0;
        for (int y = 0; y < image.h; ++y)
            for (int x = 0; x < image.w; ++x)
            {
                const bool in = x >= inside.left && x < inside.right && y >= inside.top && y < inside.bottom;
                // Counts both kinds of error: a pixel inside that lacks the colour and one outside
                // that has it. Right and bottom are exclusive, so {10, 10, 60, 60} covers 10 to 59
                // both ways.
                wrong += in != (image.argb(x, y) == colour);
            }
        EXPECT_EQ(wrong, 0u);
    }
};

TEST_F(Gl, SwapUnderPaintDcFillsOnlyTheGlWindowAndSparesSiblingsAbove)
{
    // Children made earlier lie above; clip-siblings keeps their pixels.
    ws::WindowId above = MakeAt(host, {100, 90, 160, 150}, kChild);
    fills[above] = kGreen;
    // Overlaps the sibling in columns 100 to 119 and rows 90 to 109, which must stay green.
    MakeGl({20, 30, 120, 110}, kOpaqueRed);
    session.pump();
    const ws::test::Image image = ws::test::capture(host);
    EXPECT_EQ(image.argb(20, 30), kOpaqueRed);
    EXPECT_EQ(image.argb(99, 89), kOpaqueRed);
    EXPECT_EQ(image.argb(100, 90), kGreen);  // sibling above kept its pixels
    EXPECT_EQ(image.argb(119, 109), kGreen); // inside both: the sibling wins
    // These points lie just past the left, right and bottom edges; 120 and 110 are already outside
    // because those edges are exclusive.
    EXPECT_EQ(image.argb(19, 30), kHostGrey);
    EXPECT_EQ(image.argb(120, 30), kHostGrey);
    EXPECT_EQ(image.argb(20, 110), kHostGrey);
    EXPECT_EQ(image.argb(200, 180), kHostGrey);
}

TEST_F(Gl, TwoWindowsAlternateContextsEachInItsOwnRectangle)
{
    MakeGl({10, 10, 60, 60}, kOpaqueRed);
    MakeGl({100, 20, 180, 90}, kOpaqueBlue);
    session.pump();
    const ws::test::Image image = ws::test::capture(host);
    // Each colour is checked over the whole host, so a swap that lands in the other window's
    // rectangle fails both checks.
    ExpectOnlyIn(image, {10, 10, 60, 60}, kOpaqueRed);
    ExpectOnlyIn(image, {100, 20, 180, 90}, kOpaqueBlue);
}

TEST_F(Gl, UpsideDownContentLandsFlipped)
{
    ws::WindowId w = MakeGl({0, 0, 40, 40}, kOpaqueRed);
    // Without its entry the window is only begun and ended by the paint hook, so the pump leaves
    // the drawing to this test.
    clear_colours.erase(w);
    session.pump();
    ws::DcId dc = ws::window_dc(w);
    ASSERT_TRUE(ws::gl::make_current(dc, contexts[w]));
    EXPECT_EQ(ws::gl::current_context(), contexts[w]);
    EXPECT_EQ(ws::gl::current_dc(), dc);
    Clear(kOpaqueRed);
    glEnable(GL_SCISSOR_TEST);
    // GL counts rows from the bottom, the window from the top. GL rows 0 to 9 of 40 must therefore
    // land in window rows 30 to 39, with red above from row 0 to 29.
    glScissor(0, 0, 40, 10); // GL's bottom rows
    Clear(kOpaqueBlue);
    glDisable(GL_SCISSOR_TEST);
    ASSERT_TRUE(ws::gl::swap_buffers(dc));
    ws::release_dc(w, dc);
    const ws::test::Image image = ws::test::capture(w);
    EXPECT_EQ(image.argb(5, 0), kOpaqueRed);
    EXPECT_EQ(image.argb(5, 29), kOpaqueRed);
    EXPECT_EQ(image.argb(5, 30), kOpaqueBlue);
    EXPECT_EQ(image.argb(5, 39), kOpaqueBlue);
}

TEST_F(Gl, AfterAResizeTheWholeNewClientIsFilled)
{
    ws::WindowId w = MakeGl({10, 10, 50, 50}, kOpaqueRed);
    session.pump();
    // The client grows from 40 by 40 to 140 by 120. The repaint runs the hook again, and a drawing
    // buffer still of the old size would leave the rest without red.
    ASSERT_TRUE(ws::move(w, {10, 10, 150, 130}, true));
    session.pump();
    ExpectOnlyIn(ws::test::capture(host), {10, 10, 150, 130}, kOpaqueRed);

    // A zero-sized client still binds, and a swap writes nothing.
    ASSERT_TRUE(ws::move(w, {10, 10, 10, 10}, true));
    ws::DcId dc = ws::window_dc(w);
    EXPECT_TRUE(ws::gl::make_current(dc, contexts[w]));
    EXPECT_TRUE(ws::gl::swap_buffers(dc));
    ws::release_dc(w, dc);
}

TEST_F(Gl, ClientLargerThanAnyBufferDoesNotBind)
{
    ws::WindowId w = MakeGl({0, 0, 20, 20}, kOpaqueRed);
    clear_colours.erase(w);
    // The last argument asks for no repaint; the bind is then tried by hand and must fail without
    // leaving anything current.
    ASSERT_TRUE(ws::move(w, {0, 0, 40000, 20}, false));
    ws::DcId dc = ws::window_dc(w);
    EXPECT_FALSE(ws::gl::make_current(dc, contexts[w]));
    EXPECT_EQ(ws::gl::current_context(), nullptr);
    EXPECT_FALSE(ws::gl::swap_buffers(dc));
    ws::release_dc(w, dc);
}

TEST_F(Gl, FormatsAndContextsRefuseBadHandles)
{
    ws::WindowId w = MakeAt(host, {0, 0, 30, 30}, kChild);
    ws::DcId dc = ws::window_dc(w);
    // A memory DC has no window behind it, so it can carry neither a format nor a context.
    ws::DcId memory = ws::memory_dc(nullptr);
    EXPECT_EQ(ws::gl::choose_format(memory, kDesc), 0);
    EXPECT_FALSE(ws::gl::set_format(memory, ws::gl::kFormat, kDesc));
    EXPECT_EQ(ws::gl::create_context(memory), nullptr);
    EXPECT_EQ(ws::gl::create_context(dc), nullptr); // no format yet
    // Only the index that choose_format returns is accepted, and a refused attempt does not use up
    // the window's single chance to set a format.
    EXPECT_FALSE(ws::gl::set_format(dc, 7, kDesc));
    EXPECT_TRUE(ws::gl::set_format(dc, ws::gl::kFormat, kDesc));
    EXPECT_FALSE(ws::gl::set_format(dc, ws::gl::kFormat, kDesc)); // once per window

    ws::GlContextId context = ws::gl::create_context(dc);
    ASSERT_NE(context, nullptr);
    EXPECT_FALSE(ws::gl::make_current(memory, context));
    // Passing only one null is an error; passing both is the way to unbind.
    EXPECT_FALSE(ws::gl::make_current(dc, nullptr));
    EXPECT_FALSE(ws::gl::make_current(nullptr, context));
    EXPECT_FALSE(ws::gl::swap_buffers(dc)); // nothing current
    ws::WindowId plain = MakeAt(host, {40, 0, 70, 30}, kChild);
    ws::DcId plain_dc = ws::window_dc(plain);
    EXPECT_FALSE(ws::gl::make_current(plain_dc, context)); // a window without a format
    ws::release_dc(plain, plain_dc);
    // A made-up handle must be recognised as unknown rather than followed as a pointer.
    EXPECT_FALSE(ws::gl::make_current(dc, reinterpret_cast<ws::GlContextId>(uintptr_t(0x1235))));

    // Deleting the current context leaves none current; its handle dies.
    ASSERT_TRUE(ws::gl::make_current(dc, context));
    EXPECT_TRUE(ws::gl::delete_context(context));
    EXPECT_EQ(ws::gl::current_context(), nullptr);
    EXPECT_EQ(ws::gl::current_dc(), nullptr);
    EXPECT_FALSE(ws::gl::delete_context(context));
    EXPECT_FALSE(ws::gl::make_current(dc, context));

    // The window has a valid format here, so the null result comes from the forced failure alone.
    // TearDown turns the switch off again.
    ws::gl::test::fail_context_creation(true);
    EXPECT_EQ(ws::gl::create_context(dc), nullptr);
    EXPECT_FALSE(ws::gl::make_current(dc, nullptr));

    // A re-created window starts without a format; a stale DC is refused.
    ws::release_dc(w, dc);
    ws::destroy_window(w);
    EXPECT_EQ(ws::gl::choose_format(dc, kDesc), 0);
    ws::WindowId again = MakeAt(host, {0, 0, 30, 30}, kChild);
    ws::DcId dc2 = ws::window_dc(again);
    // The format belongs to the window, not to its place or parent, so the new window accepts one
    // although its predecessor had already used its turn.
    EXPECT_TRUE(ws::gl::set_format(dc2, ws::gl::kFormat, kDesc));
    ws::release_dc(again, dc2);
    ws::delete_dc(memory);
}

TEST_F(Gl, ContextCurrentOnAnotherThreadIsRefused)
{
    ws::WindowId w = MakeGl({0, 0, 30, 30}, kOpaqueRed);
    clear_colours.erase(w);
    ws::DcId dc = ws::window_dc(w);
    ASSERT_TRUE(ws::gl::make_current(dc, contexts[w]));
    // Both results start as true, so the checks fail if the thread never writes them.
    bool deleted = true;
    bool bound = true;
    std::thread other(
        [&]
        {
            deleted = ws::gl::delete_context(contexts[w]);
            bound = ws::gl::make_current(dc, contexts[w]); // a window of another thread
        });
    // The join comes before the results are read and keeps this thread out of the contexts map
    // while the other one uses it.
    other.join();
    EXPECT_FALSE(deleted);
    EXPECT_FALSE(bound);
    // The refused calls must also leave this thread's own binding in place.
    EXPECT_EQ(ws::gl::current_context(), contexts[w]);
    ws::release_dc(w, dc);
}

TEST_F(Gl, ChooserStubAnswersAsToldAndRecordsTheLists)
{
    ws::WindowId w = MakeAt(host, {0, 0, 30, 30}, kChild);
    ws::DcId dc = ws::window_dc(w);
    // The chooser is looked up by name, and a name that is not offered gives null, so callers have
    // to test the pointer before using it.
    auto choose = reinterpret_cast<ws::gl::ChooseFormatFn>(ws::gl::proc_address("wglChoosePixelFormatARB"));
    ASSERT_NE(choose, nullptr);
    EXPECT_EQ(ws::gl::proc_address("wglSwapIntervalEXT"), nullptr);
    EXPECT_EQ(ws::gl::proc_address(nullptr), nullptr);
    EXPECT_NE(ws::gl::proc_address("glClear"), nullptr);

    // Builds attribute and value pairs without the closing zeros. The recorded calls are compared
    // with exactly this form, so the recording must leave the terminator out.
    auto list = [](int n)
    {
        using namespace ws::gl::attr;
        return std::vector<int>{draw_to_window, 1,  support_opengl, 1, acceleration,   full_acceleration,
                                color_bits,     24, alpha_bits,     8, depth_bits,     16,
                                stencil_bits,   0,  double_buffer,  1, sample_buffers, 1,
                                samples,        n};
    };
    const float no_floats[] = {0.0f, 0.0f};
    int format = 0;
    unsigned count = 9;
    auto call = [&](int n)
    {
        std::vector<int> l = list(n);
        l.push_back(0);
        l.push_back(0);
        format = 0;
        // The count starts at 9, a value no expected answer has, so a check for 0 or 1 proves that
        // the chooser wrote it.
        count = 9;
        return choose(dc, l.data(), no_floats, 1, &format, &count);
    };

    EXPECT_TRUE(call(4));
    // The call succeeds even when nothing matches; only the count tells whether a format was
    // found.
    EXPECT_EQ(count, 0u); // refuses by default
    // From here on a request for 4 samples is met, while one for 2 still finds nothing.
    ws::gl::test::multisample_answer({4});
    EXPECT_TRUE(call(4));
    EXPECT_EQ(count, 1u);
    EXPECT_EQ(format, ws::gl::kFormat);
    EXPECT_TRUE(call(2));
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(ws::gl::test::chooser_calls(), (std::vector<std::vector<int>>{list(4), list(4), list(2)}));
    // A missing output pointer makes the call itself fail, unlike a request without a match.
    EXPECT_FALSE(choose(dc, list(4).data(), no_floats, 1, nullptr, &count));
    EXPECT_FALSE(choose(dc, list(4).data(), no_floats, 1, &format, nullptr));

    // The found index is one set_format takes, once.
    ASSERT_TRUE(call(4));
    EXPECT_TRUE(ws::gl::set_format(dc, format, kDesc));
    EXPECT_FALSE(ws::gl::set_format(dc, format, kDesc));
    ws::release_dc(w, dc);
}

TEST_F(Gl, GlewAndGluWorkOverACurrentContext)
{
    ws::WindowId w = MakeGl({0, 0, 64, 48}, kOpaqueRed);
    clear_colours.erase(w);
    ws::DcId dc = ws::window_dc(w);
    ASSERT_TRUE(ws::gl::make_current(dc, contexts[w]));
    glewInit(); // a GLX build of GLEW: its answer is ignored
    // These entry points are pointers that GLEW fills in, so a non-null value shows that loading
    // worked despite the ignored answer.
    EXPECT_NE(glGenBuffers, nullptr);
    EXPECT_NE(glUseProgram, nullptr);

    for (const GLenum name : {GL_VENDOR, GL_RENDERER, GL_VERSION})
    {
        const auto* text = reinterpret_cast<const char*>(glGetString(name));
        ASSERT_NE(text, nullptr);
        EXPECT_GT(std::strlen(text), 0u);
    }
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    ASSERT_NE(extensions, nullptr); // a compatibility context answers the old query
    EXPECT_NE(std::strstr(extensions, "GL_ARB_multisample"), nullptr);

    glViewport(0, 0, 64, 48);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    // The aspect ratio matches the 64 by 48 viewport set above.
    gluPerspective(45.0, 64.0 / 48.0, 0.1, 100.0);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    gluLookAt(1, 2, 5, 0, 0, 0, 0, 1, 0);
    GLdouble model[16], projection[16];
    GLint viewport[4];
    glGetDoublev(GL_MODELVIEW_MATRIX, model);
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLdouble wx = 0, wy = 0, wz = 0, ox = 0, oy = 0, oz = 0;
    // Projects a point to window coordinates and back through the same matrices. The small
    // tolerance allows for rounding in the perspective division and the matrix inversion.
    ASSERT_EQ(gluProject(0.3, -0.2, 0.5, model, projection, viewport, &wx, &wy, &wz), GL_TRUE);
    ASSERT_EQ(gluUnProject(wx, wy, wz, model, projection, viewport, &ox, &oy, &oz), GL_TRUE);
    EXPECT_NEAR(ox, 0.3, 1e-6);
    EXPECT_NEAR(oy, -0.2, 1e-6);
    EXPECT_NEAR(oz, 0.5, 1e-6);
    ws::release_dc(w, dc);
}

} // namespace
