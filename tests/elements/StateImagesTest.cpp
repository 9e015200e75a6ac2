/*
 * Tests three helpers of the elements handler that do not build a whole element: loading the
 * images of a pushable widget, setting up a 3D object, and publishing the pushed state as a
 * parameter. Each test defines a small element whose callback passes its attributes to the helper,
 * parses a skin with that element, and then looks at the object the helper worked on.
 */
#include "ElementsTestSupport.h"

#include "../graphics/images/ImageTestFiles.h"

#include "controls/widgets/CPushableImageWidgetGraphics.h"
#include "controls/widgets/CPushableWidgetState.h"
#include "core/events/CEventProvider.h"
#include "graphics/2d/C2DEmptyGraphics.h"
#include "gui/lightwidgets/CGraphicsLightWidget.h"
#include "opengl/C3DObject.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/model/ISkinModel.h"

namespace ElementsTest
{

namespace
{

using Morvo::DataModel::GUIWidgets::CPushableImageWidgetGraphics;

struct StateImagesTest : ElementsFixture
{
    // Writes an image of 3 by 2 pixels and returns the bare name, as a skin would give it. The odd
    // size makes it easy to recognise in the results.
    std::string Write(const std::string& name)
    {
        EXPECT_TRUE(
            GraphicsTest::WritePng(folder.path + "/" + name, GraphicsTest::Filled(3, 2, 255, 1, 2, 3)));
        return name;
    }
    TempFolder folder;
    SkinHarness skin;
};

// A 3D object that only records what it is given.
struct Recorded3DObject : Morvo::GUI::OpenGL::I3DObject
{
    void SetVisible(bool value) override { visible = value; }
    bool IsVisible() const override { return visible; }
    void SetOpacity(float value) override { opacity = value; }
    float GetOpacity() const override { return opacity; }
    void SetPosition(float px, float py, float pz) override
    {
        x = px;
        y = py;
        z = pz;
    }
    void Draw() override {}
    void AddChild(I3DObject*) override {}
    Morvo::Core::IEventProvider& GetChangedEvent() override { return changed; }
    // Starts hidden and fully transparent, so that a visible object with another opacity can only
    // result from the setup.
    bool visible = false;
    float opacity = 0.0F;
    float x = 0.0F, y = 0.0F, z = 0.0F;
    Morvo::Core::CEventProvider changed;
};

} // namespace

TEST_F(StateImagesTest, TheBaseImageFillsEveryState)
{
    Morvo::GUI::LightWidgets::CGraphicsLightWidget widget(new Morvo::Graphics::C2DEmptyGraphics(true, true),
                                                          true);
    Morvo::DataModel::GUIWidgets::CPushableWidgetState state(widget);
    CPushableImageWidgetGraphics graphics(state);
    // Makes P an element of this skin; its result is the helper's, so a failed image load also
    // fails the parse.
    skin.Define("P", [&](const IConstNamedAttributes& attributes)
                { return skin.handler->LoadPushableStateImages(graphics, attributes); });
    Write("base.png");
    ASSERT_TRUE(skin.ParseFile(folder.Write("skin.xml", "<SKIN><P image=\"base.png\"/></SKIN>")));
    // The catalog is only reachable for writing; it is read here.
    auto& catalog = const_cast<Morvo::Graphics::CMultiImageDrawer&>(graphics.GetDrawer()).GetCatalog();
    // The skin names only one image, yet each entry of the catalog must have its size. An entry
    // left unfilled would show up here with its number.
    for (int entry = 0; entry < CPushableImageWidgetGraphics::kImagesCount; ++entry)
        EXPECT_EQ(catalog.GetImageSize(entry), Morvo::Core::C2DSize(3, 2)) << entry;
    EXPECT_EQ(graphics.GetSize(), Morvo::Core::C2DSize(3, 2));
}

// The element gives neither a visibility nor a y position: the object becomes visible all the
// same, and y stays at 0.
TEST_F(StateImagesTest, ThreeDObjectTakesItsAttributesWithoutAnId)
{
    Recorded3DObject object;
    skin.Define("O", [&](const IConstNamedAttributes& attributes)
                { return skin.handler->Setup3DObject(object, attributes); });
    ASSERT_TRUE(skin.Parse("<SKIN><O opacity=\"1.5\" x_position=\"2\" z_position=\"-1\"/></SKIN>"));
    EXPECT_TRUE(object.visible);
    EXPECT_FLOAT_EQ(object.opacity, 1.5F); // no clamping for 3D objects
    EXPECT_FLOAT_EQ(object.x, 2.0F);
    EXPECT_FLOAT_EQ(object.y, 0.0F);
    EXPECT_FLOAT_EQ(object.z, -1.0F);
}

TEST_F(StateImagesTest, PushedReadsOneWhileHeld)
{
    Morvo::GUI::LightWidgets::CGraphicsLightWidget widget(new Morvo::Graphics::C2DEmptyGraphics(true, true),
                                                          true);
    Morvo::DataModel::GUIWidgets::CPushableWidgetState state(widget);
    skin.Define("B", [&](const IConstNamedAttributes& attributes)
                { return skin.handler->PublishPushedState(state, attributes); });
    // The pre-parse comes first so that "b.pushed" is already among the referenced ids when the B
    // element publishes its state.
    ASSERT_TRUE(skin.Parse("<SKIN><PARAM_TEXT param_id=\"b.pushed\"/></SKIN>", true));
    ASSERT_TRUE(skin.Parse("<SKIN><B id=\"b\"/></SKIN>"));
    Morvo::DataModel::IConstCaptureParam* pushed =
        skin.data.GetSkinModel().GetObjects().GetConstParam("b.pushed");
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(skin.data.GetSkinModel().GetObjects().GetParam("b.pushed", false), nullptr); // read-only
    // The parameter follows the widget state directly, with no event loop to run in between.
    state.SetPushed(true);
    EXPECT_EQ(pushed->GetValue(), 1.0);
    state.SetPushed(false);
    EXPECT_EQ(pushed->GetValue(), 0.0);
    // The state and the widget are locals and go before the skin does, so the skin's objects are
    // disconnected while both still exist.
    skin.data.Disconnect();
}

} // namespace ElementsTest
