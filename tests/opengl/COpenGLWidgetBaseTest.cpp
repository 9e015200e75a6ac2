/*
 * Pins down the life of a window with an OpenGL context: creation, the multisampling upgrade,
 * painting, resizing and destruction. A spy widget overrides the base's hooks and logs their
 * order, together with whether a context was current when they ran. The tests steer the platform
 * stub, which can accept sample counts or fail context creation, and compare the log, the pixels
 * and the pending update region. Again and again they check that no context stays current once a
 * message has been handled.
 */
#include "OpenGLTestSupport.h"

#include "opengl/COpenGLWidgetBase.h"

#include "ws/codes.h"

#include <GL/gl.h>

#include <string>
#include <vector>

using namespace Morvo::GUI::OpenGL;
using Morvo::Core::C2DPoint;
using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;

namespace
{

// Logs window creations and hooks, each with whether a context was current.
class SpyWidget : public COpenGLWidgetBase
{
public:
    SpyWidget() : COpenGLWidgetBase(true) {}

    void DispatchEvent(Morvo::GUI::IEvent& event) override
    {
        // Logged before the base handles the message, so "create" comes ahead of the hooks that
        // its handling triggers.
        if (event.GetNativeEvent().GetMessage() == ws::msg::create)
            log.push_back("create");
        COpenGLWidgetBase::DispatchEvent(event);
    }

    std::vector<std::string> log;
    std::vector<C2DRectangle> overlays;
    int renders = 0;
    float clear[3] = {0, 0, 0};

protected:
    void Hook(const char* name)
    {
        // The suffix is "+" with a current context and "-" without one.
        log.push_back(std::string(name) + (ws::gl::current_context() ? "+" : "-"));
    }
    void InitGL() override { Hook("init"); }
    void ReleaseGL() override { Hook("release"); }
    void ResizeGL() override {}
    void RenderGL() override
    {
        ++renders;
        glClearColor(clear[0], clear[1], clear[2], 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    void DrawOverlay(const C2DRectangle& rectangle) override { overlays.push_back(rectangle); }
};

struct GLWidgetBase : OpenGLTest::GLFixture
{
};

// Reads the sample count from the end of each recorded attribute list, so it relies on the samples
// value being the last entry. An empty list counts as 0.
std::vector<int> AskedSamples()
{
    std::vector<int> samples;
    for (const auto& call : ws::gl::test::chooser_calls())
        samples.push_back(call.empty() ? 0 : call.back());
    return samples;
}

} // namespace

TEST_F(GLWidgetBase, MultisamplingUpgradeRecreatesTheWindowAtMostOnce)
{
    struct Case
    {
        std::vector<int> accepted;
        std::vector<int> asked;
        std::vector<std::string> log;
    };
    // 4 samples are asked for before 2, and the first accepted count ends the search. With {2}, 4
    // is refused and 2 taken, so asked is {4, 2}. An accepted count destroys the first window and
    // creates a second; init runs once, on the window that is kept. The release in between finds
    // no current context.
    const std::vector<Case> cases = {
        {{}, {4, 2}, {"create", "init+"}},
        {{4}, {4}, {"create", "release-", "create", "init+"}},
        {{2}, {4, 2}, {"create", "release-", "create", "init+"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.accepted));
        ws::gl::test::multisample_answer(c.accepted);
        // The recorded calls pile up across widgets, and each case compares its own.
        ws::gl::test::clear_chooser_calls();
        SpyWidget widget;
        widget.SetSize(C2DSize(40, 30));
        ASSERT_TRUE(widget.Create(parent));
        EXPECT_EQ(widget.log, c.log);
        EXPECT_EQ(AskedSamples(), c.asked);
        EXPECT_EQ(ws::gl::current_context(), nullptr);
        EXPECT_NE(widget.GetContext(), nullptr);
        EXPECT_GT(widget.GetVendor().GetLength(), 0);
        EXPECT_GT(widget.GetRenderer().GetLength(), 0);
        EXPECT_GT(widget.GetVersion().GetLength(), 0);
    }
    // The full attribute list of one request.
    const std::vector<int> expected = {ws::gl::attr::draw_to_window, 1,
                                       ws::gl::attr::support_opengl, 1,
                                       ws::gl::attr::acceleration,   ws::gl::attr::full_acceleration,
                                       ws::gl::attr::color_bits,     24,
                                       ws::gl::attr::alpha_bits,     8,
                                       ws::gl::attr::depth_bits,     16,
                                       ws::gl::attr::stencil_bits,   0,
                                       ws::gl::attr::double_buffer,  1,
                                       ws::gl::attr::sample_buffers, 1,
                                       ws::gl::attr::samples,        2};
    // The last case asked for 4 and then 2, so the latest request ends in 2. Reordering the cases
    // changes this value.
    EXPECT_EQ(ws::gl::test::chooser_calls().back(), expected);
}

TEST_F(GLWidgetBase, PaintsClearAndReleaseTheContextAfterEveryMessage)
{
    SpyWidget widget;
    widget.clear[0] = 0.2f;
    widget.clear[1] = 0.4f;
    widget.clear[2] = 0.6f;
    widget.SetPosition(C2DPoint(10, 20));
    widget.SetSize(C2DSize(60, 50));
    ASSERT_TRUE(widget.Create(parent));
    Paint(widget.GetHandle());
    EXPECT_EQ(ws::gl::current_context(), nullptr);
    // 0.2, 0.4 and 0.6 of 255 are 51, 102 and 153, or 33, 66 and 99 in hex.
    EXPECT_EQ(At(15, 25), 0xFF336699u);
    // The widget's last pixel: 10 + 59 across and 20 + 49 down.
    EXPECT_EQ(At(69, 69), 0xFF336699u);

    // A partial invalidation still gets the whole client rectangle.
    widget.overlays.clear();
    const ws::Rect part{5, 5, 10, 10};
    ws::invalidate(widget.GetHandle(), &part, false);
    Paint(widget.GetHandle());
    ASSERT_EQ(widget.overlays.size(), 1u);
    EXPECT_EQ(widget.overlays[0], C2DRectangle(0, 0, 60, 50));

    widget.SetSize(C2DSize(30, 30));
    EXPECT_EQ(ws::gl::current_context(), nullptr);
    widget.Destroy();
    // Unlike the release during a recreation, this one runs with the context current, so GL
    // objects can still be deleted in it.
    EXPECT_EQ(widget.log.back(), "release+");
    EXPECT_EQ(widget.GetContext(), nullptr);
    EXPECT_EQ(ws::gl::current_context(), nullptr);
}

TEST_F(GLWidgetBase, ATearDownWithTheWindowStillThereDeletesTheContext)
{
    ws::GlContextId context = nullptr;
    {
        SpyWidget widget;
        widget.SetSize(C2DSize(20, 20));
        ASSERT_TRUE(widget.Create(parent));
        context = widget.GetContext();
        // Rules out null, so that the failed delete below can only concern a real context.
        ASSERT_NE(context, nullptr);
    }
    // Deleting fails because the widget's destructor has already deleted this context; success
    // would mean it had leaked.
    EXPECT_FALSE(ws::gl::delete_context(context));
}

TEST_F(GLWidgetBase, WithoutAContextNothingIsDrawnAndThePaintEnds)
{
    ws::gl::test::fail_context_creation(true);
    SpyWidget widget;
    widget.SetSize(C2DSize(40, 30));
    ASSERT_TRUE(widget.Create(parent));
    EXPECT_EQ(widget.GetContext(), nullptr);
    // The window is still created, but InitGL is not called without a context.
    EXPECT_EQ(widget.log, std::vector<std::string>{"create"});

    ws::invalidate(widget.GetHandle(), nullptr, false);
    Paint(widget.GetHandle());
    EXPECT_EQ(widget.renders, 0);
    EXPECT_TRUE(widget.overlays.empty());
    // The paint has to validate the region even when it draws nothing; otherwise the window would
    // keep asking to be painted.
    EXPECT_TRUE(ws::update_rects(widget.GetHandle()).empty());
    EXPECT_EQ(ws::gl::current_context(), nullptr);
}
