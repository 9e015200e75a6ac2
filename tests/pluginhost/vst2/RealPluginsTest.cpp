// Real Linux VST 2 plug-ins from Debian's packages, loaded through the host.

#include "core/midi/CMIDIEvent.h"
#include "core/serialization/CMemDataObject.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/streams/CAudioStreams.h"
#include "pluginhost/vst2/CBufferMIDITarget.h"
#include "pluginhost/vst2/CVSTPluginAdapter.h"
#include "pluginhost/vst2/CVSTPluginPropertyValue.h"
#include "pluginhost/vst2/CVSTStateData.h"
#include "pluginhost/vst2/VSTModules.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

// Leaks inside the third-party modules are theirs; every other leak still
// fails. Visible, or the sanitizer runtime does not find it.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    // The sanitizer takes one pattern per line and drops a leak whose stack matches it, here by
    // the module's file name.
    return "leak:MaBitcrush-vst.so\n"
           "leak:Kars-vst.so\n"
           "leak:DragonflyRoomReverb-vst.so\n";
}

namespace Vst2RealTests
{

using Morvo::Audio::VSTHost::CreateVSTPluginAdapter;
using Morvo::Audio::VSTHost::CVSTPluginAdapter;
using Morvo::Audio::VSTHost::CVSTPluginPropertyValue;

namespace
{

constexpr const char* kBitcrush = "/usr/lib/vst/MaBitcrush-vst.so";
constexpr const char* kKars = "/usr/lib/vst/Kars-vst.so";
constexpr const char* kDragonfly = "/usr/lib/lxvst/DragonflyRoomReverb-vst.so";

std::string PackageOf(const std::string& path)
{
    // Comparing with a std::string looks at the characters, so an equal path from elsewhere works
    // too. Both other modules come from the same package.
    return path == kDragonfly ? "dragonfly-reverb-vst" : "dpf-plugins-vst";
}

// A missing file is recorded as a failure, not a skip, and gives null. The callers check for null
// and go on, so one absent package does not hide the results of the other modules.
std::unique_ptr<CVSTPluginAdapter> Load(const char* path)
{
    if (access(path, R_OK) != 0)
    {
        ADD_FAILURE() << path << " is missing: install the Debian package " << PackageOf(path)
                      << " (tools/setup)";
        return nullptr;
    }
    std::unique_ptr<CVSTPluginAdapter> plugin(CreateVSTPluginAdapter(path, 0));
    EXPECT_NE(plugin, nullptr) << path;
    return plugin;
}

struct CRendered
{
    // Starts true and is cleared for good by the first sample that is not finite.
    bool finite = true;
    double peak = 0.0;
};

// One second of a 440 Hz sine, or of silence with a note at the start, in
// blocks of 512 frames.
CRendered Render(Morvo::Audio::Plugin::IAudioProcessor& processor, double rate, bool sine,
                 const Morvo::Audio::MIDI::CBufferMIDITarget* notes = nullptr)
{
    constexpr int kBlock = 512;
    Morvo::Audio::DSP::CProcessSettings settings;
    settings.maxBlockSize = kBlock;
    // Has to come before the first Process, and its maximum block size must cover the blocks sent
    // below.
    processor.Initialize(rate, settings);
    std::vector<std::vector<float>> in(2, std::vector<float>(kBlock)), out(2, std::vector<float>(kBlock));
    // The streams work on these raw pointers, so the vectors must not be resized while rendering.
    float* inPointers[2] = {in[0].data(), in[1].data()};
    float* outPointers[2] = {out[0].data(), out[1].data()};
    Morvo::Audio::DSP::CAudioStreams inputs(2), outputs(2);
    inputs.SetBuffers(inPointers, kBlock);
    outputs.SetBuffers(outPointers, kBlock);
    CRendered result;
    const int total = static_cast<int>(rate);
    // Blocks are sent whole, so the run goes slightly past one second: at 44100 Hz it takes 87
    // blocks, which is 44544 frames.
    for (int done = 0; done < total; done += kBlock)
    {
        for (int i = 0; i < kBlock; ++i)
        {
            // Time counts from the start of the run and not of the block. 512 frames hold about
            // 5.1 periods at 44100 Hz, so restarting the phase would add a click at each block
            // border.
            const double t = (done + i) / rate;
            const auto sample =
                sine ? static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * t)) : 0.0f;
            in[0][i] = in[1][i] = sample;
        }
        Morvo::Audio::DSP::CProcessBlock block;
        block.inputs = &inputs;
        block.outputs = &outputs;
        block.samplesCount = kBlock;
        // The notes go in with the first block alone; passing them each time would strike the note
        // again in every block.
        block.midiInput = done == 0 ? notes : nullptr;
        processor.Process(block);
        for (const auto& channel : out)
            for (float sample : channel)
            {
                // The check is needed beside the peak: std::max keeps the old peak when the sample
                // is NaN, and an infinite peak would pass the test for loudness.
                result.finite = result.finite && std::isfinite(sample);
                result.peak = std::max(result.peak, std::abs(static_cast<double>(sample)));
            }
    }
    return result;
}

} // namespace

TEST(RealVST2PluginsTest, EffectsProcessASine)
{
    for (const char* path : {kBitcrush, kDragonfly})
    {
        SCOPED_TRACE(path);
        auto plugin = Load(path);
        if (!plugin)
            continue;
        EXPECT_STRNE(plugin->GetInfo().GetName(), "");
        EXPECT_NE(plugin->GetInfo().GetCategory(), 13);
        EXPECT_EQ(plugin->GetEditor(), nullptr);
        // The same instance is initialized a second time, so this also covers a change of rate on
        // a plug-in that has already run.
        for (double rate : {44100.0, 48000.0})
        {
            const CRendered rendered = Render(*plugin->GetProcessor(), rate, true);
            EXPECT_TRUE(rendered.finite) << rate;
            EXPECT_GT(rendered.peak, 0.01) << rate;
        }
    }
}

TEST(RealVST2PluginsTest, SynthSoundsAfterANote)
{
    auto plugin = Load(kKars);
    if (!plugin)
        return;
    // The category that the adapter gives to a plug-in with the synth flag.
    EXPECT_EQ(plugin->GetInfo().GetCategory(), 10);
    EXPECT_EQ(plugin->GetEditor(), nullptr);
    Morvo::Audio::MIDI::CBufferMIDITarget notes(1);
    Morvo::Audio::MIDI::CMIDIEvent note;
    // A note-on for the first channel: key 57, the A at 220 Hz, with velocity 110. The input is
    // silent, so sound in the output must stem from this note.
    note.GetData()[0] = 0x90;
    note.GetData()[1] = 57;
    note.GetData()[2] = 110;
    notes.ReceiveEvent(note);
    const CRendered rendered = Render(*plugin->GetProcessor(), 44100.0, false, &notes);
    EXPECT_TRUE(rendered.finite);
    EXPECT_GT(rendered.peak, 0.01);
}

TEST(RealVST2PluginsTest, StateSurvivesARoundTrip)
{
    // The path is one of the constants itself, so comparing it with kDragonfly further down, which
    // compares addresses, gives the right answer.
    for (const char* path : {kBitcrush, kDragonfly})
    {
        SCOPED_TRACE(path);
        // This instance is gone again by the end of the condition; it just reports a missing
        // module before the value loads its own.
        if (!Load(path))
            continue;
        CVSTPluginPropertyValue value;
        ASSERT_TRUE(value.LoadPlugin(path, 0));
        auto& params = value.GetPlugin()->GetValue()->GetProcessor()->GetParams();
        ASSERT_GT(params.GetCount(), 0);
        const double before = params.Get(0).GetValue();
        // The new value lies at least 0.25 from the old one, far more than the tolerance of 0.02
        // below, so a fresh plug-in at its default cannot pass by chance.
        const double changed = before < 0.5 ? 0.75 : 0.25;
        params.Get(0).SetValue(changed);
        Morvo::Serialization::CMemDataObject state;
        ASSERT_TRUE(value.SerializeTo(state));
        // Built as the property value builds it, with the ID unsigned; a negative ID would
        // otherwise give another key.
        const std::string key = "plugin" + std::to_string(static_cast<uint32_t>(value.GetPluginID()));
        Morvo::Audio::VSTHost::CVSTStateData saved;
        ASSERT_TRUE(state.ReadObject(key.c_str(), saved));
        // The reverb keeps its state as a chunk, the bitcrusher as values.
        EXPECT_TRUE(saved.GetData().HasValue(path == kDragonfly ? "chunk" : "p0"));

        CVSTPluginPropertyValue fresh;
        ASSERT_TRUE(fresh.DeSerializeFrom(state));
        ASSERT_NE(fresh.GetPlugin(), nullptr);
        EXPECT_NEAR(fresh.GetPlugin()->GetValue()->GetProcessor()->GetParams().Get(0).GetValue(), changed,
                    0.02);
    }
}

} // namespace Vst2RealTests
