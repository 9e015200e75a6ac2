// The real module rendering while other threads re-initialise it and use
// it: rate changes, "Oversample" changes and bypass toggles, the user moving
// a control that MIDI moves on the audio thread and the state being read,
// beside blocks of every size. Runs $VANDREL_STRESS_SECONDS (10 unless set;
// the suite sets less).
#include "CPluginInstance.h"
#include "RtProbe.h"
#include "support/HostTestEnvironment.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <span>
#include <thread>

using VandrelHost::CPluginInstance;

namespace
{

// Text that atof cannot read gives 0, so an unreadable, zero or negative setting falls back to 10
// seconds instead of ending the run at once.
double StressSeconds()
{
    const char* text = std::getenv("VANDREL_STRESS_SECONDS");
    const double seconds = text ? std::atof(text) : 10.0;
    return seconds > 0.0 ? seconds : 10.0;
}

} // namespace

// A preset of the factory's with controller 20 mapped to "In Gain".
std::string MappedPreset()
{
    std::ifstream file(std::string(VANDREL_SOURCE_DIR) + "/data/Presets/Crunch.preset");
    std::string preset((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const size_t midiDefault = preset.find("MIDIInputDefault=\"1\"");
    const size_t params = preset.find("<inputParams");
    // A file that could not be opened leaves the string empty, both searches miss, and the empty
    // path returned here stops the test at its ASSERT_FALSE.
    if (midiDefault == std::string::npos || params == std::string::npos)
        return {};
    preset.insert(params, "<MIDIInputSettings><setting1 channel=\"0\" version=\"3\" number=\"20\" midiEnabled=\"1\" "
                          "automationEnabled=\"1\" curve=\"Linear\" min=\"-40\" max=\"40\" type=\"CC\"/>"
                          "</MIDIInputSettings>\n");
    // The index was found before the insert above, so it still points at the attribute only while
    // that stands before <inputParams in the preset. The 18 characters of the searched text up to
    // its quote are skipped, which lands on the digit 1.
    preset[midiDefault + std::string("MIDIInputDefault=\"").size()] = '0';
    const std::string path = HostTests::ProfileFolder() + "/stress-mapped.preset";
    // The temporary stream is closed at the end of this statement, so the whole preset is on disk
    // before its path is handed back.
    std::ofstream(path) << preset;
    return path;
}

TEST(ModuleStressTest, RenderSurvivesReinitialisationFromOtherThreads)
{
    VandrelHost::SInstanceConfig config;
    // This must be no smaller than the largest entry of the audio thread's sizes, which is 4096
    // too.
    config.maxBlock = 4096;
    auto instance = HostTests::Plugin().Create(HostTests::Stereo(), config);
    ASSERT_NE(instance, nullptr);
    ASSERT_GT(instance->FindControl("Oversample"), 0);
    // MIDI moves "In Gain" on the audio thread while the user moves it too.
    const std::string preset = MappedPreset();
    ASSERT_FALSE(preset.empty());
    std::string error;
    ASSERT_TRUE(instance->LoadPreset(preset, &error)) << error;

    // The audio thread alone watches the deadline. The other threads run until done is set, so
    // they keep interfering for as long as blocks are rendered.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(StressSeconds());
    std::atomic<bool> done{false};
    std::atomic<uint64_t> rateChanges{0};
    std::atomic<uint64_t> toggles{0};
    std::atomic<uint64_t> blocksDone{0};

    std::thread rates(
        [&]
        {
            const double choices[] = {44100.0, 48000.0, 96000.0, 22050.0};
            for (int i = 0; !done; ++i)
            {
                EXPECT_TRUE(instance->SetSampleRate(choices[i % 4]));
                ++rateChanges;
                // Some blocks between changes, so that render works as well.
                const uint64_t mark = blocksDone + 10;
                // Testing done here as well matters: once the audio thread has ended, blocksDone
                // no longer moves and the wait for ten more blocks would not finish.
                while (!done && blocksDone < mark)
                    std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });
    std::thread toggler(
        [&]
        {
            const char* positions[] = {"@0", "@0.5", "@1"};
            for (int i = 0; !done; ++i)
            {
                // Control 1 alternates with period 2 and "Oversample" with period 3, so six steps
                // go through each pairing of the two.
                instance->Set(1, (i & 1) ? INT32_MAX : INT32_MIN);
                EXPECT_TRUE(instance->Set("Oversample", positions[i % 3]));
                ++toggles;
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            }
        });

    std::thread user(
        [&]
        {
            const char* gains[] = {"-6 dB", "+3 dB", "@0.25"};
            const RTKFourCC own = instance->PluginChunkId();
            for (int i = 0; !done; ++i)
            {
                EXPECT_TRUE(instance->Set("In Gain", gains[i % 3]));
                // Every sixteenth step also reads the plug-in's chunk. The bytes are dropped,
                // since the point is the read running beside render.
                if (i % 16 == 0)
                    (void)instance->Chunk(own);
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
        });

    // These three are plain variables: while the audio thread runs it alone touches them, and the
    // test reads them after join. Progress for the other threads goes through the atomic
    // blocksDone.
    uint64_t blocks = 0;
    VandrelHost::SRtProbeCounts probe;
    std::string fault;
    std::thread audio(
        [&]
        {
            const int sizes[] = {1, 7, 64, 512, 4096, 333};
            std::vector<float> in[2] = {std::vector<float>(4096), std::vector<float>(4096)};
            std::vector<float> out[2] = {std::vector<float>(4096), std::vector<float>(4096)};
            const float* inputs[] = {in[0].data(), in[1].data()};
            float* outputs[] = {out[0].data(), out[1].data()};
            double phase = 0.0;
            // The reset comes after the buffers are allocated, so that setting them up is not held
            // against the render loop.
            VandrelHost::RtProbeReset();
            while (std::chrono::steady_clock::now() < deadline && fault.empty())
            {
                const int n = sizes[blocks % 6];
                for (int i = 0; i < n; ++i, phase += 0.05)
                    in[0][size_t(i)] = in[1][size_t(i)] = float(0.5 * std::sin(phase));
                // The value sweeps 0 to 127 and wraps, so block 130 sends 2. Controller 20 is the
                // one the mapped preset ties to "In Gain".
                const RTKMIDIPacket cc{0, 3, {0xB0, 20, uint8_t(blocks % 128), 0}, 0};
                instance->QueueMIDI(std::span<const RTKMIDIPacket>(&cc, 1));
                if (!instance->Render(inputs, outputs, n))
                    fault = "render refused a block of " + std::to_string(n);
                // The break leaves one channel's loop and the test on fault ends the other. A
                // refused block has already set fault, so its output is not examined.
                for (int c = 0; c < 2 && fault.empty(); ++c)
                    for (int i = 0; i < n; ++i)
                        if (!std::isfinite(out[c][size_t(i)]))
                        {
                            fault = "a non-finite output sample";
                            break;
                        }
                blocksDone = ++blocks;
            }
            probe = VandrelHost::RtProbeCounts();
        });
    // The audio thread ends by itself at the deadline or at a fault, so it is joined first.
    // Setting done before that would stop the interference early.
    audio.join();
    done = true;
    rates.join();
    toggler.join();
    user.join();

    EXPECT_EQ(fault, "");
    EXPECT_GT(rateChanges.load(), 0u);
    EXPECT_GT(toggles.load(), 0u);
    const VandrelHost::SInstanceInfo info = instance->Info();
    EXPECT_EQ(info.renderedBlocks, blocks);
    // Some blocks may come out silenced during the changes, but if all of them did, the finite
    // output would prove nothing.
    EXPECT_LT(info.silencedBlocks, blocks);
    if (VandrelHost::RtProbeAvailable())
    {
        EXPECT_EQ(probe.allocations, 0u);
        EXPECT_EQ(probe.contendedLocks, 0u);
        EXPECT_EQ(probe.waits, 0u);
        // Not even a lock nobody else held: outputs are published without
        // one and announced from other threads.
        EXPECT_EQ(probe.uncontendedLocks, 0u);
    }
}
