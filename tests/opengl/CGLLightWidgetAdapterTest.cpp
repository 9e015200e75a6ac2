/*
 * Checks a native window that shows a tree of light widgets through OpenGL and cairo. The fixture
 * puts a blue root with a green child into an adapter, creates its window in the host and paints
 * once, so a test starts from a finished picture. The tests then read host pixels, or change the
 * root or the adapter and look for the effect on the other. The adapter's cairo device is followed
 * through creation, window recreation and destruction.
 */
#include "OpenGLTestSupport.h"

#include "opengl/CGLLightWidgetAdapter.h"

#include "gui/lightwidgets/CLightWidget.h"

#include "graphics/2d/C2DGraphicsBase.h"
#include "graphics/draw/DrawFunctions.h"

#include <memory>

using namespace Morvo::GUI;
using namespace Morvo::GUI::OpenGL;
using Morvo::Core::C2DPoint;
using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;

namespace
{

class Fill : public Morvo::Graphics::C2DGraphicsBase
{
public:
    void Draw(Morvo::Graphics::IDrawSurface* surface) override
    {
        const C2DSize size = GetSize();
        Morvo::Graphics::SetSourceColor(surface, color, 1.0);
        Morvo::Graphics::FillRectangle(surface, C2DRectangle(0, 0, size.width, size.height));
    }
    bool HitTest(const C2DPoint& p) const override
    {
        const C2DSize size = GetSize();
        // The far edges are outside: at a size of 100 × 80, (99, 79) hits and (100, 80) does not.
        // Clearing hits makes the whole rectangle miss.
        return hits && p.x >= 0 && p.y >= 0 && p.x < size.width && p.y < size.height;
    }
    // True to what Draw does: it fills the full size at alpha 1.0.
    bool HasTransparency() const override { return false; }

    Morvo::Graphics::CRGBColor color{255, 0, 0};
    bool hits = true;
};

class Light : public CLightWidget
{
public:
    Light(C2DRectangle r, Morvo::Graphics::CRGBColor color)
    {
        fill.color = color;
        fill.SetSize(C2DSize(r.width, r.height));
        SetPosition(C2DPoint(r.x, r.y));
        ConnectContentGraphics();
    }
    // fill is a member and is destroyed before the CLightWidget part, so it is disconnected here,
    // while it is still whole.
    ~Light() override { DisconnectContentGraphics(); }
    Morvo::Graphics::I2DGraphics* GetContentGraphics() override { return &fill; }

    Fill fill;
};

// Skips making the cairo device.
class NoInitAdapter : public CGLLightWidgetAdapter
{
public:
    using CGLLightWidgetAdapter::CGLLightWidgetAdapter;

protected:
    // With the hook empty, GetCairoDevice stays null although the window and its context exist.
    void InitGL() override {}
};

struct GLLightHost : OpenGLTest::GLFixture
{
    // A blue root of 100 × 80 at (10, 10) with a green child at (20, 30).
    void Build(bool skipInit = false)
    {
        root = new Light(C2DRectangle(0, 0, 100, 80), {0, 0, 255});
        child = new Light(C2DRectangle(20, 30, 30, 20), {0, 255, 0});
        root->AddChild(child, true);
        // The two branches differ in type; this compiles because a unique_ptr to the derived
        // adapter converts to one of its base.
        adapter = skipInit ? std::make_unique<NoInitAdapter>(root, true)
                           : std::make_unique<CGLLightWidgetAdapter>(root, true);
        adapter->SetPosition(C2DPoint(10, 10));
        ASSERT_TRUE(adapter->Create(parent));
        Paint(adapter->GetHandle());
    }
    void TearDown() override
    {
        // The adapter goes first, while the host window and the widget made for it are still in
        // place.
        adapter.reset();
        OpenGLTest::GLFixture::TearDown();
    }

    Light* root = nullptr;
    Light* child = nullptr;
    std::unique_ptr<CGLLightWidgetAdapter> adapter;
};

} // namespace

TEST_F(GLLightHost, DrawsTheTreeThroughGL)
{
    Build();
    EXPECT_EQ(At(15, 15), 0xFF0000FFu);
    // Host pixels are the adapter's offset plus the root's own: (25, 35) in the root lies in the
    // child, which covers x 20 to 49 and y 30 to 49.
    EXPECT_EQ(At(10 + 25, 10 + 35), 0xFF00FF00u);
    EXPECT_EQ(At(10 + 99, 10 + 79), 0xFF0000FFu);
    EXPECT_EQ(ws::gl::current_context(), nullptr);

    // A later change of the tree shows at the next paint.
    child->fill.color = {255, 0, 0};
    // color is a plain field that tells nobody of its change, so the repaint has to be asked for.
    adapter->InvalidateAll();
    Paint(adapter->GetHandle());
    EXPECT_EQ(At(10 + 25, 10 + 35), 0xFFFF0000u);
}

TEST_F(GLLightHost, TheWindowFollowsTheRootAndHitsOnlyItsWidgets)
{
    Build();
    EXPECT_EQ(adapter->GetSize(), C2DSize(100, 80));
    root->fill.SetSize(C2DSize(60, 40));
    EXPECT_EQ(ws::client_rect(adapter->GetHandle()).right, 60);
    EXPECT_EQ(ws::client_rect(adapter->GetHandle()).bottom, 40);
    root->SetEnabled(false);
    EXPECT_FALSE(adapter->IsEnabled());
    EXPECT_FALSE(ws::is_enabled(adapter->GetHandle()));

    root->SetEnabled(true);
    root->fill.hits = false;
    // (25, 35) is inside the child, which still hits; (5, 5) is over the root alone, which now
    // misses.
    EXPECT_TRUE(adapter->HitTestPoint(C2DPoint(25, 35)));
    EXPECT_FALSE(adapter->HitTestPoint(C2DPoint(5, 5)));

    // The window's own size reaches the root first.
    adapter->SetSize(C2DSize(70, 50));
    EXPECT_EQ(root->fill.GetSize(), C2DSize(70, 50));
}

TEST_F(GLLightHost, DestroyingTheWindowDropsFocusAndTheDevice)
{
    Build();
    adapter->GetInputManager().SetFocusWidget(child);
    EXPECT_NE(adapter->GetCairoDevice(), nullptr);
    adapter->Destroy();
    EXPECT_EQ(adapter->GetInputManager().GetFocusWidget(), nullptr);
    EXPECT_EQ(adapter->GetCairoDevice(), nullptr);
}

TEST_F(GLLightHost, AfterAMultisamplingRecreationThePaintUsesTheNewDevice)
{
    // Must be set before Build, because creating the window asks for the multisampling format.
    // Accepting 4 samples makes the window be created twice, and a device left from the first
    // context would not match GetContext.
    ws::gl::test::multisample_answer({4});
    Build();
    ASSERT_NE(adapter->GetCairoDevice(), nullptr);
    EXPECT_EQ(adapter->GetCairoDevice()->context, adapter->GetContext());
    EXPECT_EQ(At(15, 15), 0xFF0000FFu);
}

TEST_F(GLLightHost, WithoutADeviceThePaintOnlyClears)
{
    Build(true);
    EXPECT_EQ(adapter->GetCairoDevice(), nullptr);
    // Opaque black instead of the root's blue: the clear has happened, the tree has not been
    // drawn. The context is let go on this path too.
    EXPECT_EQ(At(15, 15), 0xFF000000u);
    EXPECT_EQ(ws::gl::current_context(), nullptr);
}
