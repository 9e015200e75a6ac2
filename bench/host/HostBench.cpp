// The same 10 s of the demo signal at 44.1 kHz, stereo, through three
// paths side by side: the effect alone, the plug-in compiled into this
// program, and the plug-in module driven over the kit. Each runs at blocks
// of 64, 512 and 4096, at the defaults, with "Oversample" at 4x and with the
// factory preset "Crunch" (the effect alone has no presets). Only the time
// inside the render call counts; "xRealTime" is seconds of audio per second
// of it, so the cost of each layer shows as a ratio in one run. The module
// also renders blocks of one frame, whose time ("nsPerCall") is the fixed
// cost of a render call.
#include "CPluginInstance.h"
#include "CPluginModule.h"
#include "CPluginProcessor.h"
#include "CTestProfile.h"
#include "CVandrelProcessor.h"
#include "DemoSignal.h"
#include "ParamSetting.h"
#include "PresetLookup.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr int kSeconds = 10;
const std::string kCrunch = std::string(VANDREL_SOURCE_DIR) + "/data/Presets/Crunch.preset";

enum ESetting
{
    kDefaults,
    kOversample4x,
    kCrunchPreset,
};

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

void Label(benchmark::State& state)
{
    static const char* const names[] = {"defaults", "oversample 4x", "Crunch"};
    state.SetLabel(std::string(names[state.range(1)]) + ", block " + std::to_string(state.range(0)));
}

template <typename RenderBlock>
void Run(benchmark::State& state, RenderBlock&& render)
{
    const CSignal& signal = Signal();
    const int block = int(state.range(0));
    std::vector<float> out[2] = {std::vector<float>(size_t(block)), std::vector<float>(size_t(block))};
    float* outputs[2] = {out[0].data(), out[1].data()};
    double insideSeconds = 0.0;
    double audioSeconds = 0.0;
    for (auto _ : state)
    {
        // One reading of the clock for the whole pass: per block, the two
        // readings would count in the time of every render call.
        const auto start = std::chrono::steady_clock::now();
        size_t f = 0;
        for (; f + size_t(block) <= signal.Frames(); f += size_t(block))
        {
            const float* in[2] = {signal.channels[0].data() + f, signal.channels[1].data() + f};
            render(in, outputs, block);
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        insideSeconds += seconds;
        audioSeconds += double(f) / VandrelHost::kDemoSampleRate;
    }
    if (insideSeconds > 0.0)
        state.counters["xRealTime"] = audioSeconds / insideSeconds;
    Label(state);
}

// The effect alone or the in-process plug-in, set up as the offline host
// sets them up.
bool Prepare(VandrelHost::IEffectProcessor& effect, benchmark::State& state)
{
    if (state.range(1) == kOversample4x)
    {
        VandrelHost::CParamSetting setting;
        std::string error;
        if (!VandrelHost::ParseParamSetting(effect, "Oversample=4x", setting, error))
        {
            state.SkipWithError(error.c_str());
            return false;
        }
        effect.SetParam(setting.index, setting.value);
    }
    if (!effect.Prepare(VandrelHost::kDemoSampleRate, 2, int(state.range(0))))
    {
        state.SkipWithError("the effect does not take a stereo block");
        return false;
    }
    return true;
}

void BM_EffectAlone(benchmark::State& state)
{
    VandrelHost::CVandrelProcessor effect;
    if (!Prepare(effect, state))
        return;
    Run(state, [&](const float* const* in, float* const* out, int n) { effect.Process(in, out, n); });
}

void BM_InProcess(benchmark::State& state)
{
    Profile();
    VandrelHost::CPluginProcessor plugin;
    std::string error;
    const int block = int(state.range(0));
    if (!plugin.IsValid() || !plugin.Initialize(VandrelHost::kDemoSampleRate, 2, block) ||
        (state.range(1) == kCrunchPreset && !VandrelHost::ApplyPresetArgument(plugin.GetPresets(), kCrunch, error)))
    {
        state.SkipWithError(("the in-process plug-in cannot render: " + error).c_str());
        return;
    }
    if (!Prepare(plugin, state))
        return;
    Run(state, [&](const float* const* in, float* const* out, int n) { plugin.Process(in, out, n); });
}

// The plug-in module's stereo type, set up as the offline host sets it up
// for blocks of up to `maxBlock` frames; null, the benchmark skipped, when
// it cannot render.
struct CModuleInstance
{
    std::unique_ptr<VandrelHost::CPluginModule> module;
    std::unique_ptr<VandrelHost::CPluginInstance> instance;
    VandrelHost::SInstanceInfo info;
};

bool CreateModuleInstance(benchmark::State& state, int maxBlock, int64_t setting, CModuleInstance& out)
{
    Profile();
    std::string error;
    out.module = VandrelHost::CPluginModule::Load(VandrelHost::CPluginModule::Locate(""), &error);
    if (!out.module)
    {
        state.SkipWithError(("no plug-in module: " + error).c_str());
        return false;
    }
    VandrelHost::SInstanceConfig config;
    config.sampleRate = VandrelHost::kDemoSampleRate;
    config.maxBlock = maxBlock;
    out.instance = out.module->Create(out.module->FindType(2, 2), config);
    const bool ready = out.instance && (setting != kOversample4x || out.instance->Set("Oversample", "4x", &error)) &&
                       (setting != kCrunchPreset || out.instance->LoadPreset(kCrunch, &error));
    if (!ready)
    {
        state.SkipWithError(("the module cannot render: " + error).c_str());
        return false;
    }
    out.info = out.instance->Info();
    if (out.info.inputBuffers < 2 || out.info.outputBuffers != 2)
    {
        state.SkipWithError("the stereo type has other buffers than expected");
        return false;
    }
    return true;
}

void BM_ThroughTheModule(benchmark::State& state)
{
    CModuleInstance module;
    if (!CreateModuleInstance(state, int(state.range(0)), state.range(1), module))
        return;
    const VandrelHost::SInstanceInfo& info = module.info;
    // A side-chain input, if any, hears silence.
    std::vector<float> silence(size_t(state.range(0)));
    std::vector<const float*> inputs(size_t(info.inputBuffers), silence.data());
    Run(state, [&](const float* const* in, float* const* out, int n) {
        inputs[0] = in[0];
        inputs[1] = in[1];
        module.instance->Render(inputs.data(), info.inputBuffers, out, info.outputBuffers, n);
    });
}

// What a render call costs whatever its frames: calls of one frame each,
// on an instance set up for blocks of 64. "nsPerCall" is the time of one.
void BM_FixedCostThroughTheModule(benchmark::State& state)
{
    constexpr int kMaxBlock = 64;
    constexpr int kCallsPerPass = 8192;
    CModuleInstance module;
    if (!CreateModuleInstance(state, kMaxBlock, state.range(0), module))
        return;
    const VandrelHost::SInstanceInfo& info = module.info;
    const CSignal& signal = Signal();
    float silence = 0.0f;
    std::vector<const float*> inputs(size_t(info.inputBuffers), &silence);
    float out[2] = {};
    float* outputs[2] = {&out[0], &out[1]};
    size_t frame = 0;
    double seconds = 0.0;
    int64_t calls = 0;
    for (auto _ : state)
    {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCallsPerPass; ++i)
        {
            inputs[0] = signal.channels[0].data() + frame;
            inputs[1] = signal.channels[1].data() + frame;
            module.instance->Render(inputs.data(), info.inputBuffers, outputs, info.outputBuffers, 1);
            frame = frame + 1 < signal.Frames() ? frame + 1 : 0;
        }
        const double pass = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(pass);
        seconds += pass;
        calls += kCallsPerPass;
    }
    if (calls > 0)
        state.counters["nsPerCall"] = seconds * 1e9 / double(calls);
    static const char* const names[] = {"defaults", "oversample 4x"};
    state.SetLabel(std::string(names[state.range(0)]) + ", blocks of 1 frame");
}

void EffectCases(benchmark::internal::Benchmark* bench)
{
    for (const int block : {64, 512, 4096})
        for (const int setting : {kDefaults, kOversample4x})
            bench->Args({block, setting});
}

void PluginCases(benchmark::internal::Benchmark* bench)
{
    EffectCases(bench);
    for (const int block : {64, 512, 4096})
        bench->Args({block, kCrunchPreset});
}

BENCHMARK(BM_EffectAlone)->Apply(EffectCases)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InProcess)->Apply(PluginCases)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThroughTheModule)->Apply(PluginCases)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FixedCostThroughTheModule)
    ->Arg(kDefaults)
    ->Arg(kOversample4x)
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

} // namespace
