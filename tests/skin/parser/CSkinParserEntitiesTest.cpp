#include "ParserTestSupport.h"
#include "support/SanitizerSkips.h"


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
