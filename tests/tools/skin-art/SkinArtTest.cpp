/*
 * Checks the skin image generator from outside, by running it as a separate process and reading
 * back the PNG files it leaves. The fixture gives each test its own temporary folder, and Draw
 * fills a named folder below it. The expected image names come from the XML documents, so a skin
 * that names a new image makes the tests ask for it. The last test skips the generator and looks
 * only at two data folder copies.
 */
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace
{

// The images the documents of the data folder name: every attribute value
// ending in ".png" (without a "$" define in it), relative to the document's
// folder and then to the data folder.
std::set<std::string> ImagesNamedBySkins()
{
    const fs::path data = SKIN_ART_SOURCE_DATA;
    // Leaving the quote out of the character class keeps a match inside one attribute value. For
    // ="knob.png" the captured group is knob.png.
    const std::regex image("=\"([^\"$]+\\.png)\"");
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(data))
    {
        if (entry.path().extension() != ".xml")
            continue;
        std::ifstream in(entry.path());
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        for (std::sregex_iterator it(text.begin(), text.end(), image), end; it != end; ++it)
        {
            // A document Skins/a.xml naming default/knob.png yields Skins/default/knob.png.
            // Normalising folds "..", so two spellings of one image become one entry, and
            // generic_string gives the slash form that FilesBelow also uses.
            const fs::path named = entry.path().parent_path() / (*it)[1].str();
            names.insert(fs::relative(named.lexically_normal(), data).generic_string());
        }
    }
    return names;
}

class SkinArtTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the X characters in place, so it needs this writable string, which
        // holds the real folder name afterwards.
        std::string pattern = (fs::temp_directory_path() / "skin-art-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Runs the program into a fresh folder below the test's own.
    fs::path Draw(const std::string& name)
    {
        const fs::path out = m_root / name;
        // The quotes keep the shell from splitting a path at its spaces.
        const std::string command = std::string("'") + SKIN_ART_PROGRAM + "' '" + out.string() + "'";
        // ASSERT macros need a void function, so a failed run is only recorded here and the caller
        // goes on with the path.
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        return out;
    }

    fs::path m_root;
};

std::set<std::string> FilesBelow(const fs::path& root)
{
    std::set<std::string> names;
    for (const auto& entry : fs::recursive_directory_iterator(root))
        if (entry.is_regular_file())
            names.insert(fs::relative(entry.path(), root).generic_string());
    return names;
}

std::string Bytes(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::pair<int, int> PngSize(const fs::path& file)
{
    cairo_surface_t* image = cairo_image_surface_create_from_png(file.c_str());
    // No image has this size, so a file that cairo can't read fails the size comparison.
    std::pair<int, int> size{-1, -1};
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
        size = {cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)};
    cairo_surface_destroy(image);
    return size;
}

} // namespace

TEST_F(SkinArtTest, TwoRunsWriteTheSameFilesByteForByteAndEveryImageTheSkinsName)
{
    const fs::path first = Draw("first");
    const fs::path second = Draw("second");

    const std::set<std::string> drawn = FilesBelow(first);
    EXPECT_EQ(FilesBelow(second), drawn);
    for (const std::string& name : drawn)
    {
        const std::string bytes = Bytes(first / name);
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_TRUE(bytes == Bytes(second / name)) << name;
    }
    const std::set<std::string> named = ImagesNamedBySkins();
    // Without this floor, a search that found no names would let the loop below pass without
    // checking anything.
    EXPECT_GT(named.size(), 60U);
    for (const std::string& name : named)
        EXPECT_TRUE(drawn.count(name)) << name;
}

// Heights are frame count times frame height: 64 x 48 = 3072 for a knob, 2 x 20 = 40 for a switch,
// 60 x 120 = 7200 for the hold mark.
TEST_F(SkinArtTest, StripsHoldTheirFramesVertically)
{
    const fs::path out = Draw("strips");
    struct
    {
        const char* name;
        int width, height;
    } const strips[] = {
        {"Skins/default/knob.png", 48, 3072},
        {"Skins/default/knob_disabled.png", 48, 3072},
        {"Skins/default/knob_hover.png", 48, 3072},
        {"Skins/default/knob_focus.png", 48, 3072},
        {"Skins/default/knob_pushed.png", 48, 3072},
        {"Skins/default/switch.png", 36, 40},
        {"Skins/default/switch_pushed.png", 36, 40},
        {"Skins/default/meter_bar.png", 12, 120},
        {"Skins/default/meter_bar_selected.png", 12, 120},
        {"Skins/Vandrel/knob_dist.png", 32, 2048},
        {"Skins/Vandrel/knob_large_input.png", 48, 3072},
        {"Skins/Vandrel/toggle_pre.png", 30, 32},
        {"Skins/Vandrel/meter_hold.png", 10, 7200},
        {"Skins/Vandrel/background.png", 1200, 720},
    };
    for (const auto& strip : strips)
        EXPECT_EQ(PngSize(out / strip.name), std::make_pair(strip.width, strip.height)) << strip.name;
}

TEST(SkinArtDataFolderTest, BothDataFolderCopiesHoldEveryImage)
{
    for (const fs::path& folder : {fs::path(SKIN_ART_PLUGIN_DATA), fs::path(SKIN_ART_HOST_DATA)})
    {
        for (const std::string& name : ImagesNamedBySkins())
            EXPECT_TRUE(fs::is_regular_file(folder / name)) << folder / name;
        // The copies keep what data/ holds besides the images.
        EXPECT_TRUE(fs::is_directory(folder / "Presets")) << folder;
    }
}
