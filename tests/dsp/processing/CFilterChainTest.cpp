#include "dsp/processing/CFilterChain.h"
#include "ScriptedFilter.h"
#include "dsp/filters/CGain.h"
#include "dsp/processing/CFilterBypassManager.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/CFilterProperties.h"
#include "dsp/streams/CAudioStreams.h"
#include "dsp/streams/CAudioStreamsMap.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

using namespace Morvo::Audio::DSP;
using DspTests::ScriptedFilter;

namespace
{
constexpr int kFrames = 16;

// A chain with an explicit layout of nIn inputs and nOut outputs.
std::unique_ptr<CFilterChain> Chain(int inputs, int outputs)
{
    auto chain = std::make_unique<CFilterChain>(8);
    chain->SetProcessInfo(CProcessInfo(inputs, outputs));
    return chain;
}

struct Streams
{
    Streams(int inputs, int outputs)
        : in(CreateAudioStreams(inputs, kFrames)), out(CreateAudioStreams(outputs, kFrames))
    {
        for (int k = 0; k < inputs; ++k)
            for (int f = 0; f < kFrames; ++f)
                in->Get(k).GetData()[f] = 1.0f + k;
        for (int k = 0; k < outputs; ++k)
            for (int f = 0; f < kFrames; ++f)
                out->Get(k).GetData()[f] = -1.0f;
        block.inputs = in.get();
        block.outputs = out.get();
        block.samplesCount = kFrames;
    }
    float Out(int k) const { return out->Get(k).GetConstData()[kFrames - 1]; }

    std::unique_ptr<CAudioStreams> in;
    std::unique_ptr<CAudioStreams> out;
    CProcessBlock block;
};
} // namespace

TEST(CFilterChainTest, SideChainChannelsTravelThroughScratchStreams)
{
    auto chain = Chain(4, 2);
    ScriptedFilter first(2, 2);
    first.factor = 10.0f;
    ScriptedFilter keyed(4, 2);
    chain->AddFilter(&first, false);
    chain->AddFilter(&keyed, false);
    chain->Initialize(44100.0, CProcessSettings());
    EXPECT_EQ(chain->GetChannelsCount(), 4);
    EXPECT_EQ(chain->GetScratchStreamsCount(), 2);

    Streams s(4, 2);
    keyed.factor = 1.0f;
    chain->Process(s.block);
    ASSERT_EQ(keyed.blocks.size(), 1u);
    const CProcessBlock& seen = keyed.blocks[0];
    EXPECT_EQ(keyed.inputsSeen, 4);
    EXPECT_EQ(keyed.outputsSeen, 2);
    EXPECT_EQ(seen.inputs->Get(0).GetConstData()[0], 10.0f);
    EXPECT_EQ(seen.inputs->Get(2).GetConstData()[0], 3.0f);
    EXPECT_EQ(seen.inputs->Get(3).GetConstData()[0], 4.0f);
    EXPECT_EQ(s.Out(1), 20.0f);
}

TEST(CFilterChainTest, SumsLatenciesAndTails)
{
    auto chain = Chain(1, 1);
    ScriptedFilter a(1, 1, 10, 100), b(1, 1, 0, -1), c(1, 1, 64, 5);
    chain->AddFilter(&a, false);
    chain->AddFilter(&b, false);
    chain->AddEnableParam("On", false);
    chain->AddFilter(&c, false);
    EXPECT_EQ(chain->GetLatency(), 74);
    EXPECT_EQ(chain->GetTailLength(), -1);

    CFilterChain empty(1);
    EXPECT_EQ(empty.GetLatency(), 0);
    EXPECT_EQ(empty.GetTailLength(), 0);
    empty.Initialize(44100.0, CProcessSettings());
    Streams s(1, 1);
    EXPECT_FALSE(empty.ProcessSilence(s.block));
    empty.Process(s.block);
    EXPECT_EQ(s.Out(0), -1.0f);
}

// The side chain's scratch streams are filled by the first member's
// pass-through without being cleared first: a side-chain input shorter than
// the block must still leave zeros after its frames, not the last block's.
namespace
{
// A member whose parameters would move its latency, up to its limit.
class MovingLatency : public ScriptedFilter
{
public:
    MovingLatency(int latency, int limit) : ScriptedFilter(1, 1, latency) { m_latencyLimit = limit; }
    IFilter* Clone() const override { return new MovingLatency(*this); }
    void SetLatency(int latency) { m_latency = latency; }
};
} // namespace

TEST(CFilterChainTest, LatencyFollowsMembersThatMayMoveAfterInitialize)
{
    auto chain = Chain(1, 1);
    MovingLatency fixed(0, 0), reported(5, 0), limited(0, 100), late(4, 0);
    chain->AddFilter(&fixed, false);
    chain->AddFilter(&reported, false);
    chain->AddFilter(&limited, false);
    chain->Initialize(44100.0, CProcessSettings());
    EXPECT_EQ(chain->GetLatency(), 5);
    limited.SetLatency(30);
    reported.SetLatency(7);
    EXPECT_EQ(chain->GetLatency(), 37);
    chain->AddFilter(&late, false);
    EXPECT_EQ(chain->GetLatency(), 41);

    // A copy asks its own members, also once initialised: a member's copy
    // keeps the limit its latency may move to.
    auto original = Chain(1, 1);
    original->AddFilter(new MovingLatency(0, 100), true);
    original->AddFilter(new MovingLatency(2, 0), true);
    original->Initialize(44100.0, CProcessSettings());
    std::unique_ptr<CFilterChain> clone(dynamic_cast<CFilterChain*>(original->Clone()));
    auto member = [](CFilterChain& chain)
    {
        return dynamic_cast<MovingLatency*>(chain.GetFilterItem(0).GetFilter());
    };
    member(*original)->SetLatency(50);
    EXPECT_EQ(original->GetLatency(), 52);
    EXPECT_EQ(clone->GetLatency(), 2);
    EXPECT_EQ(member(*clone)->GetLatencyLimit(), 100);
    clone->Initialize(44100.0, CProcessSettings());
    member(*clone)->SetLatency(9);
    EXPECT_EQ(clone->GetLatency(), 11);
}

TEST(CFilterChainTest, ShortSideChainInputLeavesSilenceInTheScratch)
{
    auto chain = Chain(4, 2);
    ScriptedFilter first(2, 2);
    ScriptedFilter keyed(4, 2);
    chain->AddFilter(&first, false);
    chain->AddFilter(&keyed, false);
    chain->Initialize(44100.0, CProcessSettings());
    Streams s(4, 2);
    chain->Process(s.block);
    s.in->GetStream(2).size = kFrames / 2;
    chain->Process(s.block);
    ASSERT_EQ(keyed.blocks.size(), 2u);
    const float* seen = keyed.blocks[1].inputs->Get(2).GetConstData();
    EXPECT_EQ(seen[kFrames / 2 - 1], 3.0f);
    EXPECT_EQ(seen[kFrames / 2], 0.0f);
    EXPECT_EQ(keyed.blocks[1].inputs->Get(3).GetConstData()[kFrames - 1], 4.0f);
}

TEST(CFilterChainTest, ScratchStreamsDefaultTo256Samples)
{
    for (int maxBlockSize : {-1, 0, 512})
    {
        auto chain = Chain(3, 1);
        ScriptedFilter a(1, 1);
        chain->AddFilter(&a, false);
        CProcessSettings settings;
        settings.maxBlockSize = maxBlockSize;
        chain->Initialize(44100.0, settings);
        ASSERT_EQ(chain->GetScratchStreamsCount(), 2);
        EXPECT_EQ(chain->GetScratchStream(1).GetSize(), maxBlockSize > 0 ? maxBlockSize : 256)
            << maxBlockSize;
        Streams s(3, 1);
        // A block beyond the maximum grows the scratch instead of overrunning it.
        std::unique_ptr<CAudioStreams> big(CreateAudioStreams(3, 1000));
        std::unique_ptr<CAudioStreams> bigOut(CreateAudioStreams(1, 1000));
        CProcessBlock block;
        block.inputs = big.get();
        block.outputs = bigOut.get();
        block.samplesCount = 1000;
        chain->Process(block);
    }
}

// From the second member on the maps name the same streams: a switched-off
// member passes its inputs on in place, delayed by its latency, repeats its
// last input on outputs it has no input for, and leaves the side chain alone.
TEST(CFilterChainTest, SwitchedOffMembersPassTheSignalOn)
{
    struct Case
    {
        int inputs;
        int outputs;
        int latency;
        float firstFrame0;
        float lastFrame1;
    };
    const Case cases[] = {{2, 2, 0, 10.0f, 20.0f}, {2, 2, 4, 0.0f, 20.0f}, {1, 2, 0, 10.0f, 10.0f}};
    for (const Case& c : cases)
    {
        auto chain = Chain(4, 2);
        ScriptedFilter first(2, 2);
        first.factor = 10.0f;
        ScriptedFilter off(c.inputs, c.outputs, c.latency);
        off.factor = 0.0f;
        ScriptedFilter keyed(4, 2);
        chain->AddFilter(&first, false);
        chain->AddFilter(&off, false);
        chain->AddEnableParam("Off", false);
        chain->AddFilter(&keyed, false);
        chain->Initialize(44100.0, CProcessSettings());
        // Switched off at once, without the ramp.
        chain->Reset();
        Streams s(4, 2);
        chain->Process(s.block);
        EXPECT_EQ(off.silentBlocks, 1);
        EXPECT_EQ(s.out->Get(0).GetConstData()[0], c.firstFrame0) << c.latency;
        EXPECT_EQ(s.Out(0), 10.0f) << c.latency;
        EXPECT_EQ(s.Out(1), c.lastFrame1) << c.inputs;
        ASSERT_EQ(keyed.blocks.size(), 1u);
        EXPECT_EQ(keyed.blocks[0].inputs->Get(2).GetConstData()[0], 3.0f);
        EXPECT_EQ(keyed.blocks[0].inputs->Get(3).GetConstData()[0], 4.0f);
    }
}

TEST(CFilterChainTest, SilentPhaseEndsAtTheFirstMemberThatProduces)
{
    for (bool secondProduces : {true, false})
    {
        auto chain = Chain(1, 1);
        ScriptedFilter a(1, 1), b(1, 1), c(1, 1);
        a.silenceResult = 0;
        b.silenceResult = secondProduces ? 1 : 0;
        c.silenceResult = 0;
        b.offset = 0.5f;
        c.factor = 2.0f;
        chain->AddFilter(&a, false);
        chain->AddFilter(&b, false);
        chain->AddFilter(&c, false);
        chain->Initialize(44100.0, CProcessSettings());
        Streams s(1, 1);
        for (int f = 0; f < kFrames; ++f)
            s.in->Get(0).GetData()[f] = 0.0f;
        EXPECT_EQ(chain->ProcessSilence(s.block), secondProduces);
        EXPECT_EQ(c.silentBlocks, secondProduces ? 0 : 1);
        EXPECT_EQ(c.blocks.size(), 1u);
        EXPECT_EQ(s.Out(0), secondProduces ? 1.0f : 0.0f);
    }
}

TEST(CFilterChainTest, NarrowMemberPassesTheOtherChannelsThrough)
{
    auto chain = Chain(2, 2);
    ScriptedFilter mono(1, 1);
    mono.factor = 5.0f;
    chain->AddFilter(&mono, false);
    chain->Initialize(44100.0, CProcessSettings());
    EXPECT_EQ(chain->GetProcessedChannelsCount(0), 1);
    Streams s(2, 2);
    chain->Process(s.block);
    EXPECT_EQ(s.Out(0), 5.0f);
    EXPECT_EQ(s.Out(1), 2.0f);
}

// Routes are taken at Initialize; a member added afterwards is asked for
// its own at each block and sees as many streams as one added before.
TEST(CFilterChainTest, MemberAddedAfterInitializeIsRoutedByItsConfiguration)
{
    for (bool addedLate : {false, true})
    {
        auto chain = Chain(2, 2);
        ScriptedFilter stereo(2, 2);
        ScriptedFilter mono(1, 1);
        mono.factor = 5.0f;
        chain->AddFilter(&stereo, false);
        if (!addedLate)
            chain->AddFilter(&mono, false);
        chain->Initialize(44100.0, CProcessSettings());
        if (addedLate)
            chain->AddFilter(&mono, false);
        Streams s(2, 2);
        chain->Process(s.block);
        EXPECT_EQ(mono.inputsSeen, 1) << addedLate;
        EXPECT_EQ(mono.outputsSeen, 1) << addedLate;
        EXPECT_EQ(s.Out(0), 5.0f) << addedLate;
        EXPECT_EQ(s.Out(1), 2.0f) << addedLate;
    }
}

TEST(CFilterChainTest, InitialisedCloneProcessesOnItsOwn)
{
    auto chain = Chain(1, 1);
    chain->AddFilter(new Filters::CGain(), true);
    chain->MapParams(nullptr, nullptr);
    chain->Initialize(44100.0, CProcessSettings());
    std::unique_ptr<IFilter> clone(chain->Clone());
    clone->Initialize(44100.0, CProcessSettings());
    CFilterProperties values;
    values.SetDefaults(*clone);
    values.GetParamsValues().SetValue(0, 20.0);
    clone->UpdateProperties(values);
    Streams a(1, 1), b(1, 1);
    chain->Process(a.block);
    clone->Process(b.block);
    EXPECT_EQ(a.Out(0), 1.0f);
    EXPECT_NEAR(b.Out(0), 10.0f, 1e-5);
}

// A first member out of place that would leave its streams as they are (a
// gain at unity) is passed over with its channels copied; one that scales
// still runs. Either way every block carries its own input, and the side
// chain reaches the next member.
TEST(CFilterChainTest, FirstGainOutOfPlaceCopiesAtUnityAndScalesOtherwise)
{
    for (const double dB : {0.0, -6.0})
    {
        auto chain = Chain(4, 2);
        Filters::CGain::CSettings settings;
        settings.channelsCount = 2;
        Filters::CGain gain(settings);
        ScriptedFilter keyed(4, 2);
        chain->AddFilter(&gain, false);
        chain->MapParams(nullptr, nullptr);
        chain->AddFilter(&keyed, false);
        chain->Initialize(44100.0, CProcessSettings());
        CFilterProperties properties;
        properties.SetDefaults(*chain);
        properties.GetParamsValues().SetValue(0, dB);
        properties.GetDirtyFlags(kParamsKind).Get(0).SetDirty();
        chain->UpdateProperties(properties);
        const float factor = gain.GetGain();

        Streams s(4, 2);
        for (int block = 0; block < 3; ++block)
        {
            for (int k = 0; k < 4; ++k)
                for (int f = 0; f < kFrames; ++f)
                    s.in->Get(k).GetData()[f] = static_cast<float>(block * 10 + k + 1);
            keyed.blocks.clear();
            chain->Process(s.block);
            ASSERT_EQ(keyed.blocks.size(), 1u) << dB;
            const CProcessBlock& seen = keyed.blocks[0];
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ(seen.inputs->Get(k).GetConstData()[kFrames - 1],
                          factor * static_cast<float>(block * 10 + k + 1))
                    << dB << " block " << block << " channel " << k;
            EXPECT_EQ(seen.inputs->Get(2).GetConstData()[0], static_cast<float>(block * 10 + 3)) << dB;
            EXPECT_EQ(seen.inputs->Get(3).GetConstData()[kFrames - 1], static_cast<float>(block * 10 + 4))
                << dB;
            // The input streams are left alone.
            EXPECT_EQ(s.in->Get(0).GetConstData()[0], static_cast<float>(block * 10 + 1)) << dB;
        }
        EXPECT_EQ(gain.GetSilenceCounter(), 0) << dB;
    }
}

// The maps a chain laid out are kept while the block's vectors name the
// same streams; a vector that names other streams from one block to the
// next (an outer chain's map) is followed, in place and out of place.
TEST(CFilterChainTest, MapsFollowVectorsThatNameOtherStreamsBetweenBlocks)
{
    for (const bool inPlace : {true, false})
    {
        auto chain = Chain(2, 2);
        ScriptedFilter first(2, 2);
        ScriptedFilter second(2, 2);
        first.factor = 2.0f;
        chain->AddFilter(&first, false);
        chain->AddFilter(&second, false);
        chain->Initialize(44100.0, CProcessSettings());

        std::unique_ptr<CAudioStreams> a(CreateAudioStreams(2, kFrames));
        std::unique_ptr<CAudioStreams> b(CreateAudioStreams(2, kFrames));
        std::unique_ptr<CAudioStreams> sa(CreateAudioStreams(2, kFrames));
        std::unique_ptr<CAudioStreams> sb(CreateAudioStreams(2, kFrames));
        CAudioStreamsMap outputs;
        CAudioStreamsMap inputs;
        outputs.SetCount(2);
        inputs.SetCount(2);
        CProcessBlock block;
        block.samplesCount = kFrames;
        block.outputs = &outputs;
        block.inputs = inPlace ? &outputs : &inputs;
        // Each vector names the same streams for two blocks, then others.
        for (int round = 0; round < 6; ++round)
        {
            CAudioStreams& target = round / 2 % 2 == 0 ? *a : *b;
            CAudioStreams& source = round % 2 == 0 ? *sa : *sb;
            for (int k = 0; k < 2; ++k)
            {
                outputs.Set(k, &target.Get(k));
                inputs.Set(k, &source.Get(k));
                for (int f = 0; f < kFrames; ++f)
                {
                    target.Get(k).GetData()[f] = static_cast<float>(round + k + 1);
                    source.Get(k).GetData()[f] = static_cast<float>(round + k + 1);
                }
            }
            chain->Process(block);
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ(target.Get(k).GetConstData()[kFrames - 1], 2.0f * static_cast<float>(round + k + 1))
                    << inPlace << " round " << round << " channel " << k;
        }
        // The streams of the blocks before were not written again.
        EXPECT_EQ(b->Get(0).GetConstData()[0], 2.0f * 4.0f) << inPlace;
    }
}

// Steady blocks like the ones before visit the members those visited; a
// member switched or set to pass from outside the chain between such blocks
// is still taken as it now is, in place and out of place.
TEST(CFilterChainTest, SteadyBlocksFollowMembersChangedFromOutside)
{
    for (const bool inPlace : {true, false})
    {
        auto chain = Chain(2, 2);
        ScriptedFilter first(2, 2);
        ScriptedFilter managed(2, 2);
        ScriptedFilter last(2, 2);
        first.factor = 2.0f;
        managed.factor = 3.0f;
        last.factor = 5.0f;
        chain->AddFilter(&first, false);
        chain->AddFilter(&managed, false);
        chain->AddEnableParam("On", true);
        chain->AddFilter(&last, false);
        chain->Initialize(44100.0, CProcessSettings());
        CFilterBypassManager* manager = chain->GetFilterItem(1).GetBypassManager();
        ASSERT_NE(manager, nullptr);

        Streams s(2, 2);
        if (inPlace)
            s.block.inputs = s.block.outputs;
        auto run = [&]
        {
            for (int k = 0; k < 2; ++k)
                for (int f = 0; f < kFrames; ++f)
                    s.block.inputs->Get(k).GetData()[f] = 1.0f;
            chain->Process(s.block);
            return s.Out(0);
        };
        for (int block = 0; block < 4; ++block)
            EXPECT_EQ(run(), 30.0f) << inPlace << " block " << block;
        // Switched off without a ramp, behind the chain's back.
        manager->SetBypass(true);
        manager->ResetRamp();
        for (int block = 0; block < 3; ++block)
            EXPECT_EQ(run(), 10.0f) << inPlace << " block " << block;
        manager->SetBypass(false);
        manager->ResetRamp();
        for (int block = 0; block < 3; ++block)
            EXPECT_EQ(run(), 30.0f) << inPlace << " block " << block;
        const size_t visits = last.blocks.size();
        EXPECT_EQ(visits, 10u) << inPlace;
    }
}

// A vector of views made again in the same place over other streams is
// followed too, out of place and in place.
TEST(CFilterChainTest, MapsFollowViewsMadeAgainOverOtherStreams)
{
    for (const bool inPlace : {true, false})
    {
        auto chain = Chain(2, 2);
        ScriptedFilter member(2, 2);
        member.factor = 2.0f;
        chain->AddFilter(&member, false);
        chain->Initialize(44100.0, CProcessSettings());

        float buffers[4][kFrames] = {};
        CAudioStream a[2];
        CAudioStream b[2];
        for (int k = 0; k < 2; ++k)
        {
            a[k].Set(buffers[k], kFrames);
            b[k].Set(buffers[2 + k], kFrames);
        }
        std::unique_ptr<CAudioStreams> sources(CreateAudioStreams(2, kFrames));
        std::optional<CAudioStreams> views;
        for (int round = 0; round < 4; ++round)
        {
            CAudioStream* const array = round / 2 % 2 == 0 ? a : b;
            views.emplace(2, array, false);
            for (int k = 0; k < 2; ++k)
                for (int f = 0; f < kFrames; ++f)
                {
                    array[k].buffer[f] = static_cast<float>(round + k + 1);
                    sources->Get(k).GetData()[f] = static_cast<float>(round + k + 1);
                }
            CProcessBlock block;
            block.samplesCount = kFrames;
            block.outputs = &*views;
            block.inputs = inPlace ? block.outputs : sources.get();
            chain->Process(block);
            for (int k = 0; k < 2; ++k)
                EXPECT_EQ(array[k].buffer[kFrames - 1], 2.0f * static_cast<float>(round + k + 1))
                    << inPlace << " round " << round << " channel " << k;
        }
        EXPECT_EQ(a[1].buffer[0], 2.0f * 3.0f) << inPlace;
    }
}
