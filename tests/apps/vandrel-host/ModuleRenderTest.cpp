// `process` through the real plug-in module, against the in-process
// plug-in it must sound like.
#include "AudioFiles.h"
#include "CKitRenderer.h"
#include "COfflineRenderer.h"
#include "DemoSignal.h"
#include "HostTestSupport.h"
#include "support/HostTestEnvironment.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

using HostTests::Host;
using HostTests::HostTest;
using HostTests::InProcessHost;
using HostTests::ReadBytes;

namespace
{
const std::string kModule = VANDREL_TEST_PLUGIN_PATH;
const std::string kCrunch = std::string(VANDREL_SOURCE_DIR) + "/data/Presets/Crunch.preset";

std::vector<std::string> ThroughModule(std::vector<std::string> args)
{
    args.insert(args.begin(), {"--plugin", kModule, "process"});
    return args;
}

// The first `frames` of the demo signal as a float file, read back exactly.
bool WriteDemo(const std::string& path, sf_count_t frames)
{
    const std::vector<float> demo = VandrelHost::MakeDemoSignal();
    if (demo.size() < size_t(2 * frames))
        return false;
    SF_INFO info{};
    info.samplerate = int(VandrelHost::kDemoSampleRate);
    info.channels = 2;
    info.format = SF_FORMAT_WAV | SF_FORMAT_FLOAT;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (!file)
        return false;
    const bool written = sf_writef_float(file, demo.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}

double Rms(const std::vector<float>& samples)
{
    double sum = 0.0;
    for (float v : samples)
        sum += double(v) * v;
    return std::sqrt(sum / double(std::max<size_t>(samples.size(), 1)));
}
} // namespace

TEST_F(HostTest, CrunchThroughTheModuleSoundsAsInProcess)
{
    HostTests::CRun run = Host(ThroughModule({"gen:demo", Path("module.wav"), "--preset", "Crunch"}));
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("preset: Crunch\n"), std::string::npos) << run.out;
    run = InProcessHost({"process", "gen:demo", Path("inprocess.wav"), "--preset", kCrunch});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<float> module = Samples(Path("module.wav"));
    const std::vector<float> inProcess = Samples(Path("inprocess.wav"));
    ASSERT_EQ(module.size(), inProcess.size());
    // Both start at the preset's values: compared from the first sample.
    std::vector<float> difference;
    std::vector<float> signal;
    for (size_t i = 0; i < module.size(); ++i)
    {
        difference.push_back(module[i] - inProcess[i]);
        signal.push_back(inProcess[i]);
    }
    ASSERT_GT(Rms(signal), 0.01);
    EXPECT_LT(20.0 * std::log10(Rms(difference) / Rms(signal) + 1e-30), -60.0);

    // And the preset is heard: the default sounds otherwise.
    ASSERT_EQ(Host(ThroughModule({"gen:demo", Path("plain.wav")})).code, 0);
    EXPECT_TRUE(ReadBytes(Path("plain.wav")) != ReadBytes(Path("module.wav")));
}

TEST_F(HostTest, ModuleRendersRepeatAndTakeStateThenPresetThenValues)
{
    const auto render = [&](const std::string& name, std::vector<std::string> extra) {
        std::vector<std::string> args = {"gen:demo", Path(name)};
        args.insert(args.end(), extra.begin(), extra.end());
        const HostTests::CRun run = Host(ThroughModule(args));
        EXPECT_EQ(run.code, 0) << run.err;
        return ReadBytes(Path(name));
    };
    const std::string crunch = render("a.wav", {"--preset", "Crunch"});
    ASSERT_GT(crunch.size(), 44u);
    EXPECT_TRUE(render("b.wav", {"--preset", "crunch"}) == crunch);

    const std::string state = Path("loud.vstate");
    ASSERT_EQ(Host({"--plugin", kModule, "state", "save", state, "--set", "Drive=@0.9"}).code, 0);
    const std::string loud = render("c.wav", {"--state", state});
    EXPECT_TRUE(loud != crunch);
    // The preset comes after the state, whatever the order given.
    EXPECT_TRUE(render("d.wav", {"--preset", "Crunch", "--state", state}) == crunch);
    // Values come last.
    const std::string driven = render("e.wav", {"--set", "Drive=@0.9", "--preset", "Crunch"});
    EXPECT_TRUE(driven != crunch);
    EXPECT_TRUE(render("f.wav", {"--preset", "Crunch", "--set", "Drive=@0.9", "--state", state}) == driven);
}

TEST_F(HostTest, AMappedControllerMovesItsControlWithGestures)
{
    // No controller is mapped by default: a preset maps CC 20 to In Gain over
    // its full range.
    const std::string plain = Path("plain.preset");
    ASSERT_EQ(Host({"--plugin", kModule, "preset", "save", plain}).code, 0);
    std::string preset = ReadBytes(plain);
    const size_t midiDefault = preset.find("MIDIInputDefault=\"1\"");
    const size_t params = preset.find("<inputParams");
    ASSERT_NE(midiDefault, std::string::npos);
    ASSERT_NE(params, std::string::npos);
    preset.insert(params, "<MIDIInputSettings><setting1 channel=\"0\" version=\"3\" number=\"20\" midiEnabled=\"1\" "
                          "automationEnabled=\"1\" curve=\"Linear\" min=\"-40\" max=\"40\" type=\"CC\"/>"
                          "</MIDIInputSettings>\n");
    preset[midiDefault + std::string("MIDIInputDefault=\"").size()] = '0';
    const std::string mapped = Path("mapped.preset");
    std::ofstream(mapped) << preset;
    const std::string midi = Path("cc.txt");
    std::ofstream(midi) << "0.1 B0 14 7F\n";

    const HostTests::CRun run = Host(ThroughModule({"gen:demo", Path("cc.wav"), "--preset", mapped, "--midi", midi,
                                                    "--automation-log", Path("log.csv")}));
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<std::string> gestures;
    std::istringstream log(ReadBytes(Path("log.csv")));
    for (std::string line; std::getline(log, line);)
        if (line.find(",audio,") != std::string::npos)
            gestures.push_back(line.substr(line.find(',') + 1));
    // 0.1 s falls in the block that starts at 4096.
    EXPECT_EQ(gestures, (std::vector<std::string>{"4096,audio,touch,2,In Gain,0,+0.0 dB",
                                                  "4096,audio,set,2,In Gain,2147483647,+40.0 dB",
                                                  "4096,audio,release,2,In Gain,2147483647,+40.0 dB"}));
    // And it is heard from that block on: without the controller the same
    // preset sounds alike until then and otherwise after.
    ASSERT_EQ(Host(ThroughModule({"gen:demo", Path("still.wav"), "--preset", mapped})).code, 0);
    const std::vector<float> moved = Samples(Path("cc.wav"));
    const std::vector<float> still = Samples(Path("still.wav"));
    ASSERT_EQ(moved.size(), still.size());
    const auto block = std::ptrdiff_t(2 * 4096);
    ASSERT_GT(moved.size(), size_t(2 * block));
    EXPECT_TRUE(std::equal(moved.begin(), moved.begin() + block, still.begin()));
    std::vector<float> difference;
    for (size_t i = size_t(block); i < moved.size(); ++i)
        difference.push_back(moved[i] - still[i]);
    EXPECT_GT(Rms(difference), 0.01);
}

TEST_F(HostTest, SettingsMadeBeforePlaybackHoldFromTheFirstSampleWhateverTheBlockSize)
{
    // A state, a preset with its equaliser switches, and "Oversample" on top:
    // every block size renders the same samples.
    const std::string state = Path("start.vstate");
    ASSERT_EQ(Host({"--plugin", kModule, "state", "save", state, "--set", "Drive=@0.7", "--set", "Out Gain=-12 dB"})
                  .code,
              0);
    for (const char* oversample : {"None", "4x"})
    {
        std::string first;
        for (const char* block : {"1", "7", "64", "512", "4096"})
        {
            const std::string out = Path(std::string("start-") + oversample + "-" + block + ".wav");
            const HostTests::CRun run = Host(ThroughModule({"gen:sine:440:0.3", out, "--state", state, "--preset",
                                                            "Crunch", "--set", std::string("Oversample=") + oversample,
                                                            "--block", block}));
            ASSERT_EQ(run.code, 0) << run.err;
            const std::string samples = ReadBytes(out);
            ASSERT_GT(samples.size(), 44u);
            if (first.empty())
                first = samples;
            else
                EXPECT_TRUE(samples == first) << "block " << block << " at " << oversample;
        }
    }
    // And a value set before playback is heard from the start: −40 dB on a
    // −6 dBFS sine is −46 dBFS however long the first block.
    const HostTests::CRun quiet = Host(ThroughModule(
        {"gen:sine:1000:1", Path("quiet.wav"), "--set", "Out Gain=-40 dB", "--block", "4096"}));
    ASSERT_EQ(quiet.code, 0) << quiet.err;
    EXPECT_NE(quiet.out.find("peak -46.0 dBFS"), std::string::npos) << quiet.out;
}

// The module's output is pinned sample for sample: the render path is
// tuned for speed, and a faster path must sound exactly like the old one,
// whatever the block size. The figures are a hash of the samples as read
// back, made before that tuning.
TEST_F(HostTest, TheModuleRendersTheSameSamplesAtEveryBlockSize)
{
    const sf_count_t frames = sf_count_t(VandrelHost::kDemoSampleRate);
    ASSERT_TRUE(WriteDemo(Path("demo.wav"), frames));

    const auto hash = [](const std::vector<float>& samples)
    {
        uint64_t h = 0xcbf29ce484222325u;
        for (float v : samples)
        {
            uint32_t bits = 0;
            std::memcpy(&bits, &v, sizeof bits);
            for (int b = 0; b < 4; ++b)
                h = (h ^ ((bits >> (8 * b)) & 0xffu)) * 0x100000001b3u;
        }
        return h;
    };
    struct SCase
    {
        const char* preset;
        uint64_t expected;
    };
    for (const SCase& c : {SCase{nullptr, 0xa57ba60f5c86272bu}, SCase{"Crunch", 0xe5d119603d1f529eu}})
        for (const char* block : {"1", "64", "512", "4096"})
        {
            const std::string name = std::string(c.preset ? c.preset : "defaults") + "-" + block;
            std::vector<std::string> args = {Path("demo.wav"), Path(name + ".wav"), "--block", block};
            if (c.preset)
                args.insert(args.end(), {"--preset", c.preset});
            const HostTests::CRun run = Host(ThroughModule(args));
            ASSERT_EQ(run.code, 0) << run.err;
            const std::vector<float> samples = Samples(Path(name + ".wav"));
            ASSERT_EQ(samples.size(), size_t(2 * frames)) << name;
            EXPECT_EQ(hash(samples), c.expected) << name << std::hex << " hash 0x" << hash(samples);
        }
}

// The render path keeps being tuned; its low bits may change, its sound may
// not: every factory preset at each oversampling, at every block size, stays
// within -120 dBFS (largest sample difference) of reference renders made
// before. The references are 2,048 frames from half a second on, 24-bit.
TEST_F(HostTest, TheModuleStaysWithinAMillionthOfItsReferenceRenders)
{
    constexpr sf_count_t kFrom = 22050;
    constexpr sf_count_t kWindow = 2048;
    const sf_count_t frames = 26460;
    ASSERT_TRUE(WriteDemo(Path("demo.wav"), frames));

    // Half a step of the references' 24 bits on top of the millionth.
    const double tolerance = 1e-6 + std::ldexp(1.0, -24);
    for (const char* preset : {"Default", "Bit Crusher", "Crunch", "Fuzz Wall", "Telephone", "Warm Tape"})
        for (const char* oversample : {"None", "2x", "4x"})
        {
            std::string name = std::string(preset) + "-" + (oversample[0] == 'N' ? "1x" : oversample);
            std::replace(name.begin(), name.end(), ' ', '_');
            const std::vector<float> reference =
                Samples(std::string(VANDREL_SOURCE_DIR) + "/tests/apps/vandrel-host/reference/" + name + ".flac");
            ASSERT_EQ(reference.size(), size_t(2 * kWindow)) << name;
            for (const char* block : {"1", "64", "512", "4096"})
            {
                const std::string out = Path(name + "-" + block + ".wav");
                const HostTests::CRun run = Host(ThroughModule({Path("demo.wav"), out, "--preset", preset, "--set",
                                                                std::string("Oversample=") + oversample, "--block",
                                                                block}));
                ASSERT_EQ(run.code, 0) << run.err;
                const std::vector<float> samples = Samples(out);
                ASSERT_EQ(samples.size(), size_t(2 * frames)) << name;
                double largest = 0.0;
                for (size_t i = 0; i < reference.size(); ++i)
                    largest = std::max(largest, std::fabs(double(samples[size_t(2 * kFrom) + i]) - reference[i]));
                EXPECT_LE(largest, tolerance) << name << " at block " << block;
            }
        }
}

// The speed line is the module's own render time: it holds what the kit
// measured inside the render hook and little besides (not the reading,
// writing and copying around it). The margin above allows for a loaded
// machine pre-empting the host between its clock and the call.
TEST_F(HostTest, TheSpeedLineMeasuresTheModulesRender)
{
    auto instance = HostTests::NewStereoInstance();
    ASSERT_NE(instance, nullptr);
    std::string error;
    std::unique_ptr<VandrelHost::IAudioSource> source = VandrelHost::OpenAudioSource("gen:demo", error);
    ASSERT_TRUE(source) << error;
    VandrelHost::CAudioFileWriter writer;
    ASSERT_TRUE(writer.Open(Path("speed.wav"), source->GetSampleRate(), 2, source->GetSubtype(), error)) << error;
    VandrelHost::SKitRenderJob job;
    VandrelHost::CRenderSummary summary;
    VandrelHost::CKitRenderer renderer(*instance);
    ASSERT_EQ(renderer.Render(*source, writer, job, summary, error), VandrelHost::CKitRenderer::EResult::kOk)
        << error;
    const double inside = double(instance->Info().renderNanoseconds) * 1e-9;
    ASSERT_GT(inside, 0.0);
    EXPECT_GE(summary.processingSeconds, 0.95 * inside);
    EXPECT_LE(summary.processingSeconds, 1.5 * inside);
}
