/*
 * Tests the core that carries values from the host's inputs to an effect. Initialize hands the
 * effect every value at once; after the first block, a change comes out of GetPropertyChanges as a
 * glide, and each result that is not null is committed before the next request. With a host that
 * posts its changes, inputs are read only after PostParamChange. Host item 0 is the bypass, so
 * host item n is effect parameter n - 1. Other tests cover audio set-up, state events, timers,
 * closing and a missing effect.
 */
#include "object/PluginObjectFixtures.h"

#include "core/events/TIValue.h"
#include "dsp/descriptions/IParamValueToText.h"
#include "dsp/processing/CFilterChain.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/properties/IConstFilterProperties.h"
#include "dsp/streams/CAudioStreams.h"
#include "effect/chain/CVandrel.h"
#include "math/functions/CConstantFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace Morvo;
using Audio::DSP::CProcessSettings;
using Audio::Plugin::CAudioPluginInternalsBase;
using PluginTests::CFakeEditor;
using PluginTests::CFakeEffect;
using PluginTests::CPluginFixture;

namespace
{
// ValueToText hands over an array that the caller must free, so it is taken into a unique_ptr
// before the text is copied. A null result gives an empty string.
std::string Text(const DataModel::Objects::IConstParamInfo& info, double value)
{
    char* text = nullptr;
    info.GetValueToText().ValueToText(value, &text);
    const std::unique_ptr<char[]> owned(text);
    return text ? text : "";
}

// With the Vandrel effect, configuration 1 means four inputs on two busses and two outputs on one,
// as InitializeSetsChannelAndBusCounts checks.
CProcessSettings StereoSettings()
{
    CProcessSettings settings;
    settings.maxBlockSize = 512;
    settings.ioConfigurationIndex = 1;
    return settings;
}

// Counts the firings of one event.
struct CCounter : Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

// Counts parameters only; changed strings, curves or custom values carry flags of another kind and
// are not seen here.
int DirtyCount(const Audio::DSP::IConstFilterPropertiesVariations& changes)
{
    const auto& flags = changes.GetNextProperties().GetDirtyFlags(Audio::DSP::kParamsKind);
    int dirty = 0;
    for (int i = 0; i < flags.GetCount(); ++i)
        dirty += flags.Get(i).IsDirty() ? 1 : 0;
    return dirty;
}
} // namespace

TEST(CAudioPluginInternalsTest, AnEffectWithoutParametersShowsBypassOnly)
{
    CPluginFixture f(new Audio::DSP::CFilterChain(1), "no-params");
    const auto& params = f.plugin.GetInputParamsInfo();
    ASSERT_EQ(params.GetCount(), 1);
    EXPECT_STREQ(params.Get(0).GetName(), "Bypass");
    EXPECT_EQ(Text(params.Get(0), 0.0), "Off");
    EXPECT_EQ(Text(params.Get(0), 1.0), "On");
}

TEST(CAudioPluginInternalsTest, InitializeHandsEveryValueOnceThenOnlyChanges)
{
    CPluginFixture f(new PluginsFilters::CStereoVandrel(), "vandrel-changes");
    ASSERT_EQ(f.inputs.GetCount(), 89);
    f.plugin.Initialize(48000.0, StereoSettings());
    // Null, since Initialize has already given the effect all the values.
    EXPECT_EQ(f.plugin.GetPropertyChanges(512), nullptr);

    f.inputs.GetItem(5).SetValue(-3.0);
    const auto* changes = f.plugin.GetPropertyChanges(512);
    ASSERT_NE(changes, nullptr);
    EXPECT_EQ(DirtyCount(*changes), 1);
    // Host item 5 is effect parameter 4, because the bypass takes the first place among the host's
    // items.
    EXPECT_TRUE(changes->GetNextProperties().GetDirtyFlags(Audio::DSP::kParamsKind).Get(4).IsDirty());
    f.plugin.CommitPropertyChanges();

    // The bypass is not a parameter of the effect, so changing it gives the effect nothing.
    f.inputs.GetItem(0).SetValue(1.0);
    EXPECT_EQ(f.plugin.GetPropertyChanges(512), nullptr);
}

TEST(CAudioPluginInternalsTest, EveryInitializeSendsAllValuesOnce)
{
    auto* effect = new CFakeEffect(false);
    CPluginFixture f(effect, "fake-initialize");
    f.inputs.GetItem(2).SetValue(2.0);
    for (int round = 1; round <= 2; ++round)
    {
        f.plugin.Initialize(44100.0 * round, CProcessSettings());
        // One update for each Initialize, although the second one finds the same values and only
        // the sample rate differs. The request for changes below adds none, or the next round's
        // count would be off.
        EXPECT_EQ(effect->updates, round);
        // Both parameters of the fake, "Level" and "Mode", are marked as changed.
        EXPECT_EQ(effect->lastDirty, 2);
        EXPECT_EQ(f.plugin.GetPropertyChanges(64), nullptr);
    }
    // The re-apply flag puts every host value back to its default.
    EXPECT_EQ(f.inputs.GetItem(2).GetValue(), 1.0);
    CProcessSettings keep;
    // Without this flag Initialize would put the 3.0 set below back to the default of 1.0.
    keep.resetProperties = false;
    f.inputs.GetItem(2).SetValue(3.0);
    f.plugin.Initialize(48000.0, keep);
    EXPECT_EQ(f.inputs.GetItem(2).GetValue(), 3.0);
}

TEST(CAudioPluginInternalsTest, ChangesBeforeTheFirstBlockReachTheEffectAtOnce)
{
    auto* effect = new CFakeEffect(false);
    CPluginFixture f(effect, "first-block");
    for (int round = 1; round <= 2; ++round)
    {
        // After each initialisation, a value set before the first block is
        // handed over whole: the block gets no changes to glide through.
        f.plugin.Initialize(44100.0 * round, CProcessSettings());
        const int before = effect->updates;
        f.inputs.GetItem(2).SetValue(2.0 + round * 0.25);
        EXPECT_EQ(f.plugin.GetPropertyChanges(64), nullptr);
        // The value went in by a direct update, with only the one changed parameter marked.
        EXPECT_EQ(effect->updates, before + 1);
        EXPECT_EQ(effect->lastDirty, 1);
        // From then on changes glide as usual.
        f.inputs.GetItem(2).SetValue(0.5);
        ASSERT_NE(f.plugin.GetPropertyChanges(64), nullptr);
        // A glide is returned to the caller and does not go through the effect's update, so the
        // count stays the same.
        EXPECT_EQ(effect->updates, before + 1);
        f.plugin.CommitPropertyChanges();
    }
}

// Also with a host that posts its changes: render then reads the inputs
// only after a post, and a glide under way goes on without one.
TEST(CAudioPluginInternalsTest, ShortBlocksContinueAGlideOfTenMillisecondsAndStepsSwitchAtOnce)
{
    for (const bool posted : {false, true})
    {
        SCOPED_TRACE(posted ? "posted" : "read every block");
        auto* effect = new CFakeEffect(false);
        CPluginFixture f(effect, "glide");
        f.plugin.SetParamChangesPosted(posted);
        f.plugin.Initialize(44100.0, CProcessSettings());
        EXPECT_EQ(f.plugin.GetPropertyChanges(64), nullptr);
        // "Level" (continuous) from 0.5 to 1 and "Mode" (stepped) from 1 to 3.
        f.inputs.GetItem(1).SetValue(1.0);
        f.inputs.GetItem(2).SetValue(3.0);
        // Called in both modes; with a host that does not post, the same steps have to give the
        // same result.
        f.plugin.PostParamChange();
        std::vector<double> levels;
        // Eight tries, one more than the glide needs, so a glide that runs too long shows up in
        // the count.
        for (int block = 0; block < 8; ++block)
        {
            const auto* changes = f.plugin.GetPropertyChanges(64);
            if (!changes)
                break;
            const auto& next = changes->GetNextProperties();
            levels.push_back(next.GetParamsValues().GetValue(0));
            // The step lands at the end of the first block, whole.
            EXPECT_EQ(next.GetParamsValues().GetValue(1), 3.0) << block;
            // Later blocks still carry the value 3, but it is no longer marked as changed.
            EXPECT_EQ(next.GetDirtyFlags(Audio::DSP::kParamsKind).Get(1).IsDirty(), block == 0) << block;
            f.plugin.CommitPropertyChanges();
        }
        // 441 frames in blocks of 64: seven blocks, even steps, the last exact.
        ASSERT_EQ(levels.size(), 7u);
        // After the first block the level is 0.5 + 0.5 * 64 / 441, about 0.573, and after the
        // sixth about 0.935. The last block is compared exactly, so no rounding error may be left
        // at the target.
        for (size_t b = 0; b + 1 < levels.size(); ++b)
            EXPECT_NEAR(levels[b], 0.5 + 0.5 * 64.0 * double(b + 1) / 441.0, 1e-12) << b;
        EXPECT_EQ(levels.back(), 1.0);
        EXPECT_EQ(f.plugin.GetPropertyChanges(64), nullptr);

        // Blocks of 10 ms or more glide within the block, as one block always did.
        f.inputs.GetItem(1).SetValue(0.25);
        f.plugin.PostParamChange();
        const auto* changes = f.plugin.GetPropertyChanges(441);
        ASSERT_NE(changes, nullptr);
        EXPECT_EQ(changes->GetNextProperties().GetParamsValues().GetValue(0), 0.25);
        f.plugin.CommitPropertyChanges();
        EXPECT_EQ(f.plugin.GetPropertyChanges(441), nullptr);
    }
}

// Through ProcessBlock with a host that posts its changes: a change reaches
// the effect only with its post, a glide goes on in the blocks after it
// without one, and then blocks hand the effect nothing.
TEST(CAudioPluginInternalsTest, ProcessBlockHandsOnPostedChangesAndGlidesWithoutPosts)
{
    // Counts the calls of Process that come with changes, then lets the fake do its usual work.
    struct CCountingEffect : CFakeEffect
    {
        CCountingEffect() : CFakeEffect(false) {}
        void Process(const Audio::DSP::CProcessBlock& block) override
        {
            changes += block.propertiesVariations ? 1 : 0;
            CFakeEffect::Process(block);
        }
        int changes = 0;
    };
    auto* effect = new CCountingEffect;
    CPluginFixture f(effect, "posted blocks");
    f.plugin.SetParamChangesPosted(true);
    CProcessSettings settings;
    settings.maxBlockSize = 64;
    f.plugin.Initialize(44100.0, settings);
    std::unique_ptr<Audio::DSP::CAudioStreams> inputs(Audio::DSP::CreateAudioStreams(2, 64));
    std::unique_ptr<Audio::DSP::CAudioStreams> outputs(Audio::DSP::CreateAudioStreams(2, 64));
    Audio::DSP::CProcessBlock block;
    // The block holds plain pointers, so the two stream objects must live as long as it is used.
    block.inputs = inputs.get();
    block.outputs = outputs.get();
    block.samplesCount = 64;
    // Runs one block and returns how many calls of Process brought changes during it.
    const auto updates = [&]
    {
        const int before = effect->changes;
        f.plugin.ProcessBlock(block, false);
        return effect->changes - before;
    };
    // Uses up the first block, which takes earlier values at once and would not glide.
    updates();
    EXPECT_EQ(updates(), 0);
    f.inputs.GetItem(1).SetValue(1.0);
    EXPECT_EQ(updates(), 0) << "not posted yet";
    f.plugin.PostParamChange();
    std::vector<int> seen;
    // Ten blocks: seven for the glide and three to show that nothing follows it.
    for (int b = 0; b < 10; ++b)
        seen.push_back(updates());
    // 441 frames in blocks of 64: the seventh ends the glide inside it.
    EXPECT_EQ(seen, (std::vector<int>{1, 1, 1, 1, 1, 1, 1, 0, 0, 0}));
}

// Asked with room to cut the block, the changes end where a ramp ends: a
// ramp lasts its 441 frames whatever the block, and the rest of the block
// holds the target without changes.
TEST(CAudioPluginInternalsTest, ARampEndingInsideABlockEndsThePieceThere)
{
    // A block size and the lengths of the pieces expected when blocks of that size are processed
    // until the ramp is over.
    struct SCase
    {
        int block;
        std::vector<int> pieces;
    };
    // For blocks of 64, six whole blocks make 384 frames. The ramp then needs 57 more, which
    // leaves 7 of the seventh block. For 4096 the rest is 4096 - 441 = 3655.
    for (const SCase& c : {SCase{64, {64, 64, 64, 64, 64, 64, 57, 7}}, SCase{441, {441}}, SCase{4096, {441, 3655}},
                           SCase{8192, {441, 7751}}})
    {
        SCOPED_TRACE(c.block);
        auto* effect = new CFakeEffect(false);
        CPluginFixture f(effect, "pieces");
        f.plugin.Initialize(44100.0, CProcessSettings());
        EXPECT_EQ(f.plugin.GetPropertyChanges(c.block), nullptr);
        // "Level" (continuous) from 0.5 to 1, "Mode" (stepped) from 1 to 3.
        f.inputs.GetItem(1).SetValue(1.0);
        f.inputs.GetItem(2).SetValue(3.0);
        // 441 rounded up to whole blocks: 448 for blocks of 64, and one block for each of the
        // larger sizes.
        const int total = (441 + c.block - 1) / c.block * c.block;
        std::vector<int> pieces;
        std::vector<double> levels;
        for (int done = 0; done < total;)
        {
            // Frames left in the current block. With blocks of 64 and 441 done, 441 % 64 is 57, so
            // 7 are left.
            const int rest = c.block - done % c.block;
            int frames = 0;
            const auto* changes = f.plugin.GetPropertyChanges(rest, &frames);
            // A piece of 0 frames would keep this loop from ending, so the test stops here
            // instead.
            ASSERT_GE(frames, 1);
            ASSERT_LE(frames, rest);
            pieces.push_back(frames);
            // -1: no changes.
            levels.push_back(changes ? changes->GetNextProperties().GetParamsValues().GetValue(0) : -1.0);
            if (changes)
            {
                // The step lands whole at the first piece's end.
                EXPECT_EQ(changes->GetNextProperties().GetParamsValues().GetValue(1), 3.0);
                f.plugin.CommitPropertyChanges();
            }
            done += frames;
            // Before frame 441 the level is still on its way, at 441 it is exactly the target, and
            // after that there are no changes.
            if (done < 441)
                EXPECT_LT(levels.back(), 1.0) << done;
            else if (done == 441)
                EXPECT_EQ(levels.back(), 1.0);
            else
                EXPECT_EQ(levels.back(), -1.0) << done;
        }
        EXPECT_EQ(pieces, c.pieces);
    }
}

TEST(CAudioPluginInternalsTest, ValuesReachTheEffectNormalisedAndHostsKeepTheirs)
{
    CPluginFixture f(new PluginsFilters::CStereoVandrel(), "vandrel-normalise");
    f.plugin.Initialize(48000.0, StereoSettings());
    // The first block takes what came before it at once, with no changes.
    EXPECT_EQ(f.plugin.GetPropertyChanges(512), nullptr);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row
    {
        int host;
        double given;
        double effect;
    };
    // Host item, value given, value the effect must get. Values that are too large come down (1e6
    // to 100), ones that are too small go up (1 to 20), 2.3 becomes 2, and NaN is replaced by a
    // number.
    const Row rows[] = {{42, 9.0, 2.0}, {44, 1e6, 100.0}, {30, 1.0, 20.0}, {58, nan, 32.0}, {2, 2.3, 2.0}};
    // Values from a state or another host arrive unclamped: host objects
    // with an open range stand for them.
    for (const Row& row : rows)
    {
        auto& info = f.inputs.GetItem(row.host).GetParamInfo();
        info.SetMin(-1e9);
        info.SetMax(1e9);
        f.inputs.GetItem(row.host).SetValue(row.given);
    }
    const auto* changes = f.plugin.GetPropertyChanges(512);
    ASSERT_NE(changes, nullptr);
    const auto& values = changes->GetNextProperties().GetParamsValues();
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.host);
        EXPECT_EQ(values.GetValue(row.host - 1), row.effect);
        const double kept = f.inputs.GetItem(row.host).GetValue();
        // NaN never equals itself, so it needs a check of its own. The host's item keeps what it
        // was given, even where the effect got another value.
        if (std::isnan(row.given))
            EXPECT_TRUE(std::isnan(kept));
        else
            EXPECT_EQ(kept, row.given);
    }
    // Host item 58 still holds NaN, which differs from itself. If raw host values were compared,
    // they would show a change in every block.
    f.plugin.CommitPropertyChanges();
    // Nothing new: the normalised values were taken.
    EXPECT_EQ(f.plugin.GetPropertyChanges(512), nullptr);
}

TEST(CAudioPluginInternalsTest, InitializeSetsChannelAndBusCounts)
{
    CPluginFixture f(new PluginsFilters::CStereoVandrel(), "vandrel-channels");
    f.plugin.Initialize(48000.0, StereoSettings());
    const auto& c = f.plugin.GetConnections();
    EXPECT_EQ(c.GetConnectedInputsCount()->GetValue(), 4);
    EXPECT_EQ(c.GetConnectedOutputsCount()->GetValue(), 2);
    EXPECT_EQ(c.GetInputBussesCount()->GetValue(), 2);
    EXPECT_EQ(c.GetOutputBussesCount()->GetValue(), 1);
    EXPECT_EQ(c.GetSampleRate()->GetValue(), 48000.0);
    // The same set-up again, this time as one struct; it must agree with the connection values
    // above.
    const Audio::Plugin::AudioInitSettings audio = f.plugin.GetAudioInitSettings();
    EXPECT_EQ(audio.sampleRate, 48000.0);
    EXPECT_EQ(audio.maxBlockSize, 512);
    EXPECT_EQ(audio.inputsCount, 4);
    EXPECT_EQ(audio.outputsCount, 2);
    EXPECT_EQ(audio.inputBusesCount, 2);
    EXPECT_EQ(audio.outputBusesCount, 1);
    int inputs = 0;
    int outputs = 0;
    f.plugin.GetDefaultChannelCounts(inputs, outputs);
    EXPECT_EQ(inputs, 4);
    EXPECT_EQ(outputs, 2);
}

TEST(CAudioPluginInternalsTest, StateChangesFireForObjectsAndTheEditorNotForParameters)
{
    auto* effect = new CFakeEffect(true);
    auto* editor = new CFakeEditor();
    CPluginFixture f(effect, "state-changed", editor);
    // The first block is taken right after this. Without it, the changes made below would go to
    // the effect at once and GetPropertyChanges would return null.
    f.plugin.Initialize(44100.0, CProcessSettings());
    (void)f.plugin.GetPropertyChanges(64);
    // Compared by address: the editor gets the plugin's own connections object, not a copy.
    EXPECT_EQ(editor->connections, &f.plugin.GetConnections());
    CCounter counter;
    f.plugin.GetStateChangedEvent().AddListener(&counter);
    const auto& c = f.plugin.GetConnections();
    c.GetInputStrings()->Get(0).SetValue("new text");
    EXPECT_EQ(counter.count, 1);
    c.GetInputStrings()->Get(0).SetValue("other text");
    EXPECT_EQ(counter.count, 2);
    const Math::CConstantFunction curve(0.5);
    c.GetInputCurves()->Get(0).SetValue(curve);
    EXPECT_EQ(counter.count, 3);
    PluginTests::CRateValue custom;
    custom.rate = 1.0;
    c.GetInputCustomProperties()->Get(0).SetValue(custom);
    EXPECT_EQ(counter.count, 4);
    editor->stateChanged.Notify();
    EXPECT_EQ(counter.count, 5);
    f.inputs.GetItem(0).SetValue(1.0);
    f.inputs.GetItem(1).SetValue(0.25);
    // Still 5 after a change of the bypass and of a parameter: neither counts as a change of state
    // here.
    EXPECT_EQ(counter.count, 5);

    // The new objects reach the effect with the next block.
    const int before = effect->updates;
    ASSERT_NE(f.plugin.GetPropertyChanges(64), nullptr);
    // The changes are only returned to the caller; the effect gets no direct update.
    EXPECT_EQ(effect->updates, before);
    // The counter is declared after the fixture and so is destroyed before it. It has to be
    // removed here, or the plugin would be left with a dangling listener.
    f.plugin.GetStateChangedEvent().RemoveListener(&counter);
}

TEST(CAudioPluginInternalsTest, CustomValuesFollowTheAudioSetUpAtInitialize)
{
    CPluginFixture f(new CFakeEffect(true), "custom-values");
    CProcessSettings settings;
    settings.maxBlockSize = 300;
    f.plugin.Initialize(96000.0, settings);
    // CreateValue returns a copy that the caller owns, so the checks below read a snapshot of the
    // value as Initialize left it.
    const std::unique_ptr<const DataModel::Objects::IDynamicPropertyValue> copy(
        f.plugin.GetConnections().GetInputCustomProperties()->Get(0).CreateValue());
    const auto* value = dynamic_cast<const PluginTests::CRateValue*>(copy.get());
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->rate, 96000.0);
    // The value is told about the audio set-up once for one Initialize, with the rate and block
    // size already in place.
    EXPECT_EQ(value->inits, 1);
    EXPECT_EQ(value->settings.sampleRate, 96000.0);
    EXPECT_EQ(value->settings.maxBlockSize, 300);
    EXPECT_EQ(value->settings.inputsCount, 2);
    EXPECT_EQ(value->settings.outputBusesCount, 1);
}

TEST(CAudioPluginInternalsTest, CloseTwiceReleasesOnceAndLeavesReadableOutputs)
{
    CPluginFixture f(new PluginsFilters::CStereoVandrel(), "vandrel-close");
    f.plugin.Initialize(44100.0, StereoSettings());
    ASSERT_NE(f.plugin.GetTimer(1), nullptr);
    ASSERT_NE(f.plugin.GetTimer(2), nullptr);
    EXPECT_EQ(f.plugin.GetTimer(0), nullptr);
    f.plugin.Close();
    // The second Close finds the effect already released and must do nothing more.
    f.plugin.Close();
    EXPECT_EQ(f.plugin.GetEffect(), nullptr);
    for (int t = 0; t < 3; ++t)
        EXPECT_EQ(f.plugin.GetTimer(t), nullptr);
    // The connections outlive the effect, and a display may still read them after Close, so each
    // output curve must still give a function.
    const auto& curves = *f.plugin.GetConnections().GetOutputCurves();
    ASSERT_EQ(curves.GetCount(), 25);
    for (int k = 0; k < curves.GetCount(); ++k)
    {
        const std::unique_ptr<const Math::IFunction> copy(curves.Get(k).CreateValue());
        ASSERT_NE(copy, nullptr);
        // Only the first curve has to give a number at 1000; the others just have to be evaluated
        // without failing.
        EXPECT_FALSE(std::isnan(copy->Evaluate(1000.0)) && k == 0);
    }

    // Declared outside the inner scope because the fake writes to it when it is deleted. The check
    // after the scope shows that destroying the fixture does not delete the effect a second time.
    int deletions = 0;
    {
        CPluginFixture g(new CFakeEffect(false, &deletions), "fake-close");
        g.plugin.Close();
        g.plugin.Close();
        EXPECT_EQ(deletions, 1);
    }
    EXPECT_EQ(deletions, 1);
}

TEST(CAudioPluginInternalsTest, TimersAndIdleCommandFollowTheOptions)
{
    Audio::Plugin::CAudioPluginOptions options;
    // With this option timer 2 is not created. The plain fixture below leaves the option alone and
    // has that timer.
    options.programChangesOnGUIThread = true;
    CPluginFixture gui(new CFakeEffect(true), "gui-thread", nullptr, options);
    EXPECT_EQ(gui.plugin.GetTimer(2), nullptr);
    EXPECT_NE(gui.plugin.GetTimer(0), nullptr);
    EXPECT_NE(gui.plugin.GetConnections().GetPeriodicCommand(), nullptr);

    CPluginFixture plain(new CFakeEffect(false), "plain-thread");
    EXPECT_NE(plain.plugin.GetTimer(2), nullptr);
    EXPECT_EQ(plain.plugin.GetConnections().GetPeriodicCommand(), nullptr);
    EXPECT_EQ(plain.plugin.GetConnections().GetHostInfo(), nullptr);
    // No options were passed to this fixture, so these are the defaults.
    EXPECT_TRUE(plain.plugin.GetConnections().GetOptions().saveState);
    EXPECT_EQ(plain.plugin.GetConnections().GetOptions().undoHistorySize, 128);
}

TEST(CAudioPluginInternalsTest, ANullEffectIsTolerated)
{
    CPluginFixture f(nullptr, "null-effect");
    // A sample rate of 0 is passed along with the missing effect, and neither may stop Initialize.
    f.plugin.Initialize(0.0, CProcessSettings());
    // Only the bypass is left, as with an effect that has no parameters.
    EXPECT_EQ(f.plugin.GetInputParamsInfo().GetCount(), 1);
    EXPECT_EQ(f.plugin.GetPropertyChanges(64), nullptr);
    EXPECT_TRUE(f.plugin.SyncOutputs(false));
    EXPECT_STREQ(f.plugin.GetProductInfo().GetName(), "");
    // Started at -1 so that a call that left them alone would show. Without an effect the answer
    // is two inputs and two outputs.
    int inputs = -1;
    int outputs = -1;
    f.plugin.GetDefaultChannelCounts(inputs, outputs);
    EXPECT_EQ(inputs, 2);
    EXPECT_EQ(outputs, 2);
}
