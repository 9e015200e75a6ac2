// The host library and program against the real plug-in module.
#include "CPluginInstance.h"
#include "CStateFile.h"
#include "HostTestSupport.h"
#include "RtProbe.h"
#include "support/HostTestEnvironment.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sys/wait.h>
#include <random>
#include <sstream>

using HostTests::Host;
using HostTests::HostTest;
using HostTests::Plugin;
using VandrelHost::CPluginInstance;
using VandrelHost::CStateFile;

// Runs the list command and reads its table back as text, to hold the printed count and the number
// of rows to the same 89.
TEST_F(HostTest, ModuleListShowsEveryControlBypassFirst)
{
    const HostTests::CRun run = Host({"--plugin", VANDREL_TEST_PLUGIN_PATH, "list"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("controls: 89\n"), std::string::npos) << run.out;
    std::istringstream lines(run.out);
    std::string line;
    std::vector<std::string> rows;
    bool inTable = false;
    while (std::getline(lines, line))
    {
        // The row is stored before the heading is looked for, so the heading itself is not
        // counted. The lines after it are all taken as rows, so one extra line at the end would
        // make 90 and fail.
        if (inTable)
            rows.push_back(line);
        // find gives the first match, so the heading is a line with a single character before " no
        // ". Once set, inTable stays true.
        inTable = inTable || line.find(" no ") == 1;
    }
    ASSERT_EQ(rows.size(), 89u) << run.out;
    // A result of 0 means the row begins with this text, so Bypass is control number 1.
    EXPECT_EQ(rows[0].find("  1 "), 0u) << rows[0];
    EXPECT_NE(rows[0].find(" Bypass "), std::string::npos) << rows[0];
    bool drive = false;
    for (const std::string& row : rows)
        if (row.find(" Drive ") != std::string::npos)
        {
            // Drive stands for the controls with a range, which the row must show with two dots.
            drive = true;
            EXPECT_NE(row.find(" .. "), std::string::npos) << row;
        }
    EXPECT_TRUE(drive) << run.out;
}

// Carries a state from one instance to another and compares them twice: by the texts of the
// controls and by the chunk.
TEST(ModuleStateTest, StateRestoresIntoAFreshInstance)
{
    auto a = HostTests::NewStereoInstance();
    ASSERT_NE(a, nullptr);
    ASSERT_EQ(a->ControlCount(), 89);
    EXPECT_EQ(a->FullName(1), "Bypass");
    std::string error;
    ASSERT_TRUE(a->Set("Drive", "@0.75", &error)) << error;
    std::vector<uint8_t> state;
    ASSERT_TRUE(a->SaveState(state, &error)) << error;
    auto b = HostTests::NewStereoInstance();
    // Without this the test would prove nothing: if the two already agreed, a LoadState that did
    // nothing would pass too.
    ASSERT_NE(HostTests::ControlTexts(*a), HostTests::ControlTexts(*b));
    ASSERT_TRUE(b->LoadState(state, &error)) << error;
    EXPECT_EQ(HostTests::ControlTexts(*b), HostTests::ControlTexts(*a));
    EXPECT_EQ(b->CompareChunk(a->Chunk(a->PluginChunkId())), true);
}

// Covers a preset that loads, two that are refused, and a state file saved by the library and
// loaded by the host program's own command.
TEST_F(HostTest, ModuleTakesPresetsByPathAndRefusesBrokenOnes)
{
    auto instance = HostTests::NewStereoInstance();
    ASSERT_NE(instance, nullptr);
    const std::vector<std::string> defaults = HostTests::ControlTexts(*instance);
    std::string error;
    ASSERT_TRUE(instance->LoadPreset(std::string(VANDREL_SOURCE_DIR) + "/data/Presets/Crunch.preset", &error))
        << error;
    const std::vector<std::string> crunch = HostTests::ControlTexts(*instance);
    // Crunch has to differ from the defaults, or the check after the refused presets could not
    // tell a kept state from a reset one.
    EXPECT_NE(crunch, defaults);

    // The elements are never closed, so this one fails as a document, while the next path names a
    // file that does not exist.
    const std::string broken = Path("broken.preset");
    std::ofstream(broken) << "<Preset><Parameters>";
    EXPECT_FALSE(instance->LoadPreset(broken, &error));
    EXPECT_FALSE(instance->LoadPreset(Path("missing.preset"), &error));
    // Both refusals must leave the texts of Crunch, not the defaults and not a part of the broken
    // file.
    EXPECT_EQ(HostTests::ControlTexts(*instance), crunch);

    const std::string saved = Path("crunch.vstate");
    ASSERT_EQ(CStateFile::Save(*instance, saved, &error), CStateFile::EResult::kOk) << error;
    const HostTests::CRun run = Host({"--plugin", VANDREL_TEST_PLUGIN_PATH, "state", "load", saved});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_FALSE(run.out.empty());
}

namespace
{
// Puts the text in single quotes for the shell. A quote inside closes the string, adds an escaped
// quote and opens it again: it's becomes 'it'\''s'.
std::string Quoted(const std::string& text)
{
    std::string quoted = "'";
    for (char c : text)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// The program itself: the module's log goes to the view services of the
// module's first opener, which in this process is the tests' own.
HostTests::CRun Program(const std::string& folder, const std::vector<std::string>& args)
{
    // The same two files are written again by each call, so a run's output has to be read before
    // the next one starts, as is done below.
    const std::string out = folder + "/program-out.txt";
    const std::string err = folder + "/program-err.txt";
    std::string command = Quoted(VANDREL_HOST_PROGRAM) + " --plugin " + Quoted(VANDREL_TEST_PLUGIN_PATH) +
                          " --profile " + Quoted(HostTests::ProfileFolder());
    for (const std::string& arg : args)
        command += " " + Quoted(arg);
    command += " >" + Quoted(out) + " 2>" + Quoted(err);
    const int status = std::system(command.c_str());
    HostTests::CRun run;
    // A program ended by a signal has no exit code; -1 keeps it apart from the codes 0 and 2 the
    // tests expect.
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.out = HostTests::ReadBytes(out);
    run.err = HostTests::ReadBytes(err);
    return run;
}
} // namespace

// A preset that sets nothing is refused with one line and exit 2; one that
// misses some parameters loads them at their defaults and names them on one
// warning line.
TEST_F(HostTest, ModulePresetsThatSetNothingAreRefusedAndGapsAreNamedOnce)
{
    std::ifstream crunchFile(std::string(VANDREL_SOURCE_DIR) + "/data/Presets/Crunch.preset");
    const std::string crunch((std::istreambuf_iterator<char>(crunchFile)), std::istreambuf_iterator<char>());
    std::string gaps = crunch;
    // The leading space and the =" belong to the search, so p5 does not match p50.
    for (const char* name : {" p5=\"", " p7=\""})
    {
        const size_t at = gaps.find(name);
        ASSERT_NE(at, std::string::npos) << name;
        // Removes the attribute from its leading space to its closing quote. The second find
        // starts behind the opening quote: with p5="0.5" after a space at position 0, it finds the
        // closing quote at 8, and 8 + 1 - 0 = 9 characters go.
        gaps.erase(at, gaps.find('"', at + std::strlen(name)) + 1 - at);
    }
    std::ofstream(Path("empty.preset")) << "<Preset><inputParams/></Preset>";
    std::ofstream(Path("gaps.preset")) << gaps;
    const auto save = [&](const std::string& preset)
    { return Program(folder, {"state", "save", Path("out.vstate"), "--preset", Path(preset)}); };

    HostTests::CRun run = save("empty.preset");
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("sets none of the plug-in's parameters"), std::string::npos) << run.err;
    // The first newline being the last character means the message is exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    // The preset is refused before anything is saved, so no state file may appear.
    EXPECT_FALSE(std::filesystem::exists(Path("out.vstate")));

    run = save("gaps.preset");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "plug-in warning: the state does not set 2 parameters, which take their defaults: "
                       "\"G Attack\", \"C Threshold\"\n");
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    // Parameter p<i> is control i + 1: the two missing ones are at their
    // defaults, the rest as in the preset.
    auto instance = HostTests::NewStereoInstance();
    ASSERT_NE(instance, nullptr);
    const std::vector<std::string> defaults = HostTests::ControlTexts(*instance);
    std::string error;
    ASSERT_TRUE(instance->LoadPreset(std::string(VANDREL_SOURCE_DIR) + "/data/Presets/Crunch.preset", &error));
    std::vector<std::string> expected = HostTests::ControlTexts(*instance);
    // The texts start with control 1 at index 0, so p5, which is control 6, is found at index 5,
    // and p7 at index 7.
    expected[5] = defaults[5];
    expected[7] = defaults[7];
    // The instance still holds the full Crunch here, so the two missing parameters have to be set
    // back to their defaults and not just left as they were.
    ASSERT_TRUE(instance->LoadPreset(Path("gaps.preset"), &error)) << error;
    EXPECT_EQ(HostTests::ControlTexts(*instance), expected);
}

TEST_F(HostTest, ModulePresetsAreTheFactoryFolderBesideIt)
{
    const HostTests::CRun run = Host({"--plugin", VANDREL_TEST_PLUGIN_PATH, "presets"});
    ASSERT_EQ(run.code, 0) << run.err;
    // The listing must begin with these lines; presets that follow them do not matter.
    EXPECT_EQ(run.out.find("Factory Presets\n"
                           "  0  Bit Crusher\n"
                           "  1  Crunch\n"),
              0u)
        << run.out;
}

// The typed text may differ from the shown one in case, as 2X for 2x, or lack the unit, as 6 for 6
// dB/oct. What comes back is the item's own spelling.
TEST_F(HostTest, ChoiceControlsTakeTheirOwnItemsWithOrWithoutTheUnit)
{
    auto instance = HostTests::NewStereoInstance();
    ASSERT_NE(instance, nullptr);
    struct Case
    {
        const char* control;
        const char* typed;
        const char* shown;
    };
    for (const Case& c : {Case{"Oversample", "4x", "4x"}, Case{"Oversample", "2X", "2x"},
                          Case{"Decimation", "256x", "256x"}, Case{"Pre LC Slope", "60 dB/oct", "60 dB/oct"},
                          Case{"Pre LC Slope", "6", "6 dB/oct"}})
    {
        std::string error;
        ASSERT_TRUE(instance->Set(c.control, c.typed, &error)) << c.control << " = " << c.typed << ": " << error;
        // The value is read back and turned into text by the control, so the check covers what was
        // stored and not what was typed.
        const int n = instance->FindControl(c.control);
        EXPECT_EQ(instance->ValueText(n, instance->Value(n)), c.shown) << c.control << " = " << c.typed;
    }
}

// The real module's first block on a new audio thread allocates nothing:
// render sets up nothing per thread.
TEST_F(HostTest, TheFirstRenderOnANewThreadAllocatesNothing)
{
    // Without the probe there are no counts to compare, so the test is skipped rather than passed.
    if (!VandrelHost::RtProbeAvailable())
        GTEST_SKIP() << "this build carries no probe";
    std::unique_ptr<CPluginInstance> instance = Plugin().Create(HostTests::Stereo());
    ASSERT_NE(instance, nullptr);
    bool rendered = false;
    const VandrelHost::SRtProbeCounts counts = HostTests::FirstBlockOnANewThread(*instance, 256, rendered);
    // Zero allocations would also be the result of a block that was never rendered, hence this
    // check.
    EXPECT_TRUE(rendered);
    EXPECT_EQ(counts.allocations, 0u);
    EXPECT_EQ(counts.frees, 0u);
}

// Before the first block, Latency takes in a changed setting by itself. During playback the change
// is made between two blocks, and the next Render reports it as an event.
TEST(ModuleLatencyTest, LatencyFollowsOversampleAndAChangeWhilePlayingTellsTheHost)
{
    auto instance = HostTests::NewStereoInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->Latency(), 0);
    // Before playback the answer takes the setting in at once.
    ASSERT_TRUE(instance->Set("Oversample", "4x"));
    EXPECT_EQ(instance->Latency(), 3);
    std::vector<float> in(512, 0.25f);
    std::vector<float> out[2] = {std::vector<float>(512), std::vector<float>(512)};
    const float* inputs[] = {in.data(), in.data()};
    float* outputs[] = {out[0].data(), out[1].data()};
    // Picks the latency values out of the events waiting for the host. Setting a control may queue
    // other kinds, which are passed over.
    const auto latencyEvents = [&]
    {
        std::vector<int32_t> values;
        for (const RTKControlEvent& event : instance->TakeEvents())
            if (event.kind == RTK_EV_LATENCY)
                values.push_back(event.value);
        return values;
    };
    ASSERT_TRUE(instance->Render(inputs, outputs, 512));
    // The latency of 3 was already answered before playback, so the first block has nothing new to
    // tell.
    EXPECT_EQ(latencyEvents(), std::vector<int32_t>{});
    for (const auto& [setting, latency] : {std::pair{"2x", 2}, std::pair{"None", 0}})
    {
        // Set, then Render, then the events: the expected list holds one value, so a change must
        // be told once and with the new latency, 2 for 2x and 0 for None.
        ASSERT_TRUE(instance->Set("Oversample", setting));
        ASSERT_TRUE(instance->Render(inputs, outputs, 512));
        EXPECT_EQ(latencyEvents(), std::vector<int32_t>{latency}) << setting;
        EXPECT_EQ(instance->Latency(), latency) << setting;
    }
}

// A jump of "Out Gain" glides over at least 10 ms however the host splits
// its blocks: the largest step between samples hardly depends on the size.
TEST(ModuleSmoothingTest, AJumpGlidesAlikeAtEveryBlockSize)
{
    // Renders a sine at -40 dB, jumps to 0 dB, and gives the largest difference between two
    // neighbouring output samples over the whole run. A jump that did not glide would show as one
    // large step.
    const auto largestStep = [](int block)
    {
        VandrelHost::SInstanceConfig config;
        config.maxBlock = 512;
        auto instance = HostTests::Plugin().Create(HostTests::Stereo(), config);
        EXPECT_NE(instance, nullptr);
        // The lambda returns a number, so ASSERT cannot be used; 0 then fails the check of the
        // reference.
        if (!instance)
            return 0.0;
        EXPECT_TRUE(instance->Set("Out Gain", "-40 dB"));
        const size_t frames = size_t(block);
        std::vector<float> in(frames);
        std::vector<float> out[2] = {std::vector<float>(frames), std::vector<float>(frames)};
        const float* inputs[] = {in.data(), in.data()};
        float* outputs[] = {out[0].data(), out[1].data()};
        double largest = 0.0;
        float last = 0.0f;
        // The position runs on through both render calls, so the sine has no break of its own at a
        // block's start or at the jump.
        int64_t at = 0;
        const auto render = [&](int64_t frames)
        {
            // The position moves by whole blocks; 4096 is a multiple of 1, 16, 64 and 512, so each
            // size renders the same number of frames.
            for (int64_t end = at + frames; at < end; at += block)
            {
                for (int i = 0; i < block; ++i)
                    in[size_t(i)] = float(0.5 * std::sin(2.0 * M_PI * 1000.0 * double(at + i) / 44100.0));
                EXPECT_TRUE(instance->Render(inputs, outputs, block));
                for (int i = 0; i < block; ++i)
                {
                    // The last sample is kept from block to block, so a step right at a block's
                    // edge is counted as well.
                    largest = std::max(largest, double(std::fabs(out[0][size_t(i)] - last)));
                    last = out[0][size_t(i)];
                }
            }
        };
        // 4096 frames are about 93 ms, which leaves the gain time to settle before the jump.
        render(4096);
        EXPECT_TRUE(instance->Set("Out Gain", "0 dB"));
        render(4096);
        return largest;
    };
    // The largest block is the measure for the smaller ones.
    const double reference = largestStep(512);
    // The sine's own largest step at full level.
    EXPECT_NEAR(reference, 0.5 * 2.0 * M_PI * 1000.0 / 44100.0, 0.05);
    for (const int block : {1, 16, 64})
        EXPECT_LE(largestStep(block), 1.5 * reference) << "block " << block;
}

namespace
{
// `text` with the value of attribute `name` replaced.
std::string WithValue(std::string text, const std::string& name, const std::string& value)
{
    // The first match is the one changed. An attribute that is missing gives an empty text, which
    // a load refuses with another reason, so a wrong name in a row shows as a failure.
    const size_t at = text.find(" " + name + "=\"");
    if (at == std::string::npos)
        return {};
    // The 3 counts the space, the = and the opening quote: for p3 the value starts 2 + 3 = 5
    // characters after the match.
    const size_t from = at + name.size() + 3;
    return text.replace(from, text.find('"', from) - from, value);
}
} // namespace

// Loads one bad document after another into the same instance and compares the saved state around
// each. The last part loads the valid text into a fresh instance and looks at what the host is
// told.
TEST(ModuleStateTest, ABadDocumentIsRefusedWithItsReasonAndChangesNothing)
{
    auto instance = HostTests::NewStereoInstance();
    ASSERT_NE(instance, nullptr);
    // Moves one control off its default, so that a refused load that reset the state would be
    // noticed.
    ASSERT_TRUE(instance->Set("Drive", "@0.3"));
    const RTKFourCC own = instance->PluginChunkId();
    const std::vector<uint8_t> chunk = instance->Chunk(own);
    ASSERT_GT(chunk.size(), size_t(RTK_CHUNK_HEADER_SIZE) + 1);
    // Reads from behind the header up to the closing NUL, so it relies on the chunk ending with
    // one.
    const std::string valid(reinterpret_cast<const char*>(chunk.data()) + RTK_CHUNK_HEADER_SIZE);
    std::string crowded = "<Preset version=\"4\"";
    // 4097 attributes, one more than an element may have.
    for (int a = 0; a < 4097; ++a)
        crowded += " a" + std::to_string(a) + "=\"1\"";
    crowded += "/>";
    // Under that limit each, but too many for the parser's duplicate checks.
    std::string crowdedMany = "<Preset version=\"4\">";
    // Three elements at exactly 4096 attributes, 12288 in all, so it is the sum that has to be
    // refused.
    for (int e = 0; e < 3; ++e)
    {
        crowdedMany += "<e";
        for (int a = 0; a < 4096; ++a)
            crowdedMany += " a" + std::to_string(a) + "=\"1\"";
        crowdedMany += "/>";
    }
    crowdedMany += "</Preset>";
    // The name labels the row in a failure, and says is a part of the reason the load must give.
    struct SRow
    {
        const char* name;
        std::string text;
        const char* says;
    };
    // For the newer version the text is cut at <Preset, because WithValue changes the first match
    // and a version attribute further up would be taken instead.
    const SRow rows[] = {
        {"truncated", valid.substr(0, valid.size() / 2), "not well-formed XML"},
        {"empty", "", "holds no text"},
        {"another root", "<foo/>", "not <Preset>"},
        {"no parameters", "<Preset/>", "holds no <inputParams>"},
        {"no parameter set", "<Preset><inputParams/></Preset>", "sets none of the plug-in's parameters"},
        {"only names it lacks", "<Preset version=\"4\"><inputParams count=\"1\" p999=\"1\"/></Preset>",
         "sets none of the plug-in's parameters"},
        {"a newer version", WithValue(valid.substr(valid.find("<Preset")), "version", "99"),
         "version 99; this build reads versions up to 4"},
        {"a comma", WithValue(valid, "p3", "1,5"), "\"inputParams/p3\" is not a finite number: \"1,5\""},
        {"trailing letters", WithValue(valid, "p60", "5abc"), "\"inputParams/p60\" is not a finite number"},
        {"nan", WithValue(valid, "p12", "nan"), "is not a finite number: \"nan\""},
        {"inf", WithValue(valid, "p12", "inf"), "is not a finite number: \"inf\""},
        {"a crowded element", crowded, "more than 4096 attributes"},
        {"crowded elements", crowdedMany, "the state chunk is too crowded with attributes"},
    };
    for (const SRow& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Taken anew for each row, so a change is laid to the row that made it.
        const std::vector<uint8_t> before = instance->SaveState();
        (void)instance->TakeEvents();
        std::string error;
        // WrapText puts the chunk's frame around the text, so the refusal concerns the document
        // and not the header.
        EXPECT_FALSE(instance->SetChunk(VandrelHost::CStateFile::WrapText(row.text, own), &error));
        EXPECT_NE(error.find(row.says), std::string::npos) << error;
        EXPECT_EQ(instance->SaveState(), before);
    }
    // A load tells the host each changed control once, without gestures.
    auto fresh = HostTests::NewStereoInstance();
    ASSERT_NE(fresh, nullptr);
    (void)fresh->TakeEvents();
    std::string error;
    ASSERT_TRUE(fresh->SetChunk(VandrelHost::CStateFile::WrapText(valid, own), &error)) << error;
    int sets = 0;
    for (const RTKControlEvent& event : fresh->TakeEvents())
    {
        EXPECT_EQ(event.kind, uint32_t(RTK_EV_SET)) << event.control;
        sets += event.kind == RTK_EV_SET ? 1 : 0;
    }
    // Drive is the one control that differs from the defaults, so one event is expected; an event
    // for each of the 89 controls would fail here.
    EXPECT_EQ(sets, 1);
    EXPECT_EQ(fresh->CompareChunk(chunk), true);
}

// Seeded mutations of a state and of a preset: each load is taken whole, so
// that what it leaves writes back to a document that loads alike, or it is
// refused and leaves the state as it was.
TEST(ModuleStateTest, MutatedDocumentsLoadWholeOrNotAtAll)
{
    auto instance = HostTests::NewStereoInstance();
    // A second instance takes what the first one writes, so a state that can be held but not
    // written and read back is found.
    auto echo = HostTests::NewStereoInstance();
    ASSERT_NE(instance, nullptr);
    ASSERT_NE(echo, nullptr);
    const RTKFourCC own = instance->PluginChunkId();
    ASSERT_TRUE(instance->Set("Drive", "@0.6"));
    const std::vector<uint8_t> chunk = instance->Chunk(own);
    std::ifstream presetFile(std::string(VANDREL_SOURCE_DIR) + "/data/Presets/Crunch.preset");
    const std::string preset((std::istreambuf_iterator<char>(presetFile)), std::istreambuf_iterator<char>());
    const std::string sources[] = {std::string(reinterpret_cast<const char*>(chunk.data()) + RTK_CHUNK_HEADER_SIZE),
                                   preset};
    // A fixed seed keeps the runs alike, so a failure can be found again by the number in the
    // trace.
    std::mt19937 random(2024);
    const char bytes[] = "<>\"=/ 0123456789.,-+eEnaif";
    int taken = 0;
    for (int m = 0; m < 200; ++m)
    {
        // Even rounds start from the state, odd ones from the preset; the edits are made on a
        // copy, so they do not pile up over the rounds.
        std::string text = sources[m % 2];
        ASSERT_FALSE(text.empty());
        // One to three edits. More would leave few documents that still load, and those are half
        // of what is tested.
        for (int edits = 1 + int(random() % 3); edits > 0; --edits)
        {
            const size_t at = random() % text.size();
            switch (random() % 3)
            {
            // The - 1 leaves out the closing NUL of the array, so no edit puts a NUL into the
            // text.
            case 0: text[at] = bytes[random() % (sizeof bytes - 1)]; break;
            // Removes up to 8 characters, or fewer at the end of the text, where erase stops by
            // itself.
            case 1: text.erase(at, 1 + random() % 8); break;
            // Repeats a piece of the text of up to 12 characters elsewhere, which can double an
            // attribute or a tag.
            default: text.insert(at, text.substr(random() % text.size(), 1 + random() % 12)); break;
            }
            // A following edit takes the random number modulo the size, which must not be 0.
            if (text.empty())
                text = "<";
        }
        SCOPED_TRACE(m);
        // A document that was taken stays loaded, so the state to compare with is the one left by
        // the rounds before.
        const std::vector<uint8_t> before = instance->SaveState();
        std::string error;
        if (!instance->SetChunk(VandrelHost::CStateFile::WrapText(text, own), &error))
        {
            // A refusal has to come with a reason and leave the saved state equal to the last
            // byte.
            EXPECT_FALSE(error.empty());
            EXPECT_EQ(instance->SaveState(), before) << error;
            continue;
        }
        ++taken;
        const std::vector<uint8_t> written = instance->Chunk(own);
        // The document written after a mutated one was taken must itself load and then compare as
        // equal, whatever echo held from an earlier round.
        ASSERT_TRUE(echo->SetChunk(written, &error)) << error;
        EXPECT_EQ(echo->CompareChunk(written), true);
    }
    // Some mutations only touch values and names: not every one is refused.
    EXPECT_GT(taken, 0);
}
