#pragma once

#include "opengl/C3DObject.h"

#include "ws/gdi.h"
#include "ws/gl.h"
#include "ws/test.h"
#include "ws/window.h"

#include <GL/gl.h>

#include <gtest/gtest.h>

#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace ControlsTests
{

// One vertex as feedback mode returns it, back in scene coordinates.
struct SFedVertex
{
    double x, y, z;
    float r, g, b, a;
};

// A point, a line or a polygon (GL_POINT_TOKEN, GL_LINE_TOKEN or
// GL_POLYGON_TOKEN; line resets count as lines).
struct SFedPrimitive
{
    GLfloat kind;
    std::vector<SFedVertex> vertices;
};

// A GL context current on a small window of Mesa's software renderer, to
// draw 3D objects in feedback mode.
class GLFeedbackTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ws::gl::test::display_ready())
            << "no software OpenGL: " << ws::gl::test::display_problem()
            << " (tools/setup installs libegl-dev, libegl-mesa0 and libgl1-mesa-dri)";
        m_window = ws::test::make_host_window({0, 0, 16, 16});
        m_dc = ws::window_dc(m_window);
        const ws::gl::PixelFormatDesc desc{ws::gl::pfd::draw_to_window | ws::gl::pfd::support_opengl, 24, 8,
                                           24, 0};
        ASSERT_TRUE(ws::gl::set_format(m_dc, ws::gl::choose_format(m_dc, desc), desc));
        m_context = ws::gl::create_context(m_dc);
        ASSERT_NE(m_context, nullptr);
        ASSERT_TRUE(ws::gl::make_current(m_dc, m_context));
    }
    void TearDown() override
    {
        ws::gl::make_current(nullptr, nullptr);
        if (m_context)
            ws::gl::delete_context(m_context);
        if (m_dc)
            ws::release_dc(m_window, m_dc);
    }

    // What the object draws, in scene coordinates: the scene from -4 to 4
    // on each axis maps onto an 800-pixel square and the depth range.
    static std::vector<SFedPrimitive> Feedback(Morvo::GUI::OpenGL::I3DObject& object)
    {
        std::vector<GLfloat> buffer(1 << 21);
#if defined(__SANITIZE_ADDRESS__)
        // Mesa's software renderer builds a feedback pipeline per context
        // and never frees it.
        __lsan_disable();
#endif
        glFeedbackBuffer(GLsizei(buffer.size()), GL_3D_COLOR, buffer.data());
        glRenderMode(GL_FEEDBACK);
        glViewport(0, 0, 800, 800);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-4, 4, -4, 4, -4, 4);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        object.Draw();
        const GLint used = glRenderMode(GL_RENDER);
#if defined(__SANITIZE_ADDRESS__)
        __lsan_enable();
#endif
        EXPECT_GE(used, 0) << "feedback buffer overflow";

        std::vector<SFedPrimitive> primitives;
        const auto vertex = [&](GLint& i)
        {
            const GLfloat* v = &buffer[size_t(i)];
            i += 7;
            return SFedVertex{
                (v[0] - 400.0) / 100.0, (v[1] - 400.0) / 100.0, (0.5 - v[2]) * 8.0, v[3], v[4], v[5], v[6]};
        };
        for (GLint i = 0; i < used;)
        {
            const GLfloat token = buffer[size_t(i++)];
            SFedPrimitive primitive{token, {}};
            int count = 0;
            if (token == GL_POINT_TOKEN)
                count = 1;
            else if (token == GL_LINE_TOKEN || token == GL_LINE_RESET_TOKEN)
                primitive.kind = GL_LINE_TOKEN, count = 2;
            else if (token == GL_POLYGON_TOKEN)
                count = int(buffer[size_t(i++)]);
            else
            {
                ADD_FAILURE() << "unexpected feedback token " << token;
                break;
            }
            for (int k = 0; k < count; ++k)
                primitive.vertices.push_back(vertex(i));
            primitives.push_back(std::move(primitive));
        }
        return primitives;
    }

    ws::test::Session m_session;
    ws::WindowId m_window = nullptr;
    ws::DcId m_dc = nullptr;
    ws::GlContextId m_context = nullptr;
};

// Counts the change announcements of a 3D object.
struct ChangeCounter : Morvo::Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

} // namespace ControlsTests
