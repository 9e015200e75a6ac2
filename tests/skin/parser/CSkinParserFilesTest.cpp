/*
 * Checks parsing from real files: how INCLUDE finds its file, what state follows the file being
 * read, and which files are refused. Each test writes small skins below the fixture's temporary
 * root, parses one of them and compares the recorded events and messages. Included elements show
 * up in the event list at the place of their INCLUDE, so the order of events proves that reading
 * returned to the including file. The limits on nesting depth, on the number of files and on the
 * permitted folders each end in an error message and a false result.
 */
#include "ParserTestSupport.h"

#include <sys/stat.h>

#include <algorithm>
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

// The variables change on entering an include and must be put back on leaving it, so the KNOB
// after the INCLUDE sees skin.xml again. The folder value ends with a slash.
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
    // Copied into a string because a later setlocale call may overwrite the returned text. The
    // comparison below shows that a parse leaves the process locale as it was.
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    EXPECT_FALSE(m_parser.ParseFile(PathOf("absent.xml").c_str()));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"E: " + m_root + "absent.xml: file does not exist"}));
    EXPECT_EQ(std::setlocale(LC_ALL, nullptr), locale);

    m_log.Clear();
    // An INCLUDE without a file attribute is reported with an empty path. Both failures leave the
    // parse running, and the KNOB after them proves that the folder variable still names the
    // including file's folder.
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
    // INCLUDE_ONCE remembers what it has read for the length of one parse, so its second use adds
    // no KNOB, while a plain INCLUDE reads the file again.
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
    // The suffix, with its leading space and brackets, is 15 characters long. The wording of
    // Xerces between prefix and suffix is left open.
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
    // The top-level file gives one GROUP and the 32 permitted includes give one each, 33 in all.
    // Only the innermost file meets the limit, hence the single message.
    EXPECT_EQ(std::count(m_recorder.events.begin(), m_recorder.events.end(), "<GROUP>"), 33);
}

TEST_F(ParserFilesTest, VariablesAndDefinitionsEndWithTheParse)
{
    WriteFile("first.xml", "<SKIN><DEFINE><MY base_type='KNOB'/></DEFINE></SKIN>");
    WriteFile("second.xml", "<SKIN><KNOB f='$_FILE_$' v='$v$'/><MY/></SKIN>");
    m_parser.SetVariable("v", "set before");
    EXPECT_TRUE(m_parser.ParseFile(PathOf("first.xml").c_str()));
    // Variables, definitions and the root folder are all emptied when ParseFile ends, even the
    // variable set by the caller beforehand. A caller must therefore set its variables again
    // before each parse.
    EXPECT_EQ(m_parser.GetVariables().GetValue("v"), nullptr);
    EXPECT_EQ(m_parser.GetDefinitions().GetCount(), 0);
    EXPECT_STREQ(m_parser.GetRootFolder(), "");
    m_recorder.events.clear();
    EXPECT_TRUE(m_parser.ParseFile(PathOf("second.xml").c_str()));
    // An unknown variable is not an error: $v$ stays in the attribute as written.
    EXPECT_EQ(m_recorder.events[1], "<KNOB f=" + m_root + "second.xml v=$v$>");
    EXPECT_EQ(Messages(), (std::vector<std::string>{"I: Skipping 'MY': unknown tag"}));
}

TEST_F(ParserFilesTest, RelativePathsResolveAgainstTheRootFolder)
{
    WriteFile("skin.xml", "<SKIN><INCLUDE file='sub/a.xml'/></SKIN>");
    // Paths of INCLUDE are relative to the top-level file's folder.
    WriteFile("sub/a.xml", "<INCLUDE file='b.xml'/>");
    // This file lies next to skin.xml. Resolved against the folder of sub/a.xml, the path would
    // become sub/b.xml, which was never written.
    WriteFile("b.xml", "<KNOB id='b'/>");
    EXPECT_TRUE(m_parser.ParseFile(PathOf("skin.xml").c_str()));
    EXPECT_EQ(m_recorder.events[1], "<KNOB id=b>");
}

// A skin named relative to the current folder (on a command line) lies in
// the folder it names, so its own includes are read.
TEST_F(ParserFilesTest, ATopLevelPathRelativeToTheCurrentFolderReadsItsIncludes)
{
    WriteFile("skin.xml", "<SKIN><INCLUDE file='sub/a.xml'/></SKIN>");
    WriteFile("sub/a.xml", "<KNOB id='a'/>");
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(std::filesystem::path(PathOf("skin.xml")).parent_path());
    // The result is only stored here and tested after the old folder is back, because the current
    // folder belongs to the whole process and later tests would inherit it.
    const bool parsed = m_parser.ParseFile("skin.xml");
    std::filesystem::current_path(previous);
    EXPECT_TRUE(parsed);
    EXPECT_TRUE(Messages().empty());
    ASSERT_GE(m_recorder.events.size(), 2U);
    EXPECT_EQ(m_recorder.events[1], "<KNOB id=a>");
}

// A downloaded skin reads regular files below its own folder (or a folder
// the owner adds) and nothing else; and one parse includes a bounded
// number of files, so a file that includes itself twice, or an INCLUDE
// repeated 60,000 times, ends quickly with an Error.
TEST_F(ParserFilesTest, IncludesAreConfinedToTheSkinsFoldersAndBounded)
{
    // mkdtemp replaces the X characters in place, so the folder's name is known only after the
    // call.
    std::string pattern = (std::filesystem::temp_directory_path() / "morvo-elsewhere-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string elsewhere = pattern + "/";
    std::ofstream(elsewhere + "secret.xml") << "<KNOB id='secret'/>";
    // The link itself lies inside the skin's folder and its target does not, so the check has to
    // follow links before it decides.
    std::filesystem::create_symlink(elsewhere + "secret.xml", PathOf("link.xml"));
    // Opening a pipe that has no writer blocks, so its type must be checked before it is opened
    // for reading.
    ASSERT_EQ(mkfifo(PathOf("pipe.xml").c_str(), 0600), 0);
    WriteFile("sub/part.xml", "<KNOB id='part'/>");
    // Depth alone does not bound this file: with two includes in each copy, the number of files
    // could double at each of 32 levels.
    WriteFile("twice.xml", "<GROUP><INCLUDE file='twice.xml'/><INCLUDE file='twice.xml'/></GROUP>");

    struct Case
    {
        std::string include;
        std::string error; // empty when the include is read
    };
    // The secret file is tried through a path with dots, an absolute path and a link; the last two
    // entries are inside the folder but are not regular files.
    const Case cases[] = {
        {"sub/part.xml", ""},
        {"../" + std::filesystem::path(pattern).filename().string() + "/secret.xml",
         "INCLUDE refused, outside the skin's folders"},
        {elsewhere + "secret.xml", "INCLUDE refused, outside the skin's folders"},
        {"link.xml", "INCLUDE refused, outside the skin's folders"},
        {"pipe.xml", "INCLUDE refused, not a regular file"},
        {"sub", "INCLUDE refused, not a regular file"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.include);
        m_log.Clear();
        m_recorder.events.clear();
        WriteFile("skin.xml", "<SKIN><INCLUDE file='" + c.include + "'/></SKIN>");
        EXPECT_EQ(m_parser.ParseFile(PathOf("skin.xml").c_str()), c.error.empty());
        const std::vector<std::string> messages = Messages();
        if (c.error.empty())
            EXPECT_TRUE(messages.empty());
        else
            EXPECT_TRUE(messages.size() == 1 && messages[0].ends_with(c.error)) << messages.front();
        EXPECT_EQ(std::count(m_recorder.events.begin(), m_recorder.events.end(), "<KNOB id=secret>"), 0);
    }

    // A folder the owner adds is readable too.
    m_log.Clear();
    // This is the absolute path that was refused in the loop above; only the added root makes it
    // readable.
    m_parser.AddIncludeRoot(elsewhere.c_str());
    WriteFile("skin.xml", "<SKIN><INCLUDE file='" + elsewhere + "secret.xml'/></SKIN>");
    EXPECT_TRUE(m_parser.ParseFile(PathOf("skin.xml").c_str()));

    const std::string tooMany = "INCLUDE refused, more than 1024 files included";
    for (const char* top : {"twice.xml", "repeat.xml"})
    {
        SCOPED_TRACE(top);
        // The single INCLUDE is replayed 60000 times, well past 1024 files.
        WriteFile("repeat.xml", "<SKIN><REPEAT count='60000'><INCLUDE file='sub/part.xml'/></REPEAT></SKIN>");
        m_log.Clear();
        EXPECT_FALSE(m_parser.ParseFile(PathOf(top).c_str()));
        int refusals = 0;
        for (const std::string& message : Messages())
            refusals += message.ends_with(tooMany);
        // The refusal is logged once, not for each further INCLUDE. Only messages with this ending
        // are counted, since twice.xml also runs into the depth limit.
        EXPECT_EQ(refusals, 1);
    }
    std::filesystem::remove_all(elsewhere);
}
