/*
 * Checks the collection that presents a plug-in's parameters to the host, with the descriptions
 * and text conversion of its items. A host change starts as an item's plain value, is normalised
 * by the controller, then stored and handed on to it; a plug-in change enters as an id with a
 * normalised value. The tests compare stored values, fired events and the controller's record of
 * calls, so both a lost and a repeated step show. Many use one parameter with the plain range 0 to
 * 200, where 0.75 stands for 150.
 */
#include "pluginhost/vst3/CVST3HostParamsAdapter.h"
#include "VST3TestModule.h"
#include "dsp/descriptions/IParamPositionMapper.h"
#include "dsp/descriptions/IParamValueToText.h"
#include "pluginhost/vst3/CVST3ComponentHandler.h"
#include "pluginhost/vst3/CVST3HostParamAdapter.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>

namespace Morvo::Audio::VST3Host
{
namespace
{

using Testing::CFiredCounter;
using Testing::VST3ModuleTest;

class CVST3HostParamsAdapterTest : public VST3ModuleTest
{
protected:
    // One automatable parameter, id 7, plain 0..200.
    std::unique_ptr<CVST3HostParamsAdapter> BuildOneRanged(TestModule::TestParameter parameter)
    {
        // Id and range are overwritten here, so the id a caller passes to Param does not count;
        // the other fields are kept.
        parameter.id = 7;
        parameter.min = 0.0;
        parameter.max = 200.0;
        hooks->AddParameter(parameter);
        m_controller = CreateController();
        return std::make_unique<CVST3HostParamsAdapter>(m_controller.Get());
    }

    std::string Text(const CVST3HostParamAdapter& parameter, double value)
    {
        // The text comes back as a new[] array owned by the caller. A null result becomes
        // "(null)", which keeps it apart from an empty text.
        char* text = nullptr;
        parameter.GetInfo().GetValueToText().ValueToText(value, &text);
        const std::string result = text != nullptr ? text : "(null)";
        delete[] text;
        return result;
    }

    TVST3Ptr<ABI::IEditController> m_controller;

    void TearDown() override
    {
        m_controller.Reset();
        VST3ModuleTest::TearDown();
    }
};

TEST_F(CVST3HostParamsAdapterTest, ItemsRunUpToTheHighestAutomatableParameter)
{
    for (ABI::ParamID i = 0; i < 10; ++i)
    {
        auto parameter = Param(100 + i, i == 2 || i == 5);
        parameter.defaultNormalized = i / 10.0;
        hooks->AddParameter(parameter);
    }
    auto controller = CreateController();
    CVST3HostParamsAdapter params(controller.Get());

    // The items end at index 5, the last automatable parameter, which makes 6; ids and values
    // cover all 10.
    EXPECT_EQ(params.GetCount(), 6);
    EXPECT_EQ(params.GetParamCount(), 10);
    EXPECT_EQ(params.GetParamId(9), 109u);
    EXPECT_DOUBLE_EQ(params.GetValues()[9].load(), 0.9);
    EXPECT_EQ(params.FindIndex(104), 4);
    // Id 104 is at index 4 and has an item, but is not automatable, so this lookup does not find
    // it.
    EXPECT_EQ(params.FindAutomatableIndex(104), -1);
    EXPECT_EQ(params.FindAutomatableIndex(105), 5);
    EXPECT_EQ(params.FindIndex(110), -1);
}

TEST_F(CVST3HostParamsAdapterTest, NoAutomatableParameterGivesNoItems)
{
    hooks->AddParameter(Param(1, false));
    hooks->AddParameter(Param(2, false));
    auto controller = CreateController();
    CVST3HostParamsAdapter params(controller.Get());
    EXPECT_EQ(params.GetCount(), 0);
    EXPECT_EQ(params.GetParamCount(), 2);
}

TEST_F(CVST3HostParamsAdapterTest, AFailedInformationKeepsItsItemWithoutNameOrId)
{
    auto failing = Param(1);
    failing.title = u"Lost";
    failing.failInfo = true;
    hooks->AddParameter(failing);
    hooks->AddParameter(Param(2));
    auto controller = CreateController();
    CVST3HostParamsAdapter params(controller.Get());

    ASSERT_EQ(params.GetCount(), 2);
    EXPECT_STREQ(params.Get(0).GetInfo().GetName(), "");
    EXPECT_STREQ(params.Get(0).GetInfo().GetUnit(), "");
    // The failed entry keeps index 0, so parameter 2 stays at index 1 and matches the plug-in's
    // own numbering; without an id it cannot be found by one.
    EXPECT_EQ(params.GetParamId(0), CVST3HostParamsAdapter::kNoParamId);
    EXPECT_EQ(params.FindIndex(1), -1);
}

TEST_F(CVST3HostParamsAdapterTest, ACountThatDisagreesWithTheParametersStaysInRange)
{
    // One real parameter is reported as 12 or as -3. With 12, the entries after the first bring no
    // automatable parameter, so one item remains; a negative count is taken as 0.
    for (int count : {12, -3})
    {
        hooks->Reset();
        auto nan = Param(1);
        nan.defaultNormalized = std::numeric_limits<double>::quiet_NaN();
        hooks->AddParameter(nan);
        hooks->SetParameterCount(count);
        auto controller = CreateController();
        CVST3HostParamsAdapter params(controller.Get());
        EXPECT_EQ(params.GetParamCount(), count > 0 ? count : 0);
        EXPECT_EQ(params.GetCount(), count > 0 ? 1 : 0);
        EXPECT_EQ(params.GetParamId(11), CVST3HostParamsAdapter::kNoParamId);
        if (count > 0)
        {
            EXPECT_TRUE(std::isnan(params.GetValues()[0].load()));
            // NaN compares unequal to every number and fails every ordering test, so a check for
            // change that asks whether the difference is large enough would drop this value.
            params.GetAdapter(0).SetValue(1.0);
            EXPECT_EQ(params.GetValues()[0].load(), 1.0);
        }
    }
}

TEST_F(CVST3HostParamsAdapterTest, SettingTheHeldValueOnlyAsksTheController)
{
    auto parameter = Param(0);
    parameter.defaultNormalized = 0.5;
    auto params = BuildOneRanged(parameter);
    CFiredCounter changed(params->Get(0).GetValueChangedEvent());
    hooks->ClearCalls();

    // 100 maps to 100 / 200 = 0.5, the value already held, so setParamNormalized must not be
    // called and no event fires.
    params->Get(0).SetValue(100.0);

    EXPECT_EQ(changed.count, 0);
    EXPECT_EQ(hooks->GetCallCount(), 2);
    EXPECT_EQ(hooks->CountCalls("plainParamToNormalized"), 1);
    EXPECT_EQ(hooks->CountCalls("getParamNormalized"), 1);
}

TEST_F(CVST3HostParamsAdapterTest, AChangeFiresOnceThoughThePluginEchoesIt)
{
    auto params = BuildOneRanged(Param(0));
    // The plug-in reports the value back from inside setParamNormalized.
    auto handler = TVST3Ptr<CVST3ComponentHandler>::Adopt(new CVST3ComponentHandler(params.get()));
    m_controller->setComponentHandler(handler.Get());
    hooks->SetEchoPerformEdit(true);
    CFiredCounter changed(params->Get(0).GetValueChangedEvent());

    // 150 becomes 0.75 and goes to the controller, whose echo enters the collection through the
    // handler while SetValue is still running. The echo carries the value just set, so it must not
    // fire a second event.
    params->Get(0).SetValue(150.0);

    EXPECT_EQ(changed.count, 1);
    EXPECT_DOUBLE_EQ(params->GetValues()[0].load(), 0.75);
    EXPECT_DOUBLE_EQ(params->Get(0).GetValue(), 150.0);
    // The controller outlives this test body, so it has to let go of the handler before the
    // collection behind it is destroyed.
    m_controller->setComponentHandler(nullptr);
}

TEST_F(CVST3HostParamsAdapterTest, SetFromHostHandsTheValueOnSilently)
{
    auto params = BuildOneRanged(Param(0));
    CFiredCounter changed(params->Get(0).GetValueChangedEvent());
    // 50 / 200 = 0.25 reaches both the stored value and the controller, but unlike SetValue this
    // path fires no event.
    params->GetAdapter(0).SetFromHost(50.0);
    EXPECT_EQ(changed.count, 0);
    EXPECT_DOUBLE_EQ(params->GetValues()[0].load(), 0.25);
    EXPECT_DOUBLE_EQ(m_controller->getParamNormalized(7), 0.25);
}

TEST_F(CVST3HostParamsAdapterTest, StepCountsGiveTheParameterType)
{
    // One step gives type 0, more than one gives 1, and none gives 2; a negative count is treated
    // like none.
    const struct
    {
        int steps;
        int type;
    } cases[] = {{1, 0}, {0, 2}, {-4, 2}, {12, 1}};
    for (const auto& c : cases)
    {
        hooks->Reset();
        auto parameter = Param(0);
        parameter.stepCount = c.steps;
        hooks->AddParameter(parameter);
        auto controller = CreateController();
        CVST3HostParamsAdapter params(controller.Get());
        EXPECT_EQ(params.Get(0).GetInfo().GetType(), c.type) << "steps " << c.steps;
    }
}

TEST_F(CVST3HostParamsAdapterTest, DescriptionComesFromThePlugin)
{
    auto parameter = Param(0);
    parameter.title = u"Temp";
    parameter.units = u"\u00B0C";
    parameter.defaultNormalized = 0.25;
    auto params = BuildOneRanged(parameter);
    const auto& info = params->Get(0).GetInfo();

    EXPECT_STREQ(info.GetName(), "Temp");
    EXPECT_STREQ(info.GetComment(), "Temp");
    // The degree sign U+00B0 is the two bytes C2 B0 in UTF-8. The literal is split because the hex
    // escape would otherwise take the C that follows as another digit.
    EXPECT_STREQ(info.GetUnit(), "\xC2\xB0"
                                 "C");
    EXPECT_DOUBLE_EQ(info.GetMin(), 0.0);
    EXPECT_DOUBLE_EQ(info.GetMax(), 200.0);
    EXPECT_DOUBLE_EQ(info.GetDefault(), 50.0);
    EXPECT_DOUBLE_EQ(info.GetPositionMapper().ValueToPosition(150.0), 0.75);
    EXPECT_DOUBLE_EQ(info.GetPositionMapper().PositionToValue(0.75), 150.0);
}

TEST_F(CVST3HostParamsAdapterTest, TextsWithoutTerminatorAreReadUpTo128Units)
{
    auto parameter = Param(0);
    // The short title follows the full title in the record.
    parameter.title = u"Short";
    parameter.unterminatedTitle = true;
    parameter.unterminatedText = true;
    auto params = BuildOneRanged(parameter);
    EXPECT_EQ(std::string(params->Get(0).GetInfo().GetName()), std::string(128, 'x'));
    EXPECT_EQ(Text(params->GetAdapter(0), 10.0), std::string(128, 'x'));
}

TEST_F(CVST3HostParamsAdapterTest, ValueToTextFallsBackToTheNumberFormat)
{
    auto params = BuildOneRanged(Param(0));
    // The module writes one decimal and the fallback two, so the text shows which of them was
    // used.
    EXPECT_EQ(Text(params->GetAdapter(0), 100.0), "100.0");

    hooks->Reset();
    auto silent = Param(0);
    silent.noText = true;
    auto fallback = BuildOneRanged(silent);
    EXPECT_EQ(Text(fallback->GetAdapter(0), 100.0), "100.00");
}

TEST_F(CVST3HostParamsAdapterTest, TextToValueReturnsThePluginsPlainValue)
{
    auto params = BuildOneRanged(Param(0));
    const auto& toText = params->Get(0).GetInfo().GetValueToText();
    double value = -1.0;
    // The module parses "100" to normalised 0.5, which it maps to 100.
    EXPECT_TRUE(toText.TextToValue("100", &value));
    EXPECT_DOUBLE_EQ(value, 100.0);
    value = -1.0;
    EXPECT_FALSE(toText.TextToValue("loud", &value));
    EXPECT_FALSE(toText.TextToValue(nullptr, &value));
    EXPECT_EQ(value, -1.0);

    // Clone returns an object the caller owns, and it still converts through the controller: "50"
    // gives 0.25 and back 50.
    std::unique_ptr<DataModel::Objects::IParamValueToText> clone(toText.Clone());
    EXPECT_TRUE(clone->TextToValue("50", &value));
    EXPECT_DOUBLE_EQ(value, 50.0);
}

TEST_F(CVST3HostParamsAdapterTest, GesturesFireOnlyOnChange)
{
    auto params = BuildOneRanged(Param(0));
    auto& parameter = params->Get(0);
    CFiredCounter begun(parameter.GetBeginCaptureEvent());
    CFiredCounter ended(parameter.GetEndCaptureEvent());

    // Ending without a begin is ignored, and the second begin does not nest, so a single end
    // finishes the capture.
    parameter.EndCapture();
    EXPECT_EQ(ended.count, 0);
    parameter.BeginCapture();
    parameter.BeginCapture();
    EXPECT_EQ(begun.count, 1);
    EXPECT_TRUE(parameter.IsCapturing());
    parameter.EndCapture();
    EXPECT_EQ(ended.count, 1);
    EXPECT_FALSE(parameter.IsCapturing());
}

TEST_F(CVST3HostParamsAdapterTest, PluginChangesReachValuesAndAutomatableItems)
{
    hooks->AddParameter(Param(11, false));
    hooks->AddParameter(Param(10));
    auto controller = CreateController();
    CVST3HostParamsAdapter params(controller.Get());
    CFiredCounter untouched(params.Get(0).GetValueChangedEvent());
    CFiredCounter changed(params.Get(1).GetValueChangedEvent());
    hooks->ClearCalls();

    // Id 10 gets its value and an event, id 11 is not automatable and gets the value alone, and
    // the unknown id 99 is ignored. Nothing goes back to the controller, which is where such
    // changes come from.
    params.OnPluginParamChange(10, 0.3);
    params.OnPluginParamChange(11, 0.6);
    params.OnPluginParamChange(99, 0.9);

    EXPECT_EQ(changed.count, 1);
    EXPECT_EQ(untouched.count, 0);
    EXPECT_DOUBLE_EQ(params.GetValues()[1].load(), 0.3);
    EXPECT_DOUBLE_EQ(params.GetValues()[0].load(), 0.6);
    EXPECT_EQ(hooks->GetCallCount(), 0);
}

TEST_F(CVST3HostParamsAdapterTest, AnUnboundCollectionAnswersNothing)
{
    auto params = BuildOneRanged(Param(0));
    params->Unbind();
    // Cleared after Unbind, so a call counted at the end would come from an item that still uses
    // the controller.
    hooks->ClearCalls();
    auto& parameter = params->GetAdapter(0);
    char* text = nullptr;
    double value = -1.0;

    parameter.SetValue(100.0);
    parameter.SetFromHost(100.0);
    parameter.GetInfo().GetValueToText().ValueToText(1.0, &text);

    EXPECT_EQ(parameter.GetValue(), 0.0);
    // The maximum was 200 while bound; unbinding empties the description as well.
    EXPECT_EQ(parameter.GetInfo().GetMax(), 0.0);
    EXPECT_EQ(text, nullptr);
    EXPECT_FALSE(parameter.GetInfo().GetValueToText().TextToValue("1", &value));
    EXPECT_EQ(hooks->GetCallCount(), 0);
}

} // namespace
} // namespace Morvo::Audio::VST3Host
