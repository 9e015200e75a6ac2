/*
 * Runs text, graphics and bitmap light widgets under a blue root in a host window and checks their
 * size, pixels, ownership and mouse routing. The fixture builds the window, the root and the
 * adapter; tests add children to the root and look at the result through Shot. Children added with
 * true are left to the root, unless a test takes one out with RemoveChild and deletes it. Helpers
 * that live in a test body must be unhooked before it ends, because the widgets live on until the
 * fixture is torn down.
 */
#include "LightWidgetTestSupport.h"

#include "gui/lightwidgets/CBitmapLightWidget.h"
#include "gui/lightwidgets/CGraphicsLightWidget.h"
#include "gui/lightwidgets/CTextLightWidget.h"
#include "gui/widgets/CWidgetAdapter.h"

#include "graphics/draw/CBitmap.h"
#include "graphics/images/ImageMasks.h"

#include "core/events/TCommand.h"

#include <algorithm>
#include <memory>

using namespace Morvo::GUI;
using namespace Morvo::GUI::LightWidgets;
using GUITest::FillGraphics;
using GUITest::TestLight;
using Morvo::Core::C2DPoint;
using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;

namespace
{

// Opaque blue as 0xAARRGGBB, matching the root's fill of {0, 0, 255}.
constexpr uint32_t kBlue = 0xFF0000FFu;

// A host window with an adapter over a blue 160 x 100 root.
struct Widgets : testing::Test
{
    // Declared first, so it exists before host is made and is destroyed after the other members.
    ws::test::Session session;
    std::vector<std::string> log;
    ws::WindowId host = ws::test::make_host_window(ws::Rect{0, 0, 200, 150});
    TestLight* root = new TestLight(&log, "root", C2DRectangle(0, 0, 160, 100));
    std::unique_ptr<CLightWidgetAdapter> adapter;

    Widgets()
    {
        root->fill.color = {0, 0, 255};
        adapter = std::make_unique<CLightWidgetAdapter>(root, true);
        EXPECT_TRUE(adapter->Create(LookupOrCreateWidget(host)));
        session.pump();
    }
    ~Widgets() override
    {
        // The adapter goes first, then the remaining widget adapters, all while the session is
        // still alive, since members are destroyed only after this body.
        adapter.reset();
        DetachAllWidgetAdapters();
    }
    ws::test::Image Shot()
    {
        // Handles pending messages first, so that the capture includes repaints caused by the
        // latest changes.
        session.pump();
        return ws::test::capture(host);
    }
};

// The command is bound to this very object, so a Counter must stay where it was made and outlive
// its use as a listener.
struct Counter
{
    int count = 0;
    void Run() { ++count; }
    Morvo::Core::TCommand<Counter> command{this, &Counter::Run};
};

// Counts the instances alive.
struct CountedGraphics : FillGraphics
{
    // Rises and falls with the objects, which lets a test tell a borrowed graphics from one the
    // widget deleted.
    static inline int alive = 0;
    CountedGraphics() { ++alive; }
    ~CountedGraphics() override { --alive; }
};

// Tells whether text was drawn. The mask keeps the top bit of red, green and blue, so a pixel is
// dark only if all three are below 128: 0xFF404040 gives 0 and counts, while the blue root gives
// 0x80 and white gives 0x808080, so neither does.
bool HasDarkPixel(const ws::test::Image& image, const C2DRectangle& r)
{
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x)
            if ((image.argb(x, y) & 0x00808080u) == 0)
                return true;
    return false;
}

} // namespace

TEST_F(Widgets, TextStartsEmptyBlackOnWhiteAndFollowsItsText)
{
    auto* label = new CTextLightWidget(false);
    label->SetPosition(C2DPoint(10, 10));
    root->AddChild(label, true);
    EXPECT_STREQ(label->GetText().GetValue(), "");
    EXPECT_EQ(label->GetTextDrawer().GetTextColor(), (Morvo::Graphics::CRGBColor{0, 0, 0}));
    EXPECT_EQ(label->GetTextDrawer().GetBackgroundColor(), (Morvo::Graphics::CRGBColor{255, 255, 255}));
    EXPECT_FALSE(label->IsTransparent());
    const C2DSize empty = label->GetSize();
    EXPECT_FALSE(HasDarkPixel(Shot(), C2DRectangle(10, 10, 60, 20)));

    Counter redraws;
    label->GetInvalidatedEvent().AddListener(redraws.command);
    label->GetText().SetValue("Wide label text");
    EXPECT_GT(redraws.count, 0);
    const C2DSize wide = label->GetSize();
    EXPECT_GT(wide.width, empty.width);
    auto shot = Shot();
    // The label's corner is white rather than the root's blue, so the opaque background is painted
    // too.
    EXPECT_EQ(shot.argb(10, 10), 0xFFFFFFFFu);
    EXPECT_TRUE(HasDarkPixel(shot, C2DRectangle(10, 10, wide.width, wide.height)));

    // Shrinking gives the area it leaves back to the widget below.
    label->GetText().SetValue("W");
    EXPECT_LT(label->GetSize().width, wide.width);
    // Probes just inside the old right edge, halfway down. For an old size of 90 x 16 that is (98,
    // 18), a point the narrower label no longer covers.
    EXPECT_EQ(Shot().argb(10 + wide.width - 2, 10 + wide.height / 2), kBlue);
    // The label belongs to the root and outlives redraws, so the listener must go before this body
    // ends.
    label->GetInvalidatedEvent().RemoveListener(&redraws.command);

    CTextLightWidget overlay(true);
    EXPECT_TRUE(overlay.IsTransparent());
}

TEST_F(Widgets, GraphicsWidgetDestroysOnlyTheObjectItOwns)
{
    CountedGraphics borrowed;
    borrowed.SetSize(C2DSize(10, 10));
    // With false the widget only borrows the graphics; borrowed is a local and must survive the
    // delete below.
    auto* shown = new CGraphicsLightWidget(&borrowed, false);
    root->AddChild(shown, true);
    EXPECT_EQ(shown->GetContentGraphics(), &borrowed);
    EXPECT_EQ(shown->GetSize(), C2DSize(10, 10));
    EXPECT_TRUE(root->RemoveChild(shown));
    delete shown;
    EXPECT_EQ(CountedGraphics::alive, 1);
    borrowed.Redraw(); // nobody listens any more
    borrowed.SetSize(C2DSize(12, 12));

    auto* owner = new CGraphicsLightWidget(new CountedGraphics, true);
    root->AddChild(owner, true);
    // One is borrowed, the other belongs to owner; removing the children must bring the count back
    // to one.
    EXPECT_EQ(CountedGraphics::alive, 2);
    root->RemoveAllChildren();
    EXPECT_EQ(CountedGraphics::alive, 1);
}

TEST_F(Widgets, GraphicsWidgetWithoutAnObjectIsAnEmptyTransparentPlaceholder)
{
    auto* placeholder = new CGraphicsLightWidget(nullptr, true);
    root->AddChild(placeholder, true);
    placeholder->SetSize(C2DSize(50, 50));
    ASSERT_NE(placeholder->GetContentGraphics(), nullptr);
    EXPECT_EQ(placeholder->GetSize(), C2DSize(50, 50));
    EXPECT_TRUE(placeholder->IsTransparent());
    // The point lies inside the 50 x 50 placeholder, yet the search passes through it to the root.
    EXPECT_EQ(FindLightWidgetAt(root, C2DPoint(20, 20)), root);
    EXPECT_EQ(Shot().argb(20, 20), kBlue);
}

TEST_F(Widgets, ImageClicksOnTransparentPixelsReachTheWidgetBelow)
{
    auto* under = new TestLight(&log, "under", C2DRectangle(0, 0, 40, 20));
    under->fill.color = {255, 0, 0};
    root->AddChild(under, true);
    // Left half transparent, right half opaque green.
    Morvo::Graphics::CDIBBitmap image(C2DSize(40, 20), 32);
    auto* pixels = static_cast<uint32_t*>(image.GetPixels());
    // The remainder by 40 is the column. Pixel (5, 5) has index 205, column 5, and stays
    // transparent; pixel (30, 5) has index 230, column 30, and becomes green.
    for (int i = 0; i < 40 * 20; ++i)
        pixels[i] = i % 40 < 20 ? 0u : 0xFF00FF00u;
    std::unique_ptr<Morvo::Graphics::ISharedBitmap> mask(Morvo::Graphics::ExtractAlphaMask(image));
    ASSERT_TRUE(mask);

    auto* picture = new CBitmapLightWidget;
    picture->GetImage().SetNormalImage(image, mask.get());
    picture->GetImage().FitSizeToImage();
    GUITest::Recorder recorder;
    recorder.log = &log;
    recorder.name = "image";
    picture->GetMouseTarget().SetHandler(&recorder);
    root->AddChild(picture, true);
    EXPECT_EQ(picture->GetSize(), C2DSize(40, 20));

    auto shot = Shot();
    EXPECT_EQ(shot.argb(5, 5), 0xFFFF0000u);
    EXPECT_EQ(shot.argb(30, 5), 0xFF00FF00u);
    // The picture and the widget below both sit at the root's origin, so these window positions
    // are also the local positions expected in the log.
    ws::test::Pointer(host).move_to(ws::Point{5, 5}).click();
    ws::test::Pointer(host).move_to(ws::Point{30, 5}).click();
    session.pump();
    auto has = [&](const char* entry)
    {
        return std::find(log.begin(), log.end(), entry) != log.end();
    };
    EXPECT_TRUE(has("under:down(5,5)"));
    EXPECT_TRUE(has("image:down(30,5)"));
    EXPECT_FALSE(has("image:down(5,5)"));
    // recorder is a local while the picture lives on under the root, so the handler must be
    // cleared before recorder is destroyed.
    picture->GetMouseTarget().SetHandler(nullptr);
}
