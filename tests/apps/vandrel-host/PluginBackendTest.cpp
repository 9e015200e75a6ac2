/*
 * Drives the bare effect and the hosted plug-in through their shared IEffectProcessor interface
 * and checks that both give the same samples. Render takes settings as text, lets the effect turn
 * each into an index and a value, applies them before Prepare, then feeds the stereo demo in fixed
 * blocks and returns interleaved output. Because each effect resolves its own names, one list of
 * settings serves both although their parameter counts differ. A second test builds its own signal
 * with a NaN and an infinity in it, and checks both that the output stays finite and that sound
 * continues afterwards.
 */
#include "HostTestSupport.h"

#include "CPluginProcessor.h"
#include "CVandrelProcessor.h"
#include "DemoSignal.h"
#include "ParamSetting.h"

#include "plugin/hosted/IAudioProcessor.h"

namespace
{
// Two seconds of the demo through `effect` in blocks of 300 frames.
std::vector<float> Render(VandrelHost::IEffectProcessor& effect, const std::vector<std::string>& settings)
{
    for (const std::string& text : settings)
    {
        VandrelHost::CParamSetting setting;
        std::string error;
        EXPECT_TRUE(VandrelHost::ParseParamSetting(effect, text, setting, error)) << error;
        effect.SetParam(setting.index, setting.value);
    }
    constexpr size_t kBlock = 300;
    EXPECT_TRUE(effect.Prepare(44100.0, 2, kBlock));
    const std::vector<float> demo = VandrelHost::MakeDemoSignal();
    std::vector<float> in[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    std::vector<float> out[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    std::vector<float> rendered;
    // Two seconds are 88200 frames, exactly 294 blocks of 300, so the bound drops no tail and the
    // result holds 176400 samples.
    for (size_t start = 0; start + kBlock <= 2 * 44100; start += kBlock)
    {
        // The demo is interleaved: with start 300, frame 5 of channel 1 comes from sample 611.
        for (size_t f = 0; f < kBlock; ++f)
            for (size_t c = 0; c < 2; ++c)
                in[c][f] = demo[2 * (start + f) + c];
        const float* inputs[] = {in[0].data(), in[1].data()};
        float* outputs[] = {out[0].data(), out[1].data()};
        effect.Process(inputs, outputs, kBlock);
        // Output is interleaved again in the demo's layout, which lets the bypass test compare the
        // two directly.
        for (size_t f = 0; f < kBlock; ++f)
            for (size_t c = 0; c < 2; ++c)
                rendered.push_back(out[c][f]);
    }
    return rendered;
}
} // namespace

TEST(PluginBackendTest, ThePluginSoundsAsTheBareEffectAndBypassPassesTheInput)
{
    const std::vector<std::string> settings = {"Drive=3", "X+ Up=0.3", "Oversample=2x", "Smooth=30"};
    VandrelHost::CVandrelProcessor bare;
    VandrelHost::CPluginProcessor plugin;
    ASSERT_TRUE(plugin.IsValid());
    ASSERT_EQ(plugin.GetParamsCount(), bare.GetParamsCount() + 1);
    EXPECT_STREQ(plugin.GetParamInfo(0).GetName(), "Bypass");
    const std::vector<float> expected = Render(bare, settings);
    // The comparison has no tolerance, so both paths must agree on each sample.
    EXPECT_EQ(Render(plugin, settings), expected);
    // Time is counted inside the plug-in's processing only.
    EXPECT_GT(plugin.GetSecondsInside(), 0.0);
    EXPECT_LT(bare.GetSecondsInside(), 0.0);

    VandrelHost::CPluginProcessor bypassed;
    // Drive is set along with Bypass to show that a setting which would alter the sound has no
    // effect. A fresh plug-in keeps the settings of the render above out of it.
    const std::vector<float> dry = Render(bypassed, {"Bypass=1", "Drive=3"});
    EXPECT_TRUE(bypassed.GetProcessor().IsBypassed());
    const std::vector<float> demo = VandrelHost::MakeDemoSignal();
    // std::equal reads as many demo samples as dry holds, so the demo must be at least that long.
    ASSERT_LE(dry.size(), demo.size());
    EXPECT_TRUE(std::equal(dry.begin(), dry.end(), demo.begin()));
}

TEST(PluginBackendTest, NonFiniteInputNeverPoisonsTheOutput)
{
    VandrelHost::CVandrelProcessor bare;
    VandrelHost::CPluginProcessor plugin;
    ASSERT_TRUE(plugin.IsValid());
    for (VandrelHost::IEffectProcessor* effect : {static_cast<VandrelHost::IEffectProcessor*>(&bare),
                                                  static_cast<VandrelHost::IEffectProcessor*>(&plugin)})
    {
        VandrelHost::CParamSetting setting;
        std::string error;
        ASSERT_TRUE(VandrelHost::ParseParamSetting(*effect, "Oversample=4x", setting, error)) << error;
        effect->SetParam(setting.index, setting.value);
        constexpr int kBlock = 256;
        ASSERT_TRUE(effect->Prepare(44100.0, 2, kBlock));
        std::vector<float> in[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
        std::vector<float> out[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
        double loudest = 0.0;
        for (int b = 0; b < 20; ++b)
        {
            for (int f = 0; f < kBlock; ++f)
                for (int c = 0; c < 2; ++c)
                    in[c][size_t(f)] = float(0.5 * std::sin(0.05 * (b * kBlock + f)));
            // Two clean blocks go first. The bad samples then hit each channel at a different
            // frame, in block 2 alone.
            if (b == 2)
            {
                in[0][10] = std::numeric_limits<float>::quiet_NaN();
                in[1][20] = std::numeric_limits<float>::infinity();
            }
            const float* inputs[] = {in[0].data(), in[1].data()};
            float* outputs[] = {out[0].data(), out[1].data()};
            effect->Process(inputs, outputs, kBlock);
            for (int c = 0; c < 2; ++c)
                for (float sample : out[c])
                {
                    ASSERT_TRUE(std::isfinite(sample)) << "block " << b;
                    // Block 2 is left out, so a peak above 0.1 must come from blocks 3 to 19,
                    // where the input is a clean sine of amplitude 0.5. Output that stayed finite
                    // by falling silent would fail.
                    if (b > 2)
                        loudest = std::max(loudest, std::fabs(double(sample)));
                }
        }
        // The signal still comes through after the bad samples.
        EXPECT_GT(loudest, 0.1);
    }
}
