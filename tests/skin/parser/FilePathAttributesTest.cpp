/*
 * Checks how file paths named by attributes are resolved against a skin's folder, which of several
 * candidate names wins and which paths are refused. A lookup travels through a parse: Run stores
 * it in m_probe and parses skin.xml, PROBE's handler calls it, and the answer comes back relative
 * to the root. File existence is cached by the parser, so tests that create files between lookups
 * have to clear that cache first.
 */
#include "ParserTestSupport.h"

#include <sys/stat.h>

using namespace SkinTest;

namespace
{
class FilePathAttributesTest : public ParserFilesTest
{
protected:
    void SetUp() override
    {
        ParserFilesTest::SetUp();
        // The lookups resolve against the root folder of a running parse;
        // a handler of this element runs them.
        m_parser.RegisterBeginElementHandler("PROBE", new CProbe(*this));
        WriteFile("skin.xml", "<PROBE/>");
    }

    // Calls whatever m_probe holds at that moment, so a single registration serves all lookups of
    // a test. It returns true because Run expects the parse to succeed.
    class CProbe : public Morvo::AppEngine::IBeginElementHandler
    {
    public:
        explicit CProbe(FilePathAttributesTest& test) : m_test(test) {}
        bool Execute(const IConstNamedAttributes&) override
        {
            m_test.m_probe();
            return true;
        }

    private:
        FilePathAttributesTest& m_test;
    };

    // The result of a lookup run inside a parse, with the root prefix taken
    // off; "null" for none.
    template <class Lookup>
    std::string Run(Lookup lookup)
    {
        std::string result;
        // The closure refers to locals of Run and stays in m_probe after Run returns, so PROBE may
        // only be parsed through Run.
        m_probe = [&]
        {
            // The lookups return a new[] buffer that the caller owns, or null for no answer.
            std::unique_ptr<char[]> path(lookup());
            // rfind with position 0 tests for a prefix. A path that does not start with the root
            // is returned whole, so a wrong folder shows up in the comparison.
            result = !path                                           ? "null"
                     : std::string(path.get()).rfind(m_root, 0) == 0 ? path.get() + m_root.size()
                                                                     : path.get();
        };
        EXPECT_TRUE(m_parser.ParseFile(PathOf("skin.xml").c_str()));
        return result;
    }

    std::function<void()> m_probe;
};
} // namespace

TEST_F(FilePathAttributesTest, FindFilePathAttributeOrder)
{
    // The parts joined give the attribute image_over. If only image is set, the part left over
    // goes into the file name instead: knob.png becomes knob_over.png.
    const char* parts[] = {"image", "_over"};
    CNamedAttributes both;
    both.SetValue("image", "knob.png");
    both.SetValue("image_over", "hover.png");
    CNamedAttributes onlyImage;
    onlyImage.SetValue("image", "knob.png");
    auto find = [&](const CNamedAttributes& attributes)
    {
        // Files are written between the calls, and a cached "not there" would hide them.
        m_parser.ClearFileCache();
        return Run([&] { return m_parser.FindFilePathAttribute(attributes, parts); });
    };

    // The full name wins whatever its file.
    EXPECT_EQ(find(both), "hover.png");
    // Nothing exists: no answer for a shorter name.
    EXPECT_EQ(find(onlyImage), "null");
    WriteFile("knob.png", "");
    EXPECT_EQ(find(onlyImage), "knob.png");
    WriteFile("knob_over.png", "");
    // Both files exist now, and the one with the part in its name is preferred to the plain
    // knob.png.
    EXPECT_EQ(find(onlyImage), "knob_over.png");
    EXPECT_EQ(find(CNamedAttributes()), "null");
}

TEST_F(FilePathAttributesTest, SuffixesAreDroppedFromTheFront)
{
    const char* parts[] = {"image", "_over"};
    const char* suffixes[] = {"_mouse", "_mask"};
    CNamedAttributes attributes;
    attributes.SetValue("image", "knob.png");
    // knob_over_mouse_mask.png does not exist. Dropping _mouse, the front suffix, leads to this
    // file, while knob_mask.png is there to catch a lookup that gives up _over too early.
    WriteFile("knob_over_mask.png", "");
    WriteFile("knob_mask.png", "");
    const std::string found =
        Run([&] { return m_parser.FindFilePathAttributeWithSuffixes(attributes, parts, suffixes); });
    EXPECT_EQ(found, "knob_over_mask.png");
}

TEST_F(FilePathAttributesTest, SkinFilePathAttributeInsertsTheFileSuffix)
{
    CNamedAttributes attributes;
    attributes.SetValue("file", "img/knob.png");
    // Neither img/knob.png nor img/knob_mask.png is written, so this lookup answers without
    // requiring the file to exist.
    EXPECT_EQ(Run([&] { return m_parser.GetSkinFilePathAttribute(attributes, "file", nullptr, nullptr); }),
              "img/knob.png");
    // Only "file" is set, so its value is used, and the suffix goes in before the extension.
    EXPECT_EQ(Run([&] { return m_parser.GetSkinFilePathAttribute(attributes, "file", "_mask", "_mask"); }),
              "img/knob_mask.png");
    EXPECT_EQ(Run([&] { return m_parser.GetSkinFilePathAttribute(attributes, "cursor", nullptr, "_x"); }),
              "null");
}

TEST_F(ParserFilesTest, FileExistsIsCachedUntilCleared)
{
    const std::string path = PathOf("late.png");
    EXPECT_FALSE(m_parser.FileExists(path.c_str()));
    WriteFile("late.png", "");
    // The file exists by now, but the earlier answer is still served from the cache.
    EXPECT_FALSE(m_parser.FileExists(path.c_str()));
    m_parser.ClearFileCache();
    EXPECT_TRUE(m_parser.FileExists(path.c_str()));
    EXPECT_FALSE(m_parser.FileExists(""));
    EXPECT_FALSE(m_parser.FileExists(nullptr));
}

// Image, font and other file paths a skin names follow the rule of INCLUDE:
// regular files whose real paths lie below the skin's folders, or nothing
// there at all; the rest is an Error naming the path and the element.
TEST_F(FilePathAttributesTest, PathsLeadingOutsideTheSkinAreRefused)
{
    // mkdtemp replaces the X characters in place, so it needs a writable buffer, and pattern holds
    // the real folder name afterwards.
    std::string pattern = (std::filesystem::temp_directory_path() / "morvo-elsewhere-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string elsewhere = pattern + "/";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // anything links to it.
    std::ofstream(elsewhere + "secret.png") << "x";
    std::filesystem::create_symlink(elsewhere + "secret.png", PathOf("link.png"));
    // The link exists but its target does not. That is refused, unlike missing.png, where nothing
    // is there at all.
    std::filesystem::create_symlink(elsewhere + "gone.png", PathOf("dangling.png"));
    // Opening a pipe for reading can wait for a writer, so its type has to be found out without
    // opening it.
    ASSERT_EQ(mkfifo(PathOf("pipe.png").c_str(), 0600), 0);
    WriteFile("own.png", "x");
    WriteFile("sub/inner.png", "x");
    // A link is not refused for being a link: this one is accepted because its target lies below
    // the root.
    std::filesystem::create_symlink(PathOf("own.png"), PathOf("sub/inward.png"));

    struct Case
    {
        std::string image;
        std::string found;
        // Part of the expected Error; empty means the path is accepted and no Error may be logged.
        std::string error;
    };
    // Relies on the skin's root lying directly in the temporary folder too, so that one step up
    // reaches the folder made above.
    const std::string up = "../" + std::filesystem::path(pattern).filename().string() + "/secret.png";
    const Case cases[] = {
        {"own.png", "own.png", ""},
        {"sub/inner.png", "sub/inner.png", ""},
        {"sub/inward.png", "sub/inward.png", ""},
        {"missing.png", "missing.png", ""},
        {elsewhere + "secret.png", "null", "PROBE refused, outside the skin's folders"},
        {up, "null", "PROBE refused, outside the skin's folders"},
        {"link.png", "null", "PROBE refused, outside the skin's folders"},
        {"dangling.png", "null", "PROBE refused, not a regular file"},
        {"pipe.png", "null", "PROBE refused, not a regular file"},
        {"sub", "null", "PROBE refused, not a regular file"},
    };
    const char* parts[] = {"image"};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.image);
        CNamedAttributes attributes;
        attributes.SetValue("image", c.image.c_str());
        attributes.SetValue("cursor", c.image.c_str());
        // Both lookups must apply the same rule; the first reads "image" and the second "cursor",
        // which hold the same path.
        for (int lookup = 0; lookup < 2; ++lookup)
        {
            m_log.Clear();
            EXPECT_EQ(Run(
                          [&]
                          {
                              return lookup == 0 ? m_parser.FindFilePathAttribute(attributes, parts)
                                                 : m_parser.GetSkinFilePathAttribute(attributes, "cursor",
                                                                                     nullptr, nullptr);
                          }),
                      c.found);
            if (c.error.empty())
            {
                EXPECT_EQ(Count(0), 0);
                continue;
            }
            ASSERT_EQ(Messages().size(), 1u);
            EXPECT_NE(Messages()[0].find(c.error), std::string::npos) << Messages()[0];
        }
    }
    // A part file found by its existence is checked too.
    const char* withSuffix[] = {"image", "_over"};
    CNamedAttributes linkBase;
    linkBase.SetValue("image", "base.png");
    // base.png is never written, so the only candidate that exists is this link, and it leads out
    // of the skin.
    std::filesystem::create_symlink(elsewhere + "secret.png", PathOf("base_over.png"));
    m_parser.ClearFileCache();
    EXPECT_EQ(Run([&] { return m_parser.FindFilePathAttribute(linkBase, withSuffix); }), "null");
    std::filesystem::remove_all(pattern);
}
