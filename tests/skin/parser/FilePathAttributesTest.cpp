#include "ParserTestSupport.h"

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
        m_probe = [&]
        {
            std::unique_ptr<char[]> path(lookup());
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
    const char* parts[] = {"image", "_over"};
    CNamedAttributes both;
    both.SetValue("image", "knob.png");
    both.SetValue("image_over", "hover.png");
    CNamedAttributes onlyImage;
    onlyImage.SetValue("image", "knob.png");
    auto find = [&](const CNamedAttributes& attributes)
    {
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
    EXPECT_EQ(find(onlyImage), "knob_over.png");
    EXPECT_EQ(find(CNamedAttributes()), "null");
}

TEST_F(FilePathAttributesTest, SuffixesAreDroppedFromTheFront)
{
    const char* parts[] = {"image", "_over"};
    const char* suffixes[] = {"_mouse", "_mask"};
    CNamedAttributes attributes;
    attributes.SetValue("image", "knob.png");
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
    EXPECT_EQ(Run([&] { return m_parser.GetSkinFilePathAttribute(attributes, "file", nullptr, nullptr); }),
              "img/knob.png");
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
    EXPECT_FALSE(m_parser.FileExists(path.c_str()));
    m_parser.ClearFileCache();
    EXPECT_TRUE(m_parser.FileExists(path.c_str()));
    EXPECT_FALSE(m_parser.FileExists(""));
    EXPECT_FALSE(m_parser.FileExists(nullptr));
}
