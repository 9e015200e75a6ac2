#include "ParserTestSupport.h"

#include <clocale>

using namespace SkinTest;
using Events = std::vector<std::string>;

TEST_F(ParserFilesTest, IncludeReadsBackslashPathsBelowTheRootFolder)
{
    WriteFile("skin.xml", "<SKIN><INCLUDE file='sub\\part.xml'/><KNOB id='after'/></SKIN>");
    WriteFile("sub/part.xml", "<GROUP><KNOB id='inside'/></GROUP>");
    EXPECT_TRUE(m_parser.ParseFile(PathOf("skin.xml").c_str()));
    EXPECT_EQ(m_recorder.events, (Events{"<SKIN>", "<GROUP>", "<KNOB id=inside>", "</KNOB>", "</GROUP>",
                                         "<KNOB id=after>", "</KNOB>", "</SKIN>"}));
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ParserFilesTest, FileVariablesFollowTheFileBeingRead)
{
    WriteFile(
        "skin.xml",
        "<SKIN><KNOB d='$_DIR_$'/><INCLUDE file='sub/part.xml'/><KNOB d='$_DIR_$' f='$_FILE_$'/></SKIN>");
    WriteFile("sub/part.xml", "<KNOB d='$_DIR_$' f='$_FILE_$'/>");
    EXPECT_TRUE(m_parser.ParseFile(PathOf("skin.xml").c_str()));
    EXPECT_EQ(m_recorder.events,
              (Events{"<SKIN>", "<KNOB d=" + m_root + ">", "</KNOB>",
                      "<KNOB d=" + m_root + "sub/ f=" + m_root + "sub/part.xml>", "</KNOB>",
                      "<KNOB d=" + m_root + " f=" + m_root + "skin.xml>", "</KNOB>", "</SKIN>"}));
}

TEST_F(ParserFilesTest, MissingFilesAreErrors)
{
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    EXPECT_FALSE(m_parser.ParseFile(PathOf("absent.xml").c_str()));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"E: " + m_root + "absent.xml: file does not exist"}));
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), locale);

    m_log.Clear();
    WriteFile("skin.xml", "<SKIN><INCLUDE file='gone.xml'/><INCLUDE/><KNOB d='$_DIR_$'/></SKIN>");
    EXPECT_FALSE(m_parser.ParseFile(PathOf("skin.xml").c_str()));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"E: " + m_root + "gone.xml: file does not exist",
                                                    "E: : file does not exist"}));
    EXPECT_EQ(m_recorder.events[1], "<KNOB d=" + m_root + ">");
}

TEST_F(ParserFilesTest, IncludeOnceReadsOnceIncludeEveryTime)
{
    WriteFile("part.xml", "<KNOB/>");
    WriteFile("once.xml", "<SKIN><INCLUDE_ONCE file='part.xml'/><INCLUDE_ONCE file='part.xml'/></SKIN>");
    WriteFile("twice.xml", "<SKIN><INCLUDE file='part.xml'/><INCLUDE file='part.xml'/></SKIN>");
    EXPECT_TRUE(m_parser.ParseFile(PathOf("once.xml").c_str()));
    EXPECT_EQ(std::count(m_recorder.events.begin(), m_recorder.events.end(), "<KNOB>"), 1);
    m_recorder.events.clear();
    EXPECT_TRUE(m_parser.ParseFile(PathOf("twice.xml").c_str()));
    EXPECT_EQ(std::count(m_recorder.events.begin(), m_recorder.events.end(), "<KNOB>"), 2);
    // The set does not outlive the parse.
    m_recorder.events.clear();
    EXPECT_TRUE(m_parser.ParseFile(PathOf("once.xml").c_str()));
    EXPECT_EQ(std::count(m_recorder.events.begin(), m_recorder.events.end(), "<KNOB>"), 1);
}

TEST_F(ParserFilesTest, XercesErrorsNameTheIncludedFileRelativeToTheRoot)
{
    WriteFile("skin.xml", "<SKIN>\n<INCLUDE file='sub/part.xml'/>\n<KNOB/></SKIN>");
    WriteFile("sub/part.xml", "<GROUP>\n\n<KNOB></GROUP>");
    EXPECT_FALSE(m_parser.ParseFile(PathOf("skin.xml").c_str()));
    ASSERT_EQ(Count(0), 1);
    const std::string message = Messages()[0];
    EXPECT_EQ(message.rfind("E: Fatal error line 3: ", 0), 0u) << message;
    EXPECT_EQ(message.substr(message.size() - 15), " (sub/part.xml)") << message;
    // The including file goes on after the broken one.
    EXPECT_EQ(m_recorder.events.back(), "</SKIN>");
}

TEST_F(ParserFilesTest, SelfIncludeStopsAtTheDepthLimit)
{
    WriteFile("self.xml", "<GROUP><INCLUDE file='self.xml'/></GROUP>");
    EXPECT_FALSE(m_parser.ParseFile(PathOf("self.xml").c_str()));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"E: " + m_root +
                                                    "self.xml: INCLUDE nested more than 32 levels deep"}));
    EXPECT_EQ(std::count(m_recorder.events.begin(), m_recorder.events.end(), "<GROUP>"), 33);
}

TEST_F(ParserFilesTest, VariablesAndDefinitionsEndWithTheParse)
{
    WriteFile("first.xml", "<SKIN><DEFINE><MY base_type='KNOB'/></DEFINE></SKIN>");
    WriteFile("second.xml", "<SKIN><KNOB f='$_FILE_$' v='$v$'/><MY/></SKIN>");
    m_parser.SetVariable("v", "set before");
    EXPECT_TRUE(m_parser.ParseFile(PathOf("first.xml").c_str()));
    EXPECT_EQ(m_parser.GetVariables().GetValue("v"), nullptr);
    EXPECT_EQ(m_parser.GetDefinitions().GetCount(), 0);
    EXPECT_STREQ(m_parser.GetRootFolder(), "");
    m_recorder.events.clear();
    EXPECT_TRUE(m_parser.ParseFile(PathOf("second.xml").c_str()));
    EXPECT_EQ(m_recorder.events[1], "<KNOB f=" + m_root + "second.xml v=$v$>");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"I: Skipping 'MY': unknown tag"}));
}

TEST_F(ParserFilesTest, RelativePathsResolveAgainstTheRootFolder)
{
    WriteFile("skin.xml", "<SKIN><INCLUDE file='sub/a.xml'/></SKIN>");
    // Paths of INCLUDE are relative to the top-level file's folder.
    WriteFile("sub/a.xml", "<INCLUDE file='b.xml'/>");
    WriteFile("b.xml", "<KNOB id='b'/>");
    EXPECT_TRUE(m_parser.ParseFile(PathOf("skin.xml").c_str()));
    EXPECT_EQ(m_recorder.events[1], "<KNOB id=b>");
}
