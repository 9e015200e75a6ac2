// `process` through a plug-in module (the small fixture), on the host's
// audio thread.
#include "AudioFiles.h"
#include "CControlValue.h"
#include "CKitRenderer.h"
#include "CMIDIText.h"
#include "CPluginInstance.h"
#include "HostTestSupport.h"
#include "support/HostTestEnvironment.h"

#include <filesystem>

using HostTests::Host;
using HostTests::HostTest;
using HostTests::ReadBytes;

namespace
{

// The module path is fixed at build time by a macro. It is passed to the host as text, so each
// `Host` call that names it loads the module by path.
const std::string kFixture = VANDREL_TEST_PLUGIN_PATH;
// Counted in frames. Code that indexes interleaved stereo samples doubles it, so the shift there
// is 128 samples.
constexpr int kLatency = 64;

HostTests::CRun Process(const std::vector<std::string>& args, const VandrelHost::SRunOptions& options = {})
{
    // `--plugin` and its path go before the subcommand, and the caller's arguments follow
    // `process`. Callers therefore pass just the input, the output and the options.
    std::vector<std::string> full = {"--plugin", kFixture, "process"};
    full.insert(full.end(), args.begin(), args.end());
    return Host(full, options);
}

// The fixture's state text with "Output Gain" at `dB`.
std::string FixtureState(double dB)
{
    // The gain range runs linearly from -60 dB to 0 dB, so -6 dB is position 54 / 60 = 0.9.
    // `FromPosition` turns that into the 32-bit value that the state text holds.
    const int32_t L = VandrelHost::CControlValue::FromPosition((dB + 60.0) / 60.0);
    return "<FixtureState drive=\"0\" mode=\"0\" gain=\"" + std::to_string(L) + "\"/>";
}

// out / in over the frames where the input is loud, latency removed.
double Gain(const std::vector<float>& in, const std::vector<float>& out)
{
    double sum = 0.0;
    int count = 0;
    // Output sample i belongs to input sample i + 128, so the last 128 input samples have no
    // partner and are left out. The 0.1 threshold keeps the division away from the sine's zero
    // crossings, where a tiny input would blow up the ratio.
    for (size_t i = 0; i + 2 * kLatency < in.size() && i < out.size(); ++i)
        if (std::fabs(in[i + 2 * kLatency]) > 0.1f)
        {
            sum += out[i] / in[i + 2 * kLatency];
            ++count;
        }
    // With no loud sample the result is 0, which no expected gain in this file comes near, so a
    // silent input fails the test instead of dividing by zero.
    return count ? sum / count : 0.0;
}

} // namespace

TEST_F(HostTest, ModuleProcessRefusesBadInputWithOneLineAndWritesNothing)
{
    const std::string input = WriteSine("in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 4410);
    const std::string mono = WriteSine("mono.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 44100, 441);
    const std::string surround = WriteSine("surround.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 44100, 441);
    // Its single channel is deliberate: the rate is what differs from the 44,100 Hz input, and the
    // message expected further down is about the rate.
    const std::string rate = WriteSine("48k.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1, 48000, 441);
    const std::string garbage = Path("garbage.wav");
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file before the host opens it. The other one-line writes rely on the same thing.
    std::ofstream(garbage) << "not audio at all";
    const std::string broken = Path("broken.preset");
    std::ofstream(broken) << "<FixtureState><unclosed";
    const std::string corrupt = Path("corrupt.vstate");
    std::ofstream(corrupt) << "not a state";
    const std::string midi = Path("bad.midi");
    std::ofstream(midi) << "0 90 3C 64\n0.5 B0 07 zz\n";
    const std::string log = Path("log.csv");
    const std::string existing = Path("existing.wav");
    std::ofstream(existing) << "keep me";
    struct Row
    {
        // These go at the very end of the command line. The rows with a bare `--block` or
        // `--preset` depend on that: anything after the option would be taken as its value.
        std::vector<std::string> extra;
        std::string input;
        // A fragment of the message, enough to tell that the run failed for this row's reason and
        // not for another one.
        std::string says;
    };
    const Row rows[] = {
        {{"--set", "Dryness=3"}, input, "unknown control \"Dryness\""},
        {{"--set", "Dri=3"}, input, "ambiguous"},
        {{"--set", "Drive=loud"}, input, "\"loud\" is not a value of \"Drive\""},
        {{"--set", "Drive=30"}, input, "outside the range of \"Drive\""},
        {{"--set", "Drive=@2"}, input, "a position"},
        {{"--set", "Drive"}, input, "Name=value"},
        {{"--block", "0"}, input, "--block"},
        {{"--block", "8193"}, input, "--block"},
        {{"--block", "12x"}, input, "--block"},
        {{"--block"}, input, "--block needs a value"},
        {{}, Path("missing.wav"), "cannot read"},
        {{}, garbage, "cannot read"},
        {{}, surround, "3 channels"},
        {{}, mono, "no mono type"},
        {{}, "gen:noise", "unknown generated input"},
        {{"--loud"}, input, "unknown option"},
        {{"--preset", "No Such Preset"}, input, "unknown preset \"No Such Preset\""},
        {{"--preset", Path("missing.preset")}, input, "missing.preset"},
        {{"--preset", broken}, input, "broken.preset"},
        {{"--preset"}, input, "--preset needs a value"},
        {{"--state", Path("missing.vstate")}, input, "missing.vstate"},
        {{"--state", corrupt}, input, "state"},
        {{"--midi", midi}, input, "line 2"},
        {{"--midi", Path("missing.midi")}, input, "missing.midi"},
        {{"--sidechain", Path("missing.wav")}, input, "side chain"},
        {{"--sidechain", garbage}, input, "side chain"},
        {{"--sidechain", rate}, input, "at 48000 Hz, the input at 44100 Hz"},
        {{"--automation-log", folder + "/no/such/folder/log.csv"}, input, "log.csv"},
    };
    for (const Row& row : rows)
        for (const std::string& output : {Path("new.wav"), existing})
        {
            SCOPED_TRACE(row.says + " -> " + output);
            std::vector<std::string> args = {row.input, output, "--automation-log", log};
            args.insert(args.end(), row.extra.begin(), row.extra.end());
            const HostTests::CRun run = Process(args);
            EXPECT_EQ(run.code, 2);
            EXPECT_NE(run.err.find(row.says), std::string::npos) << run.err;
            // The first newline must also be the last character, which means exactly one line.
            // Empty text would pass here, since both sides become `npos`, but the search above has
            // already failed by then.
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
            EXPECT_TRUE(run.out.empty());
            EXPECT_FALSE(std::filesystem::exists(Path("new.wav")));
            EXPECT_FALSE(std::filesystem::exists(log));
            EXPECT_EQ(ReadBytes(existing), "keep me");
        }
    EXPECT_EQ(Process({input, Path("out.mp3")}).code, 2);
    EXPECT_EQ(Process({input, folder + "/no/such/folder/out.wav"}).code, 2);
    EXPECT_EQ(Host({"--plugin", Path("missing.so"), "process", input, Path("new.wav")}).code, 2);
    // Only the files made here: no output, no temporary file.
    size_t files = 0;
    // The walk is not recursive and counts regular files. The nine are four sound files, the
    // garbage file, the preset, the state, the MIDI text and `existing.wav`; a leftover log or
    // partial output would make ten.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 9u);
}

TEST_F(HostTest, ModuleOutputLinesUpWithTheInputAndKeepsItsFormat)
{
    // Float samples at the default settings allow an exact comparison further down, with no
    // rounding to 16 bits. 12,345 frames do not divide by the block of 1,000, so a short last
    // block is covered too.
    const std::string input = WriteSine("in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 48000, 12345);
    const HostTests::CRun run = Process({input, Path("out.wav"), "--block", "1000"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("plug-in: Kit Fixture (" + kFixture + ")\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("type: stereo '0010'\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("speed: "), std::string::npos) << run.out;
    const SF_INFO info = Info(Path("out.wav"));
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_FLOAT);
    EXPECT_EQ(info.samplerate, 48000);
    ASSERT_EQ(info.frames, 12345);
    // The fixture reports 64 frames of latency but passes the input at once,
    // so the host's compensation shows as a shift.
    const std::vector<float> in = Samples(input);
    const std::vector<float> out = Samples(Path("out.wav"));
    ASSERT_EQ(out.size(), in.size());
    // out[0] must equal in[128], and the last 128 samples must be zero, because the input has run
    // out by then.
    for (size_t i = 0; i < out.size(); ++i)
        ASSERT_EQ(out[i], i + 2 * kLatency < in.size() ? in[i + 2 * kLatency] : 0.0f) << i;
}

TEST_F(HostTest, ModuleSetUpTakesTheStateThenThePresetThenEachSetting)
{
    const std::string input = WriteSine("in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, 4410);
    const std::string state = Path("s.vstate");
    // The state is made by the host itself, so this test also depends on `state save` applying
    // `--set` before it writes.
    ASSERT_EQ(Host({"--plugin", kFixture, "state", "save", state, "--set", "Output Gain=-12"}).code, 0);
    const std::string preset = Path("p.preset");
    std::ofstream(preset) << FixtureState(-6.0);
    const std::vector<float> in = Samples(input);
    // The three levels differ (-12, -6, -3), so the measured gain names the step that had the last
    // word. Swapping options on the command line must not change the result, except between two
    // settings of one control, where the later wins: -20, not -3. The lower-case name must still
    // find "Output Gain".
    const struct
    {
        std::vector<std::string> setUp;
        double dB;
    } rows[] = {
        {{}, 0.0},
        {{"--state", state}, -12.0},
        {{"--state", state, "--preset", preset}, -6.0},
        {{"--preset", preset, "--state", state}, -6.0},
        {{"--set", "output gain=-3", "--preset", preset, "--state", state}, -3.0},
        {{"--set", "output gain=-3", "--set", "output gain=-20"}, -20.0},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.dB);
        std::vector<std::string> args = {input, Path("out.wav")};
        args.insert(args.end(), row.setUp.begin(), row.setUp.end());
        const HostTests::CRun run = Process(args);
        ASSERT_EQ(run.code, 0) << run.err;
        // Decibels become a plain factor: -6 dB is 10^(-0.3), about 0.501. The tolerance leaves
        // room for rounding in the stored control value.
        EXPECT_NEAR(Gain(in, Samples(Path("out.wav"))), std::pow(10.0, row.dB / 20.0), 1e-4);
    }
}

TEST_F(HostTest, ModuleSideChainIsChannelOneThenSilence)
{
    const std::string input = WriteSine("in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, 3000);
    const std::string side = WriteSine("side.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, 1000);
    // With blocks of 300 the side chain's 1,000 frames end inside the fourth block, so the change
    // to silence is tested in mid-block.
    const HostTests::CRun run = Process({input, Path("out.wav"), "--sidechain", side, "--block", "300"});
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<float> in = Samples(input);
    const std::vector<float> sc = Samples(side);
    const std::vector<float> out = Samples(Path("out.wav"));
    ASSERT_EQ(out.size(), in.size());
    // The fixture puts the side chain on its right channel.
    for (size_t f = 0; f < 3000; ++f)
    {
        // The latency shift applies to the side chain as well: the right channel falls silent from
        // output frame 936, the left from 2,936. Index 2 * from picks channel one of the side
        // file; its second channel must not show up.
        const size_t from = f + kLatency;
        ASSERT_EQ(out[2 * f], from < 3000 ? in[2 * from] : 0.0f) << f;
        ASSERT_EQ(out[2 * f + 1], from < 1000 ? sc[2 * from] : 0.0f) << f;
    }
}

TEST_F(HostTest, ModuleRendersAreIdenticalOnEitherThread)
{
    const std::string preset = Path("p.preset");
    std::ofstream(preset) << FixtureState(-4.5);
    const std::vector<std::string> args = {"--preset", preset, "--block", "333", "--set", "Drive=6"};
    VandrelHost::SRunOptions single;
    single.singleThread = true;
    std::vector<std::string> renders;
    // The first two runs have equal options and show that a render repeats; the third moves to a
    // single thread and must still match.
    for (const VandrelHost::SRunOptions& options : {VandrelHost::SRunOptions{}, VandrelHost::SRunOptions{}, single})
    {
        std::vector<std::string> full = {"gen:demo", Path("out.wav")};
        full.insert(full.end(), args.begin(), args.end());
        const HostTests::CRun run = Process(full, options);
        ASSERT_EQ(run.code, 0) << run.err;
        // The bytes are kept at once because the next run writes to the same path.
        renders.push_back(ReadBytes(Path("out.wav")));
    }
    // Guards the comparisons below, since empty or very short files would also be equal to each
    // other.
    ASSERT_GT(renders[0].size(), 6u * 44100u * 2u);
    EXPECT_EQ(renders[0], renders[1]);
    EXPECT_EQ(renders[0], renders[2]);
}

TEST_F(HostTest, ModuleGetsMIDIAndAutomationInTheirBlocks)
{
    auto instance = HostTests::Plugin().Create(HostTests::Stereo());
    ASSERT_NE(instance, nullptr);
    std::string error;
    std::unique_ptr<VandrelHost::IAudioSource> source = VandrelHost::OpenAudioSource("gen:sine:441:0.1", error);
    ASSERT_NE(source, nullptr) << error;
    VandrelHost::CAudioFileWriter writer;
    ASSERT_TRUE(writer.Open(Path("out.wav"), 44100, 2, SF_FORMAT_FLOAT, error)) << error;
    VandrelHost::CMIDIText midi;
    // The events are out of order on purpose and mix units: a sample count, then seconds. 0.01 s
    // is sample 441 at 44,100 Hz.
    ASSERT_TRUE(midi.Parse("1200smp 80 3C 00\n0 90 3C 64\n0.01 B0 07 64\n", error)) << error;
    VandrelHost::SKitRenderJob job;
    // The job holds a pointer, so the parsed MIDI has to outlive the call to `Render`.
    job.midi = &midi;
    // "Output Gain" at its lowest from sample 1000 on, inside a block.
    job.automation.push_back({1000, 4, INT32_MIN});
    VandrelHost::CRenderSummary summary;
    VandrelHost::CKitRenderer renderer(*instance);
    ASSERT_EQ(renderer.Render(*source, writer, job, summary, error), VandrelHost::CKitRenderer::EResult::kOk)
        << error;
    ASSERT_TRUE(writer.Commit(error)) << error;
    EXPECT_EQ(summary.frames, 4410);
    EXPECT_GT(summary.processingSeconds, 0.0);

    // The fixture echoes MIDI in the block it arrives in, at its offset.
    const std::vector<RTKMIDIPacket>& echoed = renderer.MIDIOut();
    ASSERT_EQ(echoed.size(), 3u);
    // Times are offsets within a block, not positions in the file: sample 1,200 lies in the second
    // block of 1,024, at 176. The order is by time, whatever the order of the text.
    const uint32_t times[] = {0, 441, 1200 - 1024};
    const uint8_t status[] = {0x90, 0xB0, 0x80};
    for (size_t i = 0; i < 3; ++i)
    {
        const RTKMIDIPacket packet = echoed[i];
        EXPECT_EQ(packet.time, times[i]) << i;
        EXPECT_EQ(packet.data[0], status[i]) << i;
        EXPECT_EQ(packet.length, 3u) << i;
    }
    // The automated value stays on the control after the render; the lowest 32-bit value reads as
    // the bottom of the range.
    EXPECT_EQ(instance->ValueText(4, instance->Value(4)), "-60.0 dB");
    // Output frame f holds input frame f + 64: full level before 936.
    const std::vector<float> out = Samples(Path("out.wav"));
    float before = 0.0f;
    // These 136 frames hold more than one full period of the 441 Hz sine (100 frames), so its peak
    // is certain to be among them.
    for (size_t f = 800; f < 1000 - kLatency; ++f)
        before = std::max(before, std::fabs(out[2 * f]));
    EXPECT_GT(before, 0.3f);
    // The drop has to be complete at frame 936, without a ramp. The loop stops at 4,346, where the
    // zero padding begins and would prove nothing.
    for (size_t f = 1000 - kLatency; f < 4410 - kLatency; ++f)
        ASSERT_LT(std::fabs(out[2 * f]), 0.001f) << f;
}

TEST_F(HostTest, ModuleWritesTheAutomationLogAskedFor)
{
    const std::string midi = Path("in.midi");
    std::ofstream(midi) << "# a note\n0.1 90 3C 64\n";
    const HostTests::CRun run = Process(
        {"gen:silence:0.5", Path("out.wav"), "--midi", midi, "--automation-log", Path("log.csv")});
    ASSERT_EQ(run.code, 0) << run.err;
    // The header alone is expected: a note moves no control here, and an empty log must still be
    // written. The text's `#` line has to be skipped for the run to succeed.
    EXPECT_EQ(ReadBytes(Path("log.csv")), "seq,sample,thread,kind,control,name,L,text\n");
    // Half a second of generated silence is 22,050 frames at 44,100 Hz; the MIDI does not change
    // the length.
    EXPECT_EQ(Info(Path("out.wav")).frames, 22050);
}

TEST_F(HostTest, ModulePresetsListsTheModulesFolders)
{
    const HostTests::CRun run = Host({"--plugin", kFixture, "presets"});
    ASSERT_EQ(run.code, 0) << run.err;
    // Position 0 means that the factory heading opens the output, with no banner before it. The
    // user heading may come anywhere later.
    EXPECT_EQ(run.out.find("Factory Presets\n"), 0u) << run.out;
    EXPECT_NE(run.out.find("User Presets\n"), std::string::npos) << run.out;
    EXPECT_EQ(Host({"--plugin", Path("missing.so"), "presets"}).code, 2);
}
