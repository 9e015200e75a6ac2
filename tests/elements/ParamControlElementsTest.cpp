/*
 * Drives knobs, buttons, sliders and text controls as a user would, with mouse input on a loaded
 * skin, and checks both the model value and the pixels drawn. Generated images give each frame its
 * own colour, so the colour at a widget's centre tells which frame is shown. Layout has to be
 * settled before a position is read, and pending input has to be pumped before a result is
 * checked. The remaining tests cover optional attributes, published properties and loads that must
 * fail.
 */
#include "ControlElementsTestSupport.h"

#include "controls/widgets/CGUIImageActionButton.h"
#include "controls/widgets/CGUIImageParamButton.h"
#include "controls/widgets/CGUIImageParamDropDownList.h"
#include "controls/widgets/CGUIImageParamKnob.h"
#include "controls/widgets/CGUIInvisibleParamButton.h"
#include "controls/widgets/CGUIParamTextControl.h"
#include "controls/widgets/CSkinLinearParamSlider.h"
#include "datamodel/binding/CAction.h"
#include "gui/widgets/CFunctionCommand.h"

#include <cmath>

namespace ElementsTest
{

namespace
{

using Morvo::DataModel::GUIWidgets::CGUIImageActionButton;
using Morvo::DataModel::GUIWidgets::CGUIImageParamButton;
using Morvo::DataModel::GUIWidgets::CGUIImageParamKnob;
using Morvo::DataModel::GUIWidgets::CGUIInvisibleParamButton;
using Morvo::DataModel::GUIWidgets::CGUIParamTextControl;
using Morvo::DataModel::GUIWidgets::CSkinLinearParamSlider;

struct ParamControlElementsTest : ControlElementsFixture
{
    // The colour at the centre of a widget in the window.
    uint32_t CentreColour(Morvo::GUI::ILightWidget* widget)
    {
        // The position comes from CLightWidget and not from the interface, hence the cast; the
        // size is available from both.
        const auto* light = dynamic_cast<Morvo::GUI::CLightWidget*>(widget);
        const Morvo::Core::C2DPoint at = light->GetPosition();
        return Shot().argb(at.x + widget->GetSize().width / 2, at.y + widget->GetSize().height / 2);
    }
    // Clicks two pixels inside the top left corner, so the widget must be larger than that.
    // Settling first makes the position final, and pumping afterwards lets the click take effect
    // before the caller checks it.
    void ClickOn(Morvo::GUI::ILightWidget* widget)
    {
        Settle();
        const Morvo::Core::C2DPoint at = dynamic_cast<Morvo::GUI::CLightWidget*>(widget)->GetPosition();
        Mouse().move_to({at.x + 2, at.y + 2}).click();
        session.pump();
    }
};

// The text for any given value, not just the current one. The array from ValueToText belongs to
// the caller and is released with delete[] after copying; null gives an empty string.
std::string TextOfParam(const Morvo::DataModel::ICaptureParam& param, double value)
{
    char* text = nullptr;
    param.GetInfo().GetValueToText().ValueToText(value, &text);
    std::string result = text ? text : "";
    delete[] text;
    return result;
}

} // namespace

TEST_F(ParamControlElementsTest, KnobShowsTheFrameOfItsValueAndFollowsModelAndDrag)
{
    Strip("knob.png", 16, 16, 64);
    ASSERT_TRUE(Load("<PARAM id=\"drive\" min=\"0\" max=\"1\" default=\"0\"/>"
                     "<IMAGE_PARAM_KNOB param_id=\"drive\" image=\"knob.png\" images_count=\"64\"/>"));
    auto* knob = Widget<CGUIImageParamKnob>(0);
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->GetSize(), Morvo::Core::C2DSize(16, 16));
    for (const double value : {0.0, 0.25, 0.6, 1.0})
    {
        Param("drive")->SetValue(value);
        // The value is rounded to the nearest of frames 0 to 63: 0.25 gives 15.75 + 0.5, so frame
        // 16, and 0.6 gives 37.8 + 0.5, so frame 38.
        EXPECT_EQ(CentreColour(knob), FrameColour(int(std::trunc(value * 63 + 0.5)))) << value;
    }
    Param("drive")->SetValue(0.0);
    Settle();
    const Morvo::Core::C2DPoint at = knob->GetPosition();
    // From 8 pixels below the top to 22 above it is 30 pixels up, half of the span. The drag ends
    // outside the knob, so the knob must keep following the mouse beyond its edge.
    Mouse().move_to({at.x + 8, at.y + 8}).press().move_to({at.x + 8, at.y - 22}).release();
    const double dragged = Param("drive")->GetValue();
    EXPECT_NEAR(dragged, 0.5, 0.02); // 60 pixels span the range
    // Computed from the value actually reached, because the drag is only accurate to the tolerance
    // above.
    EXPECT_EQ(CentreColour(knob), FrameColour(int(std::trunc(dragged * 63 + 0.5))));
}

TEST_F(ParamControlElementsTest, ButtonStepsItsTwoFramesAndLoopsUnlessLoopIsFalse)
{
    Strip("button.png", 10, 10, 2);
    // Each attribute is paired with the value after the second click. At the maximum of 1 a
    // looping button returns to 0 and the others stay at 1; the word "no" does not switch looping
    // off, only "false" does.
    const std::vector<std::pair<std::string, double>> cases = {
        {"", 0.0}, {"loop=\"no\"", 0.0}, {"loop=\"true\"", 0.0}, {"loop=\"false\"", 1.0}};
    std::string body = "<PARAM id=\"on\" type=\"integer\" min=\"0\" max=\"1\" default=\"0\"/><COLUMN>";
    for (const auto& [attribute, expected] : cases)
        body += "<IMAGE_PARAM_BUTTON param_id=\"on\" image=\"button.png\" " + attribute + "/>";
    ASSERT_TRUE(Load(body + "</COLUMN>"));
    for (size_t i = 0; i < cases.size(); ++i)
    {
        auto* button = Widget<CGUIImageParamButton>(i);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->GetButtonGraphics().GetImagesCount(), 2);
        // The four buttons share one parameter, so each round has to start from 0 again.
        Param("on")->SetValue(0.0);
        EXPECT_EQ(CentreColour(button), FrameColour(0));
        ClickOn(button);
        EXPECT_EQ(Param("on")->GetValue(), 1.0) << cases[i].first;
        EXPECT_EQ(CentreColour(button), FrameColour(1));
        ClickOn(button);
        EXPECT_EQ(Param("on")->GetValue(), cases[i].second) << cases[i].first;
    }
}

TEST_F(ParamControlElementsTest, LoopObjectExistsOnlyWhenReferenced)
{
    // The two text elements at the end refer to b1.loop and b2.loop, so the third button publishes
    // no such object.
    ASSERT_TRUE(Load("<PARAM id=\"on\" type=\"integer\" min=\"0\" max=\"3\"/>"
                     "<IMAGE_PARAM_BUTTON id=\"b1\" param_id=\"on\" loop=\"false\"/>"
                     "<INVISIBLE_PARAM_BUTTON id=\"b2\" param_id=\"on\"/>"
                     "<IMAGE_PARAM_BUTTON id=\"b3\" param_id=\"on\"/>"
                     "<PARAM_TEXT param_id=\"b1.loop\"/><PARAM_TEXT param_id=\"b2.loop\"/>"));
    EXPECT_EQ(Param("b3.loop"), nullptr);
    Morvo::DataModel::ICaptureParam* loop = Param("b1.loop");
    ASSERT_NE(loop, nullptr);
    EXPECT_STREQ(loop->GetInfo().GetName(), "Loop");
    EXPECT_EQ(loop->GetInfo().GetType(), Morvo::DataModel::Objects::kParamBoolean);
    EXPECT_EQ(loop->GetValue(), 0.0);
    EXPECT_EQ(TextOfParam(*loop, 1.0), "true");
    // Both directions are tried on live widgets: b1 was loaded with looping off and is switched
    // on, and b2 is switched off below.
    loop->SetValue(1.0);
    EXPECT_TRUE(Widget<CGUIImageParamButton>(0)->IsLoop());
    ASSERT_NE(Param("b2.loop"), nullptr);
    Param("b2.loop")->SetValue(0.0);
    EXPECT_FALSE(Widget<CGUIInvisibleParamButton>(1)->IsLoop());
}

TEST_F(ParamControlElementsTest, InvisibleButtonFillsTheContainerWidthUnlessGivenOne)
{
    Solid("wide.png", 90, 12, 0xFF336699);
    // The toggle switch gives the container its 90 pixels. A width of 0 counts as given, so the
    // last button is 0 wide and does not fill the container as the one without a width does.
    ASSERT_TRUE(Load("<PARAM id=\"on\" type=\"boolean\"/>"
                     "<IMAGE_PARAM_TOGGLE_SWITCH param_id=\"on\" image=\"wide.png\"/>"
                     "<INVISIBLE_PARAM_BUTTON param_id=\"on\" height=\"7\"/>"
                     "<INVISIBLE_PARAM_BUTTON param_id=\"on\" width=\"0\" height=\"7\"/>"));
    ASSERT_EQ(Widgets().size(), 3U);
    EXPECT_EQ(Widgets()[0]->GetSize(), Morvo::Core::C2DSize(90, 12));
    EXPECT_EQ(Widgets()[1]->GetSize(), Morvo::Core::C2DSize(90, 7));
    EXPECT_EQ(Widgets()[2]->GetSize(), Morvo::Core::C2DSize(0, 7));
}

TEST_F(ParamControlElementsTest, SliderDragFollowsItsBarUnlessGivenAPixelRange)
{
    Solid("bar.png", 10, 101, 0xFF404040);
    Solid("thumb.png", 10, 1, 0xFFE0E0E0);
    // The thumb travels the bar's 100 pixels unless told otherwise.
    ASSERT_TRUE(Load("<PARAM id=\"a\" min=\"0\" max=\"1\"/><PARAM id=\"b\" min=\"0\" max=\"1\"/><ROW>"
                     "<IMAGE_PARAM_SLIDER param_id=\"a\" image=\"bar.png\" thumb_image=\"thumb.png\"/>"
                     "<IMAGE_PARAM_SLIDER param_id=\"b\" image=\"bar.png\" thumb_image=\"thumb.png\" "
                     "pixel_range=\"200\"/></ROW>"));
    // The same drag of 50 pixels serves both: 50 / 100 = 0.5 over the bar's own travel and 50 /
    // 200 = 0.25 with the explicit range.
    const std::vector<std::pair<const char*, double>> cases = {{"a", 0.5}, {"b", 0.25}};
    for (size_t i = 0; i < cases.size(); ++i)
    {
        auto* slider = Widget<CSkinLinearParamSlider>(i);
        ASSERT_NE(slider, nullptr);
        EXPECT_EQ(slider->GetSize(), Morvo::Core::C2DSize(10, 101));
        Settle();
        const Morvo::Core::C2DPoint at = slider->GetPosition();
        // Starts on the bottom row, where the one-pixel thumb lies at value 0, and moves up, the
        // direction in which the value grows.
        Mouse().move_to({at.x + 5, at.y + 100}).press().move_to({at.x + 5, at.y + 50}).release();
        session.pump();
        EXPECT_NEAR(Param(cases[i].first)->GetValue(), cases[i].second, 0.02) << cases[i].first;
    }
}

TEST_F(ParamControlElementsTest, TextControlHoverColourServesFocusAndPushed)
{
    ASSERT_TRUE(
        Load("<PARAM id=\"p\"/>"
             "<PARAM_TEXT_CONTROL param_id=\"p\" text_color=\"#102030\" text_color_hover=\"#405060\"/>"
             "<PARAM_TEXT_CONTROL param_id=\"p\" text_color=\"#102030\" text_color_focus=\"#708090\"/>"));
    const Morvo::Graphics::CRGBColor normal{0x10, 0x20, 0x30};
    const Morvo::Graphics::CRGBColor hover{0x40, 0x50, 0x60};
    const Morvo::Graphics::CRGBColor focus{0x70, 0x80, 0x90};
    // State 3 is hover, 2 is focus and 4 is pushed. With only a hover colour given, the other two
    // take it over, while states 0 and 1 keep the normal colour.
    auto& first = Widget<CGUIParamTextControl>(0)->GetTextGraphics();
    EXPECT_EQ(first.GetStateTextColor(0), normal);
    EXPECT_EQ(first.GetStateTextColor(1), normal);
    EXPECT_EQ(first.GetStateTextColor(3), hover);
    EXPECT_EQ(first.GetStateTextColor(2), hover);
    EXPECT_EQ(first.GetStateTextColor(4), hover);
    // The fallback does not work backwards: a focus colour also serves the pushed state, but hover
    // stays normal.
    auto& second = Widget<CGUIParamTextControl>(1)->GetTextGraphics();
    EXPECT_EQ(second.GetStateTextColor(3), normal);
    EXPECT_EQ(second.GetStateTextColor(2), focus);
    EXPECT_EQ(second.GetStateTextColor(4), focus);
}

TEST_F(ParamControlElementsTest, ActionButtonRunsOnPressOnlyWhenAsked)
{
    Solid("go.png", 20, 20, 0xFF00AA00);
    int runs = 0;
    Morvo::GUI::CFunctionCommand count([&runs] { ++runs; });
    // The buttons look up their action while the skin is being built, so it has to be in the model
    // before the main pass.
    beforeMainPass = [&]
    {
        EXPECT_TRUE(skin.data.GetSkinModel().AddObject(
            "go",
            static_cast<Morvo::DataModel::IConstAction*>(new Morvo::DataModel::Objects::CAction(&count)),
            nullptr, 1));
    };
    // The first button uses the attribute action and the second action_id, so both spellings must
    // find the same object.
    ASSERT_TRUE(Load("<COLUMN>"
                     "<IMAGE_ACTION_BUTTON action=\"go\" image=\"go.png\" execute_on_mouse_down=\"true\"/>"
                     "<IMAGE_ACTION_BUTTON action_id=\"go\" image=\"go.png\"/></COLUMN>"));
    for (size_t i = 0; i < 2; ++i)
    {
        auto* button = Widget<CGUIImageActionButton>(i);
        ASSERT_NE(button, nullptr);
        Settle();
        const Morvo::Core::C2DPoint at = button->GetPosition();
        runs = 0;
        Mouse().move_to({at.x + 5, at.y + 5}).press();
        session.pump();
        // The first button has run after the press and must not run again on release; the second
        // runs on release only. Either way one click ends with a count of 1.
        EXPECT_EQ(runs, i == 0 ? 1 : 0);
        Mouse().release();
        session.pump();
        EXPECT_EQ(runs, 1);
    }
}

TEST_F(ParamControlElementsTest, WrongOrMissingIdentifiersFailTheLoad)
{
    // In the main pass "name" is a string object, which gives the wrong type messages, while
    // "nothing" is not defined at all. The meter lacks its identifier altogether, and there only
    // the failure is checked.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"<IMAGE_PARAM_KNOB param_id=\"name\"/>", "name: Unknown parameter identifier (wrong object type)."},
        {"<IMAGE_PARAM_KNOB param_id=\"nothing\"/>", "nothing: Unknown identifier (object does not exist)."},
        {"<IMAGE_ACTION_BUTTON action=\"name\"/>", "name: Unknown action identifier (wrong object type)."},
        {"<IMAGE_PARAM_METER/>", ""},
    };
    for (const auto& [element, message] : cases)
    {
        // A new harness for each case keeps its log separate, so entry 0 is the first message of
        // this case.
        SkinHarness other;
        // The pre-parse accepts the same element, so a bad identifier is reported by the main pass
        // alone.
        EXPECT_TRUE(other.Parse("<SKIN>" + element + "</SKIN>", true));
        EXPECT_FALSE(other.Parse("<SKIN><STRING id=\"name\"/>" + element + "</SKIN>")) << element;
        if (!message.empty())
        {
            ASSERT_GT(other.lookupLog.GetEntryCount(), 0) << element;
            EXPECT_STREQ(other.lookupLog.GetEntry(0).text.GetString(), message.c_str());
        }
        other.data.Disconnect();
    }
}

TEST_F(ParamControlElementsTest, MissingImagesLeaveEmptyEntriesAndTheRestSizeTheWidget)
{
    Strip("small.png", 12, 12, 2);
    // An image that cannot be found does not fail the load. The first meter has no other image and
    // is 0 by 0, while the second takes the 12 by 12 frame size of its disabled image.
    ASSERT_TRUE(Load("<PARAM id=\"p\"/><IMAGE_PARAM_METER param_id=\"p\" image=\"none.png\"/>"
                     "<IMAGE_PARAM_METER param_id=\"p\" image=\"none.png\" image_disabled=\"small.png\"/>"));
    ASSERT_EQ(Widgets().size(), 2U);
    EXPECT_EQ(Widgets()[0]->GetSize(), Morvo::Core::C2DSize(0, 0));
    EXPECT_EQ(Widgets()[1]->GetSize(), Morvo::Core::C2DSize(12, 12));
}

TEST_F(ParamControlElementsTest, WidgetMendsHoldFromTheSkin)
{
    Strip("knob.png", 12, 12, 4);
    Solid("menu.png", 12, 12, 0xFF808080);
    // Both widgets get degenerate input: a knob with a count of zero images, and a menu button
    // whose parameter has the single value 0.
    ASSERT_TRUE(
        Load("<PARAM id=\"p\" min=\"0\" max=\"1\"/><PARAM id=\"one\" type=\"integer\" min=\"0\" max=\"0\"/>"
             "<COLUMN><IMAGE_PARAM_KNOB param_id=\"p\" image=\"knob.png\" images_count=\"0\"/>"
             "<IMAGE_PARAM_MENU_BUTTON param_id=\"one\" image=\"menu.png\"/></COLUMN>"));
    Param("p")->SetValue(0.7);
    Shot();
    // The answer has to be queued before the click, because the click itself opens the menu. Entry
    // 0 is the only value of the range, so the parameter stays 0.
    session.responder().expect_popup().choose(0);
    ClickOn(Widgets().at(1));
    EXPECT_EQ(Param("one")->GetValue(), 0.0);
    EXPECT_TRUE(session.responder().problems().empty());
}

} // namespace ElementsTest
