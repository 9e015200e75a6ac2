/*
 * Tests the Vandrel effect from outside: its published lists, side chain modes, switching of
 * member filters, cloning, product hooks and reaction to non-finite samples. The golden functions
 * build the expected names in published order, so a renamed or moved entry fails the comparison.
 * Most tests work through VandrelFixture: Set changes a parameter by name, Run feeds blocks of a
 * tone and updates the outputs, and meters or curves are then read by index. Those indices are
 * positions in the golden lists, so a change of order there shifts them too.
 */
#include "chain/VandrelHarness.h"

#include "dsp/descriptions/IConstCurveInfo.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "dsp/io/IIOConfiguration.h"
#include "dsp/io/IProcessInfo.h"
#include "effect/product/VandrelHooks.h"
#include "math/functions/IFunction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace PluginsFilters;
using EffectTests::ParamIndex;
using EffectTests::VandrelFixture;

namespace
{
// The prefix brings its own trailing space: "Pre " gives "Pre LC Frequency". The 21 names match
// the parameter count that the clone test expects of each section.
std::vector<std::string> EqNames(const char* prefix)
{
    const char* const names[] = {
        "LC Frequency", "LC Slope",     "LS Frequency", "LS Gain",      "P1 Frequency", "P1 Bandwidth",
        "P1 Gain",      "P2 Frequency", "P2 Bandwidth", "P2 Gain",      "P3 Frequency", "P3 Bandwidth",
        "P3 Gain",      "HS Frequency", "HS Gain",      "HC Frequency", "HC Slope",     "Comb Frequency",
        "Comb Mix",     "Gain",         "Analysis"};
    std::vector<std::string> list;
    for (const char* name : names)
        list.push_back(std::string(prefix) + name);
    return list;
}

// The list has 88 entries: 12 up to "Pre Enable", 21 for the pre section, "Destruction", 29 for
// the core, "Gain" and "Post Enable", 21 for the post section, and the last two. The hooks test
// expects the same total.
std::vector<std::string> GoldenParams()
{
    std::vector<std::string> list = {"In Gain",  "Side Chain", "G Threshold", "G Ratio",
                                     "G Attack", "G Release",  "C Threshold", "C Ratio",
                                     "C Attack", "C Release",  "Makeup Gain", "Pre Enable"};
    for (const std::string& name : EqNames("Pre "))
        list.push_back(name);
    list.push_back("Destruction");
    const char* const core[] = {"Dyn Range",
                                "Dyn Attack",
                                "Dyn Release",
                                "Dyn Attack Shape",
                                "Dyn Release Shape",
                                "Dyn Threshold",
                                "Dyn Ceiling",
                                "Oversample",
                                "Shift Freq",
                                "Shift Amount",
                                "X+ Down",
                                "Y+ Down",
                                "X+ Up",
                                "Y+ Up",
                                "Y+ Max",
                                "X- Down",
                                "Y- Down",
                                "X- Up",
                                "Y- Up",
                                "Y- Max",
                                "Symmetric",
                                "Smooth",
                                "Rectify",
                                "Bit Depth",
                                "Shape Mix",
                                "Drive",
                                "Decimation",
                                "Anti Alias",
                                "Mix"};
    for (const char* name : core)
        list.push_back(name);
    // Distinct from "Pre Gain" and "Post Gain", since ParamIndex compares whole names.
    list.push_back("Gain");
    list.push_back("Post Enable");
    for (const std::string& name : EqNames("Post "))
        list.push_back(name);
    list.push_back("Out Gain");
    list.push_back("Limiter");
    return list;
}

// Names repeat in this list ("Attenuation" and the meters without prefix), so tests address
// entries by index. For two channels a meter group has four entries, which puts "Dyn Level" at 14
// and "Dist Level" at 15; the total is 6 * 4 + 5 = 29. One channel gives 6 * 2 + 5 = 17.
std::vector<std::string> GoldenPrivateOutputs(int channels)
{
    std::vector<std::string> meter;
    for (int c = 1; c <= channels; ++c)
    {
        // A single channel gets no number: "Peak" instead of "Peak(1)".
        const std::string suffix = channels > 1 ? "(" + std::to_string(c) + ")" : "";
        meter.push_back("Peak" + suffix);
        meter.push_back("Peak Hold" + suffix);
    }
    std::vector<std::string> list;
    auto add = [&](const char* prefix)
    {
        for (const std::string& name : meter)
            list.push_back(prefix + name);
    };
    add("");
    list.push_back("G Attenuation");
    list.push_back("Attenuation");
    add("");
    add("Pre ");
    list.push_back("Dyn Level");
    list.push_back("Dist Level");
    add("");
    add("Post ");
    list.push_back("Attenuation");
    add("");
    return list;
}

// The pre section gives 15 curves: "Input EQ", eight responses of the same name, the spectrum and
// five curves of the core. The post section gives ten, so its "Input EQ" has index 15 and the
// total is 25.
std::vector<std::string> GoldenCurves(int channels)
{
    const char* const eq[] = {"LC ", "LS ", "P1 ", "P2 ", "P3 ", "HS ", "HC ", "Comb "};
    // With two channels the name carries the number 1, but no second spectrum is listed.
    const std::string spectrum = channels > 1 ? "Instant Spectrum(1)" : "Instant Spectrum";
    std::vector<std::string> list;
    for (const char* prefix : {"Pre ", "Post "})
    {
        list.push_back("Input EQ");
        for (int i = 0; i < 8; ++i)
            list.push_back(std::string(prefix) + "Frequency Response (Gain dB)");
        list.push_back(prefix + spectrum);
        (void)eq;
        if (std::string(prefix) == "Pre ")
            for (const char* name :
                 {"Input Waveform", "Input Values", "Response", "Full Response", "Output Values"})
                list.push_back(name);
    }
    return list;
}

// Works for any list with GetCount and Get(i).GetName(), so one loop serves parameters, outputs
// and curves.
template <class TInfos>
std::vector<std::string> Names(const TInfos& infos)
{
    std::vector<std::string> list;
    for (int i = 0; i < infos.GetCount(); ++i)
        list.push_back(infos.Get(i).GetName());
    return list;
}

// The curve value is itself a function of frequency. Index 0 is the "Input EQ" of the pre section
// and 15 that of the post section.
double InputEqAt(CVandrel& effect, int curve, double frequency)
{
    return effect.GetOutputCurvesValues().GetValue(curve).Evaluate(frequency);
}
} // namespace

TEST(CVandrel, PublishesTheGoldenLists)
{
    for (int channels : {1, 2})
    {
        SCOPED_TRACE(channels);
        CVandrel effect(CVandrel::CSettings{channels});
        EXPECT_EQ(Names(effect.GetParamsInfo()), GoldenParams());
        EXPECT_EQ(Names(effect.GetPrivateOutputParamsInfo()), GoldenPrivateOutputs(channels));
        EXPECT_EQ(Names(effect.GetOutputCurvesInfo()), GoldenCurves(channels));
        // The meters are published as private outputs; the ordinary output list stays empty for
        // both channel counts.
        EXPECT_EQ(effect.GetOutputParamsInfo().GetCount(), 0);
        EXPECT_EQ(effect.GetFiltersCount(), 19);
    }
}

TEST(CVandrel, DescribesProductAndConfigurations)
{
    CStereoVandrel effect;
    EXPECT_STREQ(effect.GetProductInfo().GetName(), "Vandrel");
    EXPECT_STREQ(effect.GetProductInfo().GetComment(), "Flexible Distortion");
    EXPECT_EQ(effect.GetProductInfo().GetCategory(), 13);
    const auto& info = effect.GetProcessInfo();
    // Two main channels and two of the side chain, matching the 2 * channels inputs that the
    // fixture gives its harness.
    EXPECT_EQ(info.GetInputs().GetCount(), 4);
    EXPECT_EQ(info.GetOutputs().GetCount(), 2);
    // An ASSERT, because the lines below access both configurations by index.
    ASSERT_EQ(info.GetIOConfigurations().GetCount(), 2);
    EXPECT_EQ(info.GetIOConfigurations().Get(0).GetInputs().GetCount(), 2);
    EXPECT_EQ(info.GetIOConfigurations().Get(1).GetOutputs().GetCount(), 2);
    const auto& params = effect.GetParamsInfo();
    const auto& frequency = params.Get(ParamIndex(effect, "Pre P2 Frequency"));
    EXPECT_EQ(frequency.GetDefault(), 500.0);
    EXPECT_STREQ(frequency.GetUnit(), "Hz");
    EXPECT_EQ(params.Get(ParamIndex(effect, "Post Comb Frequency")).GetDefault(), 4000.0);
    EXPECT_EQ(params.Get(ParamIndex(effect, "Pre P1 Bandwidth")).GetMax(), 10.0);
    EXPECT_EQ(params.Get(ParamIndex(effect, "Pre Analysis")).GetDefault(), 0.0);
    EXPECT_EQ(params.Get(ParamIndex(effect, "Limiter")).GetDefault(), 1.0);
    EXPECT_EQ(params.Get(ParamIndex(effect, "Side Chain")).GetMax(), 4.0);
}

// With "Dyn Range" 100 % and threshold 0 the distortion follows the
// detector: silent only when it listens to the (silent) external input.
TEST(CVandrel, SideChainModeChoosesTheDetectorInput)
{
    for (int mode = 0; mode <= 4; ++mode)
    {
        SCOPED_TRACE(mode);
        VandrelFixture fixture;
        fixture.Set("Dyn Range", 100.0);
        fixture.Set("Dyn Threshold", 0.0);
        // The input selector is on until the first block: forget that soon.
        fixture.Set("Dyn Release", 10.0);
        fixture.Set("Side Chain", mode);
        fixture.Run(40);
        // Index 15 is "Dist Level": four input meters, two attenuations, four more meters, four
        // "Pre " meters and "Dyn Level" fill 0 to 14.
        const double level = fixture.PrivateOutput(15);
        if (mode == 4)
            EXPECT_LT(level, 1e-9);
        else
            EXPECT_GT(level, 0.0);
    }
}

// A cut placed after the tap of mode k (and before the core) silences the
// detector in mode k only; "Input" listens before all of them.
TEST(CVandrel, EachModeListensAtItsTap)
{
    struct Row
    {
        // The row's cut has to lie between the input and the point where this mode listens: the
        // detector then loses the signal in this mode, while mode 0 still hears it in full.
        int mode;
        const char* name;
        double value;
    };
    const Row rows[] = {{1, "G Ratio", 30.0}, {2, "Makeup Gain", -40.0}, {3, "Pre Gain", -40.0}};
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        // A new fixture for each call, so no detector state or parameter value carries over from
        // another mode.
        auto level = [&](int mode)
        {
            VandrelFixture fixture;
            fixture.Set("Dyn Range", 100.0);
            fixture.Set("Dyn Release", 100.0);
            // Set for all rows, but it matters only where "G Ratio" is raised: at the default
            // ratio the gate is disabled, as the member switching test shows.
            fixture.Set("G Threshold", 0.0);
            fixture.Set(row.name, row.value);
            fixture.Set("Side Chain", mode);
            fixture.Run(40);
            // Index 14 is "Dyn Level", the detector itself, rather than the distortion level at
            // 15.
            return fixture.PrivateOutput(14);
        };
        EXPECT_GT(level(0), 20.0);
        EXPECT_LT(level(row.mode), 5.0);
    }
}

TEST(CVandrel, SwitchesMembersByTheirParameters)
{
    VandrelFixture fixture;
    CVandrel& effect = fixture.effect;
    auto disabled = [&](int member)
    {
        return effect.GetFilterItem(member).IsDisabled();
    };
    // A block is run before each group of checks, so that the switches are read after processing
    // has seen the new values.
    fixture.Run();
    // Members: 4 gate, 10 pre chain, 12 core, 13 distortion gain, 14 its meter.
    EXPECT_TRUE(disabled(4));
    EXPECT_FALSE(disabled(10));
    EXPECT_FALSE(disabled(12));
    fixture.Set("G Ratio", 2.0);
    // A value of 0.3 counts as off and 1.0 below as on. This one parameter switches members 12, 13
    // and 14 together.
    fixture.Set("Destruction", 0.3);
    fixture.Set("Pre Enable", 0.0);
    fixture.Run();
    EXPECT_FALSE(disabled(4));
    EXPECT_TRUE(disabled(10));
    for (int member : {12, 13, 14})
        EXPECT_TRUE(disabled(member));
    // Nothing else changes in this round, so the return of the three members is due to this
    // parameter alone.
    fixture.Set("Destruction", 1.0);
    fixture.Run();
    for (int member : {12, 13, 14})
        EXPECT_FALSE(disabled(member));
}

TEST(CVandrel, InputEqShowsTheSectionResponseEvenWhenOff)
{
    VandrelFixture fixture;
    CVandrel& effect = fixture.effect;
    fixture.Run();
    // Run has called UpdateOutputs already; the curves are read after this further call.
    effect.SyncOutputs();
    // At the default settings both sections are flat, so each curve reads 0 dB.
    EXPECT_NEAR(InputEqAt(effect, 0, 250.0), 0.0, 1e-6);
    EXPECT_NEAR(InputEqAt(effect, 15, 1000.0), 0.0, 1e-6);

    // Cleared first, so that the dirty flag checked below can only stem from the changes that
    // follow.
    effect.GetOutputCurvesDirtyFlags().Get(0).ClearDirty();
    // With the section off, the 6 dB expected at 250 Hz must come from its settings and not from
    // the audio it processes.
    fixture.Set("Pre Enable", 0.0);
    fixture.Set("Pre P1 Gain", 6.0);
    fixture.Run();
    effect.SyncOutputs();
    EXPECT_NEAR(InputEqAt(effect, 0, 250.0), 6.0, 0.3);
    EXPECT_TRUE(effect.GetOutputCurvesDirtyFlags().Get(0).IsDirty());
    // The post section keeps its own flat curve; a gain in the pre section must not reach it.
    EXPECT_NEAR(InputEqAt(effect, 15, 250.0), 0.0, 1e-6);
}

TEST(CVandrel, CloneHasItsOwnBlocksAndTheSameParameters)
{
    VandrelFixture fixture;
    fixture.Set("Drive", 4.0);
    fixture.Set("X+ Up", 0.3);
    fixture.Run(4);
    std::unique_ptr<Morvo::Audio::DSP::IFilter> clone(fixture.effect.Clone());
    // A cast to a reference throws std::bad_cast if the clone has another type, so no null check
    // is needed.
    auto& copy = dynamic_cast<CVandrel&>(*clone);
    EXPECT_EQ(copy.GetChannels(), 2);
    EXPECT_EQ(copy.GetFiltersCount(), 19);
    EXPECT_EQ(Names(copy.GetParamsInfo()), GoldenParams());
    for (int i = 0; i < copy.GetParamsInfo().GetCount(); ++i)
        EXPECT_EQ(copy.GetParamsInfo().Get(i).GetDefault(),
                  fixture.effect.GetParamsInfo().Get(i).GetDefault());
    // Compared place by place: a filter shared by both effects would let one disturb the state of
    // the other.
    for (int i = 0; i < copy.GetFiltersCount(); ++i)
        EXPECT_NE(copy.GetFilterItem(i).GetFilter(), fixture.effect.GetFilterItem(i).GetFilter());
    // The sections hold their own eleven blocks, once.
    for (int member : {10, 15})
    {
        auto* section =
            dynamic_cast<Morvo::Audio::DSP::CFilterChain*>(copy.GetFilterItem(member).GetFilter());
        ASSERT_NE(section, nullptr);
        EXPECT_EQ(section->GetFiltersCount(), 11);
        EXPECT_EQ(section->GetParamsInfo().GetCount(), 21);
    }

    // Both render the same from here; the clone's meters are its own.
    DspTests::CBlockHarness second(copy, 4, 44100.0);
    // Index 0 is "Peak(1)" of the original, noted before the clone processes anything.
    const double before = fixture.PrivateOutput(0);
    // Louder than the fixture's tone (0.9 against 0.5), so a meter shared with the original would
    // visibly rise.
    second.Fill([](int c, int f) { return c < 2 ? 0.9 * std::sin(0.05 * f) : 0.0; });
    for (int b = 0; b < 10; ++b)
        second.Run();
    copy.UpdateOutputs();
    // The original is updated as well; otherwise a shared meter could keep its old reading and the
    // comparison below would prove little.
    fixture.effect.UpdateOutputs();
    EXPECT_GT(copy.GetPrivateOutputParamsValues().GetValue(0), -10.0);
    EXPECT_EQ(fixture.PrivateOutput(0), before);
}

TEST(VandrelHooks, GiveANewEffectPerCallAndOneProductInfo)
{
    // Each call passes ownership to the caller, unlike GetProductInfo below, whose pointer is not
    // deleted.
    std::unique_ptr<Morvo::Audio::DSP::IFilter> first(VandrelHooks::CreateEffect());
    std::unique_ptr<Morvo::Audio::DSP::IFilter> second(VandrelHooks::CreateEffect());
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(first->GetParamsInfo().GetCount(), 88);
    EXPECT_EQ(first->GetProcessInfo().GetOutputs().GetCount(), 2);
    // This description differs from the effect's own GetProductInfo, which has another name and
    // category 13 instead of 5. Two calls must return the same pointer.
    const auto* info = VandrelHooks::GetProductInfo();
    EXPECT_EQ(info, VandrelHooks::GetProductInfo());
    EXPECT_STREQ(info->GetManufacturer(), "Ombrel Audio");
    EXPECT_STREQ(info->GetName(), "Ombrel's Vandrel");
    EXPECT_STREQ(info->GetVersion(), "1.0");
    EXPECT_STREQ(info->GetShortName(), "OM Vandrel");
    EXPECT_EQ(info->GetCategory(), 5);
    EXPECT_EQ(VandrelHooks::GetTypeCode(), 0x636c6974u);
    EXPECT_EQ(VandrelHooks::GetMakerCode(), 0x6f6d7672u);
    EXPECT_FALSE(VandrelHooks::HasExtraMonoType());
    EXPECT_EQ(VandrelHooks::GetDefaultOutputRefreshRate(), 50.0);
}

TEST(CVandrel, ANonFiniteSampleSilencesItsBlockAndLeavesNoTrace)
{
    for (const double oversample : {0.0, 1.0, 2.0})
    {
        VandrelFixture fixture;
        fixture.Set("Oversample", oversample);
        fixture.Run(4);
        auto& in = *fixture.harness.inputs;
        // The bad samples go into the buffers left by the last Fill, and the harness is run
        // directly; fixture.Run would refill the inputs and overwrite them.
        in.Get(0).GetData()[100] = std::numeric_limits<float>::quiet_NaN();
        in.Get(1).GetData()[7] = std::numeric_limits<float>::infinity();
        fixture.harness.Run();
        // The whole block must be exactly zero on both channels, including frames 0 to 99 of
        // channel 0, which precede its bad sample.
        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < fixture.harness.frames; ++f)
                ASSERT_EQ(fixture.harness.Out(c, f), 0.0f) << oversample << " channel " << c << " frame " << f;
        // Back to the plain tone. A NaN kept in a filter's feedback would recur in later blocks,
        // so the last of these eight must be finite throughout.
        fixture.Run(8);
        double loudest = 0.0;
        for (int c = 0; c < 2; ++c)
            for (int f = 0; f < fixture.harness.frames; ++f)
            {
                ASSERT_TRUE(std::isfinite(fixture.harness.Out(c, f))) << oversample;
                loudest = std::max(loudest, std::fabs(double(fixture.harness.Out(c, f))));
            }
        // Finite output alone could be lasting silence; this shows that the tone comes through
        // again.
        EXPECT_GT(loudest, 0.1) << oversample;
    }
}
