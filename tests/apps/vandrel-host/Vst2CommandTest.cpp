// "vandrel-host vst2" on a real VST 2 plug-in from Debian's dpf-plugins-vst.

#include "HostTestSupport.h"

#include <unistd.h>

// Leaks inside the third-party module are its own.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    // The leak sanitizer looks this function up by its exact name, hence the C linkage and the
    // visibility. A leak is ignored if its stack matches the pattern after "leak:".
    return "leak:MaBitcrush-vst.so\n";
}

namespace HostTests
{

namespace
{
constexpr const char* kBitcrush = "/usr/lib/vst/MaBitcrush-vst.so";
}

class Vst2CommandTest : public HostTest
{
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        // A fatal failure in SetUp keeps the test body from running, so a missing package shows as
        // one clear message and not as a string of odd ones.
        ASSERT_EQ(access(kBitcrush, R_OK), 0)
            << kBitcrush << " is missing: install the Debian package dpf-plugins-vst";
    }
};

TEST_F(Vst2CommandTest, DescribesThePlugin)
{
    const CRun run = Host({"vst2", kBitcrush});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("name: MaBitcrush"), std::string::npos) << run.out;
    // The index in front of the name is what "--set" takes in the tests below.
    EXPECT_NE(run.out.find("  0 resolution = "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("programs: "), std::string::npos) << run.out;
}

TEST_F(Vst2CommandTest, RendersAndKeepsItsState)
{
    const std::string output = Path("crushed.wav");
    const std::string state = Path("state.xml");
    // One second at 44100 is 44100 frames, or 147 blocks of 300. Parameter 0 moves to 0.25, which
    // must show up in the saved state.
    CRun run = Host({"vst2", kBitcrush, "process", "gen:sine:440:1", output, "--set", "0=0.25", "--block",
                     "300", "--save-state", state});
    ASSERT_EQ(run.code, 0) << run.err;
    const SF_INFO info = Info(output);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.frames, 44100);
    float peak = 0.0f;
    for (float sample : Samples(output))
        peak = std::max(peak, std::abs(sample));
    // Guards against a file of the right length that holds silence.
    EXPECT_GT(peak, 0.1f);
    EXPECT_NE(ReadBytes(state).find("<DOUBLE name=\"p0\">0.25</DOUBLE>"), std::string::npos);

    const std::string again = Path("again.xml");
    // No "--set" this time: the 0.25 can reach the second state file only by way of the first.
    run = Host({"vst2", kBitcrush, "process", "gen:sine:440:0.1", Path("again.wav"), "--state", state,
                "--save-state", again});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(ReadBytes(again).find("<DOUBLE name=\"p0\">0.25</DOUBLE>"), std::string::npos);
}

TEST_F(Vst2CommandTest, BadInputExitsWithOneLine)
{
    const std::string notAPlugin = Path("empty.so");
    std::ofstream(notAPlugin) << "not an ELF object";
    const std::string output = Path("none.wav");
    // First come modules that cannot be used as a VST 2 plug-in, then a parameter index and a
    // value that are refused, a missing state file and an unknown option.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"vst2", Path("missing.so")}, std::vector<std::string>{"vst2", notAPlugin},
          std::vector<std::string>{"vst2", VANDREL_TEST_PLUGIN_PATH},
          std::vector<std::string>{"vst2", kBitcrush, "process", "gen:sine:440:1", output, "--set", "1=0.5"},
          std::vector<std::string>{"vst2", kBitcrush, "process", "gen:sine:440:1", output, "--set", "0=2"},
          std::vector<std::string>{"vst2", kBitcrush, "process", "gen:sine:440:1", output, "--state",
                                   Path("missing.xml")},
          std::vector<std::string>{"vst2", kBitcrush, "--bogus"}})
    {
        const CRun run = Host(args);
        EXPECT_EQ(run.code, 2) << args.back();
        // rfind with position 0 matches at the start of the text only, so this is a test for the
        // prefix.
        EXPECT_EQ(run.err.rfind("vandrel-host: ", 0), 0u) << run.err;
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    }
    // Checked once after the loop, since the process rows all name the same output.
    EXPECT_FALSE(std::filesystem::exists(output));
}

} // namespace HostTests
