/*
 * Tests the inputs named by "gen:" strings, from the parser up to a whole `process` run. The first
 * test parses a signal and fills buffers directly, checking values, length and reading in pieces.
 * The other two go through the host in this process: good names must give a stereo file of the
 * expected length, malformed ones an exit code of 2, a one-line message and no output file.
 */
#include "DemoSignal.h"
#include "HostTestSupport.h"

#include <numbers>

#include <filesystem>

using HostTests::InProcessHost;
using HostTests::HostTest;
using VandrelHost::SGeneratedSignal;

namespace
{

TEST(GeneratedSignalTest, SineIsTheSameHoweverItIsRead)
{
    SGeneratedSignal signal;
    bool known = false;
    std::string error;
    ASSERT_TRUE(VandrelHost::ParseGeneratedSignal("gen:sine:1000.5:0.1", signal, known, error)) << error;
    // 0.1 s at 44100 Hz.
    EXPECT_EQ(signal.frames, 4410);
    std::vector<float> whole(2 * 4410);
    VandrelHost::FillGeneratedSignal(signal, 0, whole.data(), 4410);
    std::vector<float> pieces(2 * 4410);
    // Each call names its absolute first frame, so the phase has to follow from the position. A
    // generator that restarted at each call would differ from the second piece on.
    for (int first = 0; first < 4410; first += 7)
        VandrelHost::FillGeneratedSignal(signal, first, pieces.data() + 2 * first, std::min(7, 4410 - first));
    EXPECT_EQ(whole, pieces);
    // The first frame, one inside the second piece and the last one; amplitude 0.5, the same in
    // both channels.
    for (int f : {0, 11, 4409})
    {
        EXPECT_FLOAT_EQ(whole[2 * f], static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1000.5 * f / 44100.0)));
        EXPECT_EQ(whole[2 * f], whole[2 * f + 1]);
    }

    ASSERT_TRUE(VandrelHost::ParseGeneratedSignal("gen:silence:2", signal, known, error));
    EXPECT_EQ(signal.frames, 88200);
    // The buffer still holds the sine, so this shows that silence is really written and not just
    // left out.
    VandrelHost::FillGeneratedSignal(signal, 1000, whole.data(), 4410);
    EXPECT_EQ(whole, std::vector<float>(2 * 4410, 0.0f));
}

TEST_F(HostTest, GeneratedInputsRenderStereoAtTheirLength)
{
    struct Row
    {
        const char* input;
        sf_count_t frames;
    };
    for (const Row& row : {Row{"gen:sine:440:0.25", 11025}, Row{"gen:silence:0.1", 4410}})
    {
        SCOPED_TRACE(row.input);
        const HostTests::CRun run = InProcessHost({"process", row.input, Path("out.wav")});
        ASSERT_EQ(run.code, 0) << run.err;
        const SF_INFO info = Info(Path("out.wav"));
        EXPECT_EQ(info.samplerate, 44100);
        EXPECT_EQ(info.channels, 2);
        EXPECT_EQ(info.frames, row.frames);
    }
    // Both rows write out.wav, so what is left now is the silence of the last one.
    const std::vector<float> silence = Samples(Path("out.wav"));
    EXPECT_EQ(silence, std::vector<float>(silence.size(), 0.0f));
}

TEST_F(HostTest, MalformedGeneratedInputIsBadInput)
{
    struct Row
    {
        const char* input;
        const char* says;
    };
    // Several rows sit just past a limit: 22050 Hz is half the sample rate, 86401 s is one second
    // more than a day, and 1e-9 s is far less than one frame. "440,5" checks that a decimal comma
    // is refused.
    const Row rows[] = {
        {"gen:sine:440", "gen:sine:HZ:SEC"},       {"gen:sine:440:1:2", "gen:sine:HZ:SEC"},
        {"gen:sine:0:1", "gen:sine:HZ:SEC"},       {"gen:sine:22050:1", "gen:sine:HZ:SEC"},
        {"gen:sine:-440:1", "gen:sine:HZ:SEC"},    {"gen:sine:nan:1", "gen:sine:HZ:SEC"},
        {"gen:sine:440:0", "gen:sine:HZ:SEC"},     {"gen:sine:440:inf", "gen:sine:HZ:SEC"},
        {"gen:sine:440,5:1", "gen:sine:HZ:SEC"},   {"gen:sine::1", "gen:sine:HZ:SEC"},
        {"gen:silence:", "gen:silence:SEC"},       {"gen:silence:-1", "gen:silence:SEC"},
        {"gen:silence:1e-9", "gen:silence:SEC"},   {"gen:silence:86401", "gen:silence:SEC"},
        {"gen:silence", "unknown generated input"}, {"gen:sines:440:1", "unknown generated input"},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.input);
        const HostTests::CRun run = InProcessHost({"process", row.input, Path("out.wav")});
        EXPECT_EQ(run.code, 2);
        EXPECT_NE(run.err.find(row.says), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        // The input has to be refused before the output is created.
        EXPECT_FALSE(std::filesystem::exists(Path("out.wav")));
    }
}

} // namespace
