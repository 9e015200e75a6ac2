/*
 * Saves parser state in the middle of a parse through CreatePublicState and loads it into other
 * parsers, with data objects as the carrier. The argument is a mask: 15 is expected to bring the
 * folder, current file, definitions, templates and variables along, 1 the file paths alone and 2
 * the variables. The last test loads variables from sources that hold none.
 */
#include "ParserTestSupport.h"

#include "core/serialization/CIncrementalMemDataObject.h"
#include "core/serialization/CXmlDataObject.h"

using namespace SkinTest;
using Morvo::Serialization::CXmlDataObject;
using Events = std::vector<std::string>;

TEST_F(ParserFilesTest, PublicStateCarriesTheParseIntoASecondParser)
{
    m_recorder.Register(m_parser, "RECT");
    CXmlDataObject whole("Root", 0), filesOnly("Root", 0);
    // CAPTURE's handler runs while skin.xml is still being parsed, which is why the second parser
    // is expected to name that file as its current one.
    m_parser.RegisterBeginElementHandler("CAPTURE", new CCall([&] {
        EXPECT_TRUE(m_parser.CreatePublicState(15)->SerializeTo(whole));
        EXPECT_TRUE(m_parser.CreatePublicState(1)->SerializeTo(filesOnly));
    }));
    WriteFile("skin.xml", "<SKIN><TEMPLATE id='BOX' w='1'><RECT w='$w$'/><TEMPLATE_INNER_CONTENT/></TEMPLATE>"
                          "<DEFINE><MY base_type='KNOB'/></DEFINE><BOX><CAPTURE/></BOX></SKIN>");
    WriteFile("parts/sub.xml", "<GROUP/>");
    m_parser.SetVariable("v", "7");
    ASSERT_TRUE(m_parser.ParseFile(PathOf("skin.xml").c_str()));

    Morvo::CoreUtilities::CMemMessageLog log;
    CSkinParser second(log);
    CRecorder recorder;
    // TEMPLATE_INNER_CONTENT needs a handler here: without one it would be skipped with an
    // unknown-tag message, and the log must stay empty.
    for (const char* name : {"SKIN", "RECT", "KNOB", "GROUP", "LABEL", "TEMPLATE_INNER_CONTENT"})
        recorder.Register(second, name);
    ASSERT_TRUE(second.CreatePublicState(15)->DeSerializeFrom(whole));
    EXPECT_EQ(second.GetRootFolder(), m_root);
    EXPECT_EQ(second.GetCurrentFile(), PathOf("skin.xml"));
    // The include path is relative and ParseMemory is given no folder, so finding sub.xml depends
    // on the restored root.
    EXPECT_TRUE(second.ParseMemory("<SKIN><INCLUDE file='parts/sub.xml'/><BOX/><MY/><LABEL t='$v$'/></SKIN>"));
    // The inherited template has lost its inner-content position.
    EXPECT_EQ(recorder.events,
              (Events{"<SKIN>", "<GROUP>", "</GROUP>", "<RECT w=1>", "</RECT>", "<TEMPLATE_INNER_CONTENT>",
                      "</TEMPLATE_INNER_CONTENT>", "<KNOB base_type=KNOB>", "</KNOB>", "<LABEL t=7>", "</LABEL>",
                      "</SKIN>"}));
    EXPECT_EQ(log.GetEntryCount(), 0);

    // Mask 1 carries the files alone and leaves the rest of a target alone.
    char* text = nullptr;
    // The string arrives in a new[] buffer that the caller must release.
    ASSERT_TRUE(filesOnly.ReadNewString("rootFilePath", text));
    EXPECT_EQ(text, m_root);
    delete[] text;
    Morvo::AppEngine::CDefineParser probe(nullptr);
    for (const char* key : {"defines", "templates", "variables"})
        EXPECT_FALSE(filesOnly.ReadObject(key, probe)) << key;
    CSkinParser third(log);
    third.SetVariable("x", "1");
    EXPECT_TRUE(third.CreatePublicState(1)->DeSerializeFrom(filesOnly));
    EXPECT_STREQ(third.GetVariables().GetValue("x"), "1");
    EXPECT_EQ(third.GetRootFolder(), m_root);
}

TEST_F(ParserTest, PublicStateWithoutVariablesLeavesNone)
{
    CXmlDataObject empty("Root", 0);
    m_parser.SetVariable("a", "1");
    // The load fails, yet "a" is gone afterwards: old variables do not survive a failed read.
    EXPECT_FALSE(m_parser.CreatePublicState(2)->DeSerializeFrom(empty));
    EXPECT_EQ(m_parser.GetVariables().GetValue("a"), nullptr);

    Morvo::Serialization::CIncrementalMemDataObject incremental;
    incremental.SetIncremental(true);
    // Set again because the failed load above removed it; an incremental source reports success
    // for the same absence.
    m_parser.SetVariable("a", "1");
    EXPECT_TRUE(m_parser.CreatePublicState(2)->DeSerializeFrom(incremental));
    EXPECT_EQ(m_parser.GetVariables().GetValue("a"), nullptr);
}
