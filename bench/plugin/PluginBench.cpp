/*
 * Times one block of 512 stereo frames through the effect called directly and through the
 * in-process plug-in's processor, so the difference is the cost of the layer between. Both use the
 * same settings and the same input, and each processes one block before the timed loop, which
 * keeps first-block work out of the figures. The input block is never refilled, while the effect
 * keeps its state from pass to pass.
 */
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/CFilterPropertiesVariations.h"
#include "dsp/streams/CAudioStreams.h"
#include "effect/chain/CVandrel.h"
#include "plugin/inprocess/CAudioPluginFromCore.h"
#include "plugin/object/CAudioPluginDescriptor.h"
#include "plugin/object/CAudioPluginInternals.h"

#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

using namespace Morvo::Audio;

namespace
{
constexpr int kFrames = 512;
constexpr double kRate = 44100.0;

// The plug-in object's per-user folders go to a folder of this program,
// removed at exit.
class CScratchHome
{
public:
    CScratchHome()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "plugin-bench-XXXXXX").string();
        // mkdtemp replaces the X's in place, hence the writable string. If it fails, m_folder
        // stays empty, the environment is left alone and the destructor removes nothing.
        if (!mkdtemp(pattern.data()))
            return;
        m_folder = pattern;
        setenv("HOME", m_folder.c_str(), 1);
        // HOME alone would not do: XDG variables inherited from the user's session take precedence
        // over the folders derived from it.
        setenv("XDG_CONFIG_HOME", (m_folder + "/.config").c_str(), 1);
        setenv("XDG_DATA_HOME", (m_folder + "/.local/share").c_str(), 1);
    }
    ~CScratchHome()
    {
        // The overload with an error code reports a failed removal without throwing, which a
        // destructor must not do.
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::string m_folder;
};

// Stereo in, then a silent side chain; a two-tone signal.
struct CBlock
{
    CBlock()
    {
        // Channels 0 and 1 carry the tones, with the fast one shifted by c radians so that left
        // and right differ; channels 2 and 3 are the silent side chain.
        for (int c = 0; c < 4; ++c)
            for (int f = 0; f < kFrames; ++f)
                inputs->Get(c).GetData()[f] =
                    c < 2 ? static_cast<float>(0.4 * std::sin(0.031 * f) + 0.2 * std::sin(0.17 * f + c)) : 0.0f;
        // The block only borrows the streams, so a CBlock has to live as long as its block is in
        // use.
        block.inputs = inputs.get();
        block.outputs = outputs.get();
        block.samplesCount = kFrames;
    }

    std::unique_ptr<DSP::CAudioStreams> inputs{DSP::CreateAudioStreams(4, kFrames)};
    std::unique_ptr<DSP::CAudioStreams> outputs{DSP::CreateAudioStreams(2, kFrames)};
    DSP::CProcessBlock block;
};

DSP::CProcessSettings StereoSettings()
{
    DSP::CProcessSettings settings;
    // The blocks passed to Process are exactly this long; a larger kFrames raises both together.
    settings.maxBlockSize = kFrames;
    settings.ioConfigurationIndex = 1;
    return settings;
}

void SetCounters(benchmark::State& state)
{
    state.SetItemsProcessed(state.iterations() * kFrames);
    // Seconds of audio per second of measured time. A block is 512 / 44100 = 11.6 ms of audio, so
    // 0.1 ms per block would give about 116.
    state.counters["xRealTime"] = benchmark::Counter(
        static_cast<double>(state.iterations()) * kFrames / kRate, benchmark::Counter::kIsRate);
}

// The stereo effect alone, at its defaults.
void BareEffect(benchmark::State& state)
{
    PluginsFilters::CStereoVandrel effect;
    const DSP::CProcessSettings settings = StereoSettings();
    effect.Initialize(kRate, settings);
    // The first block carries the default property values. The pointer is cleared afterwards, so
    // the timed blocks process without property variations.
    DSP::CFilterPropertiesVariations variations;
    variations.SetupWithDefaults(effect, settings.variationsCapacity);
    variations.Commit();
    CBlock data;
    data.block.propertiesVariations = &variations;
    variations.ComputeVariations(kFrames);
    effect.Process(data.block);
    variations.Commit();
    data.block.propertiesVariations = nullptr;

    for (auto _ : state)
    {
        effect.Process(data.block);
        benchmark::DoNotOptimize(data.outputs->Get(0).GetConstData()[kFrames - 1]);
    }
    SetCounters(state);
}

// The same effect behind the in-process plug-in's processor: bypass
// manager, silence test, property changes and output publishing included.
void PluginProcessor(benchmark::State& state)
{
    // Static, so that one folder serves repeated runs and lasts until exit; it comes before the
    // plug-in so that the plug-in sees the new environment.
    static CScratchHome home;
    Plugin::CAudioPluginDescriptor descriptor;
    descriptor.effect = new PluginsFilters::CStereoVandrel;
    Plugin::CAudioPluginFromCore plugin("plugin-bench", descriptor,
                                        new Plugin::CAudioPluginInternals(descriptor));
    Plugin::IAudioProcessor& processor = *plugin.GetProcessor();
    processor.Initialize(kRate, StereoSettings());
    CBlock data;
    processor.Process(data.block);

    for (auto _ : state)
    {
        processor.Process(data.block);
        benchmark::DoNotOptimize(data.outputs->Get(0).GetConstData()[kFrames - 1]);
    }
    SetCounters(state);
}
} // namespace

BENCHMARK(BareEffect);
BENCHMARK(PluginProcessor);
