/*
 * Drives a picture that follows a pushable state: the tests write an EStateValue into a plain
 * value holder, and the graphics under test shows the image stored under that value as index. No
 * mouse is simulated, since the state is set directly. Drawing is checked by pixels, hit tests and
 * transparency by query, and repaints through logged rectangles.
 */
#include "ImageWidgetsTestSupport.h"

#include "controls/widgets/CPushableImageWidgetGraphics.h"

#include "core/events/CEventProvider.h"
#include "core/events/TValue.h"

using Morvo::Core::C2DRectangle;
using Morvo::Core::C2DSize;
using Morvo::DataModel::GUIWidgets::CPushableImageWidgetGraphics;
namespace Pushable = Morvo::DataModel::GUIWidgets::PushableWidget;
using namespace ControlsTests;

namespace
{

using PushableValue = Morvo::Core::TValue<Pushable::EStateValue, Morvo::Core::CEventProvider>;

struct PushableGraphicsTest : ImageFolderTest
{
    // Declared before the graphics, which is built on it; swapping the two would hand the
    // constructor a state not yet constructed.
    PushableValue state{Pushable::kNormal};
    CPushableImageWidgetGraphics graphics{state};
};

} // namespace

TEST_F(PushableGraphicsTest, ShowsTheImageOfTheStateUnscaledAtTheTopLeft)
{
    // Entry i is (10 + i) x (20 - i) in its own colour.
    std::vector<Bitmap> images;
    for (int i = 0; i < 5; ++i)
    {
        images.push_back(Solid(10 + i, 20 - i, ColourOf(i)));
        graphics.SetNormalImage(i, *images.back(), nullptr);
    }
    // Width and height come from different images: the widest is entry 4 (14 x 16), the tallest
    // entry 0 (10 x 20), hence 14 x 20.
    graphics.FitSizeToImages();
    EXPECT_EQ(graphics.GetSize(), C2DSize(14, 20));
    graphics.SetSize({40, 40}); // neither scales nor moves the image
    for (Pushable::EStateValue value : {Pushable::kPushed, Pushable::kDisabled, Pushable::kFocused,
                                        Pushable::kMouseOver, Pushable::kNormal})
    {
        state.SetValue(value);
        const ws::test::Image image = Drawn(graphics, 40, 40);
        EXPECT_TRUE(AllOf(image, {0, 0, 10 + value, 20 - value}, ColourOf(value))) << value;
        // No entry is wider than 14, so these columns must stay blank whatever the state.
        EXPECT_TRUE(AllOf(image, {14, 0, 26, 40}, 0u)) << value;
    }
}

TEST_F(PushableGraphicsTest, EntriesWithoutAnImageDrawNothingAndNeverHit)
{
    Bitmap normal = Solid(10, 10, ColourOf(1));
    graphics.SetNormalImage(1, *normal, nullptr);
    graphics.SetNormalImage(5, *normal, nullptr); // ignored, as is -1
    graphics.SetAlphaImage(-1, *normal, nullptr, 255);
    graphics.FitSizeToImages();
    EXPECT_TRUE(graphics.HitTest({5, 5}));
    EXPECT_FALSE(graphics.HasTransparency());
    for (Pushable::EStateValue value :
         {Pushable::kDisabled, Pushable::kFocused, Pushable::kMouseOver, Pushable::kPushed})
    {
        // Only entry 1, the normal one, has an image, so each of these states selects an empty
        // entry.
        state.SetValue(value);
        EXPECT_TRUE(AllOf(Drawn(graphics, 10, 10), {0, 0, 10, 10}, 0u)) << value;
        EXPECT_FALSE(graphics.HitTest({5, 5})) << value;
        EXPECT_TRUE(graphics.HasTransparency()) << value;
    }
}

TEST_F(PushableGraphicsTest, RelaysTheDrawersRectangleOnlyWhenTheStateChanges)
{
    Bitmap small = Solid(10, 10, ColourOf(1));
    graphics.SetNormalImage(1, *small, nullptr);
    graphics.FitSizeToImages();
    graphics.SetSize({30, 30});
    InvalidateLog log(graphics);
    // The state is normal already, so this write must log nothing.
    state.SetValue(Pushable::kNormal);
    EXPECT_TRUE(log.rectangles.empty());
    state.SetValue(Pushable::kPushed);
    // The area is that of the 10 x 10 image, not the 30 x 30 of the graphics.
    EXPECT_EQ(log.rectangles, std::vector<C2DRectangle>{C2DRectangle(0, 0, 10, 10)});
}

TEST(PushableGraphicsStartTest, StartsOnTheStatesValue)
{
    PushableValue state{Pushable::kMouseOver};
    CPushableImageWidgetGraphics graphics{state};
    EXPECT_EQ(graphics.GetDrawer().GetIndex(), Pushable::kMouseOver);
    EXPECT_EQ(graphics.GetSize(), C2DSize(0, 0));
}
