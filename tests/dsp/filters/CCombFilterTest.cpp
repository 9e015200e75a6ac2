/*
 * Checks a comb filter that adds a delayed copy of the input to itself, with a delay of sample
 * rate divided by frequency: 441 Hz at 44100 Hz gives 100 samples. The usual order is Initialize,
 * SetParams, then Reset, which jumps the delay to its target; without Reset it glides there while
 * blocks run. Output samples, response curves after SyncOutputs, and the reported tail are each
 * compared with values worked out by hand.
 */
#include "dsp/filters/CCombFilter.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/CFilterProperties.h"
#include "dsp/properties/CFilterPropertiesVariations.h"
#include "dsp/streams/CAudioStreams.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Morvo::Audio::DSP;
using Morvo::Audio::DSP::Filters::CCombFilter;

namespace
{
// Defaults are filled in first because they would overwrite the two values. Mix is a percentage:
// 100 adds the delayed copy at full level, -100 subtracts it.
void SetParams(IFilter& filter, double freq, double mix)
{
    CFilterProperties properties;
    properties.SetDefaults(filter);
    properties.GetParamsValues().SetValue(0, freq);
    properties.GetParamsValues().SetValue(1, mix);
    filter.UpdateProperties(properties);
}

// Runs `frames` samples of channel input through the comb and returns
// output channel `channel`.
std::vector<float> RunComb(CCombFilter& comb, int inputs, int outputs, const std::vector<float>& input,
                           int channel = 0)
{
    // Every input channel gets the same samples. Delay lines live in the comb, so a second call
    // continues from the history of the first.
    const int frames = static_cast<int>(input.size());
    std::unique_ptr<CAudioStreams> in(CreateAudioStreams(inputs, frames));
    std::unique_ptr<CAudioStreams> out(CreateAudioStreams(outputs, frames));
    for (int k = 0; k < inputs; ++k)
        for (int f = 0; f < frames; ++f)
            in->Get(k).GetData()[f] = input[f];
    CProcessBlock block;
    block.inputs = in.get();
    block.outputs = out.get();
    block.samplesCount = frames;
    comb.Process(block);
    const float* data = out->Get(channel).GetConstData();
    // Copies the samples out, since the streams are freed on return.
    return std::vector<float>(data, data + frames);
}

// Needs at least one frame, as the first sample is written unconditionally.
std::vector<float> Impulse(int frames)
{
    std::vector<float> x(frames, 0.0f);
    x[0] = 1.0f;
    return x;
}
} // namespace

TEST(CCombFilterTest, ImpulseGivesTheDirectAndTheDelayedSample)
{
    CCombFilter comb;
    comb.Initialize(44100.0, CProcessSettings());
    SetParams(comb, 441.0, 100.0);
    // Puts the delay at exactly 100 samples; while gliding, the echo would be smeared across
    // neighbouring frames.
    comb.Reset();
    const std::vector<float> out = RunComb(comb, 1, 1, Impulse(256));
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(out[100], 1.0f);
    for (int f = 1; f < 256; ++f)
        ASSERT_EQ(out[f], f == 100 ? 1.0f : 0.0f) << f;

    comb.SyncOutputs();
    EXPECT_TRUE(comb.GetOutputCurvesDirtyFlags().Get(0).IsDirty());
    // At 441 Hz the delay is one full turn, so both paths add to 2. At 220.5 Hz it is half a turn
    // and they cancel.
    EXPECT_NEAR(comb.GetOutputCurvesValues().GetValue(0).Evaluate(441.0), 2.0, 1e-9);
    EXPECT_NEAR(comb.GetOutputCurvesValues().GetValue(0).Evaluate(220.5), 0.0, 1e-6);
    EXPECT_NEAR(comb.GetOutputCurvesValues().GetValue(1).Evaluate(441.0), 20.0 * std::log10(2.0), 1e-9);
    EXPECT_EQ(comb.GetTailLength(), 100);
}

TEST(CCombFilterTest, NegativeMixNotchesTheMultiples)
{
    CCombFilter comb;
    comb.Initialize(44100.0, CProcessSettings());
    SetParams(comb, 441.0, -100.0);
    // The curves show the new frequency with no Reset and no block processed in between.
    comb.SyncOutputs();
    // Here 1 - 1 must be exactly zero, not merely small, and the dB curve then gives minus
    // infinity.
    EXPECT_EQ(comb.GetOutputCurvesValues().GetValue(0).Evaluate(882.0), 0.0);
    EXPECT_EQ(comb.GetOutputCurvesValues().GetValue(1).Evaluate(441.0),
              -std::numeric_limits<double>::infinity());
    comb.GetOutputCurvesDirtyFlags().Get(0).ClearDirty();
    // Nothing changed since the last sync, so the cleared flag stays clear.
    comb.SyncOutputs();
    EXPECT_FALSE(comb.GetOutputCurvesDirtyFlags().Get(0).IsDirty());
}

TEST(CCombFilterTest, FrequencyChangeGlidesNinetyPercentInFiftyMilliseconds)
{
    CCombFilter comb;
    comb.Initialize(44100.0, CProcessSettings());
    SetParams(comb, 441.0, 100.0);
    comb.Reset();
    EXPECT_EQ(comb.GetCurrentDelay(), 100.0);
    SetParams(comb, 4410.0, 100.0);
    EXPECT_EQ(comb.GetTargetDelay(), 10.0);
    // 2205 samples are 50 ms. The distance from 100 to 10 is 90, and a tenth of it, 9, remains.
    RunComb(comb, 1, 1, std::vector<float>(2205, 0.0f));
    EXPECT_NEAR(comb.GetCurrentDelay(), 10.0 + 9.0, 1e-3);
    comb.Reset();
    EXPECT_EQ(comb.GetCurrentDelay(), 10.0);
}

TEST(CCombFilterTest, NaNFrequencyKeepsTheTargetAndHugeDelaysStayInTheRing)
{
    CCombFilter comb;
    comb.Initialize(44100.0, CProcessSettings());
    SetParams(comb, 441.0, 50.0);
    // A NaN frequency is ignored and the earlier target of 100 samples stands.
    SetParams(comb, std::numeric_limits<double>::quiet_NaN(), 50.0);
    EXPECT_EQ(comb.GetTargetDelay(), 100.0);
    // The delay would be about 4.4e304 samples, beyond any int or buffer, so the tail saturates
    // and the direct sample must still pass.
    SetParams(comb, 1e-300, 50.0);
    comb.Reset();
    const std::vector<float> out = RunComb(comb, 1, 1, Impulse(64));
    EXPECT_EQ(out[0], 1.0f);
    EXPECT_EQ(comb.GetTailLength(), std::numeric_limits<int>::max());
}

TEST(CCombFilterTest, SizesLinesForTheLowestFrequencyAndReportsTheTail)
{
    // The longest delay is for 20 Hz: 2205, 2400 and 4800 samples, each rounded up to a power of
    // two.
    const std::pair<double, int> sizes[] = {{44100.0, 4096}, {48000.0, 4096}, {96000.0, 8192}};
    for (const auto& [rate, size] : sizes)
    {
        CCombFilter comb(CCombFilter::CSettings{2});
        comb.Initialize(rate, CProcessSettings());
        ASSERT_EQ(comb.GetProcessor().lines.GetCount(), 2);
        EXPECT_EQ(comb.GetProcessor().lines[1].GetCount(), size) << rate;
    }
    CCombFilter comb;
    comb.Initialize(44100.0, CProcessSettings());
    // With no parameters set, the tail is 44100 / 20, the delay at the default frequency.
    EXPECT_EQ(comb.GetTailLength(), 2205);
    CCombFilter idle;
    // A zero rate offers no time base for the glide, so the coefficient becomes 1, a move to the
    // target in one step.
    idle.Initialize(0.0, CProcessSettings());
    EXPECT_EQ(idle.GetSmoothingCoefficient(), 1.0);
}

TEST(CCombFilterTest, CombsOnlyTheChannelsPresentOnBothSides)
{
    CCombFilter comb(CCombFilter::CSettings{2});
    CProcessSettings twoToOne;
    twoToOne.outputsCount = 1;
    comb.Initialize(44100.0, twoToOne);
    SetParams(comb, 441.0, 100.0);
    comb.Reset();
    // Two inputs and one output leave a single pair to comb, despite settings that ask for two
    // channels.
    EXPECT_EQ(comb.GetProcessor().lines.GetCount(), 1);
    EXPECT_EQ(RunComb(comb, 2, 1, Impulse(128))[100], 1.0f);

    CProcessSettings oneToTwo;
    oneToTwo.inputsCount = 1;
    comb.Initialize(44100.0, oneToTwo);
    // Set again after the second Initialize, so the result does not depend on the values surviving
    // it.
    SetParams(comb, 441.0, 100.0);
    comb.Reset();
    EXPECT_EQ(RunComb(comb, 1, 2, Impulse(128), 0)[100], 1.0f);
    // Output 1 has no matching input and must be silent, not a copy of output 0.
    const std::vector<float> second = RunComb(comb, 1, 2, Impulse(128), 1);
    EXPECT_EQ(second[0], 0.0f);
    EXPECT_EQ(second[100], 0.0f);
}

TEST(CCombFilterTest, CopyReadsItsOwnCurves)
{
    auto source = std::make_unique<CCombFilter>();
    source->Initialize(44100.0, CProcessSettings());
    SetParams(*source, 441.0, 100.0);
    source->SyncOutputs();
    std::unique_ptr<IFilter> copy(source->Clone());
    // The source is destroyed before the curve is read, so a copied curve that still pointed into
    // it would read freed memory.
    source.reset();
    EXPECT_NEAR(copy->GetOutputCurvesValues().GetValue(1).Evaluate(441.0), 20.0 * std::log10(2.0), 1e-9);
    // The source was synced but its flags never cleared; the copy starts with a clear one.
    EXPECT_FALSE(copy->GetOutputCurvesDirtyFlags().Get(0).IsDirty());
}
