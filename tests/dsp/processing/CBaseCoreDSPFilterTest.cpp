/*
 * Tests the filter base class through a small derived block that records the calls it gets.
 * Initialize settles channel counts and sample rate and may hand over default parameters;
 * afterwards each block goes through Process or ProcessSilence. The latter counts silent samples
 * against the tail length and either runs the block or clears its outputs, applying pending
 * properties in both cases. The tests check that order, the counts and the parameter values the
 * block sees.
 */
#include "dsp/processing/CBaseCoreDSPFilter.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/descriptions/ILegacyPresets.h"
#include "dsp/io/CProcessInfo.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/CFilterPropertiesVariations.h"
#include "dsp/streams/CAudioStreams.h"
#include "core/containers/TCollection.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Morvo::Audio::DSP;
using Morvo::DataModel::Objects::CParamInfo;
using Morvo::DataModel::Objects::IConstParamInfo;
using Morvo::DataModel::Objects::kParamReal;

namespace
{
// A block over the base that records what the base calls. Its own
// configuration has 2 inputs and 2 outputs; the list holds one of 4 and 3
// and names entry 0 as its default.
class TinyBlock : public CBaseCoreDSPFilter
{
public:
    explicit TinyBlock(int tail = 0)
        : m_processInfo(CIOConfiguration(2, 2), 1,
                        std::vector<CIOConfiguration>{CIOConfiguration(4, 3)}.data(), 0)
    {
        // The tail is the number of silent samples for which the block still has to run; 0 means
        // none and a negative value means without end.
        m_tailLength = tail;
        const CParamInfo params[] = {CParamInfo(kParamReal, 0.0, 10.0, 1.0, "a"),
                                     CParamInfo(kParamReal, 0.0, 10.0, 2.0, "b")};
        SetParamsInfo(Morvo::CoreUtilities::TCollection<CParamInfo, IConstParamInfo>(2, params));
    }

    IFilter* Clone() const override { return new TinyBlock(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override { return m_product; }
    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }

    std::vector<std::vector<double>> parameters; // each UpdateParameters
    // Shows which rate was in force at each update, as a block may derive its internal values from
    // both.
    std::vector<double> ratesAtUpdate;
    int processed = 0;
    int silences = 0;
    int resets = 0;
    int initializedInputs = -1;
    int lastInputsCount = -1;
    bool lastInputSilent = false;

protected:
    // The base passes the full list of values, not just the changed ones, so each record can be
    // compared as a whole.
    void UpdateParameters(const Morvo::Containers::IConstValueVector<double>& values) override
    {
        std::vector<double> copy;
        for (int i = 0; i < values.GetCount(); ++i)
            copy.push_back(values.GetValue(i));
        parameters.push_back(copy);
        ratesAtUpdate.push_back(m_sampleRate);
    }
    void OnSilence(int) override { ++silences; }
    // Records the count as seen inside the hook, which shows that the base has resolved it before
    // calling.
    void OnInitialize(const CProcessSettings&) override { initializedInputs = m_inputsCount; }
    void OnReset() override { ++resets; }
    void DoProcess(const CProcessBlock& block) override
    {
        ++processed;
        // -1 stands for a missing input collection, to keep it apart from one with no streams.
        lastInputsCount = block.inputs ? block.inputs->GetCount() : -1;
        lastInputSilent = block.inputs && block.inputs->GetCount() > 0 && block.inputs->Get(0).IsSilent();
    }

private:
    CFilterProductInfo m_product;
    CProcessInfo m_processInfo;
};

// A -1 for the index selects the block's own configuration, and a -1 for a count takes that
// configuration's number.
CProcessSettings Settings(bool reset, int index = -1, int inputs = -1, int outputs = -1)
{
    CProcessSettings settings;
    settings.resetProperties = reset;
    settings.ioConfigurationIndex = index;
    settings.inputsCount = inputs;
    settings.outputsCount = outputs;
    return settings;
}
} // namespace

TEST(CBaseCoreDSPFilterTest, SilentTailDecidesWhichBlocksAreProcessed)
{
    struct Case
    {
        int tail;
        std::vector<bool> results; // of consecutive silent blocks of 512
    } cases[] = {
        {0, {false, false}},
        {1000, {true, true, false, false}},
        {512, {true, false}},
        {-1, {true, true, true, true, true}},
    };
    for (const Case& c : cases)
    {
        TinyBlock block(c.tail);
        block.Initialize(44100.0, Settings(false));
        std::unique_ptr<CAudioStreams> outputs(CreateAudioStreams(2, 512));
        CProcessBlock silent;
        silent.outputs = outputs.get();
        silent.samplesCount = 512;
        int processed = 0;
        for (size_t b = 0; b < c.results.size(); ++b)
        {
            // Leaves a mark in the output, so a cleared block can be told from one that was merely
            // skipped.
            outputs->Get(0).GetData()[7] = 1.0f;
            const bool result = block.ProcessSilence(silent);
            EXPECT_EQ(result, c.results[b]) << "tail " << c.tail << " block " << b;
            processed += result ? 1 : 0;
            if (!result)
            {
                EXPECT_EQ(outputs->Get(0).GetConstData()[7], 0.0f);
            }
        }
        // Each silent block ends in exactly one of the two hooks, so their counts add up to the
        // number of blocks.
        EXPECT_EQ(block.processed, processed) << c.tail;
        EXPECT_EQ(block.silences, static_cast<int>(c.results.size()) - processed) << c.tail;
    }
}

TEST(CBaseCoreDSPFilterTest, SilentBlocksRunOnEmptyStreamsOfTheConfiguration)
{
    TinyBlock block(-1);
    block.Initialize(44100.0, Settings(false, 0, 1));
    std::unique_ptr<CAudioStreams> outputs(CreateAudioStreams(3, 16));
    CProcessBlock silent;
    silent.outputs = outputs.get();
    silent.samplesCount = 16;
    EXPECT_TRUE(block.ProcessSilence(silent));
    EXPECT_EQ(block.lastInputsCount, 4);
    EXPECT_TRUE(block.lastInputSilent);
    EXPECT_EQ(block.GetSilenceCounter(), 16);
}

TEST(CBaseCoreDSPFilterTest, NullOutputsChangeNothingAndALiveBlockRestartsTheCount)
{
    TinyBlock block(100);
    block.Initialize(44100.0, Settings(false));
    CProcessBlock silent;
    silent.samplesCount = 64;
    // Without outputs the call returns before it counts or calls a hook, so the tail of 100 is
    // still whole afterwards.
    EXPECT_FALSE(block.ProcessSilence(silent));
    EXPECT_EQ(block.GetSilenceCounter(), 0);
    EXPECT_EQ(block.processed + block.silences, 0);

    std::unique_ptr<CAudioStreams> outputs(CreateAudioStreams(2, 64));
    silent.outputs = outputs.get();
    // Blocks of 64 start at 0, 64 and 128 counted samples, so the third is past the tail of 100.
    EXPECT_TRUE(block.ProcessSilence(silent));
    EXPECT_TRUE(block.ProcessSilence(silent));
    EXPECT_FALSE(block.ProcessSilence(silent));
    // Goes in through Process, which counts as live whatever the data holds. The counter returns
    // to 0 and the next silent block runs again.
    block.Process(silent);
    EXPECT_EQ(block.GetSilenceCounter(), 0);
    EXPECT_TRUE(block.ProcessSilence(silent));
}

TEST(CBaseCoreDSPFilterTest, AClearedBlockStillAppliesCurrentThenNextProperties)
{
    // With no tail every silent block is cleared, so parameters arriving here come from the
    // property handling and not from processing.
    TinyBlock block(0);
    block.Initialize(44100.0, Settings(false));
    CFilterPropertiesVariations variations;
    variations.SetupWithDefaults(block, 2);
    variations.Commit();
    variations.GetNextProperties().GetParamsValues().SetValue(1, 7.0);
    variations.GetNextProperties().GetDirtyFlags(kParamsKind).Get(1).SetDirty();
    variations.ComputeVariations(32);

    std::unique_ptr<CAudioStreams> outputs(CreateAudioStreams(2, 32));
    CProcessBlock silent;
    silent.outputs = outputs.get();
    silent.samplesCount = 32;
    silent.propertiesVariations = &variations;
    block.parameters.clear();
    EXPECT_FALSE(block.ProcessSilence(silent));
    // The current set has no flag: only the next set reaches the block.
    ASSERT_EQ(block.parameters.size(), 1u);
    EXPECT_EQ(block.parameters[0][1], 7.0);

    // Without a Commit the current set still carries the flags of its defaults. It is therefore
    // handed over first, with a at 1, and the next set follows with a at 3; the reverse order
    // would leave the block on the old value.
    CFilterPropertiesVariations defaults;
    defaults.SetupWithDefaults(block, 2);
    defaults.GetNextProperties().GetParamsValues().SetValue(0, 3.0);
    defaults.GetNextProperties().GetDirtyFlags(kParamsKind).Get(0).SetDirty();
    silent.propertiesVariations = &defaults;
    block.parameters.clear();
    EXPECT_FALSE(block.ProcessSilence(silent));
    ASSERT_EQ(block.parameters.size(), 2u);
    EXPECT_EQ(block.parameters[0][0], 1.0);
    EXPECT_EQ(block.parameters[1][0], 3.0);
}

TEST(CBaseCoreDSPFilterTest, InitializeResolvesAndClampsTheChannelCounts)
{
    struct Case
    {
        int index, inputs, outputs, expectedInputs, expectedOutputs;
    } cases[] = {
        {-1, 8, 8, 2, 2},  {-1, -1, -1, 2, 2}, {-1, 1, -1, 1, 2},
        {0, -1, -1, 4, 3}, {0, 8, 1, 4, 1},    {5, -1, -1, 2, 2},
    };
    for (const Case& c : cases)
    {
        TinyBlock block;
        block.Initialize(48000.0, Settings(false, c.index, c.inputs, c.outputs));
        EXPECT_EQ(block.GetInputsCount(), c.expectedInputs) << c.index << "," << c.inputs;
        EXPECT_EQ(block.GetOutputsCount(), c.expectedOutputs) << c.index << "," << c.outputs;
        EXPECT_EQ(block.initializedInputs, c.expectedInputs);
        EXPECT_EQ(block.GetSampleRate(), 48000.0);
    }
    // The process info's default index is not consulted.
    TinyBlock block;
    block.Initialize(48000.0, Settings(false));
    // The process info is itself a configuration, so comparing addresses shows that the block uses
    // that one and not the listed entry 0.
    EXPECT_EQ(&block.GetIOConfiguration(), static_cast<const IIOConfiguration*>(&block.GetProcessInfo()));
}

TEST(CBaseCoreDSPFilterTest, ResetPropertiesHandsEveryDefaultOnce)
{
    TinyBlock block;
    // Both defaults arrive in a single update, not one update for each parameter.
    block.Initialize(44100.0, Settings(true));
    ASSERT_EQ(block.parameters.size(), 1u);
    EXPECT_EQ(block.parameters[0], (std::vector<double>{1.0, 2.0}));
    EXPECT_EQ(block.resets, 1);
    EXPECT_EQ(block.GetSilenceCounter(), 0);
}

TEST(CBaseCoreDSPFilterTest, ANewSampleRateHandsTheLastParametersAgain)
{
    TinyBlock block;
    block.Initialize(44100.0, Settings(true));
    CFilterProperties properties;
    properties.Resize(block);
    properties.GetParamsValues().SetValue(0, 5.0);
    // Only a is flagged, so the base has to merge the 5 with what it already holds; b comes back
    // as 2 further down.
    properties.GetDirtyFlags(kParamsKind).Get(0).SetDirty();
    block.UpdateProperties(properties);

    block.parameters.clear();
    // With the same rate and no reset nothing the parameters depend on has changed, so no update
    // is made.
    block.Initialize(44100.0, Settings(false));
    EXPECT_TRUE(block.parameters.empty());

    block.Initialize(96000.0, Settings(false));
    ASSERT_EQ(block.parameters.size(), 1u);
    EXPECT_EQ(block.parameters[0], (std::vector<double>{5.0, 2.0}));
    // The new rate is already stored when the parameters arrive, so values derived from it come
    // out right.
    EXPECT_EQ(block.ratesAtUpdate.back(), 96000.0);
}

// Covers what a block gets without overriding anything: no lock, no output synchronisation and
// empty output collections, which callers can loop over without a null check.
TEST(CBaseCoreDSPFilterTest, DefaultsOfTheInterface)
{
    TinyBlock block;
    EXPECT_EQ(block.RequiresProcessingLock(), nullptr);
    EXPECT_EQ(block.GetOutputDataSync(), nullptr);
    EXPECT_FALSE(block.HandlesBypass());
    EXPECT_EQ(block.ReservedSlot40(7), 0);
    EXPECT_EQ(block.ReservedSlot41(1, 2), -1);
    EXPECT_EQ(block.GetOutputParamsValues().GetCount(), 0);
    EXPECT_EQ(block.GetOutputStringsValues().GetCount(), 0);
    EXPECT_EQ(block.GetOutputCurvesValues().GetCount(), 0);
    EXPECT_EQ(block.GetOutputCurvesDirtyFlags().GetCount(), 0);
    EXPECT_EQ(block.GetLegacyPresets().GetCount(), 0);
    block.SetBypass(true);
    // A clone takes over the state as well as the descriptions: the bypass set just before is
    // still on in the copy.
    std::unique_ptr<IFilter> clone(block.Clone());
    EXPECT_TRUE(dynamic_cast<TinyBlock&>(*clone).IsBypassed());
    EXPECT_EQ(clone->GetParamsInfo().GetCount(), 2);
    EXPECT_EQ(clone->GetParamsInfo().Get(1).GetDefault(), 2.0);
}
