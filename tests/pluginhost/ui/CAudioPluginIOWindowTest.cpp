/*
 * Drives the plug-in I/O window through a simulated window system and checks that its count and
 * channel lists agree with a CProcessorIOMap. The tests set up the map first, then build the
 * window from the map, a stub processor and two host channel counts, and create it natively before
 * touching its lists. Fixture helpers open a drop-down with a scripted click to read its items or
 * pick one, after which the map and the visible rows are compared. The last test runs the window
 * modally and checks which ways of closing it answer true.
 */
#include "pluginhost/ui/CAudioPluginIOWindow.h"
#include "dsp/io/CProcessInfo.h"
#include "gui/widgets/CWidget.h"
#include "plugin/hosted/IAudioProcessor.h"
#include "pluginhost/common/CProcessorIOMap.h"

#include "ws/codes.h"
#include "ws/scripted_responder.h"
#include "ws/test.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace PluginHostUiTests
{
namespace
{

using Morvo::Audio::DSP::CProcessInfo;
using Morvo::Audio::DSP::CProcessorIOMap;
using Morvo::Audio::PluginHost::CAudioPluginIOWindow;
using Strings = std::vector<std::string>;

// A processor that supports `in` x `out` channels and runs `currentIn` x
// `currentOut` now.
class CIOProcessor : public Morvo::Audio::Plugin::IAudioProcessor
{
public:
    // The two pairs stay apart: the supported one limits the counts on offer, the current one only
    // labels the automatic item. With (3, 2, 2, 1) the input list goes up to "3 Inputs" but starts
    // with "Automatic (2)".
    CIOProcessor(int in, int out, int currentIn, int currentOut)
        : m_supported(in, out), m_current(currentIn, currentOut)
    {
    }
    const Morvo::Audio::DSP::IProcessInfo& GetProcessInfo() const override { return m_supported; }
    const Morvo::Audio::DSP::IIOConfiguration& GetIOConfiguration() const override { return m_current; }
    int GetTailLength() const override { return -1; }
    int GetLatency() const override { return 0; }
    void Initialize(double, const Morvo::Audio::DSP::CProcessSettings&) override {}
    bool Start() override { return true; }
    void Process(const Morvo::Audio::DSP::CProcessBlock&) override {}
    void Reset() override {}
    bool Stop() override { return true; }
    bool SetBypass(bool) override { return true; }
    bool IsBypassed() const override { return false; }
    Params& GetParams() override { return *m_params; }
    const ConstParams& GetConstParams() const override { return *m_params; }
    void SetParamValue(int, double) override {}

private:
    CProcessInfo m_supported;
    CProcessInfo m_current;
    Params* m_params = nullptr;
};

struct AudioIOWindowTest : testing::Test
{
    // The items of a list, as its opened drop-down shows them.
    Strings Items(Morvo::GUI::Widgets::CDropDownListWidgetBase& list)
    {
        // The answer is queued before the click that opens the drop-down. Cancelling it means that
        // reading the items picks none of them.
        session.responder().expect_drop_list().cancel();
        ws::test::Pointer(list.GetHandle()).move_to(ws::Point{5, 5}).click();
        session.pump();
        const auto requests = session.responder().drop_list_requests();
        // The session keeps earlier requests too, so the newest one is taken. If no drop-down
        // opened, an empty list comes back, as back() on an empty vector is undefined.
        return requests.empty() ? Strings{} : requests.back().items;
    }
    void Choose(Morvo::GUI::Widgets::CDropDownListWidgetBase& list, int index)
    {
        // The index is the item's position from zero, so 3 in a count list picks "2 Inputs", after
        // the automatic item, 0 and 1.
        session.responder().expect_drop_list().choose(index);
        ws::test::Pointer(list.GetHandle()).move_to(ws::Point{5, 5}).click();
        session.pump();
    }
    // Rows shown on one side.
    int ShownRows(CAudioPluginIOWindow& window, bool input)
    {
        int shown = 0;
        // Hidden rows still exist and are included in the row count, so visibility has to be asked
        // row by row.
        for (int row = 0; row < window.GetChannelRowCount(input); ++row)
            shown += window.GetChannelList(input, row).IsVisible() ? 1 : 0;
        return shown;
    }

    // Members are built in this order and destroyed in reverse, so the session is there before the
    // host window is made.
    ws::test::Session session;
    ws::WindowId host = ws::test::make_host_window(ws::Rect{0, 0, 800, 700});
    // Each test gets a fresh fixture, hence a map whose counts are still automatic until the test
    // sets them.
    CProcessorIOMap map;
};

TEST_F(AudioIOWindowTest, AutomaticCountsShowTheCurrentCountAndNoRows)
{
    CIOProcessor processor(3, 2, 2, 1);
    CAudioPluginIOWindow window(map, processor, 2, 2);
    ASSERT_TRUE(window.CreateNativeWindow(host));
    auto& inputs = *window.GetCountList(true);
    EXPECT_EQ(inputs.GetCurSel(), 0);
    EXPECT_EQ(Items(inputs), (Strings{"Automatic (2)", "0 Inputs", "1 Input", "2 Inputs", "3 Inputs"}));
    EXPECT_EQ(Items(*window.GetCountList(false)),
              (Strings{"Automatic (1)", "0 Outputs", "1 Output", "2 Outputs"}));
    EXPECT_FALSE(window.IsHeadingDisplayed(true));
    // There is a row for each of the 3 supported inputs, although the automatic count shows none
    // of them.
    EXPECT_EQ(window.GetChannelRowCount(true), 3);
    EXPECT_EQ(ShownRows(window, true), 0);
    EXPECT_EQ(ShownRows(window, false), 0);
}

TEST_F(AudioIOWindowTest, AFixedCountSelectsItsItemAndShowsThatManyRefilledRows)
{
    CIOProcessor processor(4, 0, 2, 0);
    // A fixed count of 0 differs from automatic: it selects item 1, because a count n sits at
    // position n + 1.
    map.SetInputsCount(0);
    CAudioPluginIOWindow window(map, processor, 3, 3);
    ASSERT_TRUE(window.CreateNativeWindow(host));
    auto& inputs = *window.GetCountList(true);
    EXPECT_EQ(inputs.GetCurSel(), 1);
    // The number in brackets belongs to the automatic choice only, so it is gone while a fixed
    // count is selected.
    EXPECT_EQ(Items(inputs)[0], "Automatic");
    EXPECT_FALSE(window.IsHeadingDisplayed(true));
    EXPECT_EQ(ShownRows(window, true), 0);
    // No output channels: only the automatic item and "0 Outputs".
    EXPECT_EQ(Items(*window.GetCountList(false)), (Strings{"Automatic (0)", "0 Outputs"}));

    Choose(inputs, 3);
    EXPECT_EQ(map.GetInputsCount(), 2);
    EXPECT_TRUE(window.IsHeadingDisplayed(true));
    EXPECT_EQ(ShownRows(window, true), 2);
    EXPECT_TRUE(window.GetChannelList(true, 1).IsVisible());
    EXPECT_FALSE(window.GetChannelList(true, 2).IsVisible());
    // The channel items come from the 3 host channels, not from the 4 inputs the processor
    // supports, with "None" in front.
    EXPECT_EQ(Items(window.GetChannelList(true, 0)),
              (Strings{"None", "Channel 1", "Channel 2", "Channel 3"}));
    // Rows refilled from the map as it stands now.
    for (int row = 0; row < 2; ++row)
        EXPECT_EQ(window.GetChannelList(true, row).GetCurSel(), map.GetInputMapping(row) + 1);

    // The sizes are copied while both rows are visible, because the next choice hides them again.
    const Morvo::Core::C2DSize firstRow = window.GetChannelList(true, 0).GetSize();
    const Morvo::Core::C2DSize secondRow = window.GetChannelList(true, 1).GetSize();

    Choose(inputs, 0);
    // The map stores the automatic choice as -1, which keeps it distinct from a fixed count of 0.
    EXPECT_EQ(map.GetInputsCount(), -1);
    EXPECT_EQ(ShownRows(window, true), 0);

    // Rows hidden since the window opened were laid out like rows shown
    // from the start.
    CProcessorIOMap shownMap;
    shownMap.SetInputsCount(2);
    CAudioPluginIOWindow shown(shownMap, processor, 3, 3);
    ASSERT_TRUE(shown.CreateNativeWindow(host));
    // Two rows that were never laid out would have equal sizes too, so the height is checked
    // before the comparison.
    EXPECT_GT(firstRow.height, 0);
    EXPECT_EQ(firstRow, shown.GetChannelList(true, 0).GetSize());
    EXPECT_EQ(secondRow, shown.GetChannelList(true, 1).GetSize());
}

TEST_F(AudioIOWindowTest, ChannelChoicesWriteTheMapAndUnknownHostChannelsShowNone)
{
    CIOProcessor processor(2, 4, 2, 4);
    map.SetOutputsCount(3);
    // Only two host channels are offered, so 7 is out of their range. Building the window must not
    // overwrite it.
    map.SetOutputMapping(0, 7);
    CAudioPluginIOWindow window(map, processor, 2, 2);
    ASSERT_TRUE(window.CreateNativeWindow(host));
    EXPECT_EQ(ShownRows(window, false), 3);
    // A host channel the lists do not offer reads "None" and stays mapped.
    EXPECT_EQ(window.GetChannelList(false, 0).GetCurSel(), 0);
    EXPECT_EQ(map.GetOutputMapping(0), 7);

    auto& third = window.GetChannelList(false, 2);
    // Items are one ahead of the mapping: item 1 is host channel 0, and item 0, "None", is stored
    // as -1.
    Choose(third, 1);
    EXPECT_EQ(map.GetOutputMapping(2), 0);
    Choose(third, 0);
    EXPECT_EQ(map.GetOutputMapping(2), -1);
}

TEST_F(AudioIOWindowTest, WithoutHostChannelsEveryListOffersNoneOnly)
{
    CIOProcessor processor(2, 2, 2, 2);
    map.SetInputsCount(2);
    map.SetOutputsCount(2);
    CAudioPluginIOWindow window(map, processor, 0, 0);
    ASSERT_TRUE(window.CreateNativeWindow(host));
    for (bool input : {true, false})
        for (int row = 0; row < 2; ++row)
        {
            // Only "None" is left, and it is selected even though the map asks for two rows on
            // both sides.
            EXPECT_EQ(window.GetChannelList(input, row).GetCount(), 1);
            EXPECT_EQ(window.GetChannelList(input, row).GetCurSel(), 0);
        }
}

TEST_F(AudioIOWindowTest, OnlyOkAnswersTrueWhateverWasEdited)
{
    struct Case
    {
        const char* name;
        // Queues the user's steps on the expected dialog; they are replayed once the window runs
        // modally.
        std::function<void(ws::test::ScriptedResponder::Expectation&)> script;
        bool result;
    };
    const std::vector<Case> cases = {
        {"Ok", [](auto& e) { e.click_text("Ok"); }, true},
        {"Enter", [](auto& e) { e.key(ws::key::enter); }, true},
        {"Cancel", [](auto& e) { e.click_text("Cancel"); }, false},
        {"Escape after an edit", [](auto& e) { e.key(ws::key::down).key(ws::key::escape); }, false},
        {"close box", [](auto& e) { e.close(); }, false},
    };
    CIOProcessor processor(2, 2, 2, 2);
    // The modal window needs an owner, which is itself created on the host window before the first
    // case.
    Morvo::GUI::CCustomWidget owner;
    owner.SetSize(Morvo::Core::C2DSize(100, 100));
    ASSERT_TRUE(owner.Create(host));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A new window is built for each case, since a modal run ends with the native window gone.
        CAudioPluginIOWindow window(map, processor, 2, 2);
        window.SetTitle("Synth Audio I/O");
        // The script has to be in place before RunModal, which does not return until the dialog is
        // closed.
        c.script(session.responder().expect_dialog("Synth Audio I/O"));
        EXPECT_EQ(window.RunModal(&owner), c.result);
        EXPECT_FALSE(window.IsCreated());
        // Several cases expect false, so the result alone says little; the responder must also
        // have nothing to complain about.
        EXPECT_TRUE(session.responder().problems().empty());
    }
}

} // namespace
} // namespace PluginHostUiTests
