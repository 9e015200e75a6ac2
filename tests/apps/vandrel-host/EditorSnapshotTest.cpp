// The editor as a picture, through the host library and the program, on the
// real module. The global settings name a small skin drawn here (a meter on
// the input level and a knob on Drive side by side), so the tests do not
// depend on the product skin's content.
#include "AudioFiles.h"
#include "CEditorSnapshot.h"
#include "CPluginInstance.h"
#include "HostTestSupport.h"
#include "support/HostTestEnvironment.h"

#include <cairo.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using HostTests::Plugin;
using VandrelHost::CEditorSnapshot;

namespace
{

namespace fs = std::filesystem;

// The meter fills x 0..20, the knob x 20..80, both the full height.
constexpr int kSkinWidth = 80;
constexpr int kSkinHeight = 60;
constexpr int kMeterWidth = 20;
constexpr int kKnobFrames = 4;

// A half-open pixel rectangle: it covers x up to but not including x + width, and the same for y.
// The two areas below therefore meet at x 20 without sharing a pixel.
struct SArea
{
    int x, y, width, height;
};
constexpr SArea kMeterArea{0, 0, kMeterWidth, kSkinHeight};
constexpr SArea kKnobArea{kMeterWidth, 0, kSkinWidth - kMeterWidth, kSkinHeight};

// Kept in the profile folder rather than in a test's own folder, because one skin serves the whole
// suite.
fs::path SkinFolder()
{
    return fs::path(HostTests::ProfileFolder()) / "snapshot-skin";
}

// The profile folder stands in for the user's home here. Editor() passes the same folder as
// --profile, so the program and the module in this process look at one settings file.
fs::path GlobalSettings()
{
    return fs::path(HostTests::ProfileFolder()) / ".config" / "Ombrel Audio" / "OM Vandrel RTAS" /
           "global.pref";
}

void WriteGlobalSkin(const fs::path& skin)
{
    // An ofstream does not create missing folders; without this the write below would fail
    // silently.
    fs::create_directories(GlobalSettings().parent_path());
    // The stream is a temporary, so the file is flushed and closed when the statement ends and is
    // complete before a reload or a started program reads it.
    std::ofstream(GlobalSettings()) << "<?xml version=\"1.0\"?>\n<GlobalSettings version=\"1\" skinFile=\""
                                    << skin.string() << "\"/>\n";
}

// A vertical strip of `colors` frames of width x height.
void WriteStrip(const fs::path& path, int width, int height, std::initializer_list<uint32_t> colors)
{
    // The frames are stacked downwards: four knob frames of height 60 make an image 240 pixels
    // high.
    cairo_surface_t* surface =
        cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height * int(colors.size()));
    cairo_t* cr = cairo_create(surface);
    int frame = 0;
    for (uint32_t color : colors)
    {
        // Colours are 0xRRGGBB and cairo wants each channel in 0..1, so 0x800000 becomes red
        // 128/255 with green and blue 0.
        cairo_set_source_rgb(cr, (color >> 16 & 0xFF) / 255.0, (color >> 8 & 0xFF) / 255.0,
                             (color & 0xFF) / 255.0);
        // The post-increment puts the first colour at y 0, the second at y `height`, and so on, in
        // the order of the list.
        cairo_rectangle(cr, 0, frame++ * height, width, height);
        cairo_fill(cr);
    }
    cairo_destroy(cr);
    // An EXPECT rather than an ASSERT, so that the surface is still released when the write fails.
    EXPECT_EQ(cairo_surface_write_to_png(surface, path.c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(surface);
}

// How many pixels of an area differ between two pictures of one size.
int DifferingPixels(const CEditorSnapshot& a, const CEditorSnapshot& b, const SArea& area)
{
    // Both pictures must cover the whole area; Snap() has checked their size before a test gets
    // here.
    int differing = 0;
    for (int y = area.y; y < area.y + area.height; ++y)
        for (int x = area.x; x < area.x + area.width; ++x)
            differing += a.Pixel(x, y) != b.Pixel(x, y) ? 1 : 0;
    return differing;
}

// The defaults describe an unreadable file: 0 x 0 and uniform. A test that expects a real size and
// a picture that is not uniform then fails on such a file.
struct SPng
{
    int width = 0;
    int height = 0;
    bool uniform = true;
};

SPng ReadPng(const std::string& path)
{
    SPng png;
    cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS)
    {
        png.width = cairo_image_surface_get_width(surface);
        png.height = cairo_image_surface_get_height(surface);
        // Each pixel's four bytes are compared with those of the first pixel, and both loops stop
        // at the first difference. Rows are found through the stride, because cairo may pad them
        // beyond 4 * width bytes.
        const unsigned char* data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < png.height && png.uniform; ++y)
            for (int x = 0; x < png.width && png.uniform; ++x)
                png.uniform = std::memcmp(data + y * stride + 4 * x, data, 4) == 0;
    }
    // cairo returns a surface object even when loading failed, so it is released on both paths.
    cairo_surface_destroy(surface);
    return png;
}

class EditorSnapshotTest : public HostTests::HostTest
{
protected:
    static void SetUpTestSuite()
    {
        // This instance only serves to look up the number of Drive, which the skin's param_id
        // needs.
        auto instance = HostTests::NewStereoInstance();
        ASSERT_NE(instance, nullptr);
        const int drive = instance->FindControl("Drive");
        // Controls count from 1, so anything below that means Drive was not found, and `drive - 1`
        // below would name no input.
        ASSERT_GT(drive, 0);
        // Let go of the instance before the module is reloaded below.
        instance.reset();
        fs::create_directories(SkinFolder());
        WriteStrip(SkinFolder() / "meter.png", kMeterWidth, kSkinHeight, {0x202020});
        WriteStrip(SkinFolder() / "meter_lit.png", kMeterWidth, kSkinHeight, {0x30E060});
        // The number of colours must equal kKnobFrames, which the skin passes on as images_count.
        // The last one, white, is what the Drive test looks for.
        WriteStrip(SkinFolder() / "knob.png", kSkinWidth - kMeterWidth, kSkinHeight,
                   {0x000080, 0x800000, 0x008000, 0xFFFFFF});
        // The plug-in model numbers inputs from 0, the kit's controls from 1.
        std::ofstream(SkinFolder() / "small.xml")
            << "<SKIN margin=\"0\" spacing=\"0\"><ROW spacing=\"0\">"
               "<IMAGE_PARAM_LINEAR_METER param_id=\"dsp.private_output0\" image=\"meter.png\""
               " image_selected=\"meter_lit.png\"/>"
               "<IMAGE_PARAM_KNOB param_id=\"dsp.input"
            << drive - 1 << "\" images_count=\"" << kKnobFrames << "\" image=\"knob.png\"/></ROW></SKIN>";
        // The skin and the settings are written before the reload, so that the reloaded module
        // finds them.
        WriteGlobalSkin(SkinFolder() / "small.xml");
        std::string error;
        ASSERT_TRUE(Plugin().Reload(&error)) << error;
    }

    // The settings go first and the reload comes last, so that the module does not carry this
    // suite's skin into later tests of the same process.
    static void TearDownTestSuite()
    {
        fs::remove(GlobalSettings());
        fs::remove_all(SkinFolder());
        Plugin().Reload(nullptr);
    }

    // The editor after `signal`, the settings applied first.
    static void Snap(CEditorSnapshot& snapshot, const std::string& signal,
                     const std::vector<std::string>& settings = {})
    {
        // The ASSERTs need a function returning void, hence the snapshot as an out parameter. A
        // failed one leaves Snap() only; the calling test goes on.
        auto instance = HostTests::NewStereoInstance();
        ASSERT_NE(instance, nullptr);
        std::string error;
        for (const std::string& setting : settings)
        {
            // Splits at the first '=', so "Drive=@1" sets the control "Drive" to the text "@1".
            const size_t equals = setting.find('=');
            ASSERT_TRUE(instance->Set(setting.substr(0, equals), setting.substr(equals + 1), &error))
                << error;
        }
        std::unique_ptr<VandrelHost::IAudioSource> source = VandrelHost::OpenAudioSource(signal, error);
        ASSERT_NE(source, nullptr) << error;
        ASSERT_EQ(snapshot.Take(*instance, *source, {}, error), CEditorSnapshot::EResult::kOk) << error;
        // The picture must have the size of the drawn skin. This catches another skin being loaded
        // and makes the fixed pixel areas valid.
        ASSERT_EQ(snapshot.Width(), kSkinWidth);
        ASSERT_EQ(snapshot.Height(), kSkinHeight);
    }

    // The program itself under this binary's profile: a second copy of the
    // module in this process would share the first one's view services.
    HostTests::CRun Editor(const std::vector<std::string>& args)
    {
        // The captured output lies outside the test's own folder, since tests count that folder's
        // entries to prove that nothing was left behind.
        const fs::path out = fs::path(HostTests::ProfileFolder()) / "editor-out.txt";
        const fs::path err = fs::path(HostTests::ProfileFolder()) / "editor-err.txt";
        std::string command = Quoted(VANDREL_HOST_PROGRAM) + " --plugin " + Quoted(VANDREL_TEST_PLUGIN_PATH) +
                              " --profile " + Quoted(HostTests::ProfileFolder()) + " editor";
        for (const std::string& arg : args)
            command += " " + Quoted(arg);
        command += " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
        // The command goes through a shell, which does the redirections; this is why each path and
        // argument is quoted.
        const int status = std::system(command.c_str());
        HostTests::CRun run;
        // A program ended by a signal gives -1, which matches none of the expected exit codes.
        run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        run.out = HostTests::ReadBytes(out.string());
        run.err = HostTests::ReadBytes(err.string());
        return run;
    }

    // Makes one shell word of any text. Inside single quotes only the quote itself is special, so
    // it closes the word, adds an escaped quote and opens it again: it's becomes 'it'\''s'.
    static std::string Quoted(const std::string& text)
    {
        std::string quoted = "'";
        for (char c : text)
            quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }
};

TEST_F(EditorSnapshotTest, TheMeterShowsTheSignalRenderedBeforeAndWhileTheEditorIsOpen)
{
    CEditorSnapshot silent;
    CEditorSnapshot playing;
    Snap(silent, "gen:silence:3");
    Snap(playing, "gen:demo");
    // The meter must differ while the knob stays identical, so the change comes from the signal
    // and not from the drawing as a whole.
    EXPECT_GT(DifferingPixels(silent, playing, kMeterArea), 0);
    EXPECT_EQ(DifferingPixels(silent, playing, kKnobArea), 0) << "the same settings";
}

TEST_F(EditorSnapshotTest, DriveAtItsMaximumTurnsItsKnob)
{
    CEditorSnapshot standard;
    CEditorSnapshot driven;
    Snap(standard, "gen:silence:3");
    // Silence in both pictures leaves the setting as the only difference between them.
    Snap(driven, "gen:silence:3", {"Drive=@1"});
    EXPECT_GT(DifferingPixels(standard, driven, kKnobArea), 0);
    // The strip's last frame, white.
    EXPECT_EQ(driven.Pixel(kKnobArea.x + 30, 30) & 0xFFFFFF, 0xFFFFFFu);
}

TEST_F(EditorSnapshotTest, TheCommandWritesTheEditorsSizeOrTheSizeAsked)
{
    HostTests::CRun run = Editor({"--png", Path("editor.png")});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_NE(run.out.find("editor: " + Path("editor.png") + ", 80 x 60"), std::string::npos) << run.out;
    SPng png = ReadPng(Path("editor.png"));
    EXPECT_EQ(png.width, kSkinWidth);
    EXPECT_EQ(png.height, kSkinHeight);
    EXPECT_FALSE(png.uniform);

    // 600x360 is 7.5 times the skin's width but 6 times its height, so the test also shows that
    // the asked size wins over the skin's proportions.
    run =
        Editor({"--png", Path("scaled.png"), "--size", "600x360", "--preset", "Crunch", "--set", "Drive=11"});
    ASSERT_EQ(run.code, 0) << run.err;
    png = ReadPng(Path("scaled.png"));
    EXPECT_EQ(png.width, 600);
    EXPECT_EQ(png.height, 360);
    EXPECT_FALSE(png.uniform);
    // Exactly editor.png and scaled.png.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2)
        << "no temporary left";
}

TEST_F(EditorSnapshotTest, BadInputAndAFailedSkinGiveOneLineAndLeaveTheOutputAlone)
{
    const fs::path userPresets =
        fs::path(HostTests::ProfileFolder()) / "Documents" / "Ombrel Audio" / "OM Vandrel RTAS" / "Presets";
    fs::create_directories(userPresets);
    // Two names that differ only in case. The row asking for "loud" equals neither, so the program
    // has to report both instead of picking one.
    for (const char* name : {"Loud.preset", "LOUD.preset"})
        fs::copy_file(fs::path(VANDREL_SOURCE_DIR) / "data" / "Presets" / "Crunch.preset", userPresets / name,
                      fs::copy_options::overwrite_existing);
    const std::string locked = Path("locked");
    fs::create_directory(locked);
    // Without the write permission no file can be created inside, which one of the unwritable rows
    // below depends on.
    fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    const std::string existing = Path("existing.png");
    std::ofstream(existing) << "keep me";
    struct Row
    {
        std::vector<std::string> args;
        int code;
        std::string says;
        bool skinMissing = false;
    };
    // Code 2 stands for bad arguments, code 1 for an editor that failed although the arguments
    // were good. The empty argument list belongs to the missing skin, where only the settings file
    // is wrong.
    const Row rows[] = {
        {{"--size", "0x10"}, 2, "--size takes WxH"},
        {{"--size", "abc"}, 2, "--size takes WxH"},
        {{"--size", "100000x2"}, 2, "--size takes WxH"},
        {{"--size"}, 2, "--size needs a value"},
        {{"--preset", "No Such Preset"}, 2, "unknown preset \"No Such Preset\""},
        {{"--preset", "loud"}, 2, "matches \"LOUD\", \"Loud\""},
        {{"--set", "Dryness=1"}, 2, "unknown control \"Dryness\""},
        {{"--set", "Drive=loud"}, 2, "\"Drive\""},
        {{"--show"}, 2, "unknown option \"--show\""},
        {{}, 1, "could not load its skin", true},
    };
    // Each row runs twice: a new output must not appear, and an existing one must keep its bytes.
    for (const Row& row : rows)
        for (const std::string& output : {Path("new.png"), existing})
        {
            SCOPED_TRACE(row.says + " -> " + output);
            if (row.skinMissing)
                WriteGlobalSkin(SkinFolder() / "missing.xml");
            std::vector<std::string> args = {"--png", output};
            args.insert(args.end(), row.args.begin(), row.args.end());
            const HostTests::CRun run = Editor(args);
            // The editor made the factory default skin the global one.
            if (row.skinMissing)
                WriteGlobalSkin(SkinFolder() / "small.xml");
            EXPECT_EQ(run.code, row.code);
            EXPECT_NE(run.err.find(row.says), std::string::npos) << run.err;
            // The first newline is also the last character, so the message is a single line.
            EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
            EXPECT_FALSE(fs::exists(Path("new.png")));
            EXPECT_EQ(HostTests::ReadBytes(existing), "keep me");
        }
    // Root writes into any folder, so the locked one only counts for others.
    const std::vector<std::string> unwritable[] = {{"--png", Path("no/such/folder/out.png")},
                                                   {"--png", locked + "/out.png"},
                                                   {"--png", Path("out.jpg")},
                                                   {}};
    for (const std::vector<std::string>& args : unwritable)
    {
        // The size check comes before args[1] is read, because the last row is empty.
        if (geteuid() == 0 && args.size() == 2 && args[1].find("locked") != std::string::npos)
            continue;
        const HostTests::CRun run = Editor(args);
        EXPECT_EQ(run.code, 2) << run.err;
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
    // Gives the write permission back so that TearDown() can delete whatever a failing run left
    // inside.
    fs::permissions(locked, fs::perms::owner_all);
    EXPECT_TRUE(fs::is_empty(locked));
    // Only what was made here: no output, no temporary file.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 2);
    // These presets lie in the shared profile, which TearDown() does not clear; left there, they
    // would show up in later tests.
    fs::remove_all(userPresets);
}

} // namespace
