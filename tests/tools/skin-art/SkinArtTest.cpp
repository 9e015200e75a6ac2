#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

namespace fs = std::filesystem;

namespace
{

// The names the skins of the data folder refer to.
const std::set<std::string> kSkinArtNames = {
    "Skins/default/background.png",
    "Skins/default/knob.png",
    "Skins/default/knob_disabled.png",
    "Skins/default/knob_hover.png",
    "Skins/default/knob_focus.png",
    "Skins/default/knob_pushed.png",
    "Skins/default/switch.png",
    "Skins/default/switch_disabled.png",
    "Skins/default/switch_hover.png",
    "Skins/default/switch_focus.png",
    "Skins/default/switch_pushed.png",
    "Skins/default/button.png",
    "Skins/default/button_disabled.png",
    "Skins/default/button_hover.png",
    "Skins/default/button_focus.png",
    "Skins/default/button_pushed.png",
    "Skins/default/meter_bar.png",
    "Skins/default/meter_bar_selected.png",
    "Skins/default/logo.png",
    "About/background.png",
    "About/logo.png",
    "About/button.png",
    "About/button_disabled.png",
    "About/button_hover.png",
    "About/button_focus.png",
    "About/button_pushed.png",
};

class SkinArtTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "skin-art-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        m_root = pattern;
    }
    void TearDown() override { fs::remove_all(m_root); }

    // Runs the program into a fresh folder below the test's own.
    fs::path Draw(const std::string& name)
    {
        const fs::path out = m_root / name;
        const std::string command = std::string("'") + SKIN_ART_PROGRAM + "' '" + out.string() + "'";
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
    std::pair<int, int> size{-1, -1};
    if (cairo_surface_status(image) == CAIRO_STATUS_SUCCESS)
        size = {cairo_image_surface_get_width(image), cairo_image_surface_get_height(image)};
    cairo_surface_destroy(image);
    return size;
}

} // namespace

TEST_F(SkinArtTest, TwoRunsWriteTheSameNamedFilesByteForByte)
{
    const fs::path first = Draw("first");
    const fs::path second = Draw("second");

    EXPECT_EQ(FilesBelow(first), kSkinArtNames);
    EXPECT_EQ(FilesBelow(second), kSkinArtNames);
    for (const std::string& name : kSkinArtNames)
    {
        const std::string bytes = Bytes(first / name);
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_TRUE(bytes == Bytes(second / name)) << name;
    }
}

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
    };
    for (const auto& strip : strips)
        EXPECT_EQ(PngSize(out / strip.name), std::make_pair(strip.width, strip.height)) << strip.name;
}

TEST(SkinArtDataFolderTest, BothDataFolderCopiesHoldEveryImage)
{
    for (const fs::path& folder : {fs::path(SKIN_ART_PLUGIN_DATA), fs::path(SKIN_ART_HOST_DATA)})
    {
        for (const std::string& name : kSkinArtNames)
            EXPECT_TRUE(fs::is_regular_file(folder / name)) << folder / name;
        // The copies keep what data/ holds besides the images.
        EXPECT_TRUE(fs::is_directory(folder / "Presets")) << folder;
    }
}
