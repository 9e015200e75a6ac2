/*
 * Runs scripts against the "OpenGL" script library with a real GL context current on a small
 * window, and checks the outcome from both sides. A test first registers the library through
 * RequestOpenGL, then runs script text or reads script values. Script and C++ share the one
 * current context, so state set by a script can be read here with plain glGet calls, and state set
 * here is visible to scripts. The fixture therefore makes the context current before the script
 * engine is set up.
 */
#include "script/ScriptTestSupport.h"

#include "ws/gdi.h"
#include "ws/gl.h"
#include "ws/test.h"
#include "ws/window.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

using namespace AngelScript;

namespace
{

// An engine with the "OpenGL" library and a GL context current on a small
// ws window.
class OpenGLLibraryTest : public ScriptEngineTest
{
protected:
    // Side of the square window in pixels. The drawing test maps 0..32 onto it with glOrtho, so
    // that one unit there is one pixel.
    static constexpr int kSize = 32;

    void SetUp() override
    {
        // A failed ASSERT in SetUp skips the test body, but GoogleTest still runs TearDown, which
        // must cope with handles that were not made yet.
        ASSERT_TRUE(ws::gl::test::display_ready())
            << "no software OpenGL: " << ws::gl::test::display_problem()
            << " (tools/setup installs libegl-dev, libegl-mesa0 and libgl1-mesa-dri)";
        m_window = ws::test::make_host_window({0, 0, kSize, kSize});
        m_dc = ws::window_dc(m_window);
        const ws::gl::PixelFormatDesc desc{ws::gl::pfd::draw_to_window | ws::gl::pfd::support_opengl, 24, 8,
                                           24, 0};
        // The pixel format is put on the device context before the GL context is created from it.
        ASSERT_TRUE(ws::gl::set_format(m_dc, ws::gl::choose_format(m_dc, desc), desc));
        m_context = ws::gl::create_context(m_dc);
        ASSERT_NE(m_context, nullptr);
        ASSERT_TRUE(ws::gl::make_current(m_dc, m_context));
        ScriptEngineTest::SetUp();
    }

    void TearDown() override
    {
        // The context is unbound before it is deleted, and the device context it was made from is
        // released last. The null checks cover a SetUp that stopped at an early ASSERT.
        ws::gl::make_current(nullptr, nullptr);
        if (m_context)
            ws::gl::delete_context(m_context);
        if (m_dc)
            ws::release_dc(m_window, m_dc);
    }

    void RequestOpenGL()
    {
        ASSERT_TRUE(m_engine.RequestLibrary("OpenGL"));
        ASSERT_EQ(Errors(), 0) << AllMessages();
    }

    uint32_t Constant(const std::string& name)
    {
        // The odd start value shows whether the script wrote a result. Several constants are 0, so
        // starting from 0 would let a failed read look like a correct one.
        uint32_t value = 0xDEADBEEF;
        EXPECT_TRUE(
            m_engine.EvaluateString(("return " + name + ";").c_str(), &value, asTYPEID_UINT32, nullptr))
            << name << "\n"
            << AllMessages();
        return value;
    }

    // Coordinates count from the bottom left corner, as GL does, which matches the projection used
    // by the drawing test.
    static std::array<uint8_t, 4> PixelAt(int x, int y)
    {
        std::array<uint8_t, 4> rgba{};
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        return rgba;
    }

    // GL transforms a light position by the modelview matrix when it is set. These tests leave
    // that matrix at identity, so the value read back equals the value given.
    static std::array<float, 4> LightPosition()
    {
        std::array<float, 4> position{};
        glGetLightfv(GL_LIGHT0, GL_POSITION, position.data());
        return position;
    }

    ws::test::Session m_session;
    ws::WindowId m_window = nullptr;
    ws::DcId m_dc = nullptr;
    // Stays null until SetUp has created the context; TearDown uses this to decide whether there
    // is one to delete.
    ws::GlContextId m_context = nullptr;
};

TEST_F(OpenGLLibraryTest, RegistersTypesConstantsAndFunctionsOnceInOrder)
{
    asIScriptEngine* engine = m_engine.GetScriptEngine();
    // The counts before the request serve twice: as the base for the expected totals, and as the
    // index of the library's first entry. With 14 typedefs added, the first is at typedefs and the
    // last at typedefs + 13; the checks at + 571 and + 186 follow the same way from 572 and 187.
    const asUINT typedefs = engine->GetTypedefCount();
    const asUINT properties = engine->GetGlobalPropertyCount();
    const asUINT functions = engine->GetGlobalFunctionCount();

    RequestOpenGL();
    EXPECT_EQ(engine->GetTypedefCount(), typedefs + 14);
    EXPECT_EQ(engine->GetGlobalPropertyCount(), properties + 572);
    EXPECT_EQ(engine->GetGlobalFunctionCount(), functions + 187);
    EXPECT_STREQ(engine->GetTypedefByIndex(typedefs)->GetName(), "GLenum");
    EXPECT_STREQ(engine->GetTypedefByIndex(typedefs + 13)->GetName(), "GLclampd");

    const char* name = nullptr;
    bool isConst = false;
    engine->GetGlobalPropertyByIndex(properties, &name, nullptr, nullptr, &isConst);
    EXPECT_STREQ(name, "GL_VERSION_1_1");
    EXPECT_TRUE(isConst);
    engine->GetGlobalPropertyByIndex(properties + 571, &name);
    EXPECT_STREQ(name, "GL_TEXTURE_COMPONENTS");
    EXPECT_STREQ(engine->GetGlobalFunctionByIndex(functions)->GetName(), "glAccum");
    EXPECT_STREQ(engine->GetGlobalFunctionByIndex(functions + 186)->GetName(), "glMaterialiv");

    // The engine parses these declarations, so the typedef names in them must already be
    // registered. The last one shows that the vector call takes a script array where C takes a
    // pointer.
    for (const char* declaration :
         {"void glBegin (GLenum mode) ", "void glEnd (void) ", "GLboolean glIsEnabled (GLenum cap) ",
          "void glLightfv(GLenum light, GLenum pname, const array<GLfloat>& ) "})
        EXPECT_NE(engine->GetGlobalFunctionByDecl(declaration), nullptr) << declaration;

    // A repeated request returns false and must leave the three totals as they were, with nothing
    // registered twice.
    EXPECT_FALSE(m_engine.RequestLibrary("OpenGL"));
    EXPECT_EQ(engine->GetTypedefCount(), typedefs + 14);
    EXPECT_EQ(engine->GetGlobalPropertyCount(), properties + 572);
    EXPECT_EQ(engine->GetGlobalFunctionCount(), functions + 187);
}

TEST_F(OpenGLLibraryTest, ConstantsReadTheirValues)
{
    RequestOpenGL();
    // Rows with a literal fix the number outright; rows with a macro compare the script's constant
    // with the GL headers this test is built against.
    const struct
    {
        const char* name;
        uint32_t value;
    } cases[] = {
        {"GL_POINTS", 0},
        {"GL_ZERO", 0},
        {"GL_FALSE", 0},
        {"GL_NONE", 0},
        {"GL_NO_ERROR", 0},
        {"GL_VERSION_1_1", 1},
        {"GL_EXT_paletted_texture", 1},
        {"GL_ALL_ATTRIB_BITS", 0x000FFFFF},
        {"GL_CLIENT_ALL_ATTRIB_BITS", 0xFFFFFFFF},
        {"GL_LOGIC_OP", 0x0BF1},
        {"GL_TEXTURE_COMPONENTS", 0x1003},
        {"GL_LINE_BIT", GL_LINE_BIT},
        {"GL_SCISSOR_BIT", GL_SCISSOR_BIT},
        {"GL_CLIENT_VERTEX_ARRAY_BIT", GL_CLIENT_VERTEX_ARRAY_BIT},
        {"GL_POSITION", GL_POSITION},
        {"GL_MAX_CLIENT_ATTRIB_STACK_DEPTH", GL_MAX_CLIENT_ATTRIB_STACK_DEPTH},
        {"GL_LUMINANCE12_ALPHA12", GL_LUMINANCE12_ALPHA12},
        {"GL_T4F_C4F_N3F_V4F", GL_T4F_C4F_N3F_V4F},
        {"GL_TEXTURE_COORD_ARRAY_COUNT_EXT", GL_TEXTURE_COORD_ARRAY_COUNT_EXT},
        {"GL_BGRA_EXT", GL_BGRA_EXT},
        {"GL_COLOR_INDEX16_EXT", GL_COLOR_INDEX16_EXT},
    };
    for (const auto& test : cases)
        EXPECT_EQ(Constant(test.name), test.value) << test.name;
}

TEST_F(OpenGLLibraryTest, AllAttribBitsPushesEveryGroupAndBooleansComeBackAsBytes)
{
    RequestOpenGL();
    // The push comes before the enable, so the saved state still has blending off, which is the GL
    // default. If the mask missed the enable group, the pop below would leave blending on.
    ASSERT_TRUE(m_engine.ExecuteString("glPushAttrib(GL_ALL_ATTRIB_BITS); glEnable(GL_BLEND);", nullptr))
        << AllMessages();
    // The attribute stack of a new context is empty, so a single accepted push gives a depth of 1.
    GLint depth = 0;
    glGetIntegerv(GL_ATTRIB_STACK_DEPTH, &depth);
    EXPECT_EQ(depth, 1);
    // One byte is passed for the result, matching the width of GLboolean.
    uint8_t enabled = 0;
    ASSERT_TRUE(m_engine.EvaluateString("return glIsEnabled(GL_BLEND);", &enabled, asTYPEID_UINT8, nullptr));
    EXPECT_EQ(enabled, GL_TRUE);

    ASSERT_TRUE(m_engine.ExecuteString("glPopAttrib();", nullptr));
    EXPECT_FALSE(glIsEnabled(GL_BLEND));
    // Starts at 1 because GL_NO_ERROR is 0; the expected value has to come from the script.
    uint32_t error = 1;
    ASSERT_TRUE(m_engine.EvaluateString("return glGetError();", &error, asTYPEID_UINT32, nullptr));
    EXPECT_EQ(error, uint32_t(GL_NO_ERROR));
}

TEST_F(OpenGLLibraryTest, ScriptClearsAndDrawsInImmediateMode)
{
    RequestOpenGL();
    // Doubles, floats, shorts and bytes all pass through the native calls.
    ASSERT_TRUE(m_engine.ExecuteString(
        "glClearColor(1, 0, 0, 1); glClear(GL_COLOR_BUFFER_BIT);"
        "glMatrixMode(GL_PROJECTION); glLoadIdentity();"
        "glOrtho(0, 32, 0, 32, -1, 1);"
        "glColor3ub(0, 255, 0);"
        "glBegin(GL_QUADS);"
        "glVertex2i(0, 0); glVertex2f(16, 0); glVertex2d(16, 32); glVertex3s(0, 32, 0);"
        "glEnd(); glFinish();",
        nullptr))
        << AllMessages();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    // The quad covers x 0..16 and y 0..32, the left half of the window. Pixel (4, 4) is inside it
    // and green, while (24, 20) lies to the right and keeps the red clear colour.
    EXPECT_EQ(PixelAt(4, 4), (std::array<uint8_t, 4>{0, 255, 0, 255}));
    EXPECT_EQ(PixelAt(24, 20), (std::array<uint8_t, 4>{255, 0, 0, 255}));
}

TEST_F(OpenGLLibraryTest, ArrayAdaptersPassEveryValueTheParameterTakes)
{
    RequestOpenGL();
    // The three calls need different lengths: four values for a position, three for a spot
    // direction and one for shininess. A fixed length in the adapters would fail at least one of
    // them.
    ASSERT_TRUE(
        m_engine.ExecuteString("array<GLfloat> p = {1, 2, 3, 0}; glLightfv(GL_LIGHT0, GL_POSITION, p);"
                               "array<GLint> d = {0, 1, 0}; glLightiv(GL_LIGHT0, GL_SPOT_DIRECTION, d);"
                               "array<GLfloat> s = {64}; glMaterialfv(GL_FRONT, GL_SHININESS, s);",
                               nullptr))
        << AllMessages();
    EXPECT_EQ(LightPosition(), (std::array<float, 4>{1, 2, 3, 0}));
    // GL writes exactly three floats for a spot direction. The integers set by the script are
    // converted directly, without scaling, so 0, 1, 0 comes back unchanged.
    std::array<float, 3> direction{};
    glGetLightfv(GL_LIGHT0, GL_SPOT_DIRECTION, direction.data());
    EXPECT_EQ(direction, (std::array<float, 3>{0, 1, 0}));
    float shininess = 0;
    glGetMaterialfv(GL_FRONT, GL_SHININESS, &shininess);
    EXPECT_EQ(shininess, 64);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
}

TEST_F(OpenGLLibraryTest, ShortOrEmptyArraysRaiseAndReachNoGLCall)
{
    RequestOpenGL();
    const std::array<float, 4> position{7, 8, 9, 1};
    // A known position is set from C++ first, so that a script call that got through to GL would
    // show up in the comparison at the end.
    glLightfv(GL_LIGHT0, GL_POSITION, position.data());
    // Each non-empty array with a known pname is too short for it: 2 of 4 values for the position,
    // 3 of 4 for ambient, 2 of 3 for the spot direction and for the colour indexes. Empty arrays
    // raise a different exception, even for shininess, which takes a single value.
    const struct
    {
        const char* code;
        const char* exception;
    } cases[] = {
        {"array<GLfloat> a = {5, 6}; glLightfv(GL_LIGHT0, GL_POSITION, a);",
         "Array too short for GL_POSITION"},
        {"array<GLint> a = {5, 6, 7}; glLightiv(GL_LIGHT0, GL_AMBIENT, a);",
         "Array too short for GL_AMBIENT"},
        {"array<GLint> a = {1, 2}; glLightiv(GL_LIGHT0, GL_SPOT_DIRECTION, a);",
         "Array too short for GL_SPOT_DIRECTION"},
        {"array<GLfloat> a = {1, 2}; glMaterialfv(GL_FRONT, GL_COLOR_INDEXES, a);",
         "Array too short for GL_COLOR_INDEXES"},
        // An unknown pname would make GL record GL_INVALID_ENUM had it been called.
        {"array<GLint> a = {1, 2, 3}; glMaterialiv(GL_FRONT, 12345, a);", "Array too short for 12345"},
        {"array<GLfloat> a; glLightfv(GL_LIGHT0, GL_POSITION, a);", "Index out of bounds"},
        {"array<GLfloat> a; glMaterialfv(GL_FRONT, GL_SHININESS, a);", "Index out of bounds"},
    };
    for (const auto& test : cases)
    {
        // Cleared for each row, or a message left by an earlier row could satisfy the check below.
        m_log.Clear();
        EXPECT_FALSE(m_engine.ExecuteString(test.code, nullptr)) << test.code;
        EXPECT_TRUE(LoggedError(test.exception)) << test.code << "\n" << AllMessages();
        // Reading the error also resets it, so each row starts with a clean error state.
        EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR)) << test.code;
    }
    // Still 7, 8, 9, 1: the 5 and 6 from the first row were not written even in part.
    EXPECT_EQ(LightPosition(), position);
}

} // namespace
