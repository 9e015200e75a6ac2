// The host library against the small fixture plug-in module.
#include "CControlValue.h"
#include "CPluginInstance.h"
#include "CStateFile.h"
#include "ModulePresets.h"
#include "support/HostTestEnvironment.h"
#include "HostTestSupport.h"

#include <climits>
#include <cstring>
#include <filesystem>

using HostTests::Host;
using HostTests::HostTest;
using HostTests::Plugin;
using HostTests::ReadBytes;
using VandrelHost::CControlValue;
using VandrelHost::CPluginInstance;
using VandrelHost::CStateFile;

namespace
{

// Packs four characters with the first in the highest byte, so "0010" becomes 0x30303130. The
// parameter takes an array of five, the four and their NUL, so a literal of another length does
// not compile. The casts to uint8_t keep a negative char from spreading its sign into the higher
// bytes.
constexpr RTKFourCC Code(const char (&text)[5])
{
    return (RTKFourCC(uint8_t(text[0])) << 24) | (RTKFourCC(uint8_t(text[1])) << 16) |
           (RTKFourCC(uint8_t(text[2])) << 8) | RTKFourCC(uint8_t(text[3]));
}

// Writes the value in the machine's own byte order. memcpy allows an unaligned offset, but nothing
// checks the range: the four bytes must already exist in the vector.
void Put32(std::vector<uint8_t>& bytes, size_t offset, uint32_t value)
{
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

} // namespace

TEST(PluginModuleTest, DescribesTheModuleAndItsInstances)
{
    EXPECT_EQ(Plugin().MakerName(), "Fixture Maker");
    EXPECT_EQ(Plugin().MakerCode(), Code("fxmk"));
    ASSERT_EQ(Plugin().Types().size(), 1u);
    EXPECT_EQ(Plugin().Types()[0].typeId, Code("0010"));
    EXPECT_EQ(Plugin().FindType(2, 2), 0);
    EXPECT_EQ(Plugin().FindType(1, 1), -1);
    // The module has a single type, so index 1 is out of range and gives null. FindType reports a
    // missing pair of stems as -1.
    EXPECT_EQ(Plugin().Create(1), nullptr);

    auto instance = HostTests::NewStereoInstance();
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->ControlCount(), 4);
    // The order counts too: the control settings come first and the plug-in's own chunk second,
    // which is the layout the corrupt state test relies on.
    EXPECT_EQ(instance->ChunkIds(), (std::vector<RTKFourCC>{Code("ctls"), Code("kfxs")}));
    EXPECT_EQ(instance->PluginChunkId(), Code("kfxs"));
    EXPECT_EQ(instance->Latency(), 64);
    ASSERT_EQ(instance->AuxOutputs().size(), 1u);
    EXPECT_EQ(instance->AuxOutputs()[0].name, "Dry");
    // Two main outputs and the one-channel "Dry" output make three buffers, so Render needs three
    // output pointers here.
    EXPECT_EQ(instance->Info().outputBuffers, 3);
    EXPECT_EQ(instance->Name(1, 3), "Byp");
    EXPECT_EQ(instance->FullName(1), "Bypass");
    EXPECT_EQ(VandrelHost::FourCCText(Code("omvr")), "'omvr'");
    // The bytes of 2 are not printable characters, so the code is shown as a hexadecimal number
    // instead of quoted text.
    EXPECT_EQ(VandrelHost::FourCCText(2), "0x00000002");
}

TEST(PluginModuleTest, ReloadWaitsForTheInstancesToGo)
{
    auto instance = HostTests::NewStereoInstance();
    std::string error;
    // The live instance above makes the module refuse. Resetting the pointer below gives it up,
    // and the same call then succeeds.
    EXPECT_FALSE(Plugin().Reload(&error));
    EXPECT_NE(error.find("instances"), std::string::npos);
    instance.reset();
    ASSERT_TRUE(Plugin().Reload(&error)) << error;
    EXPECT_EQ(Plugin().Types().size(), 1u);
    EXPECT_NE(HostTests::NewStereoInstance(), nullptr);
}

TEST_F(HostTest, PathsWithoutAPluginAreRefused)
{
    const std::string text = Path("text.so");
    std::ofstream(text) << "not a module";
    struct Row
    {
        std::string path;
        std::string says;
    };
    std::vector<Row> rows = {{Path("missing.so"), "no plug-in module"}, {text, "cannot load"}, {folder, "no plug-in"}};
    // This is a library that loads but lacks the plug-in's entry point, a different failure from a
    // file that cannot be loaded. The row is added only where the system has it at this path.
    if (std::filesystem::exists("/lib/x86_64-linux-gnu/libm.so.6"))
        rows.push_back({"/lib/x86_64-linux-gnu/libm.so.6", "exports no NewPlugIn"});
    for (const Row& row : rows)
    {
        std::string error;
        // Starting from true makes the later check prove that Load itself writes false for these
        // refusals.
        bool openFailed = true;
        EXPECT_EQ(VandrelHost::CPluginModule::Load(row.path, &error, &openFailed), nullptr);
        EXPECT_NE(error.find(row.says), std::string::npos) << error;
        EXPECT_FALSE(openFailed);
        const HostTests::CRun run = Host({"--plugin", row.path, "list"});
        EXPECT_EQ(run.code, 2);
        // A message of one line has its first newline as its last character.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

TEST(PluginModuleTest, LocatesTheGivenPathThenTheEnvironment)
{
    EXPECT_EQ(VandrelHost::CPluginModule::Locate("/given.so"), "/given.so");
    setenv("VANDREL_PLUGIN", "/from/environment.so", 1);
    EXPECT_EQ(VandrelHost::CPluginModule::Locate(""), "/from/environment.so");
    EXPECT_EQ(VandrelHost::CPluginModule::Locate("/given.so"), "/given.so");
    // The variable must be gone before the last check, which expects the default location, and it
    // must not leak into later tests.
    unsetenv("VANDREL_PLUGIN");
    EXPECT_NE(VandrelHost::CPluginModule::Locate("").find("OM Vandrel RTAS.so"), std::string::npos);
}

TEST(ControlNameTest, FullNameInAnyCaseThenAUniquePrefix)
{
    auto instance = HostTests::NewStereoInstance();
    // An exact name wins over a prefix, so "Drive" gives 2 although "Drive Mode" starts with it
    // too, while "Dri" fits both and is refused. "b" is enough for "Bypass" since no other name
    // starts with it. "Gain" occurs in a name but does not start one, and the trailing space in
    // the last row is not trimmed away.
    const struct
    {
        const char* name;
        int control;
    } rows[] = {
        {"Drive", 2},     {"drive", 2},  {"DRIVE MODE", 3}, {"drive m", 3},  {"Out", 4}, {"b", 1},
        {"Dri", -1},      {"D", -1},     {"Drives", -1},    {"Gain", -1},    {"", -1},  {"Drive Mode ", -1},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        std::string error;
        EXPECT_EQ(CControlValue::FindControl(*instance, row.name, &error), row.control);
        EXPECT_EQ(instance->FindControl(row.name), row.control);
        // A failed lookup must also say why, whether the name was unknown, empty or ambiguous.
        if (row.control < 0)
        {
            EXPECT_FALSE(error.empty());
        }
    }
    std::string error;
    CControlValue::FindControl(*instance, "dri", &error);
    EXPECT_NE(error.find("ambiguous: \"Drive\", \"Drive Mode\""), std::string::npos) << error;
}

TEST(ControlValueTest, TextPositionAndRawForms)
{
    // Plain text is a value in the control's own units, "@" a position from 0 to 1 and "#" the raw
    // 32-bit value. Positions span the whole raw range: "@0.25" gives -2147483648 + 1073741824 =
    // -1073741824. "#2147483648" is one above INT32_MAX and must be refused, not wrapped. Trailing
    // characters spoil a number, as in "@0.5x".
    const struct
    {
        const char* control;
        const char* value;
        bool accepted;
        int32_t L;           // when accepted and the text is empty
        const char* text;    // the value text read back, or a part of the error
    } rows[] = {
        {"Drive", "12 dB", true, 0, "12.0 dB"},
        {"Drive", "-6", true, 0, "-6.0 dB"},
        {"Drive", "@0.5", true, 0, ""},
        {"Drive", "@0", true, INT32_MIN, ""},
        {"Drive", "@1", true, INT32_MAX, ""},
        {"Drive", "@0.25", true, -1073741824, ""},
        {"Drive", "#-123", true, -123, ""},
        {"Drive", "#2147483647", true, INT32_MAX, ""},
        {"Drive Mode", "fold", true, 0, "Fold"},
        {"Bypass", "on", true, INT32_MAX, ""},
        {"Drive", "30 dB", false, 0, "outside the range of \"Drive\" (-24.0 dB to 24.0 dB)"},
        {"Drive", "loud", false, 0, "not a value of \"Drive\""},
        {"Drive", "nan", false, 0, "not a value"},
        {"Drive Mode", "Crush", false, 0, "not a value"},
        {"Drive", "@1.5", false, 0, "position"},
        {"Drive", "@-0.1", false, 0, "position"},
        {"Drive", "@", false, 0, "position"},
        {"Drive", "@0.5x", false, 0, "position"},
        {"Drive", "#", false, 0, "raw value"},
        {"Drive", "#2147483648", false, 0, "raw value"},
        {"Drive", "#12.5", false, 0, "raw value"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(std::string(row.control) + "=" + row.value);
        // Each row gets a new instance, so an accepted value cannot carry over and hide a later
        // row that changed nothing.
        auto instance = HostTests::NewStereoInstance();
        const int n = instance->FindControl(row.control);
        const int32_t before = instance->Value(n);
        std::string error;
        EXPECT_EQ(instance->Set(row.control, row.value, &error), row.accepted) << error;
        if (!row.accepted)
        {
            EXPECT_NE(error.find(row.text), std::string::npos) << error;
            // A refusal must leave the control where it was, not at a clamped or half-parsed
            // value.
            EXPECT_EQ(instance->Value(n), before);
        }
        else if (*row.text)
        {
            // Values given in units are checked through their text, which spares the table the raw
            // number behind, say, 12 dB.
            EXPECT_EQ(instance->ValueText(n, instance->Value(n)), row.text);
        }
        else
        {
            EXPECT_EQ(instance->Value(n), row.L);
        }
    }
}

TEST(PluginStateTest, SavedStateRestoresEveryControl)
{
    auto a = HostTests::NewStereoInstance();
    ASSERT_TRUE(a->Set("Drive", "6 dB"));
    ASSERT_TRUE(a->Set("Drive Mode", "Fold"));
    ASSERT_TRUE(a->Set("Output Gain", "-12 dB"));
    std::vector<uint8_t> state;
    std::string error;
    ASSERT_TRUE(a->SaveState(state, &error)) << error;

    auto b = HostTests::NewStereoInstance();
    // If the new instance already showed the same texts, the load below would prove nothing.
    ASSERT_NE(HostTests::ControlTexts(*a), HostTests::ControlTexts(*b));
    ASSERT_TRUE(b->LoadState(state, &error)) << error;
    EXPECT_EQ(HostTests::ControlTexts(*b), HostTests::ControlTexts(*a));
    EXPECT_EQ(b->CompareChunk(a->Chunk(a->PluginChunkId())), true);
    // An instance at its defaults must report a difference, since Drive and Drive Mode were both
    // changed in a and belong to 'ctls'.
    EXPECT_EQ(HostTests::NewStereoInstance()->CompareChunk(a->Chunk(Code("ctls"))), false);

    // The plug-in's chunk alone is a state too.
    auto c = HostTests::NewStereoInstance();
    // The own chunk holds the control values as well, so Drive comes back without the 'ctls' chunk
    // in front.
    ASSERT_TRUE(c->LoadState(a->Chunk(a->PluginChunkId()), &error)) << error;
    EXPECT_EQ(c->ValueText(2, c->Value(2)), "6.0 dB");
}

TEST(PluginStateTest, CorruptStatesAreRefusedBeforeThePluginSeesThem)
{
    auto a = HostTests::NewStereoInstance();
    ASSERT_TRUE(a->Set("Drive", "6 dB"));
    ASSERT_TRUE(a->Set("Output Gain", "-12 dB"));
    const std::vector<uint8_t> good = a->SaveState();
    const std::vector<uint8_t> controls = a->Chunk(Code("ctls"));
    // A state is the two chunks end to end, so the length of the first is the offset of the
    // second. The rows use it to aim at the second chunk's header and body.
    const size_t own = controls.size(); // where the plug-in's chunk starts
    // Guarantees that the second chunk has a body after its header, so the row that cuts it down
    // to a lone NUL shortens a real state.
    ASSERT_GT(good.size(), own + RTK_CHUNK_HEADER_SIZE);

    using Mutation = std::function<void(std::vector<uint8_t>&)>;
    // Each row breaks one rule of the layout. The size is the first field of a chunk and counts
    // its header, so the chunks must add up to exactly the length of the state: one byte less or
    // more is refused. Ids must be known, and the own chunk's body must be XML that ends in a NUL.
    // Lambdas that use own capture it by reference.
    const struct
    {
        const char* name;
        Mutation mutate;
    } rows[] = {
        {"empty", [](auto& s) { s.clear(); }},
        {"cut in the header", [](auto& s) { s.resize(40); }},
        {"cut by one byte", [](auto& s) { s.pop_back(); }},
        {"one byte more", [](auto& s) { s.push_back(0); }},
        {"a short trailing header", [](auto& s) { s.insert(s.end(), 55, 0); }},
        {"size below the header", [](auto& s) { Put32(s, 0, 55); }},
        {"size one more than written", [&](auto& s) { Put32(s, 0, uint32_t(own + 1)); }},
        {"size past the end", [&](auto& s) { Put32(s, own, uint32_t(s.size())); }},
        {"size over 64 MiB", [&](auto& s) { Put32(s, own, RTK_CHUNK_MAX_SIZE + 1); }},
        {"id 0", [](auto& s) { Put32(s, RTK_CHUNK_ID_OFFSET, 0); }},
        {"an unknown id", [&](auto& s) { Put32(s, own + RTK_CHUNK_ID_OFFSET, Code("what")); }},
        {"a control count that lies", [](auto& s) { Put32(s, RTK_CHUNK_HEADER_SIZE, 9); }},
        {"no NUL", [](auto& s) { s.back() = ' '; }},
        {"not XML", [&](auto& s) { std::memcpy(s.data() + own + RTK_CHUNK_HEADER_SIZE, "{json", 5); }},
        {"an unclosed element", [](auto& s) { s[s.size() - 3] = ' '; }},
        {"only a NUL",
         [&](auto& s) {
             // The size field is rewritten to match the shortened chunk, so the sizes still add up
             // and the empty body is the sole reason to refuse.
             s.resize(own + RTK_CHUNK_HEADER_SIZE + 1);
             s.back() = 0;
             Put32(s, own, RTK_CHUNK_HEADER_SIZE + 1);
         }},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.name);
        // Every row damages a fresh copy, so the faults do not pile up.
        std::vector<uint8_t> state = good;
        row.mutate(state);
        auto b = HostTests::NewStereoInstance();
        const std::vector<uint8_t> before = b->SaveState();
        std::string error;
        EXPECT_FALSE(b->LoadState(state, &error));
        EXPECT_FALSE(error.empty());
        // The good state has Drive at 6 dB and this instance has its defaults, so a load that
        // applied part of the state before refusing would change these bytes.
        EXPECT_EQ(b->SaveState(), before);
    }
}

TEST_F(HostTest, AFailedStateWriteKeepsTheEarlierFile)
{
    auto instance = HostTests::NewStereoInstance();
    const std::string path = Path("kept.vstate");
    std::ofstream(path) << "the earlier state";
    // While this is set the fixture fails to write its chunk. The results are gathered first and
    // checked after unsetenv, so no check runs with the fault still on.
    setenv("KIT_FIXTURE_FAIL_WRITE", "1", 1);
    std::string error;
    std::vector<uint8_t> state;
    const bool saved = instance->SaveState(state, &error);
    const CStateFile::EResult result = CStateFile::Save(*instance, path, &error);
    const bool plainSaveEmpty = instance->SaveState().empty();
    unsetenv("KIT_FIXTURE_FAIL_WRITE");
    EXPECT_FALSE(saved);
    // A failed save hands back an empty vector, so the caller cannot mistake a part of a state for
    // a whole one.
    EXPECT_TRUE(state.empty());
    EXPECT_TRUE(plainSaveEmpty);
    EXPECT_EQ(result, CStateFile::EResult::kPluginFailed);
    EXPECT_NE(error.find("cannot write its chunk 'kfxs'"), std::string::npos) << error;
    EXPECT_EQ(ReadBytes(path), "the earlier state");
    // No partial file may stay behind beside the target either.
    EXPECT_FALSE(std::filesystem::exists(path + ".partial"));

    // A state that outgrows the size it just gave is asked for again.
    auto growing = HostTests::NewStereoInstance();
    setenv("KIT_FIXTURE_GROW", "1", 1);
    const std::vector<uint8_t> grown = growing->Chunk(growing->PluginChunkId());
    unsetenv("KIT_FIXTURE_GROW");
    // The chunk read while it grew must equal one read normally, so asking again neither cuts it
    // short nor leaves extra bytes.
    EXPECT_EQ(grown, growing->Chunk(growing->PluginChunkId()));
    EXPECT_FALSE(grown.empty());

    // The same instance saves normally once the fault is off, this time replacing the earlier
    // file.
    ASSERT_EQ(CStateFile::Save(*instance, path, &error), CStateFile::EResult::kOk) << error;
    auto other = HostTests::NewStereoInstance();
    EXPECT_EQ(CStateFile::Load(*other, path, &error), CStateFile::EResult::kOk) << error;
}

TEST_F(HostTest, PresetsByPathAreWrappedAsThePluginsChunk)
{
    const std::string preset = Path("Hot.preset");
    std::ofstream(preset) << "<FixtureState drive=\"1073741823\" mode=\"0\" gain=\"0\"/>\n";
    auto instance = HostTests::NewStereoInstance();
    std::string error;
    ASSERT_TRUE(instance->LoadPreset(preset, &error)) << error;
    // The raw 1073741823 is half of the positive range, and Drive reaches 24 dB at its top, hence
    // 12.0 dB.
    EXPECT_EQ(instance->ValueText(2, instance->Value(2)), "12.0 dB");

    const std::string notXML = Path("broken.preset");
    std::ofstream(notXML) << "<FixtureState drive=\"5\"";
    const std::string huge = Path("huge.preset");
    {
        // The padding alone is as long as the limit, so the seven characters of the two tags take
        // the file just over it. The inner scope closes the file before it is read.
        std::ofstream file(huge);
        file << "<a>" << std::string(CStateFile::kMaxPresetBytes, ' ') << "</a>";
    }
    const std::string withNUL = Path("nul.preset");
    // The length is given because the text has a NUL in the middle: 4 + 1 + 4 = 9 bytes. Without
    // it the string would end after the first element and be well-formed.
    std::ofstream(withNUL) << std::string("<a/>\0<b/>", 9);
    // "Missing.preset" has no folder but its ending makes it a path, so it fails as an unreadable
    // file. "Hot" has no ending and counts as a name, which needs a lookup that this instance does
    // not have.
    const struct
    {
        std::string preset;
        const char* says;
    } rows[] = {
        {Path("missing.preset"), "cannot read"}, {"Missing.preset", "cannot read"},
        {notXML, "not well-formed XML"},         {withNUL, "not well-formed XML"},
        {huge, "larger than 16 MiB"},            {"Hot", "presets by name are not available"},
    };
    for (const auto& row : rows)
    {
        SCOPED_TRACE(row.preset);
        const std::vector<uint8_t> before = instance->SaveState();
        EXPECT_FALSE(instance->LoadPreset(row.preset, &error));
        EXPECT_NE(error.find(row.says), std::string::npos) << error;
        // Whatever the reason for the refusal, the preset loaded earlier must stay in force.
        EXPECT_EQ(instance->SaveState(), before);
    }
}

TEST_F(HostTest, PresetsByNameGoThroughTheLookup)
{
    const std::string preset = Path("Warm.preset");
    std::ofstream(preset) << "<FixtureState drive=\"0\" mode=\"2147483647\" gain=\"0\"/>";
    std::vector<std::string> asked;
    // The lookup turns a name into a path, or returns nothing and fills in the error, which
    // LoadPreset passes on unchanged.
    Plugin().SetPresetLookup([&](const std::string& name, std::string* error) -> std::optional<std::string> {
        asked.push_back(name);
        if (name == "Warm")
            return preset;
        *error = "no preset named \"" + name + "\"";
        return std::nullopt;
    });
    auto instance = HostTests::NewStereoInstance();
    // The instance goes on using the lookup it was created with, as the names recorded below show.
    // Clearing it on the shared module keeps later tests from calling a lambda that refers to this
    // test's locals.
    Plugin().SetPresetLookup(nullptr);
    std::string error;
    ASSERT_TRUE(instance->LoadPreset("Warm", &error)) << error;
    EXPECT_EQ(instance->ValueText(3, instance->Value(3)), "Fold");
    EXPECT_FALSE(instance->LoadPreset("Cold", &error));
    EXPECT_EQ(error, "no preset named \"Cold\"");
    // Each load asks once, in order, and the failed name is not tried again in another form.
    EXPECT_EQ(asked, (std::vector<std::string>{"Warm", "Cold"}));
}

TEST(PluginRenderTest, EchoesMIDIAndKeepsHostSetsToItself)
{
    auto instance = HostTests::NewStereoInstance();
    constexpr int n = 32;
    // Two inputs and three outputs lie end to end, n samples each. The outputs start at 1.0, so
    // the zero expected in the third shows that the render wrote it.
    std::vector<float> in(2 * n, 0.25f), out(3 * n, 1.0f);
    const float* inputs[] = {in.data(), in.data() + n};
    float* outputs[] = {out.data(), out.data() + n, out.data() + 2 * n};
    // The packet is due at sample 5 of the block and uses three of its four data bytes, which is
    // why the comparison below covers three.
    const RTKMIDIPacket packet = {5, 3, {0xB0, 7, 100, 0}, 0};
    EXPECT_EQ(instance->QueueMIDI(std::span(&packet, 1)), 1);
    // A change made by the host must not come back as an event, or the host would react to its own
    // edit. The check on TakeEvents after the render covers this.
    ASSERT_TRUE(instance->Set(2, 12345));
    ASSERT_TRUE(instance->Render(inputs, outputs, n));
    EXPECT_EQ(out[0], 0.25f);
    EXPECT_EQ(out[2 * n], 0.0f);
    const std::vector<RTKMIDIPacket> echoed = instance->TakeMIDIOut();
    ASSERT_EQ(echoed.size(), 1u);
    EXPECT_EQ(echoed[0].time, 5u);
    EXPECT_EQ(std::memcmp(echoed[0].data, packet.data, 3), 0);
    EXPECT_TRUE(instance->TakeEvents().empty());
    // A block of zero samples is refused, not treated as a render that did nothing.
    EXPECT_FALSE(instance->Render(inputs, outputs, 0));
}

TEST_F(HostTest, ListShowsTypesChunksAndEveryControl)
{
    const HostTests::CRun run = Host({"-q", "--plugin", VANDREL_TEST_PLUGIN_PATH, "list"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_TRUE(run.err.empty());
    for (const char* part : {"maker: Fixture Maker 'fxmk'\n", "product: Kit Fixture / Fixture\n",
                             "'0010' stereo: stems 1/1 -> 2 in, 2 out;", "category 64; properties 5;",
                             "auxiliary outputs: \"Dry\" (stem 0, from channel 3)\n",
                             "chunks: 'ctls' \"Control Settings\", 'kfxs' \"Fixture State\"\n",
                             "latency: 64 samples\n", "controls: 4\n"})
        EXPECT_NE(run.out.find(part), std::string::npos) << part << "\n" << run.out;
    // number, id, name, steps, continuous, automatable, in 'ctls', value (L), range
    const std::vector<std::vector<std::string>> rows = {
        {"1", "'bypa'", "Bypass", "2", "no", "yes", "no", "Off (-2147483648)", "Off .. On"},
        {"2", "'driv'", "Drive", "1024", "yes", "yes", "yes", "0.0 dB (0)", "-24.0 dB .. 24.0 dB"},
        {"3", "'dmod'", "Drive Mode", "3", "no", "yes", "yes", "Hard (0)", "Soft .. Fold"},
        {"4", "'outg'", "Output Gain", "1024", "yes", "no", "no", "0.0 dB (2147483647)", "-60.0 dB .. 0.0 dB"},
    };
    std::istringstream lines(run.out);
    std::string line;
    size_t found = 0;
    while (std::getline(lines, line))
        for (const auto& row : rows)
        {
            // The number alone could match elsewhere in the listing, so a line counts as a
            // control's row only if it has the id as well.
            size_t at = line.find(' ' + row[0] + ' ');
            if (at == std::string::npos || line.find(row[1]) == std::string::npos)
                continue;
            for (const std::string& cell : row)
            {
                // Each search starts from the last hit, so the columns must keep their order.
                // After a miss the position is npos and the remaining cells of the row fail too.
                at = line.find(cell, at);
                EXPECT_NE(at, std::string::npos) << cell << " in: " << line;
            }
            ++found;
        }
    // Lines that match no row are skipped silently, so this count is what catches a control
    // missing from the listing.
    EXPECT_EQ(found, rows.size()) << run.out;

    EXPECT_EQ(Host({"--plugin", VANDREL_TEST_PLUGIN_PATH, "list", "--type", "stereo"}).code, 0);
    // In turn: a type the module does not offer, a type the command does not accept, an unknown
    // option, and an option without its value. All are mistakes in the call and end with code 2.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--plugin", VANDREL_TEST_PLUGIN_PATH, "list", "--type", "mono"},
          {"--plugin", VANDREL_TEST_PLUGIN_PATH, "list", "--type", "quad"},
          {"--plugin", VANDREL_TEST_PLUGIN_PATH, "list", "--loud"},
          {"--plugin"}})
    {
        const HostTests::CRun bad = Host(args);
        EXPECT_EQ(bad.code, 2);
        EXPECT_EQ(bad.err.find('\n'), bad.err.size() - 1) << bad.err;
    }
}

TEST_F(HostTest, StateCommandWritesRestoresAndRefusesCorruptFiles)
{
    const std::string plugin = VANDREL_TEST_PLUGIN_PATH;
    const std::string saved = Path("saved.vstate");
    HostTests::CRun run = Host({"--plugin", plugin, "state", "save", saved, "--set", "Drive=6", "--set",
                                "drive mode=@1"});
    ASSERT_EQ(run.code, 0) << run.err;
    run = Host({"--plugin", plugin, "state", "load", saved});
    ASSERT_EQ(run.code, 0) << run.err;
    // Loading prints the controls that differ from their defaults, so Bypass and Output Gain do
    // not appear.
    EXPECT_EQ(run.out, "Drive = 6.0 dB\nDrive Mode = Fold\n");

    // Set-up order: the state, then the preset, then each setting.
    const std::string preset = Path("p.preset");
    std::ofstream(preset) << "<FixtureState drive=\"-2147483648\" mode=\"-2147483648\" gain=\"0\"/>";
    // The three sources overlap on purpose. The saved state has Drive at 6 dB, the preset moves it
    // to its minimum, and the setting replaces the preset's gain, so a different order would
    // change the expected text.
    run = Host({"--plugin", plugin, "state", "save", Path("b.vstate"), "--state", saved, "--preset", preset,
                "--set", "Output Gain=-6"});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(Host({"--plugin", plugin, "state", "load", Path("b.vstate")}).out,
              "Drive = -24.0 dB\nDrive Mode = Soft\nOutput Gain = -6.0 dB\n");

    const std::string savedBytes = ReadBytes(saved);
    const std::vector<uint8_t> good(savedBytes.begin(), savedBytes.end());
    ASSERT_GT(good.size(), 2u * RTK_CHUNK_HEADER_SIZE);
    // The temporary stream is closed before the path is returned, so the command reads a complete
    // file. The calls in the list below run before the loop starts, which is how a later row can
    // name size.vstate by its path.
    const auto write = [&](const std::string& name, const std::vector<uint8_t>& bytes) {
        std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                         std::streamsize(bytes.size()));
        return Path(name);
    };
    std::vector<uint8_t> noNUL = good;
    // Swapping the last byte keeps the length and the sizes right, so the missing NUL is the one
    // thing wrong.
    noNUL.pop_back();
    noNUL.push_back('>');
    std::vector<uint8_t> badSize = good;
    Put32(badSize, 0, 1000);
    // The failing saves below aim mostly at this file. Its text is checked after the loop, so a
    // command that opened its target before it had checked everything else would be caught.
    const std::string existing = Path("existing.vstate");
    std::ofstream(existing) << "keep me";
    for (const std::vector<std::string>& args : {
             std::vector<std::string>{"state", "load", Path("missing.vstate")},
             {"state", "load", write("empty.vstate", {})},
             {"state", "load", write("nonul.vstate", noNUL)},
             {"state", "load", write("size.vstate", badSize)},
             {"state", "save", existing, "--state", Path("size.vstate")},
             {"state", "save", existing, "--set", "Drive=99"},
             {"state", "save", existing, "--set", "Dri=1"},
             {"state", "save", existing, "--set", "Drive"},
             {"state", "save", existing, "--preset", Path("none.preset")},
             {"state", "save", existing, "--loud"},
             {"state", "save", Path("no/such/folder/x.vstate")},
             {"state", "copy", existing},
         })
    {
        std::vector<std::string> full = {"--plugin", plugin};
        full.insert(full.end(), args.begin(), args.end());
        run = Host(full);
        EXPECT_EQ(run.code, 2) << args[1] << ' ' << args.back();
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
        // A refused command prints nothing on standard output, where a script might take it for a
        // result.
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
    EXPECT_EQ(ReadBytes(existing), "keep me");

    setenv("KIT_FIXTURE_FAIL_WRITE", "1", 1);
    run = Host({"--plugin", plugin, "state", "save", existing});
    unsetenv("KIT_FIXTURE_FAIL_WRITE");
    // A plug-in that fails to write its state gives 1, while bad arguments and unusable files give
    // 2, so the caller can tell them apart.
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find("is left as it was"), std::string::npos) << run.err;
    EXPECT_EQ(ReadBytes(existing), "keep me");
}

TEST_F(HostTest, PresetsByNameFollowThePluginsFolders)
{
    const std::string plugin = VANDREL_TEST_PLUGIN_PATH;
    // The factory folder comes from the module's path alone, since nothing exists at this one: the
    // ending .so gives way to " data/Presets".
    EXPECT_EQ(VandrelHost::ModuleFactoryPresetsFolder("/a/b/OM Vandrel RTAS.so"),
              "/a/b/OM Vandrel RTAS data/Presets");
    // The user folder lies under the test profile and takes its name from the module file, without
    // the ending.
    const std::string user = VandrelHost::ModuleUserPresetsFolder(plugin);
    EXPECT_EQ(user, HostTests::ProfileFolder() + "/Documents/Ombrel Audio/kit_fixture_plugin/Presets");
    std::filesystem::create_directories(user + "/Nested");
    std::ofstream(user + "/Warm Tape.preset")
        << "<FixtureState drive=\"0\" mode=\"2147483647\" gain=\"2147483647\"/>";
    std::ofstream(user + "/Nested/Hot.preset")
        << "<FixtureState drive=\"2147483647\" mode=\"-2147483648\" gain=\"2147483647\"/>";

    const std::string saved = Path("s.vstate");
    // The name is given without its ending and in another case than the file "Warm Tape.preset".
    HostTests::CRun run = Host({"--plugin", plugin, "state", "save", saved, "--preset", "warm tape"});
    EXPECT_EQ(run.code, 0) << run.err;
    // The preset's drive and gain equal the defaults, so the mode is the one control printed.
    EXPECT_EQ(Host({"--plugin", plugin, "state", "load", saved}).out, "Drive Mode = Fold\n");
    // "Hot" lies in the Nested folder, so a bare name is searched for in subfolders too.
    run = Host({"--plugin", plugin, "state", "save", saved, "--preset", "Hot"});
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(Host({"--plugin", plugin, "state", "load", saved}).out, "Drive = 24.0 dB\nDrive Mode = Soft\n");
    run = Host({"--plugin", plugin, "state", "save", saved, "--preset", "Cold"});
    EXPECT_EQ(run.code, 2);
    EXPECT_NE(run.err.find("unknown preset \"Cold\""), std::string::npos) << run.err;
    // The parent of the Presets folder is the one named after the module. Removing it takes both
    // presets along and leaves the rest of the profile for other tests.
    std::filesystem::remove_all(std::filesystem::path(user).parent_path());
}
