#include "ParserTestSupport.h"
#include "support/SanitizerSkips.h"

#include <sys/stat.h>


using namespace SkinTest;
using Events = std::vector<std::string>;

TEST_F(ParserFilesTest, RemoteDtdIsNeverFetched)
{
    // Port 9 on the loopback: a connection attempt would fail and report.
    const char* document = "<!DOCTYPE SKIN SYSTEM \"http://127.0.0.1:9/x.dtd\"><SKIN><KNOB/></SKIN>";
    EXPECT_TRUE(m_parser.ParseMemory(document));
    EXPECT_EQ(m_parser.GetRefusedEntitiesCount(), 1);
    EXPECT_EQ(m_recorder.events, (Events{"<SKIN>", "<KNOB>", "</KNOB>", "</SKIN>"}));
    EXPECT_EQ(Count(0), 0);
}

TEST_F(ParserFilesTest, EntityExpansionIsBounded)
{
    SKIP_UNDER_THREAD_SANITIZER();
    std::string document = "<?xml version='1.0'?><!DOCTYPE SKIN [<!ENTITY a0 'lol'>";
    for (int i = 1; i < 10; ++i)
        document += "<!ENTITY a" + std::to_string(i) + " '" + std::string() +
                    [&]
        {
            std::string refs;
            for (int j = 0; j < 10; ++j)
                refs += "&a" + std::to_string(i - 1) + ";";
            return refs;
        }() + "'>";
    document += "]><SKIN><KNOB v='&a9;'/></SKIN>";
    // Unbounded, the expansion would take hours and gigabytes: the test's
    // timeout is what catches it, not a clock here.
    EXPECT_FALSE(m_parser.ParseMemory(document.c_str()));
    EXPECT_GE(Count(0), 1);
    EXPECT_TRUE(m_parser.ParseMemory("<SKIN/>"));
}

TEST_F(ParserFilesTest, LocalDtdEntitiesExpand)
{
    WriteFile("dtd/knob.dtd", "<!ENTITY size '40'>");
    WriteFile("skin.xml", "<!DOCTYPE SKIN SYSTEM \"dtd/knob.dtd\"><SKIN><KNOB size='&size;'/></SKIN>");
    EXPECT_TRUE(m_parser.ParseFile(PathOf("skin.xml").c_str())) << (Messages().empty() ? "" : Messages()[0]);
    EXPECT_EQ(m_parser.GetRefusedEntitiesCount(), 0);
    ASSERT_GE(m_recorder.events.size(), 2u);
    EXPECT_EQ(m_recorder.events[1], "<KNOB size=40>");
}

// A local DTD once pulled any readable file (/etc/hostname) into an
// attribute; entities now come from where includes may, regular files only.
TEST_F(ParserFilesTest, LocalEntitiesAreConfinedToTheSkinsFolders)
{
    ASSERT_EQ(mkfifo(PathOf("pipe.dtd").c_str(), 0600), 0);
    WriteFile("outside.dtd", "<!ENTITY % file SYSTEM \"/etc/hostname\">%file;");
    for (const char* dtd : {"/etc/hostname", "pipe.dtd", "outside.dtd"})
    {
        SCOPED_TRACE(dtd);
        m_log.Clear();
        m_recorder.events.clear();
        WriteFile("skin.xml", std::string("<!DOCTYPE SKIN SYSTEM \"") + dtd + "\"><SKIN><KNOB/></SKIN>");
        EXPECT_FALSE(m_parser.ParseFile(PathOf("skin.xml").c_str()));
        EXPECT_EQ(m_parser.GetRefusedEntitiesCount(), 1);
        EXPECT_GE(Count(0), 1);
    }
}

// One 100 KB entity used 20,000 times cost 43 s: entity references per
// document are counted far lower than Xerces' default.
TEST_F(ParserFilesTest, LongEntitiesUsedOftenAreBounded)
{
    SKIP_UNDER_THREAD_SANITIZER();
    std::string uses;
    for (int i = 0; i < 20000; ++i)
        uses += "&big;";
    const std::string document = "<?xml version='1.0'?><!DOCTYPE SKIN [<!ENTITY big '" + std::string(100000, 'x') +
                                 "'>]><SKIN><KNOB v='" + uses + "'/></SKIN>";
    EXPECT_FALSE(m_parser.ParseMemory(document.c_str()));
    EXPECT_GE(Count(0), 1);
    // A few references still expand.
    std::string some;
    for (int i = 0; i < 30; ++i)
        some += "&e;";
    EXPECT_TRUE(m_parser.ParseMemory(
        ("<?xml version='1.0'?><!DOCTYPE SKIN [<!ENTITY e 'y'>]><SKIN><KNOB v='" + some + "'/></SKIN>").c_str()));
    // XML's own entities and character references are not counted.
    std::string escaped;
    for (int i = 0; i < 1000; ++i)
        escaped += "&amp;&lt;&#65;";
    EXPECT_TRUE(m_parser.ParseMemory(("<SKIN><KNOB v='" + escaped + "'/></SKIN>").c_str()));
}
