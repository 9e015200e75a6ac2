#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <sys/wait.h>

namespace
{

// The program run as a user runs it, in a fresh folder.
struct SkinshotProgramTest : testing::Test
{
    SkinshotProgramTest()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "skinshot-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    ~SkinshotProgramTest() override { std::filesystem::remove_all(folder); }

    // The exit code; stderr lands in `errors`.
    int Run(const std::string& arguments)
    {
        const std::string command = std::string("\"") + SKINSHOT_PROGRAM + "\" " + arguments +
                                    " >/dev/null 2>\"" + folder + "/err.txt\"";
        const int status = std::system(command.c_str());
        std::ifstream in(folder + "/err.txt");
        errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string Out(const char* name) { return "\"" + folder + "/" + name + "\""; }

    std::string folder;
    std::string errors;
};

// Where two pictures of one size differ: left, top, right, bottom (right
// below left when they are equal).
std::vector<int> DifferingArea(cairo_surface_t* a, cairo_surface_t* b)
{
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    std::vector<int> area = {w, h, -1, -1};
    for (int y = 0; y < h; ++y)
    {
        const auto* rowA = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(a) +
                                                             y * cairo_image_surface_get_stride(a));
        const auto* rowB = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(b) +
                                                             y * cairo_image_surface_get_stride(b));
        for (int x = 0; x < w; ++x)
            if (rowA[x] != rowB[x])
                area = {std::min(area[0], x), std::min(area[1], y), std::max(area[2], x), std::max(area[3], y)};
    }
    return area;
}

TEST_F(SkinshotProgramTest, WritesThePictureOfTheSkin)
{
    ASSERT_EQ(Run(Out("plain.png")), 0) << errors;
    cairo_surface_t* plain = cairo_image_surface_create_from_png((folder + "/plain.png").c_str());
    ASSERT_EQ(cairo_surface_status(plain), CAIRO_STATUS_SUCCESS);
    // The skin's own size: eight knobs a row, eleven rows, then the meters.
    EXPECT_EQ(cairo_image_surface_get_width(plain), 736);
    EXPECT_GT(cairo_image_surface_get_height(plain), 1200);

    // Only the cell of the "Drive" knob changes: its strip frame and its
    // value text.
    ASSERT_EQ(Run("--set \"drive=2\" " + Out("drive.png")), 0) << errors;
    EXPECT_FALSE(std::filesystem::exists(folder + "/drive.png.partial"));
    cairo_surface_t* drive = cairo_image_surface_create_from_png((folder + "/drive.png").c_str());
    ASSERT_EQ(cairo_surface_status(drive), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_height(drive), cairo_image_surface_get_height(plain));
    const std::vector<int> area = DifferingArea(plain, drive);
    EXPECT_GE(area[2], area[0]) << "the pictures are the same";
    EXPECT_LE(area[2] - area[0], 80);
    EXPECT_LE(area[3] - area[1], 100);
    cairo_surface_destroy(drive);
    cairo_surface_destroy(plain);
}

TEST_F(SkinshotProgramTest, BadInputExitsTwoWithOneLineAndNoPicture)
{
    std::ofstream(folder + "/broken.xml") << "<SKIN><ROW></SKIN>";
    const struct
    {
        std::string arguments;
        const char* says;
    } cases[] = {
        {"--skin \"" + folder + "/broken.xml\" " + Out("out.png"), "cannot load"},
        {"--skin \"" + folder + "/nowhere.xml\" " + Out("out.png"), "no skin file"},
        {"--set \"Dryness=1\" " + Out("out.png"), "Dryness"},
        {"--set \"Drive=loud\" " + Out("out.png"), "Drive"},
        {"", "usage"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.arguments);
        EXPECT_EQ(Run(c.arguments), 2);
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors;
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
        EXPECT_FALSE(std::filesystem::exists(folder + "/out.png"));
    }
}

} // namespace
