#include "MidiBytesTarget.h"
#include "core/containers/TCollection.h"
#include "core/midi/CMIDIEvent.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/filters/CGain.h"
#include "dsp/filters/CSideChainSelector.h"
#include "dsp/filters/CSimpleDynamics.h"
#include "dsp/io/CProcessInfo.h"
#include "dsp/processing/CBaseCoreDSPFilter.h"
#include "dsp/processing/CFilterBypassManager.h"
#include "dsp/processing/CFilterChain.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/CFilterProperties.h"
#include "dsp/properties/CFilterPropertiesVariations.h"
#include "dsp/streams/CAudioStreams.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

using namespace Morvo::Audio::DSP;
using Morvo::Audio::MIDI::CMIDIEvent;
using Morvo::Audio::MIDI::IConstMIDIEvent;

namespace IdleMembersTest
{

// A stereo block with one gain parameter and a decaying echo, so that its
// tail is audible. `plain` lets a bypass manager stand in for its silent
// path; without it every block takes the full path, which is the reference.
class CEchoProbe : public CBaseCoreDSPFilter
{
public:
    CEchoProbe(bool plain, int tail, int latency, bool settles = false) : m_processInfo(2, 2)
    {
        m_plainSilence = plain;
        m_silenceSettled = settles;
        m_tailLength = tail;
        m_latency = latency;
        const Morvo::DataModel::Objects::CParamInfo gain(Morvo::DataModel::Objects::kParamReal, 0.0, 4.0, 1.0,
                                                         "Gain", "", "");
        SetParamsInfo(
            Morvo::CoreUtilities::TCollection<Morvo::DataModel::Objects::CParamInfo,
                                              Morvo::DataModel::Objects::IConstParamInfo>(1, &gain));
    }

    IFilter* Clone() const override { return new CEchoProbe(*this); }
    const IConstFilterProductInfo& GetProductInfo() const override { return m_product; }
    const IProcessInfo& GetProcessInfo() const override { return m_processInfo; }

    std::vector<int> silences;
    std::vector<double> gains;
    int processed = 0;
    // Every path through the block asks this.
    mutable int asked = 0;

protected:
    void UpdateParameters(const Morvo::Containers::IConstValueVector<double>& values) override
    {
        m_gain = values.GetValue(0);
        gains.push_back(m_gain);
    }
    void OnSilence(int samplesCount) override { silences.push_back(samplesCount); }
    bool ProcessesSilence() const override
    {
        ++asked;
        return false;
    }
    void OnReset() override { m_echo[0] = m_echo[1] = 0.0f; }
    void DoProcess(const CProcessBlock& block) override
    {
        ++processed;
        for (int c = 0; c < 2; ++c)
        {
            const IAudioStream& in = block.inputs->Get(c);
            float* out = block.outputs->Get(c).GetData();
            for (int f = 0; f < block.samplesCount; ++f)
            {
                const float x = in.IsSilent() ? 0.0f : in.GetConstData()[f * in.GetStride()];
                m_echo[c] = static_cast<float>(m_gain) * x + 0.5f * m_echo[c];
                out[f] = m_echo[c];
            }
        }
    }

private:
    CFilterProductInfo m_product;
    CProcessInfo m_processInfo;
    double m_gain = 1.0;
    float m_echo[2] = {0.0f, 0.0f};
};

// What a run lets anyone see: every output sample and, per member, what
// reached it.
struct CTrace
{
    std::vector<float> samples;
    std::vector<std::vector<int>> silences;
    std::vector<std::vector<double>> gains;
    std::vector<int> processed;
    std::vector<int64_t> counters;
    std::vector<unsigned char> midi;
};

// One block of the script: its size, the parameter changes it carries
// (published index, value) and whether it is a silent block.
struct CStep
{
    int frames;
    std::vector<std::pair<int, double>> changes;
    bool silent = false;
};

// Runs `script` through a chain of `members`, each switchable but
// `alwaysOn`, with MIDI in and out, from input streams to output streams
// or `inPlace` on one set; `input(t, c)` gives the samples and
// `afterBlock()` is called after each block. Returns every output sample;
// `midi` gets what the chain forwarded.
template <class TInput, class TAfter>
std::vector<float> RunChain(const std::vector<CBaseCoreDSPFilter*>& members,
                            const CBaseCoreDSPFilter* alwaysOn, const std::vector<CStep>& script,
                            TInput input, TAfter afterBlock, std::vector<unsigned char>& midi,
                            bool inPlace = false)
{
    constexpr int kMaxFrames = 64;
    CFilterChain chain(static_cast<int>(members.size()) + 3);
    chain.SetProcessInfo(CProcessInfo(2, 2));
    for (CBaseCoreDSPFilter* member : members)
    {
        chain.AddFilter(member, false);
        chain.MapParams(nullptr, nullptr);
        if (member != alwaysOn)
            chain.AddEnableParam("On", false);
    }
    CProcessSettings settings;
    settings.maxBlockSize = kMaxFrames;
    chain.Initialize(48000.0, settings);
    chain.Reset();

    CFilterPropertiesVariations variations;
    variations.SetupWithDefaults(chain, 1);
    variations.Commit();
    CMIDIEvent event;
    event.GetData()[0] = 0x90;
    const Morvo::CoreUtilities::TCollection<CMIDIEvent, IConstMIDIEvent> events(1, &event);
    DspTests::MidiBytesTarget target;
    std::unique_ptr<CAudioStreams> io(CreateAudioStreams(2, kMaxFrames));
    std::unique_ptr<CAudioStreams> separate(CreateAudioStreams(2, kMaxFrames));
    CAudioStreams* const out = inPlace ? io.get() : separate.get();

    std::vector<float> samples;
    long t = 0;
    for (const CStep& step : script)
    {
        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < step.frames; ++f)
                io->Get(c).GetData()[f] = input(t + f, c);
        t += step.frames;
        CProcessBlock block;
        block.inputs = io.get();
        block.outputs = out;
        block.samplesCount = step.frames;
        block.midiInput = &events;
        block.midiOutput = &target;
        for (const auto& [index, value] : step.changes)
        {
            variations.GetNextProperties().GetParamsValues().SetValue(index, value);
            variations.GetNextProperties().GetDirtyFlags(kParamsKind).Get(index).SetDirty();
        }
        if (!step.changes.empty())
        {
            variations.ComputeVariations(step.frames);
            block.propertiesVariations = &variations;
        }
        if (step.silent)
            chain.ProcessSilence(block);
        else
            chain.Process(block);
        if (!step.changes.empty())
            variations.Commit();
        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < step.frames; ++f)
                samples.push_back(out->Get(c).GetConstData()[f]);
        if constexpr (std::is_invocable_v<TAfter, CFilterChain&>)
            afterBlock(chain);
        else
            afterBlock();
    }
    midi = target.bytes;
    return samples;
}

// Four switchable members around an always-on one: the first runs out of
// place, the others in place; one has a long tail, one a latency. The
// published parameters are each member's gain then its switch, in order.
CTrace RunScript(bool plain, const std::vector<CStep>& script)
{
    CEchoProbe first(plain, 0, 0), always(plain, 0, 0), tailed(plain, 150, 0), delayed(plain, 0, 3),
        last(plain, 0, 0);
    const std::vector<CEchoProbe*> members = {&first, &always, &tailed, &delayed, &last};
    CTrace trace;
    trace.samples = RunChain(
        {members.begin(), members.end()}, &always, script,
        [](long t, int c) { return static_cast<float>(t % 17) * 0.0625f - 0.5f + 0.25f * c; }, [] {},
        trace.midi);
    for (const CEchoProbe* member : members)
    {
        trace.silences.push_back(member->silences);
        trace.gains.push_back(member->gains);
        trace.processed.push_back(member->processed);
        trace.counters.push_back(member->GetSilenceCounter());
    }
    return trace;
}

} // namespace IdleMembersTest

// A switched-off member at rest takes a short path; everything it leaves
// out must be what the full path would have done anyway. Each script is
// run with and without the short path and must look the same.
TEST(CFilterChainIdleMembersTest, ShortPathForSwitchedOffMembersChangesNothing)
{
    // Published parameters: 0/1 first, 2 always, 3/4 tailed, 5/6 delayed,
    // 7/8 last (gain, switch).
    using IdleMembersTest::CStep;
    auto idle = [](int count, int frames)
    {
        return std::vector<CStep>(static_cast<size_t>(count), CStep{frames, {}});
    };
    auto join = [](std::vector<std::vector<CStep>> parts)
    {
        std::vector<CStep> all;
        for (auto& part : parts)
            all.insert(all.end(), part.begin(), part.end());
        return all;
    };
    const struct
    {
        const char* name;
        std::vector<IdleMembersTest::CStep> script;
    } cases[] = {
        {"at rest", idle(12, 32)},
        {"gain of switched-off members changed",
         join({idle(8, 32), {CStep{32, {{0, 2.0}, {3, 0.5}, {7, 3.0}}}}, idle(4, 32)})},
        {"block size changes", join({idle(6, 32), idle(3, 64), idle(2, 7), idle(3, 64)})},
        {"switched on mid-stream and off again", join({idle(6, 48),
                                                       {CStep{48, {{4, 1.0}, {8, 1.0}}}},
                                                       idle(14, 48),
                                                       {CStep{48, {{4, 0.0}, {8, 0.0}}}},
                                                       idle(14, 48)})},
        {"first member switched on and off",
         join({idle(6, 32), {CStep{32, {{1, 1.0}}}}, idle(20, 32), {CStep{32, {{1, 0.0}}}}, idle(20, 32)})},
        {"silent blocks in between", join({idle(4, 32),
                                           {CStep{32, {}, true}, CStep{32, {}, true}},
                                           idle(4, 32),
                                           {CStep{32, {{3, 2.0}}, true}},
                                           idle(3, 32)})},
    };
    for (const auto& c : cases)
    {
        const IdleMembersTest::CTrace reference = IdleMembersTest::RunScript(false, c.script);
        const IdleMembersTest::CTrace fast = IdleMembersTest::RunScript(true, c.script);
        EXPECT_EQ(fast.samples, reference.samples) << c.name;
        EXPECT_EQ(fast.silences, reference.silences) << c.name;
        EXPECT_EQ(fast.gains, reference.gains) << c.name;
        EXPECT_EQ(fast.processed, reference.processed) << c.name;
        EXPECT_EQ(fast.counters, reference.counters) << c.name;
        EXPECT_EQ(fast.midi, reference.midi) << c.name;
    }
    // The scripts do reach what they are about.
    const IdleMembersTest::CTrace changed = IdleMembersTest::RunScript(true, cases[1].script);
    EXPECT_EQ(changed.gains[0].back(), 2.0);
    EXPECT_EQ(changed.gains[2].back(), 0.5);
    EXPECT_EQ(changed.gains[4].back(), 3.0);
    EXPECT_GT(changed.silences[2].size(), 0u);
    EXPECT_LT(changed.silences[2].size(), cases[1].script.size());
    const IdleMembersTest::CTrace switched = IdleMembersTest::RunScript(true, cases[3].script);
    EXPECT_GT(switched.processed[2], 0);
    EXPECT_GT(switched.processed[4], 0);
}

// When the manager takes the short path: only for a plain filter that is
// switched off, steady, without latency or changes, past its tail and with
// its scratch left zero by the block before.
TEST(CFilterChainIdleMembersTest, ManagerPassesOnlyASwitchedOffFilterAtRest)
{
    const struct
    {
        const char* name;
        bool plain;
        int latency;
        bool enabled;
        std::vector<int> frames;
        int changesAt;
        std::vector<bool> passed;
    } cases[] = {
        // Tail 40: two blocks within it, one clearing the scratch, then at rest.
        {"at rest", true, 0, false, {32, 32, 32, 32, 32}, -1, {false, false, false, true, true}},
        {"changes", true, 0, false, {32, 32, 32, 32, 32}, 3, {false, false, false, false, true}},
        {"new size", true, 0, false, {32, 32, 32, 48, 48}, -1, {false, false, false, false, true}},
        {"not plain", false, 0, false, {32, 32, 32, 32}, -1, {false, false, false, false}},
        {"latency", true, 2, false, {32, 32, 32, 32}, -1, {false, false, false, false}},
        {"switched on", true, 0, true, {32, 32, 32, 32}, -1, {false, false, false, false}},
    };
    for (const auto& c : cases)
    {
        IdleMembersTest::CEchoProbe probe(c.plain, 40, c.latency);
        probe.Initialize(48000.0, CProcessSettings());
        CFilterBypassManager manager;
        manager.SetBypass(!c.enabled);
        manager.Initialize(&probe, 48000.0, 64);
        CFilterPropertiesVariations variations;
        variations.SetupWithDefaults(probe, 1);
        std::unique_ptr<CAudioStreams> io(CreateAudioStreams(2, 64));
        std::vector<bool> passed;
        int64_t frames = 0;
        for (size_t b = 0; b < c.frames.size(); ++b)
        {
            CProcessBlock block;
            block.inputs = io.get();
            block.outputs = io.get();
            block.samplesCount = c.frames[b];
            if (static_cast<int>(b) == c.changesAt)
                block.propertiesVariations = &variations;
            const bool pass = manager.PassIdleInPlace(block);
            if (!pass)
                manager.ProcessInPlace(block);
            passed.push_back(pass);
            frames += c.frames[b];
        }
        EXPECT_EQ(passed, c.passed) << c.name;
        if (!c.enabled)
        {
            EXPECT_EQ(probe.GetSilenceCounter(), frames) << c.name;
        }
    }
}

namespace IdleMembersTest
{

// A block type as it is, or (`plain` false) with the short path withheld:
// the reference for the types that take it.
template <class TFilter>
class TWithheld : public TFilter
{
public:
    TWithheld(const typename TFilter::CSettings& settings, bool plain) : TFilter(settings)
    {
        this->m_plainSilence = plain;
    }
};

struct CRealTrace
{
    std::vector<float> samples;
    std::vector<double> attenuations;
    std::vector<int64_t> counters;
    std::vector<int> tails;
    std::vector<unsigned char> midi;
};

// Side-chain selector, gate and compressor, each switchable. Published
// parameters: 0 side chain, 1 its switch; 2-5 gate (threshold, ratio,
// attack, release), 6 its switch; 7-10 compressor, 11 its switch.
CRealTrace RunRealMembers(bool plain, const std::vector<CStep>& script)
{
    TWithheld<Filters::CSideChainSelector> selector(Filters::CSideChainSelector::CSettings{1}, plain);
    TWithheld<Filters::CSimpleGate> gate(Filters::CSimpleGate::CSettings{2}, plain);
    TWithheld<Filters::CSimpleCompressor> compressor(Filters::CSimpleCompressor::CSettings{2}, plain);
    const std::vector<CBaseCoreDSPFilter*> members = {&selector, &gate, &compressor};
    CRealTrace trace;
    const auto afterBlock = [&]
    {
        for (CBaseCoreDSPFilter* dynamics : {members[1], members[2]})
        {
            dynamics->UpdateOutputs();
            trace.attenuations.push_back(dynamics->GetPrivateOutputParamsValues().GetValue(0));
        }
        for (const CBaseCoreDSPFilter* member : members)
        {
            trace.counters.push_back(member->GetSilenceCounter());
            trace.tails.push_back(member->GetTailLength());
        }
    };
    trace.samples = RunChain(
        members, nullptr, script,
        [](long t, int c) { return static_cast<float>(t % 23) * 0.04f - 0.45f + 0.1f * c; }, afterBlock,
        trace.midi);
    return trace;
}

// Whether a switched-off `filter` at its defaults reaches the short path
// within four seconds (past a 400 ms release four times over).
bool ReachesShortPath(CBaseCoreDSPFilter& filter)
{
    filter.Initialize(48000.0, CProcessSettings());
    CFilterBypassManager manager;
    manager.SetBypass(true);
    manager.Initialize(&filter, 48000.0, 64);
    std::unique_ptr<CAudioStreams> io(
        CreateAudioStreams(filter.GetIOConfiguration().GetInputs().GetCount(), 64));
    for (int b = 0; b < 3000; ++b)
    {
        CProcessBlock block;
        block.inputs = io.get();
        block.outputs = io.get();
        block.samplesCount = 64;
        if (manager.PassIdleInPlace(block))
            return true;
        manager.ProcessInPlace(block);
    }
    return false;
}

} // namespace IdleMembersTest

// The effect's side-chain selectors, gate and compressor take the short
// path when switched off; with it withheld they must look the same,
// through their tails and their switching.
TEST(CFilterChainIdleMembersTest, RealMembersLookTheSameOnTheShortPath)
{
    using IdleMembersTest::CStep;
    std::vector<CStep> script(6, CStep{48, {}});
    // Gate and compressor on with audible settings and a short release,
    // the aux bus selected.
    script.push_back(CStep{48,
                           {{0, 1.0},
                            {1, 1.0},
                            {2, -3.0},
                            {3, 4.0},
                            {5, 5.0},
                            {6, 1.0},
                            {7, -20.0},
                            {8, 0.25},
                            {10, 5.0},
                            {11, 1.0}}});
    script.insert(script.end(), 12, CStep{48, {}});
    script.push_back(CStep{48, {{1, 0.0}, {6, 0.0}, {11, 0.0}}});
    // Through the crossfades and the tails (four release times), then at rest.
    script.insert(script.end(), 30, CStep{48, {}});
    script.push_back(CStep{48, {}, true});
    script.insert(script.end(), 3, CStep{17, {}});
    script.push_back(CStep{48, {{5, 2.0}, {10, 2.0}}});
    script.insert(script.end(), 20, CStep{64, {}});

    const IdleMembersTest::CRealTrace reference = IdleMembersTest::RunRealMembers(false, script);
    const IdleMembersTest::CRealTrace fast = IdleMembersTest::RunRealMembers(true, script);
    EXPECT_EQ(fast.samples, reference.samples);
    EXPECT_EQ(fast.attenuations, reference.attenuations);
    EXPECT_EQ(fast.counters, reference.counters);
    EXPECT_EQ(fast.tails, reference.tails);
    EXPECT_EQ(fast.midi, reference.midi);
    // The gate did act and had a tail to run out.
    EXPECT_NE(*std::min_element(reference.attenuations.begin(), reference.attenuations.end()), 0.0);
    EXPECT_GT(*std::max_element(reference.tails.begin(), reference.tails.end()), 48);

    Morvo::Audio::DSP::Filters::CSideChainSelector selector(
        Morvo::Audio::DSP::Filters::CSideChainSelector::CSettings{2});
    Morvo::Audio::DSP::Filters::CSimpleGate gate(Morvo::Audio::DSP::Filters::CSimpleGate::CSettings{2});
    Morvo::Audio::DSP::Filters::CSimpleCompressor compressor(
        Morvo::Audio::DSP::Filters::CSimpleCompressor::CSettings{2});
    EXPECT_TRUE(IdleMembersTest::ReachesShortPath(selector));
    EXPECT_TRUE(IdleMembersTest::ReachesShortPath(gate));
    EXPECT_TRUE(IdleMembersTest::ReachesShortPath(compressor));
}

namespace IdleMembersTest
{

// A gain that counts its blocks; with `passes` false it never lets the
// chain pass a block over, which makes it the reference.
class CCountedGain : public Filters::CGain
{
public:
    explicit CCountedGain(bool passes) : Filters::CGain(Filters::CGain::CSettings{2}), m_passes(passes)
    {
        Withhold();
    }
    int processed = 0;

protected:
    void UpdateParameters(const Morvo::Containers::IConstValueVector<double>& values) override
    {
        Filters::CGain::UpdateParameters(values);
        Withhold();
    }
    void DoProcess(const CProcessBlock& block) override
    {
        ++processed;
        Filters::CGain::DoProcess(block);
        Withhold();
    }

private:
    void Withhold()
    {
        if (!m_passes)
            m_passThrough = false;
    }
    bool m_passes;
};

struct CGainTrace
{
    std::vector<float> samples;
    std::vector<unsigned char> midi;
    std::vector<float> gains;
    std::vector<int64_t> counters;
    int processed = 0;
};

// An echo, the gain, an echo: the gain in place, switchable (its manager
// then runs it; the first echo always on) or always on (the first echo
// switchable). Published parameters: each member's gain, then its switch
// when it has one.
CGainTrace RunGain(bool passes, bool switchable, const std::vector<CStep>& script)
{
    CEchoProbe first(true, 0, 0), last(true, 0, 0);
    CCountedGain gain(passes);
    CGainTrace trace;
    trace.samples = RunChain(
        {&first, &gain, &last}, switchable ? static_cast<CBaseCoreDSPFilter*>(&first) : &gain, script,
        [](long t, int c) { return static_cast<float>(t % 19) * 0.05f - 0.45f + 0.125f * c; },
        [&]
        {
            trace.gains.push_back(gain.GetGain());
            trace.counters.push_back(gain.GetSilenceCounter());
        },
        trace.midi);
    trace.processed = gain.processed;
    return trace;
}

} // namespace IdleMembersTest

// A gain at unity in place is passed over without a visit: through ramps
// away from unity and back, switching and silent blocks, the chain must
// sound and look as when it runs every block.
TEST(CFilterChainIdleMembersTest, GainAtUnityIsPassedOverUnheard)
{
    using IdleMembersTest::CStep;
    for (const bool switchable : {true, false})
    {
        // Without its own switch the gain follows the first echo's.
        const int g = switchable ? 1 : 2;
        const int sw = 2;
        std::vector<CStep> script(4, CStep{32, {}});
        if (switchable)
            script.push_back(CStep{32, {{sw, 1.0}}});
        // Past the switch's crossfades.
        script.insert(script.end(), 40, CStep{32, {}});
        script.push_back(CStep{32, {{g, -6.0}}});
        script.insert(script.end(), 4, CStep{32, {}});
        script.push_back(CStep{48, {{g, 0.0}}});
        script.insert(script.end(), 4, CStep{17, {}});
        script.push_back(CStep{32, {}, true});
        script.push_back(CStep{32, {{g, 3.0}}, true});
        script.insert(script.end(), 3, CStep{32, {}});
        script.push_back(CStep{32, {{g, 0.0}}});
        script.insert(script.end(), 3, CStep{64, {}});
        if (switchable)
        {
            script.push_back(CStep{32, {{sw, 0.0}}});
            script.insert(script.end(), 40, CStep{32, {}});
        }
        const IdleMembersTest::CGainTrace reference = IdleMembersTest::RunGain(false, switchable, script);
        const IdleMembersTest::CGainTrace fast = IdleMembersTest::RunGain(true, switchable, script);
        EXPECT_EQ(fast.samples, reference.samples) << switchable;
        EXPECT_EQ(fast.gains, reference.gains) << switchable;
        EXPECT_EQ(fast.counters, reference.counters) << switchable;
        // The gain did act, and was passed over at unity.
        EXPECT_NE(*std::min_element(reference.gains.begin(), reference.gains.end()), 1.0f) << switchable;
        EXPECT_LT(fast.processed, reference.processed - 10) << switchable;
    }
}

// A switched-off member at rest that silence leaves nothing to do sleeps:
// the chain passes it over without a visit, its silence count following the
// frames. Changes, another block size or a silent block wake it, and it
// looks as if it had been visited every block.
TEST(CFilterChainIdleMembersTest, SettledMembersSleepUntilABlockReachesThem)
{
    using IdleMembersTest::CStep;
    // Published parameters: 0 the first echo's gain; 1/2 and 3/4 the
    // sleepers' gain and switch.
    std::vector<CStep> script(8, CStep{32, {}});
    script.push_back(CStep{32, {{1, 2.0}}});
    script.insert(script.end(), 6, CStep{32, {}});
    script.insert(script.end(), 5, CStep{48, {}});
    script.push_back(CStep{48, {}, true});
    script.insert(script.end(), 6, CStep{48, {}});
    struct CRun
    {
        std::vector<float> samples;
        std::vector<std::vector<int64_t>> counters;
        std::vector<std::vector<int>> asked;
    };
    auto run = [&](bool plain)
    {
        IdleMembersTest::CEchoProbe first(plain, 0, 0), a(plain, 0, 0, true), b(plain, 40, 0, true);
        CRun result;
        std::vector<unsigned char> midi;
        result.samples = IdleMembersTest::RunChain(
            {&first, &a, &b}, &first, script,
            [](long t, int c) { return static_cast<float>(t % 13) * 0.07f - 0.4f + 0.2f * c; },
            [&]
            {
                result.counters.push_back({a.GetSilenceCounter(), b.GetSilenceCounter()});
                result.asked.push_back({a.asked, b.asked});
            },
            midi);
        return result;
    };
    const CRun reference = run(false);
    const CRun fast = run(true);
    EXPECT_EQ(fast.samples, reference.samples);
    EXPECT_EQ(fast.counters, reference.counters);
    // Asleep through the end of each stretch of like blocks, woken at its
    // start: blocks 6-7 (32 frames), 14, 18-19 (48), 25-26.
    for (const int block : {7, 14, 19, 26})
    {
        EXPECT_EQ(fast.asked[size_t(block)], fast.asked[size_t(block) - 1]) << block;
        EXPECT_LT(reference.asked[size_t(block) - 1], reference.asked[size_t(block)]) << block;
    }
    for (const int woken : {8, 15, 20, 21})
        EXPECT_LT(fast.asked[size_t(woken) - 1], fast.asked[size_t(woken)]) << woken;
}

// A chain's block in place, as a chain among members gets, is so for its
// first member too: switched off and at rest, it sleeps there as well.
TEST(CFilterChainIdleMembersTest, FirstMemberSleepsWhenTheBlockIsInPlace)
{
    using IdleMembersTest::CStep;
    const std::vector<CStep> script(12, CStep{32, {}});
    for (const bool inPlace : {false, true})
    {
        IdleMembersTest::CEchoProbe first(true, 0, 0, true), always(true, 0, 0);
        std::vector<unsigned char> midi;
        std::vector<int> asked;
        const std::vector<float> samples = IdleMembersTest::RunChain(
            {&first, &always}, &always, script,
            [](long t, int c) { return static_cast<float>(t % 7) * 0.1f - 0.3f + c; },
            [&] { asked.push_back(first.asked); }, midi, inPlace);
        // Switched off, the first member passes its input on.
        EXPECT_FLOAT_EQ(samples[8], 0.5f * samples[7] + (static_cast<float>(8 % 7) * 0.1f - 0.3f)) << inPlace;
        EXPECT_EQ(first.GetSilenceCounter(), 12 * 32) << inPlace;
        if (inPlace)
            EXPECT_EQ(asked.back(), asked[4]);
        else
            EXPECT_GT(asked.back(), asked[4]);
    }
}

// A gain at unity that the chain put to sleep still hears a value set
// outside any block (as restoring a state does) at the next block, and its
// silence count stays that of a block that sounded.
TEST(CFilterChainIdleMembersTest, AGainAsleepAtUnityHearsAValueSetBetweenBlocks)
{
    using IdleMembersTest::CStep;
    const std::vector<CStep> script(16, CStep{32, {}});
    auto run = [&](bool passes)
    {
        IdleMembersTest::CEchoProbe first(true, 0, 0), last(true, 0, 0);
        IdleMembersTest::CCountedGain gain(passes);
        IdleMembersTest::CGainTrace trace;
        int blocks = 0;
        trace.samples = IdleMembersTest::RunChain(
            {&first, &gain, &last}, &gain, script,
            [](long t, int c) { return static_cast<float>(t % 11) * 0.08f - 0.4f + 0.1f * c; },
            [&]
            {
                trace.counters.push_back(gain.GetSilenceCounter());
                if (++blocks != 8)
                    return;
                CFilterProperties properties;
                properties.SetDefaults(gain);
                properties.GetParamsValues().SetValue(0, -12.0);
                properties.GetDirtyFlags(kParamsKind).Get(0).SetDirty();
                gain.UpdateProperties(properties);
            },
            trace.midi);
        trace.processed = gain.processed;
        return trace;
    };
    const IdleMembersTest::CGainTrace reference = run(false);
    const IdleMembersTest::CGainTrace fast = run(true);
    EXPECT_EQ(fast.samples, reference.samples);
    EXPECT_EQ(fast.counters, reference.counters);
    EXPECT_EQ(fast.processed, 8);
}

// Members asleep wake for what the chain is told between blocks: a member
// switched on by a value set directly (as restoring a state does), a bypass
// of the whole chain and back, a reset. Each run sounds and counts as one
// whose members never sleep.
TEST(CFilterChainIdleMembersTest, MembersAsleepWakeForWhatTheChainIsToldBetweenBlocks)
{
    using IdleMembersTest::CStep;
    const std::vector<CStep> script(24, CStep{32, {}});
    enum EAction
    {
        kSwitchOn,
        kBypassAndBack,
        kReset
    };
    for (const EAction action : {kSwitchOn, kBypassAndBack, kReset})
    {
        auto run = [&](bool plain)
        {
            IdleMembersTest::CEchoProbe first(plain, 0, 0), sleeper(plain, 0, 0, true);
            std::vector<unsigned char> midi;
            std::vector<int64_t> counters;
            int blocks = 0;
            std::vector<float> samples = IdleMembersTest::RunChain(
                {&first, &sleeper}, &first, script,
                [](long t, int c) { return static_cast<float>(t % 9) * 0.1f - 0.4f + 0.05f * c; },
                [&](CFilterChain& chain)
                {
                    counters.push_back(sleeper.GetSilenceCounter());
                    ++blocks;
                    if (action == kSwitchOn && blocks == 8)
                    {
                        // Published: the first echo's gain, then the sleeper's gain and switch.
                        CFilterProperties properties;
                        properties.SetDefaults(chain);
                        properties.GetParamsValues().SetValue(2, 1.0);
                        properties.GetDirtyFlags(kParamsKind).Get(2).SetDirty();
                        chain.UpdateProperties(properties);
                    }
                    if (action == kBypassAndBack && (blocks == 8 || blocks == 14))
                        chain.SetBypass(blocks == 8);
                    if (action == kReset && blocks == 8)
                        chain.Reset();
                },
                midi);
            return std::make_tuple(samples, counters, sleeper.processed);
        };
        const auto reference = run(false);
        const auto fast = run(true);
        EXPECT_EQ(std::get<0>(fast), std::get<0>(reference)) << action;
        EXPECT_EQ(std::get<1>(fast), std::get<1>(reference)) << action;
        if (action == kSwitchOn)
        {
            EXPECT_GT(std::get<2>(fast), 10);
        }
    }
}

namespace IdleMembersTest
{
// The gate with every silent block within its tail processed, the
// reference for the one-step path.
class CGateProcessingItsTail : public Filters::CSimpleGate
{
public:
    using Filters::CSimpleGate::CSimpleGate;

protected:
    bool PassSilenceWithinTail(int) override { return false; }
};
} // namespace IdleMembersTest

// A gate switched off within its tail takes its manager's idle path in one
// step: the chain sounds, and the gate counts and reports, as when it
// processes every silent block of its tail.
TEST(CFilterChainIdleMembersTest, AGateWithinItsTailPassesIdleAsItWouldProcessItsSilence)
{
    using IdleMembersTest::CStep;
    // Published: the echo's gain; the gate's threshold, ratio, attack,
    // release and switch. Switched off from the start, and after a while on.
    std::vector<CStep> fromTheStart;
    fromTheStart.push_back(CStep{32, {{4, 50.0}}});
    fromTheStart.insert(fromTheStart.end(), 400, CStep{32, {}});
    std::vector<CStep> afterAWhile;
    afterAWhile.push_back(CStep{32, {{5, 1.0}, {1, -20.0}, {2, 4.0}, {4, 50.0}}});
    afterAWhile.insert(afterAWhile.end(), 40, CStep{32, {}});
    afterAWhile.push_back(CStep{32, {{5, 0.0}}});
    afterAWhile.insert(afterAWhile.end(), 400, CStep{32, {}});
    for (const std::vector<CStep>* script : {&fromTheStart, &afterAWhile})
    {
        auto run = [&](Filters::CSimpleGate& gate)
        {
            IdleMembersTest::CEchoProbe first(true, 0, 0);
            std::vector<unsigned char> midi;
            std::vector<double> seen;
            std::vector<float> samples = IdleMembersTest::RunChain(
                {&first, &gate}, &first, *script,
                [](long t, int c) { return (t / 50 % 2 == 0 ? 0.5f : 0.01f) * (c == 0 ? 1.0f : -1.0f); },
                [&]
                {
                    seen.push_back(static_cast<double>(gate.GetSilenceCounter()));
                    gate.UpdateOutputs();
                    const auto& outputs = gate.GetOutputParamsValues();
                    for (int i = 0; i < outputs.GetCount(); ++i)
                        seen.push_back(outputs.GetValue(i));
                },
                midi);
            return std::make_pair(samples, seen);
        };
        Filters::CSimpleGate fast(Filters::CSimpleGate::CSettings{2});
        IdleMembersTest::CGateProcessingItsTail reference(Filters::CSimpleGate::CSettings{2});
        const auto expected = run(reference);
        const auto got = run(fast);
        EXPECT_EQ(got.first, expected.first);
        EXPECT_EQ(got.second, expected.second);
        // The tail did run past the switch, and ended.
        EXPECT_GT(fast.GetTailLength(), 32);
        EXPECT_LT(fast.GetTailLength(), 400 * 32);
    }
}
