// "vandrel-host vst2 PATH editor" under Xvfb, on Debian's dpf plug-ins: one
// with its own editor, one without, and bad input.
#include "Vst2EditorCommand.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>

// Leaks inside the third-party modules are their own; every other leak
// still fails. Visible, or the sanitizer runtime does not find it.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions()
{
    return "leak:3BandEQ-vst.so\nleak:MaBitcrush-vst.so\n";
}

namespace
{

constexpr const char* kThreeBandEQ = "/usr/lib/vst/3BandEQ-vst.so";
constexpr const char* kBitcrush = "/usr/lib/vst/MaBitcrush-vst.so";

struct SRun
{
    // Not an exit code the tests expect, so a result that was never filled in cannot pass for a
    // success.
    int code = -1;
    std::string out;
    std::string err;
};

// Collects both streams in strings, so a test can demand that one of them is exactly empty.
SRun RunCommand(const std::vector<std::string>& args)
{
    std::ostringstream out, err;
    SRun run;
    run.code = VandrelHost::RunVst2EditorCommand(args, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

struct SPicture
{
    int w = 0, h = 0;
    // Distinct colours, up to a few.
    size_t colours = 0;
};

// A file that cannot be read gives a picture of size 0 with no colours, which fails the caller's
// lower bounds without a separate error path.
SPicture Read(const std::string& png)
{
    SPicture picture;
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
    {
        picture.w = cairo_image_surface_get_width(image);
        picture.h = cairo_image_surface_get_height(image);
        const unsigned char* data = cairo_image_surface_get_data(image);
        // The stride is in bytes and may exceed the width times 4, so each row is found by bytes
        // before the pointer is read as pixels.
        const int stride = cairo_image_surface_get_stride(image);
        std::set<uint32_t> seen;
        // The limit of 8 is tested between rows, so a row is finished once begun and the count can
        // end above 8. The mask drops the top byte, so pixels that differ in alpha alone count as
        // one colour.
        for (int y = 0; y < picture.h && seen.size() < 8; ++y)
            for (int x = 0; x < picture.w; ++x)
                seen.insert(reinterpret_cast<const uint32_t*>(data + y * stride)[x] & 0xffffff);
        picture.colours = seen.size();
    }
    // Needed on failure too: cairo returns a surface object even then, with the error as its
    // status.
    cairo_surface_destroy(image);
    return picture;
}

bool HaveDisplay()
{
    const char* display = std::getenv("DISPLAY");
    // An empty DISPLAY counts as none, just like one that is not set.
    return display && *display;
}

TEST(Vst2EditorCommandTest, ThePluginsOwnEditorOrTheGenericOneIsPictured)
{
    if (!HaveDisplay())
        GTEST_SKIP() << "no X display (the test runs under Xvfb)";
    TestSupport::TempFolder folder("vandrel-vst2-editor");
    for (const char* path : {kThreeBandEQ, kBitcrush})
    {
        SCOPED_TRACE(path);
        // Leaves the whole test and not just this pass of the loop, so a missing first plug-in
        // also skips the second.
        if (!std::filesystem::exists(path))
            GTEST_SKIP() << path << " is not installed (dpf-plugins-vst)";
        // Named after the module, such as 3BandEQ-vst.png, so the second picture does not
        // overwrite the first.
        const std::string png = folder.path + "/" + std::filesystem::path(path).stem().string() + ".png";
        const SRun run = RunCommand({"vst2", path, "editor", "--seconds", "1", "--png", png});
        EXPECT_EQ(run.code, 0) << run.err;
        EXPECT_EQ(run.out, "editor: " + png + "\n");
        EXPECT_EQ(run.err, "");
        const SPicture picture = Read(png);
        EXPECT_GT(picture.w, 50);
        EXPECT_GT(picture.h, 20);
        // A blank window, or one with a single colour on a background, has at most two and fails.
        EXPECT_GT(picture.colours, 2u);
    }
}

TEST(Vst2EditorCommandTest, BadInputExitsWithOneLine)
{
    TestSupport::TempFolder folder("vandrel-vst2-editor");
    const std::string missing = folder.path + "/missing.so";
    // A duration of zero, a fraction, a picture name without the png ending, an unknown option, a
    // missing value and a missing module each end the same way.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"vst2", kThreeBandEQ, "editor", "--seconds", "0"},
          std::vector<std::string>{"vst2", kThreeBandEQ, "editor", "--seconds", "1.5"},
          std::vector<std::string>{"vst2", kThreeBandEQ, "editor", "--png", folder.path + "/out.txt"},
          std::vector<std::string>{"vst2", kThreeBandEQ, "editor", "--bogus"},
          std::vector<std::string>{"vst2", kThreeBandEQ, "editor", "--png"},
          std::vector<std::string>{"vst2", missing, "editor", "--seconds", "1"}})
    {
        // Needs at least four arguments in each row.
        SCOPED_TRACE(args[3]);
        const SRun run = RunCommand(args);
        EXPECT_EQ(run.code, 2);
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
        EXPECT_EQ(run.err.rfind("vandrel-host: ", 0), 0u) << run.err;
    }
}

TEST(Vst2EditorCommandTest, TheGenericSkinEscapesNamesAndKeepsToItsRows)
{
    // Three names but room for two rows: the skin must refer to dsp.input1 and not to dsp.input2.
    // The first name holds the characters that would break an XML attribute if left as they are.
    const std::string skin = VandrelHost::GenericEditorSkin({"Gain <dB> & \"more\"", "Mix", "Tone"}, 2);
    EXPECT_NE(skin.find("value=\"Gain &lt;dB&gt; &amp; &quot;more&quot;\""), std::string::npos);
    EXPECT_NE(skin.find("param_id=\"dsp.input1\""), std::string::npos);
    EXPECT_EQ(skin.find("dsp.input2"), std::string::npos);
    // With no names there is still a skin, and it says so instead of staying empty.
    EXPECT_NE(VandrelHost::GenericEditorSkin({}, 64).find("No parameters"), std::string::npos);
}

} // namespace
