/*
 * Checks a command line program from outside: a shell starts it as a child process, and the tests
 * judge it by its exit code, its stderr text and the files it leaves behind. The fixture's
 * temporary folder holds the child's home, its inputs and its pictures, so a test's runs share one
 * folder and its destructor clears it. A run has to come before its error text or the entries of
 * the home folder are read. Pictures are loaded back with cairo and compared pixel by pixel.
 */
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
#include <sys/stat.h>
#include <sys/wait.h>
#include <vector>

namespace
{

// The program run as a user runs it, in a fresh folder.
struct SkinshotProgramTest : testing::Test
{
    SkinshotProgramTest()
    {
        // mkdtemp overwrites the six X in place, so the pattern has to be a writable string, and
        // the folder's name is known after the call.
        std::string pattern = (std::filesystem::temp_directory_path() / "skinshot-XXXXXX").string();
        EXPECT_NE(mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    ~SkinshotProgramTest() override { std::filesystem::remove_all(folder); }

    // The exit code; stderr lands in `errors`. The program sees `home` as
    // the user's home folder.
    int Run(const std::string& arguments)
    {
        std::filesystem::create_directories(folder + "/home");
        // The XDG variables are removed because they would take precedence over HOME and lead the
        // child to the real user's folders. The arguments go to the shell as they are, so a caller
        // quotes its own paths, as Out does.
        const std::string command = "env -u XDG_CONFIG_HOME -u XDG_DATA_HOME -u XDG_DOCUMENTS_DIR HOME=\"" +
                                    folder + "/home\" \"" + SKINSHOT_PROGRAM + "\" " + arguments +
                                    " >/dev/null 2>\"" + folder + "/err.txt\"";
        const int status = std::system(command.c_str());
        std::ifstream in(folder + "/err.txt");
        // Replaces the text of the run before, so a check on it has to come before the next Run.
        errors.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // std::system returns a wait status, not the exit code. A child killed by a signal gives
        // -1, or a code above 128 if the shell reports it, and so can't pass for 0 or 2.
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::string Bytes(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::string Out(const char* name) { return "\"" + folder + "/" + name + "\""; }
    // Everything below the folder, relative to it.
    std::vector<std::string> Entries(const std::string& below)
    {
        std::vector<std::string> entries;
        // The iterator throws when the folder doesn't exist, so a missing folder fails the test
        // instead of counting as empty.
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder + "/" + below))
            entries.push_back(std::filesystem::relative(entry.path(), folder).string());
        std::sort(entries.begin(), entries.end());
        return entries;
    }

    std::string folder;
    std::string errors;
};

// Where two pictures of one size differ: left, top, right, bottom (right
// below left when they are equal).
std::vector<int> DifferingArea(cairo_surface_t* a, cairo_surface_t* b)
{
    const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
    // Starts inverted, so the first differing pixel (x, y) turns it into {x, y, x, y} and later
    // ones widen it. The second picture is read with the size of the first and must not be
    // smaller.
    std::vector<int> area = {w, h, -1, -1};
    for (int y = 0; y < h; ++y)
    {
        // The stride counts bytes and may include padding, so the row is found on the byte pointer
        // before the cast to 32-bit pixels.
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
    // Equal pictures give right -1 and left 736, and -1 - 736 would pass both limits below, so
    // this check has to rule them out.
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
        // The first newline is also the last character, which means exactly one line. Empty text
        // would pass too, since npos equals size_t(0) - 1; the search above excludes it.
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
        EXPECT_FALSE(std::filesystem::exists(folder + "/out.png"));
    }
}

// Each run made ~/Documents/<maker>/vandrel-skinshot/{Presets,Skins} and a
// folder under ~/.config: the user's folders are left alone now, and
// --profile puts the plug-in's folders where vandrel-host's option does.
TEST_F(SkinshotProgramTest, RunsLeaveTheUsersFoldersAlone)
{
    ASSERT_EQ(Run(Out("plain.png")), 0) << errors;
    // Run creates the home folder itself, so an empty list means that the program added nothing to
    // it.
    EXPECT_EQ(Entries("home"), std::vector<std::string>{});

    ASSERT_EQ(Run("--profile \"" + folder + "/profile\" " + Out("profiled.png")), 0) << errors;
    EXPECT_TRUE(std::filesystem::exists(folder + "/profiled.png"));
    EXPECT_EQ(Entries("home"), std::vector<std::string>{});
    EXPECT_FALSE(Entries("profile").empty());

    EXPECT_EQ(Run("--profile"), 2);
    EXPECT_NE(errors.find("--profile needs a value"), std::string::npos) << errors;
    std::ofstream(folder + "/file") << "x";
    EXPECT_EQ(Run("--profile \"" + folder + "/file\" " + Out("never.png")), 2);
    EXPECT_NE(errors.find("profile folder"), std::string::npos) << errors;
}

// Hostile skins found by review, each generated small: every one ends with
// one short line naming the limit, writes no picture and makes nothing
// outside its folder.
TEST_F(SkinshotProgramTest, HostileSkinsEndWithOneShortLineAndTouchNothing)
{
    const std::string skins = folder + "/skins";
    std::filesystem::create_directories(skins);
    std::ofstream(folder + "/secret.png") << "beside the skin";
    // Opening a FIFO for reading blocks until a writer comes, so a program that simply opened it
    // would hang here.
    ASSERT_EQ(mkfifo((skins + "/f.png").c_str(), 0600), 0);
    std::filesystem::create_symlink(folder + "/secret.png", skins + "/link.png");
    // An 8 x 8 picture whose header claims 8192 x 8192: refused from the
    // header, before anything is decoded.
    cairo_surface_t* small = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 8);
    ASSERT_EQ(cairo_surface_write_to_png(small, (skins + "/big.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(small);
    std::string png = Bytes(skins + "/big.png");
    ASSERT_GT(png.size(), 33u);
    // Width and height are big-endian at offsets 16 and 20, after the signature, the chunk length
    // and the type: 00 00 20 00 is 8192. At four bytes a pixel that makes 256 MiB. The length 4 is
    // given because the literal starts with a zero byte.
    for (size_t at : {16u, 20u})
        png.replace(at, 4, std::string("\0\0\x20\0", 4));
    // The header's CRC is computed again, so that the picture is refused for its size and not for
    // a damaged chunk.
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 12; i < 29; ++i) // type and data of IHDR
    {
        crc ^= uint8_t(png[i]);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    crc = ~crc;
    // Stored big-endian in bytes 29 to 32, right behind the 13 data bytes of IHDR.
    for (int i = 0; i < 4; ++i)
        png[29 + size_t(i)] = char(crc >> (24 - 8 * i));
    std::ofstream(skins + "/big.png", std::ios::binary) << png;
    // Each variable holds the one before twice: A0 has 8 characters, A12 has 8 * 4096 = 32768.
    // With the index in front a formula takes at least 32769 bytes, so four repeats reach 131076
    // and pass the limit of 131072.
    std::string doubling = "<VARIABLE id='A0' value='        '/>";
    for (int i = 1; i < 14; ++i)
        doubling += "<VARIABLE id='A" + std::to_string(i) + "' value='$A" + std::to_string(i - 1) + "$$A" +
                    std::to_string(i - 1) + "$'/>";
    // A single formula of 2000001 bytes, over the same limit without any variables.
    std::string terms = "1";
    for (int i = 0; i < 1000000; ++i)
        terms += "+1";

    const struct
    {
        const char* name;
        std::string body;
        const char* says;
    } cases[] = {
        {"fifo", "<IMAGE image='f.png'/>", "f.png: IMAGE refused, not a regular file"},
        {"absolute", "<IMAGE image='" + folder + "/secret.png'/>",
         "IMAGE refused, outside the skin's folders"},
        {"up", "<IMAGE image='../secret.png'/>", "IMAGE refused, outside the skin's folders"},
        {"link", "<IMAGE image='link.png'/>", "IMAGE refused, outside the skin's folders"},
        {"big", "<IMAGE image='big.png'/>", "IMAGE refused, the skin's images would take more than 128 MiB"},
        {"formulas",
         doubling + "<REPEAT index_name='i' count='128'><VARIABLE id='V' override='true' "
                    "formula='$i$$A12$'/></REPEAT>",
         "formulas of more than 131072 bytes in all"},
        {"terms", "<VARIABLE id='v' formula='" + terms + "'/>", "formulas of more than 131072 bytes in all"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const std::string skin = skins + "/" + c.name + ".xml";
        // The temporary stream closes at the end of the statement, so the skin is completely on
        // disk before the program starts.
        std::ofstream(skin) << "<SKIN>" << c.body << "</SKIN>";
        EXPECT_EQ(Run("--skin \"" + skin + "\" " + Out("out.png")), 2);
        EXPECT_NE(errors.find(c.says), std::string::npos) << errors.substr(0, 600);
        EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors.substr(0, 600);
        // Keeps the message from echoing the skin, whose formula can be two million characters
        // long.
        EXPECT_LT(errors.size(), 600u);
        EXPECT_FALSE(std::filesystem::exists(folder + "/out.png"));
    }
    EXPECT_EQ(Entries("home"), std::vector<std::string>{});
}

} // namespace
