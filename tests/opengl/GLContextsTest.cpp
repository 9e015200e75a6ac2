/*
 * Checks the bridge that lets cairo draw into an OpenGL window. The fixture makes a context
 * current on a small blue window. The tests create a device for that context, then a surface from
 * the device, draw with cairo and read the pixels back through GL. The picture reaches the window
 * when the cairo context's last reference is dropped, so each test destroys it before the device
 * and before reading.
 */
#include "OpenGLTestSupport.h"

#include "opengl/GLContexts.h"

#include <GL/gl.h>

#include <array>

using namespace Morvo::GUI::OpenGL;

namespace
{

// A context current on a 32 × 32 window, cleared to opaque blue.
struct GLSurface : OpenGLTest::GLFixture
{
    void SetUp() override
    {
        OpenGLTest::GLFixture::SetUp();
        window = ws::test::make_host_window({0, 0, 32, 32}, "gl");
        dc = ws::window_dc(window);
        const ws::gl::PixelFormatDesc desc{ws::gl::pfd::draw_to_window | ws::gl::pfd::support_opengl, 24, 8,
                                           24, 0};
        // The pixel format has to be set on the DC before a context can be created for it.
        ASSERT_TRUE(ws::gl::set_format(dc, ws::gl::choose_format(dc, desc), desc));
        context = ws::gl::create_context(dc);
        ASSERT_TRUE(ws::gl::make_current(dc, context));
        glClearColor(0, 0, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void TearDown() override
    {
        // Taken off the thread first, so that the context is not current when it is deleted.
        ws::gl::make_current(nullptr, nullptr);
        ws::gl::delete_context(context);
        ws::release_dc(window, dc);
        OpenGLTest::GLFixture::TearDown();
    }
    // GL rows count from the bottom.
    static std::array<uint8_t, 4> PixelAt(int x, int y)
    {
        std::array<uint8_t, 4> rgba{};
        // The window has 32 rows, so row 0 from the top is GL row 31.
        glReadPixels(x, 31 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    ws::WindowId window = nullptr;
    ws::DcId dc = nullptr;
    ws::GlContextId context = nullptr;
};

} // namespace

TEST_F(GLSurface, NullDevicesAndDCsGetNoSurface)
{
    EXPECT_EQ(CreateCairoGLDevice(nullptr), nullptr);
    CairoGLDevice* device = CreateCairoGLDevice(context);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(CreateCairoGLSurface(nullptr, dc, 8, 8), nullptr);
    EXPECT_EQ(CreateCairoGLSurface(device, nullptr, 8, 8), nullptr);
    // A size of zero is not an error: it yields a context that still has to be destroyed, and it
    // draws nothing.
    cairo_t* empty = CreateCairoGLSurface(device, dc, 0, 0);
    ASSERT_NE(empty, nullptr);
    cairo_destroy(empty);
    DestroyCairoGLDevice(device);
    EXPECT_EQ(PixelAt(0, 0), (std::array<uint8_t, 4>{0, 0, 255, 255}));
}

TEST_F(GLSurface, TheSurfaceIsBlendedInAtTheTopLeftAndGLStateIsKept)
{
    // Values other than GL's defaults, so a reset to the defaults would be noticed as well as a
    // leftover change.
    glEnable(GL_DEPTH_TEST);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glMatrixMode(GL_PROJECTION);

    CairoGLDevice* device = CreateCairoGLDevice(context);
    cairo_t* cr = CreateCairoGLSurface(device, dc, 16, 8);
    ASSERT_NE(cr, nullptr);
    cairo_set_source_rgba(cr, 1, 0, 0, 1);
    cairo_rectangle(cr, 0, 0, 8, 8);
    cairo_fill(cr);
    cairo_set_source_rgba(cr, 1, 0, 0, 0.5);
    cairo_rectangle(cr, 8, 0, 8, 8);
    cairo_fill(cr);
    cairo_destroy(cr); // the last reference: drawn now
    DestroyCairoGLDevice(device);

    EXPECT_EQ(PixelAt(2, 2), (std::array<uint8_t, 4>{255, 0, 0, 255}));
    const std::array<uint8_t, 4> half = PixelAt(12, 2);
    // Half-transparent red over blue: 255 × 0.5 is about 128 red, with about 127 blue left.
    // Cairo's colours are already multiplied by alpha; multiplying again would give a red near 64.
    EXPECT_NEAR(half[0], 128, 2);
    EXPECT_NEAR(half[2], 127, 2);
    // Row 12 is past the surface's height of 8.
    EXPECT_EQ(PixelAt(2, 12), (std::array<uint8_t, 4>{0, 0, 255, 255})); // below the surface

    GLint source = 0, destination = 0, mode = 0;
    glGetIntegerv(GL_BLEND_SRC, &source);
    glGetIntegerv(GL_BLEND_DST, &destination);
    glGetIntegerv(GL_MATRIX_MODE, &mode);
    EXPECT_EQ(source, GL_SRC_ALPHA);
    EXPECT_EQ(destination, GL_ONE);
    EXPECT_EQ(mode, GL_PROJECTION);
    EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
    EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
}
