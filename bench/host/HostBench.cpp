// The same 10 s of the demo signal with the factory preset "Crunch", in
// blocks of 512, through the plug-in compiled into this program and
// through the plug-in module driven over the kit: the cost of the kit path
// shows as the ratio of the two. Only the time inside the effect counts.
#include "CPluginInstance.h"
#include "CPluginModule.h"
#include "CPluginProcessor.h"
#include "CTestProfile.h"
#include "DemoSignal.h"
#include "PresetLookup.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kBlock = 512;
constexpr int kSeconds = 10;
const std::string kCrunch = std::string(VANDREL_SOURCE_DIR) + "/data/Presets/Crunch.preset";

// Per-user folders of a temporary profile, set before anything loads.
const VandrelHost::CTestProfile& Profile()
{
    static const VandrelHost::CTestProfile profile;
    return profile;
}

// 10 s of the demo, repeated as needed, one buffer per channel.
struct CSignal
{
    CSignal()
    {
        const std::vector<float> demo = VandrelHost::MakeDemoSignal();
        const size_t demoFrames = demo.size() / 2;
        const size_t frames = size_t(kSeconds * VandrelHost::kDemoSampleRate);
        for (int c = 0; c < 2; ++c)
        {
            channels[c].resize(frames);
            for (size_t f = 0; f < frames; ++f)
                channels[c][f] = demo[2 * (f % demoFrames) + size_t(c)];
        }
    }
    size_t Frames() const { return channels[0].size(); }
    std::vector<float> channels[2];
};

const CSignal& Signal()
{
    static const CSignal signal;
    return signal;
}

template <typename RenderBlock>
void Run(benchmark::State& state, RenderBlock&& render)
{
    const CSignal& signal = Signal();
    for (auto _ : state)
    {
        std::chrono::steady_clock::duration inside{};
        for (size_t f = 0; f + kBlock <= signal.Frames(); f += kBlock)
        {
            const float* in[2] = {signal.channels[0].data() + f, signal.channels[1].data() + f};
            const auto start = std::chrono::steady_clock::now();
            render(in);
            inside += std::chrono::steady_clock::now() - start;
        }
        state.SetIterationTime(std::chrono::duration<double>(inside).count());
    }
}

void BM_CrunchInProcess(benchmark::State& state)
{
    Profile();
    VandrelHost::CPluginProcessor plugin;
    std::string error;
    if (!plugin.IsValid() || !plugin.Initialize(VandrelHost::kDemoSampleRate, 2, kBlock) ||
        !VandrelHost::ApplyPresetArgument(plugin.GetPresets(), kCrunch, error) ||
        !plugin.Prepare(VandrelHost::kDemoSampleRate, 2, kBlock))
    {
        state.SkipWithError(("the in-process plug-in cannot render: " + error).c_str());
        return;
    }
    std::vector<float> out[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    float* outputs[2] = {out[0].data(), out[1].data()};
    Run(state, [&](const float* const* in) { plugin.Process(in, outputs, kBlock); });
}
BENCHMARK(BM_CrunchInProcess)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_CrunchThroughTheModule(benchmark::State& state)
{
    Profile();
    std::string error;
    const std::unique_ptr<VandrelHost::CPluginModule> module =
        VandrelHost::CPluginModule::Load(VandrelHost::CPluginModule::Locate(""), &error);
    if (!module)
    {
        state.SkipWithError(("no plug-in module: " + error).c_str());
        return;
    }
    VandrelHost::SInstanceConfig config;
    config.sampleRate = VandrelHost::kDemoSampleRate;
    config.maxBlock = kBlock;
    const std::unique_ptr<VandrelHost::CPluginInstance> instance = module->Create(module->FindType(2, 2), config);
    if (!instance || !instance->LoadPreset(kCrunch, &error))
    {
        state.SkipWithError(("the module cannot render \"Crunch\": " + error).c_str());
        return;
    }
    const VandrelHost::SInstanceInfo info = instance->Info();
    std::vector<std::vector<float>> out(size_t(info.outputBuffers), std::vector<float>(kBlock));
    std::vector<float*> outputs;
    for (auto& channel : out)
        outputs.push_back(channel.data());
    Run(state, [&](const float* const* in) {
        instance->Render(in, info.inputBuffers, outputs.data(), info.outputBuffers, kBlock);
    });
}
BENCHMARK(BM_CrunchThroughTheModule)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
