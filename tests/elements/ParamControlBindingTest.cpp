/*
 * Tests how the skin handler binds a parameter control, using a made-up element K that creates a
 * bare CParamControl instead of a widget. Load pre-parses a skin that refers to gain and
 * knob.value, then parses the real one, in which each K adds a control and binds it. The tests act
 * on the control or on its published value property and check that the other side and the model
 * parameter follow.
 */
#include "ElementsTestSupport.h"

#include "controls/controllers/CParamControl.h"
#include "gui/widgets/CFunctionCommand.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/model/ISkinModel.h"

namespace ElementsTest
{

namespace
{

using Morvo::DataModel::ICaptureParam;
using Morvo::DataModel::Controls::CParamControl;

// K is a bare parameter control set up and bound like a knob's.
struct ParamControlFixture : ElementsFixture
{
    ParamControlFixture()
    {
        skin.Define("K",
                    [this](const IConstNamedAttributes& attributes)
                    {
                        // The control starts on the not-found placeholder and is stored before it
                        // is bound. Holding it by pointer keeps its address fixed when the vector
                        // grows, which matters because the skin data goes on referring to it.
                        controls.push_back(
                            std::make_unique<CParamControl>(*skin.data.GetSkinModel().GetNotFoundParam()));
                        CParamControl& control = *controls.back();
                        skin.handler->BindParam(control, attributes, "");
                        // The result decides whether the build of the element, and with it the
                        // load, succeeds.
                        return skin.handler->SetupParamControl(control, attributes, "");
                    });
    }
    // As a skin's widgets go: unbound first, then forgotten as gesture
    // sources, then deleted while the model's placeholders still exist.
    ~ParamControlFixture() override
    {
        skin.data.Disconnect();
        for (const auto& control : controls)
            skin.data.RemoveCaptureSource(control.get());
        controls.clear();
        skin.handler.reset();
    }

    bool Load(const std::string& body)
    {
        const std::string text =
            "<SKIN><PARAM id=\"gain\" min=\"20\" max=\"20000\" default=\"20\"/>" + body + "</SKIN>";
        // What the skin refers to; K itself reports nothing in the pre-parse.
        EXPECT_TRUE(skin.Parse(
            "<SKIN><PARAM_TEXT param_id=\"gain\"/><PARAM_TEXT param_id=\"knob.value\"/></SKIN>", true));
        return skin.Parse(text);
    }
    // Null unless the loaded body has a K with the id knob, since that is the one value property
    // the pre-parse refers to.
    ICaptureParam* Value() { return skin.data.GetSkinModel().GetObjects().GetParam("knob.value"); }

    SkinHarness skin;
    std::vector<std::unique_ptr<CParamControl>> controls;
};

} // namespace

TEST_F(ParamControlFixture, ValuePropertyIsAnIntegerCarryingThePositionOfTheControl)
{
    ASSERT_TRUE(Load("<K id=\"knob\" param_id=\"gain\"/>"));
    ICaptureParam* value = Value();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->GetInfo().GetType(), Morvo::DataModel::Objects::kParamInteger);
    EXPECT_EQ(value->GetInfo().GetMin(), 0.0);
    EXPECT_EQ(value->GetInfo().GetMax(), 1.0);
    EXPECT_DOUBLE_EQ(value->GetValue(), controls[0]->GetPosition());
    ICaptureParam* gain = skin.data.GetSkinModel().GetObjects().GetParam("gain");
    // The property carries the position from 0 to 1 and not the parameter's value: 20 + 0.5 *
    // 19980 = 10010. Its type is integer, yet 0.5 must come back unrounded.
    value->SetValue(0.5);
    EXPECT_NEAR(gain->GetValue(), 10010.0, 1e-6);
    EXPECT_DOUBLE_EQ(value->GetValue(), 0.5);
    // Positions above 1 are limited to 1, which is the parameter's maximum of 20000.
    value->SetValue(1.7);
    EXPECT_NEAR(gain->GetValue(), 20000.0, 1e-6);
}

TEST_F(ParamControlFixture, DisabledControlIgnoresWritesAndGesturesPassOnce)
{
    ASSERT_TRUE(Load("<K id=\"knob\" param_id=\"gain\"/>"));
    ICaptureParam* value = Value();
    ASSERT_NE(value, nullptr);
    int changes = 0;
    int begins = 0;
    int ends = 0;
    Morvo::GUI::CFunctionCommand onChange([&] { ++changes; });
    Morvo::GUI::CFunctionCommand onBegin([&] { ++begins; });
    Morvo::GUI::CFunctionCommand onEnd([&] { ++ends; });
    value->GetValueChangedEvent()->AddListener(onChange);
    value->GetBeginCaptureEvent()->AddListener(onBegin);
    value->GetEndCaptureEvent()->AddListener(onEnd);

    // A whole gesture made on the control must reach the listeners of the property once for each
    // event, without echoes from the model.
    controls[0]->BeginCapture(); // what a drag on the widget does
    controls[0]->SetPosition(0.25);
    controls[0]->EndCapture();
    EXPECT_EQ(begins, 1);
    EXPECT_EQ(ends, 1);
    EXPECT_EQ(changes, 1);

    // While disabled, the write of 0.75 is dropped without an event, so the position stays 0.25
    // and the change count stays 1.
    controls[0]->SetEnabled(false);
    value->SetValue(0.75);
    EXPECT_DOUBLE_EQ(value->GetValue(), 0.25);
    EXPECT_EQ(changes, 1);

    // The commands are locals and die before the skin, so they are taken off the events here.
    value->GetValueChangedEvent()->RemoveListener(&onChange);
    value->GetBeginCaptureEvent()->RemoveListener(&onBegin);
    value->GetEndCaptureEvent()->RemoveListener(&onEnd);
}

TEST_F(ParamControlFixture, UnknownIdentifierFailsTheBuild)
{
    EXPECT_FALSE(Load("<K param_id=\"nothing\"/>"));
    // The model's lookups report through the skin data's log.
    ASSERT_EQ(skin.lookupLog.GetEntryCount(), 1);
    EXPECT_EQ(skin.lookupLog.GetEntry(0).type, 0);
    EXPECT_STREQ(skin.lookupLog.GetEntry(0).text.GetString(),
                 "nothing: Unknown identifier (object does not exist).");
}

TEST_F(ParamControlFixture, UnloadingReconnectsToThePlaceholder)
{
    ASSERT_TRUE(Load("<K param_id=\"gain\"/>"));
    ASSERT_EQ(controls[0]->GetParam(), skin.data.GetSkinModel().GetObjects().GetParam("gain"));
    // The fixture's destructor disconnects again after this, so a second call has to be harmless.
    skin.data.Disconnect();
    EXPECT_EQ(controls[0]->GetParam(), skin.data.GetSkinModel().GetNotFoundParam());
}

} // namespace ElementsTest
