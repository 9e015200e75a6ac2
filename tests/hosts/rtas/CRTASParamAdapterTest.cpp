/*
 * Checks how a parameter adapter keeps three places in step: its own value, the control the host
 * sees, and the event stream sent to the host. Edits from the plug-in go out as touch, set and
 * release events, plain updates go through the process's setter as a lone set, and changes from
 * the host come in through SetControlValue. The fixture has six inputs as controls 1 to 6 and two
 * outputs as controls 7 and 8.
 */
#include "AdapterFixture.h"

#include "DataModelTestSupport.h"

#include <cmath>

using namespace MorvoExt::RTASPlugin;
using namespace RTASTests;

namespace
{

struct Expected
{
    uint32_t kind;
    int32_t control;
    int32_t value;
};

// The size assertion leaves only this helper, not the calling test; it is there to keep the loop
// from indexing past the end of either list.
void ExpectEvents(const std::vector<RTKControlEvent>& events, const std::vector<Expected>& expected)
{
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].control, expected[i].control);
        EXPECT_EQ(events[i].value, expected[i].value);
    }
}

using CRTASParamAdapterTest = AdapterFixture;

} // namespace

TEST_F(CRTASParamAdapterTest, FillingNumbersTheControlsAndStartsAtTheDefaults)
{
    ASSERT_EQ(inputs.GetCount(), 6);
    ASSERT_EQ(outputs.GetCount(), 2);
    EXPECT_EQ(Input(0).GetControlNumber(), 1);
    EXPECT_EQ(Input(5).GetControlNumber(), 6);
    EXPECT_EQ(Output(0).GetControlNumber(), 7);
    EXPECT_STREQ(Output(1).GetInfo().GetName(), "Gain Reduction");
    EXPECT_EQ(Input(1).GetValue(), 2.0);
    EXPECT_EQ(&Input(2).GetInfo(), &inputs.Get(2).GetInfo());
    // The adapter must point at the entry in the settings object itself, not at a copy, so that
    // later changes to the setting take effect.
    EXPECT_EQ(Input(3).GetControlSetting(), &inputSettings->Get(3));
    EXPECT_EQ(process.GetNumControls(), 8);
    EXPECT_EQ(process.GetControl(2)->GetValue(), Input(1).ToHostValue(2.0));
    EXPECT_EQ(process.GetControl(2)->GetID(), 2u);
}

TEST_F(CRTASParamAdapterTest, AnEditIsOneGestureForTheHost)
{
    DataModelTests::EventLog log;
    log.Watch(Input(1).GetValueChangedEvent(), "changed");
    Input(1).SetValue(6.0);
    const int32_t L = Input(1).ToHostValue(6.0);
    // Outside a capture, one SetValue makes a whole gesture, and the touch already carries the new
    // value.
    ExpectEvents(process.Events(), {{RTK_EV_TOUCH, 2, L}, {RTK_EV_SET, 2, L}, {RTK_EV_RELEASE, 2, L}});
    EXPECT_EQ(log.entries.size(), 1u);
    // The control holds the value after its trip through the host's integer, so it is compared
    // with FromHostValue(L) and not with 6.0.
    EXPECT_EQ(process.Control(2).GetParamValue(), Input(1).FromHostValue(L)) << "the control follows";
    Input(1).SetValue(6.0);
    // Events() hands over what has been recorded since the last call, so an empty list means the
    // repeated value sent nothing.
    EXPECT_TRUE(process.Events().empty());
    EXPECT_EQ(log.entries.size(), 1u);
}

TEST_F(CRTASParamAdapterTest, EditsInsideACaptureAreOnlySets)
{
    DataModelTests::EventLog log;
    log.Watch(Input(1).GetBeginCaptureEvent(), "begin");
    log.Watch(Input(1).GetEndCaptureEvent(), "end");
    Input(1).BeginCapture();
    // Captures nest: only the outermost begin and end reach the host and the listeners, hence one
    // touch, one release and one event of each kind.
    Input(1).BeginCapture();
    EXPECT_TRUE(Input(1).IsCapturing());
    Input(1).SetValue(3.0);
    Input(1).SetValue(4.0);
    Input(1).EndCapture();
    Input(1).EndCapture();
    const int32_t L3 = Input(1).ToHostValue(3.0), L4 = Input(1).ToHostValue(4.0);
    // The touch is sent before any edit, so it carries the default of 2.0, and the release carries
    // the last value, 4.0.
    const int32_t L2 = Input(1).ToHostValue(2.0);
    ExpectEvents(process.Events(),
                 {{RTK_EV_TOUCH, 2, L2}, {RTK_EV_SET, 2, L3}, {RTK_EV_SET, 2, L4}, {RTK_EV_RELEASE, 2, L4}});
    EXPECT_EQ(log.entries, (std::vector<std::string>{"begin", "end"}));
}

TEST_F(CRTASParamAdapterTest, APlainUpdateIsASetThroughTheHostSetter)
{
    DataModelTests::EventLog log;
    log.Watch(Output(0).GetValueChangedEvent(), "changed");
    Output(0).SetPlainValue(-12.0);
    EXPECT_EQ(process.setterCalls, 1);
    EXPECT_EQ(Output(0).GetValue(), -12.0) << "the setter finds the adapter already there";
    ExpectEvents(process.Events(), {{RTK_EV_SET, 7, Output(0).ToHostValue(-12.0)}});
    // The setter leads back to the adapter, which already holds the value; without that check the
    // change would be announced twice.
    EXPECT_EQ(log.entries.size(), 1u);
    Output(0).SetPlainValue(-12.0);
    EXPECT_EQ(process.setterCalls, 1);
}

TEST_F(CRTASParamAdapterTest, HostChangesFireOnlyForANewHostValue)
{
    DataModelTests::EventLog log;
    log.Watch(Input(2).GetValueChangedEvent(), "changed");
    Input(2).SetHostValue(Input(2).GetHostValue());
    EXPECT_TRUE(log.entries.empty());
    process.SetControlValue(3, 0);
    EXPECT_EQ(log.entries.size(), 1u);
    // Host value 0 is the middle of the range. On this logarithmic scale from 20 to 20000 that is
    // the geometric mean, about 632.5, not 10010.
    EXPECT_NEAR(Input(2).GetValue(), std::sqrt(20.0 * 20000.0), 1e-6);
    EXPECT_EQ(process.Control(3).GetParamValue(), Input(2).GetValue());
}
