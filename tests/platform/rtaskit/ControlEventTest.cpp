/*
 * Checks what the host sees of the controls: the events queued when the plug-in changes a value,
 * and the answers of the calls that read, write, name and parse controls. Tests act as the plug-in
 * through the process pointer and as the host through the C interface, then drain the queue with
 * Events(). Draining matters, because a second read shows what was held back while the queue was
 * full. Controls are numbered from 1 to 4.
 */
#include "KitFixture.h"

#include <thread>

using namespace KitTest;

namespace
{

using ControlEventTest = KitFixture;

// The fields compared exactly. Sequence numbers are left out, since just their order matters.
struct Expected
{
    uint32_t kind;
    int32_t control;
    int32_t value;
};

// Compares one drained batch with the expected list and requires seq to rise strictly inside it.
// The size check comes first because the loop indexes both lists; when it fails it leaves this
// helper, not the calling test.
void ExpectEvents(const std::vector<RTKControlEvent>& events, const std::vector<Expected>& expected)
{
    ASSERT_EQ(events.size(), expected.size());
    for (size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].kind, expected[i].kind);
        EXPECT_EQ(events[i].control, expected[i].control);
        EXPECT_EQ(events[i].value, expected[i].value);
        if (i > 0) {
            EXPECT_GT(events[i].seq, events[i - 1].seq);
        }
    }
}

} // namespace

TEST_F(ControlEventTest, ALoneGesturedUpdateIsTouchSetRelease)
{
    ASSERT_EQ(process->SetControlValueGestured(2, 500), RTK_OK);
    const auto events = Events();
    // The touch already carries the new value 500, not the one the control had before.
    ExpectEvents(events, {{RTK_EV_TOUCH, 2, 500}, {RTK_EV_SET, 2, 500}, {RTK_EV_RELEASE, 2, 500}});
    for (const auto& event : events)
        EXPECT_EQ(event.flags, uint32_t(RTK_EVF_GESTURED));
    EXPECT_EQ(process->Gain().GetValue(), 500);
    EXPECT_EQ(process->Gain().lastFromHost, 500) << "every store reaches the control";
}

TEST_F(ControlEventTest, UpdatesInsideATouchAreOnlySets)
{
    ASSERT_EQ(process->TouchControl(3), RTK_OK);
    // Touches nest. Two touches need two releases, and just the outermost pair makes events, so
    // the set of 3 after the first release is still inside the gesture. A third release has no
    // touch left to close and answers RTK_ERR_STATE.
    ASSERT_EQ(process->TouchControl(3), RTK_OK);
    process->SetControlValueGestured(3, 1);
    process->SetControlValueGestured(3, 2);
    ASSERT_EQ(process->ReleaseControl(3), RTK_OK);
    process->SetControlValueGestured(3, 3);
    ASSERT_EQ(process->ReleaseControl(3), RTK_OK);
    EXPECT_EQ(process->ReleaseControl(3), RTK_ERR_STATE);
    ExpectEvents(Events(), {{RTK_EV_TOUCH, 3, 0},
                            {RTK_EV_SET, 3, 1},
                            {RTK_EV_SET, 3, 2},
                            {RTK_EV_SET, 3, 3},
                            {RTK_EV_RELEASE, 3, 3}});
    EXPECT_EQ(process->TouchControl(0), RTK_ERR_ARG);
    EXPECT_EQ(process->SetControlValueGestured(5, 1), RTK_ERR_ARG);
}

TEST_F(ControlEventTest, HostSetsAreStoredButNotEchoed)
{
    ASSERT_EQ(api->setControlValue(instance, 2, -700), RTK_OK);
    EXPECT_TRUE(Events().empty());
    int32_t L = 0;
    EXPECT_EQ(api->getControlValue(instance, 2, &L), RTK_OK);
    EXPECT_EQ(L, -700);
    EXPECT_EQ(process->Gain().lastFromHost, -700);
}

TEST_F(ControlEventTest, APlainUpdateIsASet)
{
    ASSERT_EQ(process->SetControlValue(2, 42), RTK_OK);
    ExpectEvents(Events(), {{RTK_EV_SET, 2, 42}});
}

TEST_F(ControlEventTest, EventsOnTheRenderThreadCarryTheBlockStart)
{
    process->render = [](CTestProcess& p, float**, float**, int32_t) { p.SetControlValue(2, 9); };
    ASSERT_EQ(Render(64), RTK_OK);
    ASSERT_EQ(Render(32), RTK_OK);
    const auto events = Events();
    // The sample position is where the block starts: 0 for the first, and 64 for the second
    // because the first was 64 samples long. The second block's own length of 32 plays no part.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].sample, 0);
    EXPECT_EQ(events[1].sample, 64);
    EXPECT_EQ(events[1].flags, uint32_t(RTK_EVF_RENDER_THREAD));
}

TEST_F(ControlEventTest, AFullQueueCountsWhatItDrops)
{
    // Values run from 0 to capacity + 9. The first batch ends at capacity - 1 and ten sets find no
    // room, but the newest of those, capacity + 9, comes out with the next read although it is
    // counted as dropped.
    for (int i = 0; i < RTK_CONTROL_EVENT_QUEUE + 10; ++i)
        process->SetControlValue(2, i);
    RTKInstanceInfo info{};
    ASSERT_EQ(api->instanceInfo(instance, &info), RTK_OK);
    EXPECT_EQ(info.droppedEvents, 10u);
    const auto events = Events();
    ASSERT_EQ(events.size(), size_t(RTK_CONTROL_EVENT_QUEUE));
    EXPECT_EQ(events.back().value, RTK_CONTROL_EVENT_QUEUE - 1);
    // The control's last value was kept aside: the host still ends on it.
    ExpectEvents(Events(), {{RTK_EV_SET, 2, RTK_CONTROL_EVENT_QUEUE + 9}});
}

TEST_F(ControlEventTest, AFullQueueNeverLeavesATouchWithoutItsRelease)
{
    // A touch that fits, then a full queue: its release is kept aside.
    ASSERT_EQ(process->TouchControl(3), RTK_OK);
    // Starts at 1 because the touch above already holds one slot, so these sets fill the queue
    // exactly.
    for (int i = 1; i < RTK_CONTROL_EVENT_QUEUE; ++i)
        process->SetControlValue(2, i);
    // A touch that does not fit drops its release too.
    ASSERT_EQ(process->TouchControl(4), RTK_OK);
    ASSERT_EQ(process->ReleaseControl(4), RTK_OK);
    ASSERT_EQ(process->ReleaseControl(3), RTK_OK);
    std::vector<RTKControlEvent> all = Events();
    ASSERT_EQ(all.size(), size_t(RTK_CONTROL_EVENT_QUEUE));
    EXPECT_EQ(all.front().kind, uint32_t(RTK_EV_TOUCH));
    EXPECT_EQ(all.front().control, 3);
    // The second read holds the release of control 3 and nothing of control 4, whose touch the
    // host never saw.
    ExpectEvents(Events(), {{RTK_EV_RELEASE, 3, process->GetControl(3)->GetValue()}});
}

TEST_F(ControlEventTest, ProducersOnTwoThreadsLoseNothing)
{
    // Nothing reads the queue until both loops are done, so all 2000 events have to fit in it at
    // once. Raising this number can cause drops that have nothing to do with threading.
    constexpr int kEach = 1000;
    std::thread other([this] {
        for (int i = 0; i < kEach; ++i)
            process->SetControlValue(3, i);
    });
    for (int i = 0; i < kEach; ++i)
        process->SetControlValue(2, i);
    other.join();
    EXPECT_EQ(Events().size(), size_t(2 * kEach));
}

TEST_F(ControlEventTest, BypassFollowsControlOneBothWays)
{
    EXPECT_FALSE(process->IsBypassed());
    // The host may write a plain 1 or 0 to switch bypass, while SetBypassed stores the extremes
    // INT32_MAX and INT32_MIN.
    ASSERT_EQ(api->setControlValue(instance, 1, 1), RTK_OK);
    EXPECT_TRUE(process->IsBypassed());
    ASSERT_EQ(api->setControlValue(instance, 1, 0), RTK_OK);
    EXPECT_FALSE(process->IsBypassed());

    int32_t L = 0;
    process->SetBypassed(true);
    api->getControlValue(instance, 1, &L);
    EXPECT_EQ(L, INT32_MAX);
    process->SetBypassed(false);
    api->getControlValue(instance, 1, &L);
    EXPECT_EQ(L, INT32_MIN);

    RTKControlInfo info{};
    ASSERT_EQ(api->controlInfo(instance, 1, &info), RTK_OK);
    EXPECT_EQ(info.masterBypass, 1);
    EXPECT_EQ(info.inControlsChunk, 0);
    EXPECT_EQ(info.steps, 2);
    EXPECT_EQ(info.continuous, 0);
}

TEST_F(ControlEventTest, ControlNumbersOutsideTheTableAreRefused)
{
    char text[16] = "x";
    int32_t L = 0;
    RTKControlInfo info{};
    // The table has four controls, so 5 is the first number past its end and 0 lies just before
    // its start.
    for (const int32_t n : {0, -1, 5, INT32_MAX}) {
        SCOPED_TRACE(n);
        EXPECT_EQ(api->controlInfo(instance, n, &info), RTK_ERR_ARG);
        EXPECT_EQ(api->controlName(instance, n, 8, text), RTK_ERR_ARG);
        EXPECT_EQ(api->controlValueText(instance, n, 0, 8, text), RTK_ERR_ARG);
        EXPECT_EQ(api->controlValueFromText(instance, n, "1", &L), RTK_ERR_ARG);
        EXPECT_EQ(api->getControlValue(instance, n, &L), RTK_ERR_ARG);
        EXPECT_EQ(api->setControlValue(instance, n, 1), RTK_ERR_ARG);
    }
    EXPECT_EQ(api->controlCount(instance), 4);
    EXPECT_EQ(api->controlCount(nullptr), RTK_ERR_ARG);
    // The control number is valid here; the negative length and the null buffer are refused on
    // their own.
    EXPECT_EQ(api->controlName(instance, 1, -1, text), RTK_ERR_ARG);
    EXPECT_EQ(api->controlName(instance, 1, 8, nullptr), RTK_ERR_ARG);
}

TEST_F(ControlEventTest, OnOffControlNamesTextsAndParsing)
{
    char text[32];
    struct NameCase
    {
        int32_t len;
        const char* name;
    };
    // The name is the longest variant that fits the length: 13 still takes "Master Bypass", 12
    // falls back to "Bypass" and 4 to "Byp". When not even the shortest fits it is cut, so 2 gives
    // "By". The length leaves out the terminating zero, so the buffer needs one byte more.
    for (const NameCase& c : {NameCase{20, "Master Bypass"}, NameCase{13, "Master Bypass"}, NameCase{12, "Bypass"},
                              NameCase{4, "Byp"}, NameCase{2, "By"}, NameCase{0, ""}}) {
        ASSERT_EQ(api->controlName(instance, 1, c.len, text), RTK_OK);
        EXPECT_STREQ(text, c.name) << c.len;
    }
    api->controlValueText(instance, 1, 1, 8, text);
    EXPECT_STREQ(text, "On");
    api->controlValueText(instance, 1, 0, 8, text);
    EXPECT_STREQ(text, "Off");
    api->controlValueText(instance, 1, 1, 1, text);
    EXPECT_STREQ(text, "O");

    int32_t L = 0;
    // Parsing ignores case and takes a digit as well as the word.
    EXPECT_EQ(api->controlValueFromText(instance, 1, "ON", &L), RTK_OK);
    EXPECT_EQ(L, INT32_MAX);
    EXPECT_EQ(api->controlValueFromText(instance, 1, "0", &L), RTK_OK);
    EXPECT_EQ(L, INT32_MIN);
    EXPECT_EQ(api->controlValueFromText(instance, 1, "maybe", &L), RTK_ERR_ARG);
    EXPECT_EQ(api->controlValueFromText(instance, 1, nullptr, &L), RTK_ERR_ARG);
}

TEST_F(ControlEventTest, PlainControlTextsAreHostValues)
{
    int32_t L = 0;
    EXPECT_EQ(api->controlValueFromText(instance, 2, "-12", &L), RTK_OK);
    EXPECT_EQ(L, -12);
    // A number too large is reported as an error, yet the output still receives the nearest limit.
    EXPECT_EQ(api->controlValueFromText(instance, 2, "99999999999", &L), RTK_ERR_RANGE);
    EXPECT_EQ(L, INT32_MAX);
    for (const char* bad : {"", "12x", "abc", "1e3"})
        EXPECT_EQ(api->controlValueFromText(instance, 2, bad, &L), RTK_ERR_ARG) << bad;
    char text[8];
    // Written as a subtraction because 2147483648 does not fit in an int before the minus sign is
    // applied. Of the full text "-2147483648" the first 4 characters are kept.
    ASSERT_EQ(api->controlValueText(instance, 2, -2147483647 - 1, 4, text), RTK_OK);
    EXPECT_STREQ(text, "-214");
}
