/*
 * Runs command lines through InProcessHost and judges exit code, captured streams and the files
 * left in the test's folder. The fixture writes the input files and reads rendered ones back, so a
 * test goes from arguments to a run and then to the format, length or samples of the result.
 * Refused input must leave no trace on disk, while accepted input must keep its shape. Exit codes
 * are asserted before a rendered file is opened, because later steps depend on that file.
 */
#include "HostTestSupport.h"

#include <filesystem>

using HostTests::InProcessHost;
using HostTests::HostTest;
using HostTests::ReadBytes;

TEST_F(HostTest, BadInputGivesOneLineExitTwoAndLeavesTheOutputAlone)
{
    // Good input for the rows that test options, so that the option is the only thing left to
    // refuse.
    const std::string input = WriteSine("in.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, 4410);
    // A valid file whose three channels are the sole reason to refuse it.
    const std::string surround = WriteSine("surround.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 3, 44100, 441);
    const std::string garbage = Path("garbage.wav");
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // host reads the file.
    std::ofstream(garbage) << "not audio at all";
    const std::string broken = Path("broken.preset");
    std::ofstream(broken) << "<Preset><unclosed";
    const std::string existing = Path("existing.wav");
    std::ofstream(existing) << "keep me";
    struct Row
    {
        std::vector<std::string> extra;
        std::string input;
        std::string says;
    };
    // Each row pairs one mistake with a piece of the message it must give. The bounds are part of
    // that: a Drive of 12 is refused with the range 0 to 11, and block sizes 0 and 8193 are both
    // refused.
    const Row rows[] = {
        {{"--set", "Dryness=3"}, input, "unknown parameter \"Dryness\""},
        {{"--set", "Drive=loud"}, input, "\"Drive\": \"loud\""},
        {{"--set", "Drive=nan"}, input, "finite"},
        {{"--set", "Drive=inf"}, input, "finite"},
        {{"--set", "Drive=12"}, input, "outside 0 to 11"},
        {{"--set", "Oversample=3x"}, input, "\"Oversample\""},
        {{"--set", "Drive"}, input, "Name=value"},
        {{"--block", "0"}, input, "--block"},
        {{"--block", "8193"}, input, "--block"},
        {{"--block", "12x"}, input, "--block"},
        {{"--block"}, input, "--block needs a value"},
        {{}, Path("missing.wav"), "cannot read"},
        {{}, garbage, "cannot read"},
        {{}, surround, "3 channels"},
        {{}, "gen:noise", "unknown generated input"},
        {{"--loud"}, input, "unknown option"},
        {{"--preset", "No Such Preset"}, input, "unknown preset \"No Such Preset\""},
        {{"--preset", Path("missing.preset")}, input, "cannot read the preset file"},
        {{"--preset", broken}, input, "is not a preset file"},
        {{"--preset"}, input, "--preset needs a value"},
    };
    // Each mistake is tried with an output that does not exist, which must not appear, and with
    // one that does, which must keep its content.
    for (const Row& row : rows)
        for (const std::string& output : {Path("new.wav"), existing})
        {
            SCOPED_TRACE(row.says + " -> " + output);
            std::vector<std::string> args = {"process", row.input, output};
            args.insert(args.end(), row.extra.begin(), row.extra.end());
            const HostTests::CRun run = InProcessHost(args);
            EXPECT_EQ(run.code, 2);
            EXPECT_NE(run.err.find(row.says), std::string::npos) << run.err;
            // The first newline must be the last character, which means exactly one line. An empty
            // text would pass too, as npos equals 0 - 1 in size_t, but the search above rules that
            // out.
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
            EXPECT_TRUE(run.out.empty());
            EXPECT_FALSE(std::filesystem::exists(Path("new.wav")));
            EXPECT_EQ(ReadBytes(existing), "keep me");
        }
    // Here the output itself is at fault: an extension that is refused, then a folder that does
    // not exist. An unknown or absent command ends with the same code.
    EXPECT_EQ(InProcessHost({"process", input, Path("out.mp3")}).code, 2);
    EXPECT_EQ(InProcessHost({"process", input, folder + "/no/such/folder/out.wav"}).code, 2);
    EXPECT_EQ(InProcessHost({"render"}).code, 2);
    EXPECT_EQ(InProcessHost({}).code, 2);
    // Only the five files made here: no output, no temporary file.
    size_t files = 0;
    // Looks at the folder itself and not below it. The five are in.wav, surround.wav, garbage.wav,
    // broken.preset and existing.wav; a sixth would be something a refused run left behind.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        files += entry.is_regular_file() ? 1 : 0;
    EXPECT_EQ(files, 5u);
}

TEST_F(HostTest, OutputKeepsRateChannelsLengthAndFormat)
{
    struct Row
    {
        const char* input;
        int format;
        int channels;
        int rate;
        const char* output;
        int expected;
    };
    // The container follows the output's name and the sample format follows the input, where the
    // container can hold it. Input and output names differ because both files live in the same
    // folder.
    const Row rows[] = {
        {"a.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 2, 44100, "a-out.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16},
        {"b.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24, 2, 48000, "b-out.flac",
         SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
        {"c.aiff", SF_FORMAT_AIFF | SF_FORMAT_PCM_16, 1, 22050, "c-out.aif",
         SF_FORMAT_AIFF | SF_FORMAT_PCM_16},
        {"d.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 1, 96000, "d-out.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT},
        // FLAC holds no floats: 24-bit instead.
        {"e.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, 44100, "e-out.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_24},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.input);
        const std::string input = WriteSine(row.input, row.format, row.channels, row.rate, 12345);
        // 12345 frames in blocks of 1000 make 12 full blocks and a rest of 345. The length check
        // below thus catches a lost tail (12000) as well as a padded one (13000).
        const HostTests::CRun run = InProcessHost({"process", input, Path(row.output), "--block", "1000"});
        ASSERT_EQ(run.code, 0) << run.err;
        const SF_INFO info = Info(Path(row.output));
        EXPECT_EQ(info.format, row.expected);
        EXPECT_EQ(info.channels, row.channels);
        EXPECT_EQ(info.samplerate, row.rate);
        EXPECT_EQ(info.frames, 12345);
        EXPECT_NE(run.out.find("speed: "), std::string::npos);
        EXPECT_NE(run.out.find("\u00d7 real time"), std::string::npos);
    }
}

TEST_F(HostTest, ExtremeRatesRenderFiniteOutput)
{
    for (int rate : {8000, 192000})
    {
        SCOPED_TRACE(rate);
        // Float input keeps the output in float, which can carry infinity and NaN to the check
        // below; integer samples could not. Half a second in two channels gives as many samples as
        // the rate: at 8000, 4000 frames times 2.
        const std::string input = WriteSine("in.wav", SF_FORMAT_WAV | SF_FORMAT_FLOAT, 2, rate, rate / 2);
        // "oversample" and "4X" differ in case from the "Oversample=2x" used elsewhere, so exit
        // code 0 also shows that case does not matter here.
        const HostTests::CRun run =
            InProcessHost({"process", input, Path("out.wav"), "--set", "Drive=6", "--set", "oversample=4X"});
        ASSERT_EQ(run.code, 0) << run.err;
        const std::vector<float> samples = Samples(Path("out.wav"));
        ASSERT_EQ(samples.size(), static_cast<size_t>(rate));
        for (float v : samples)
            ASSERT_TRUE(std::isfinite(v));
    }
}

TEST_F(HostTest, DemoRendersAreIdenticalAndDistorted)
{
    const std::vector<std::string> settings = {"--set", "X+ Up=0.3",    "--set", "Y+ Up=0.8",
                                               "--set", "Drive=2",      "--set", "Smooth=30",
                                               "--set", "Oversample=2x"};
    // The two argument lists differ in nothing but the output path.
    std::vector<std::string> first = {"process", "gen:demo", Path("one.wav")};
    std::vector<std::string> second = {"process", "gen:demo", Path("two.wav")};
    first.insert(first.end(), settings.begin(), settings.end());
    second.insert(second.end(), settings.begin(), settings.end());
    ASSERT_EQ(InProcessHost(first).code, 0);
    // The plain render runs between the two driven ones, and the second driven one before the
    // plain one is repeated. State carried over from one run to the next would therefore break one
    // of the byte comparisons.
    ASSERT_EQ(InProcessHost({"process", "gen:demo", Path("plain.wav")}).code, 0);
    const SF_INFO info = Info(Path("one.wav"));
    EXPECT_EQ(info.format, SF_FORMAT_WAV | SF_FORMAT_PCM_24);
    EXPECT_EQ(info.samplerate, 44100);
    EXPECT_EQ(info.channels, 2);
    // Six seconds at 44100, which is 264600 frames.
    EXPECT_EQ(info.frames, 6 * 44100);
    ASSERT_EQ(InProcessHost(second).code, 0);
    // Compares whole files, so the headers must repeat as well as the samples.
    EXPECT_EQ(ReadBytes(Path("one.wav")), ReadBytes(Path("two.wav")));
    ASSERT_EQ(InProcessHost({"process", "gen:demo", Path("again.wav")}).code, 0);
    EXPECT_EQ(ReadBytes(Path("plain.wav")), ReadBytes(Path("again.wav")));

    // The settings change the sound well beyond rounding.
    const std::vector<float> plain = Samples(Path("plain.wav"));
    const std::vector<float> driven = Samples(Path("one.wav"));
    ASSERT_EQ(plain.size(), driven.size());
    // Sums the squared differences and the squared plain samples; neither is divided by the
    // length, as only their ratio matters.
    double difference = 0.0;
    double energy = 0.0;
    for (size_t i = 0; i < plain.size(); ++i)
    {
        difference += (plain[i] - driven[i]) * (plain[i] - driven[i]);
        energy += plain[i] * plain[i];
    }
    // The difference must exceed a hundredth of the plain signal's energy, about -20 dB. With an
    // energy of 500 it has to be above 5, far more than 24-bit rounding could add.
    EXPECT_GT(difference, 0.01 * energy);
}

TEST_F(HostTest, HelpIsNoError)
{
    const HostTests::CRun run = InProcessHost({"--help"});
    EXPECT_EQ(run.code, 0);
    EXPECT_NE(run.out.find("process INPUT OUTPUT"), std::string::npos);
    // Asking for help wins over the missing input and output, which would otherwise be an error.
    EXPECT_EQ(InProcessHost({"process", "--help"}).code, 0);
}
