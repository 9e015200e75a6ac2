// The real module's audio path, driven block by block through the kit:
// parameter ramps, huge input samples and MIDI passing through.
#include "CPluginInstance.h"
#include "support/HostTestEnvironment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

using VandrelHost::CPluginInstance;

// Named: the tests build as one unit with the other module tests.
namespace AudioPathTest
{
constexpr double kRate = 44100.0;
const std::string kCrunchPath = std::string(VANDREL_SOURCE_DIR) + "/data/Presets/Crunch.preset";

// A stereo instance that takes blocks up to `maxBlock`, with `preset` (a
// path) when one is given and `settings` ("Name", "value") set after it.
std::unique_ptr<CPluginInstance> NewInstance(int maxBlock, const std::string& preset = {},
                                             const std::vector<std::pair<std::string, std::string>>& settings = {})
{
    VandrelHost::SInstanceConfig config;
    config.maxBlock = maxBlock;
    auto instance = HostTests::Plugin().Create(HostTests::Stereo(), config);
    EXPECT_NE(instance, nullptr);
    if (!instance)
        return nullptr;
    std::string error;
    if (!preset.empty())
    {
        EXPECT_TRUE(instance->LoadPreset(preset, &error)) << error;
    }
    for (const auto& [name, value] : settings)
        EXPECT_TRUE(instance->Set(name, value, &error)) << name << ": " << error;
    return instance;
}

// Renders `frames` frames in blocks of `block`, both channels fed
// `input(frame)` (frames counted from `at`, which moves on); the left
// output goes onto `out`.
void Render(CPluginInstance& instance, int block, int64_t& at, int64_t frames,
            const std::function<float(int64_t)>& input, std::vector<float>& out)
{
    std::vector<float> in(static_cast<size_t>(block));
    std::vector<float> left(static_cast<size_t>(block));
    std::vector<float> right(static_cast<size_t>(block));
    const float* inputs[] = {in.data(), in.data()};
    float* outputs[] = {left.data(), right.data()};
    for (const int64_t end = at + frames; at < end;)
    {
        const int n = int(std::min<int64_t>(block, end - at));
        for (int i = 0; i < n; ++i)
            in[size_t(i)] = input(at + i);
        ASSERT_TRUE(instance.Render(inputs, outputs, n));
        out.insert(out.end(), left.begin(), left.begin() + n);
        at += n;
    }
}

float Sine(int64_t frame, double amplitude = 0.25)
{
    return float(amplitude * std::sin(2.0 * M_PI * 1000.0 * double(frame) / kRate));
}
} // namespace AudioPathTest

using namespace AudioPathTest;

// An "Out Gain" step glides for 10 ms (441 frames) at every block size and
// the rest of a long block holds the target: a constant input reaches its
// new level after the same number of frames, counted from the block the
// step was set before.
TEST(ModuleAudioPathTest, AStepReachesItsTargetAfterTheSameFramesAtEveryBlockSize)
{
    const auto framesToTarget = [](int block)
    {
        auto instance = NewInstance(8192);
        if (!instance)
            return -1;
        const auto dc = [](int64_t) { return 0.25f; };
        std::vector<float> out;
        int64_t at = 0;
        Render(*instance, block, at, 16384, dc, out);
        const float before = out.back();
        EXPECT_GT(before, 0.2f) << block;
        out.clear();
        EXPECT_TRUE(instance->Set("Out Gain", "-20 dB"));
        Render(*instance, block, at, 16384, dc, out);
        const float target = out.back();
        EXPECT_NEAR(target, before * 0.1f, 1e-4f) << block;
        // The first frame from which the output stays at the target.
        int reached = int(out.size());
        while (reached > 0 && std::fabs(out[size_t(reached - 1)] - target) <= 1e-4f * target)
            --reached;
        return reached;
    };
    for (const int block : {1, 64, 512, 4096, 8192})
    {
        EXPECT_EQ(framesToTarget(block), 441) << "block " << block;
    }
}

// One huge finite sample costs no more than a +60 dBFS one: input beyond
// ±1000 is held to it, so the limiter lets the output come back within
// 1 dB of its level in at most 2.5 s, at the defaults and with "Crunch".
TEST(ModuleAudioPathTest, OneHugeSampleDoesNotMuteThePlugin)
{
    constexpr int kBlock = 512;
    constexpr int64_t kWindow = 4410;
    const auto level = [](const std::vector<float>& out, size_t from)
    {
        double sum = 0.0;
        for (size_t i = from; i < from + size_t(kWindow); ++i)
            sum += double(out[i]) * out[i];
        return 10.0 * std::log10(sum / double(kWindow) + 1e-300);
    };
    for (const std::string& preset : {std::string(), kCrunchPath})
        for (const double spike : {1e3, 1e10, 1e30})
        {
            const std::string label = (preset.empty() ? std::string("defaults") : "Crunch") + " spike " +
                                      std::to_string(spike);
            auto instance = NewInstance(kBlock, preset);
            ASSERT_NE(instance, nullptr);
            std::vector<float> out;
            int64_t at = 0;
            Render(*instance, kBlock, at, int64_t(kRate), [](int64_t f) { return Sine(f); }, out);
            const double steady = level(out, out.size() - size_t(kWindow));
            const int64_t spikeAt = at + 100;
            out.clear();
            const int64_t start = at;
            Render(
                *instance, kBlock, at, int64_t(6 * kRate),
                [&](int64_t f) { return f == spikeAt ? float(spike) : Sine(f); }, out);
            ASSERT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return std::isfinite(v); })) << label;
            // The end of the last window more than 1 dB away from the level.
            double recovered = 0.0;
            for (size_t from = 0; from + size_t(kWindow) <= out.size(); from += size_t(kWindow))
                if (std::fabs(level(out, from) - steady) > 1.0)
                    recovered = double(int64_t(from) + kWindow + start - spikeAt) / kRate;
            EXPECT_LE(recovered, 2.5) << label;
        }
}

// Each MIDI input event reaches the output once, whatever members are
// switched off (each used to pass it on again) and on the silent path too.
TEST(ModuleAudioPathTest, EachMIDIInputEventGoesOutOnce)
{
    constexpr int kBlock = 256;
    const std::vector<std::vector<std::pair<std::string, std::string>>> cases = {
        {},
        {{"Pre Enable", "Off"}},
        {{"Pre Enable", "Off"}, {"Post Enable", "Off"}, {"Destruction", "Off"}, {"Limiter", "Off"}},
        {{"Pre Analysis", "On"}, {"Post Analysis", "On"}},
        {{"Bypass", "On"}},
    };
    const std::vector<RTKMIDIPacket> sent = {
        {0, 3, {0x90, 0x3C, 0x64, 0}, 0}, {17, 3, {0xB0, 0x14, 0x7F, 0}, 0}, {200, 3, {0x80, 0x3C, 0x00, 0}, 0}};
    for (size_t c = 0; c < cases.size(); ++c)
        for (const float input : {0.25f, 0.0f})
        {
            const std::string label = "case " + std::to_string(c) + (input == 0.0f ? " silent" : "");
            auto instance = NewInstance(kBlock, {}, cases[c]);
            ASSERT_NE(instance, nullptr);
            std::vector<float> ignored;
            int64_t at = 0;
            Render(*instance, kBlock, at, kBlock, [input](int64_t) { return input; }, ignored);
            (void)instance->TakeMIDIOut();
            ASSERT_EQ(instance->QueueMIDI(sent), int(sent.size())) << label;
            Render(*instance, kBlock, at, kBlock, [input](int64_t) { return input; }, ignored);
            const std::vector<RTKMIDIPacket> out = instance->TakeMIDIOut();
            ASSERT_EQ(out.size(), sent.size()) << label;
            for (size_t i = 0; i < sent.size(); ++i)
            {
                // Packed records: the fields are copied before they are compared.
                const uint32_t length = out[i].length;
                EXPECT_EQ(length, 3u) << label << " event " << i;
                EXPECT_EQ(std::vector<uint8_t>(out[i].data, out[i].data + 3),
                          std::vector<uint8_t>(sent[i].data, sent[i].data + 3))
                    << label << " event " << i;
            }
        }
}
