/*
 * Feeds short documents to one parser and compares the return value, the log messages and the
 * events written by recording handlers. The event list keeps the order of dispatch, so it shows
 * both which handlers ran and when. Several tests parse again on the same parser after a failure,
 * to check that nothing of the failed parse stays behind.
 */
#include "ParserTestSupport.h"

#include "core/containers/CNamedAttributes.h"

#include <clocale>

using namespace SkinTest;
using Events = std::vector<std::string>;

TEST_F(ParserTest, RootRuleAndDispatchTable)
{
    struct Case
    {
        // The name the root element must have. The empty string lifts the rule, so in that row
        // MODEL is the root and a nested SKIN is an ordinary element.
        const char* root;
        const char* document;
        // An unknown tag is only an Info message, so its row still expects true; a broken root
        // rule expects false.
        bool result;
        // A refused element loses its begin event but not its end event. The wrong root MODEL
        // yields PARAM's pair and then </MODEL>, and the nested SKIN yields </SKIN> without a
        // second <SKIN>.
        Events events;
        std::vector<std::string> messages;
    } cases[] = {
        {"SKIN", "<SKIN><KNOB id='k'/></SKIN>", true, {"<SKIN>", "<KNOB id=k>", "</KNOB>", "</SKIN>"}, {}},
        {"SKIN",
         "<MODEL><PARAM/></MODEL>",
         false,
         {"<PARAM>", "</PARAM>", "</MODEL>"},
         {"E: Invalid file: root element must be 'SKIN'"}},
        {"SKIN",
         "<SKIN><SKIN/><KNOB/></SKIN>",
         false,
         {"<SKIN>", "</SKIN>", "<KNOB>", "</KNOB>", "</SKIN>"},
         {"E: Invalid file: 'SKIN' is reserved for root element"}},
        {"", "<MODEL><SKIN/></MODEL>", true, {"<MODEL>", "<SKIN>", "</SKIN>", "</MODEL>"}, {}},
        {"SKIN",
         "<SKIN><WHAT a='1'/></SKIN>",
         true,
         {"<SKIN>", "</SKIN>"},
         {"I: Skipping 'WHAT': unknown tag"}},
    };
    for (const Case& c : cases)
    {
        // The rows share one recorder and one log, so leftovers of the previous row would show up
        // in this one.
        m_recorder.events.clear();
        m_log.Clear();
        m_parser.SetRootElement(c.root);
        EXPECT_EQ(m_parser.ParseMemory(c.document), c.result) << c.document;
        EXPECT_EQ(m_recorder.events, c.events) << c.document;
        EXPECT_EQ(Messages(), c.messages) << c.document;
    }
}

TEST_F(ParserTest, FailedHandlerFailsTheParseButLaterElementsRun)
{
    // The false makes BAD's handler report failure. That costs the parse its result, but </BAD>
    // and the KNOB after it are still dispatched.
    m_recorder.Register(m_parser, "BAD", false);
    EXPECT_FALSE(m_parser.ParseMemory("<SKIN><BAD/><KNOB/></SKIN>"));
    EXPECT_EQ(m_recorder.events, (Events{"<SKIN>", "<BAD>", "</BAD>", "<KNOB>", "</KNOB>", "</SKIN>"}));
    // The parser is reusable.
    EXPECT_TRUE(m_parser.ParseMemory("<SKIN/>"));
}

TEST_F(ParserTest, NullMemoryFailsAndReadsNothing)
{
    EXPECT_FALSE(m_parser.ParseMemory(nullptr));
    EXPECT_TRUE(m_recorder.events.empty());
    EXPECT_TRUE(Messages().empty());
}

TEST_F(ParserTest, RegistryOwnsAndReplacesHandlers)
{
    // liveHandlers follows how many CBegin objects of this recorder exist, which makes the
    // deletions done by the registry visible.
    CRecorder counting;
    m_parser.RegisterBeginElementHandler("X", new CRecorder::CBegin(counting, "first", true));
    EXPECT_EQ(counting.liveHandlers, 1);
    // Replacing deletes the handler registered first, so the count stays at 1 instead of rising to
    // 2.
    EXPECT_TRUE(m_parser.RegisterBeginElementHandler("X", new CRecorder::CBegin(counting, "second", true)));
    EXPECT_EQ(counting.liveHandlers, 1);
    // A refused registration still takes ownership: the handler passed with the null name is
    // deleted, or the count would be 2.
    EXPECT_FALSE(
        m_parser.RegisterBeginElementHandler(nullptr, new CRecorder::CBegin(counting, "none", true)));
    EXPECT_EQ(counting.liveHandlers, 1);
    EXPECT_FALSE(m_parser.RegisterEndElementHandler("X", nullptr));

    EXPECT_TRUE(m_parser.ParseMemory("<X/>"));
    EXPECT_EQ(counting.events, (Events{"<second>"}));

    m_parser.RemoveBeginElementHandler("X");
    EXPECT_EQ(counting.liveHandlers, 0);
    m_parser.RegisterBeginElementHandler("X", new CRecorder::CBegin(counting, "third", true));
    m_parser.ResetElementHandlers();
    EXPECT_EQ(counting.liveHandlers, 0);
}

TEST_F(ParserTest, ResetKeepsTheReservedElements)
{
    m_parser.ResetElementHandlers();
    m_recorder.Register(m_parser, "KNOB");
    // The reset took SKIN's recorder away, so SKIN leaves no events, while DEFINE must still work
    // for MY to reach the KNOB handler.
    EXPECT_TRUE(m_parser.ParseMemory("<SKIN><DEFINE><MY base_type='KNOB'/></DEFINE><MY/></SKIN>"));
    EXPECT_EQ(m_recorder.events, (Events{"<KNOB base_type=KNOB>", "</KNOB>"}));
}

TEST_F(ParserTest, TextReachesHandlersAsUtf8)
{
    // The name is copied into a string because a later setlocale call may overwrite the storage
    // behind the returned pointer.
    const std::string before = std::setlocale(LC_ALL, nullptr);
    // In the "C" locale a conversion that depended on the locale could not carry the degree sign,
    // so the UTF-8 bytes must come out the same regardless of it.
    std::setlocale(LC_ALL, "C");
    // The literal is split because a C directly after \xB0 would be read as another hex digit of
    // the escape.
    EXPECT_TRUE(m_parser.ParseMemory("<PARAM unit='\xC2\xB0"
                                     "C'/>"));
    std::setlocale(LC_ALL, before.c_str());
    ASSERT_EQ(m_recorder.events.size(), 2u);
    EXPECT_EQ(m_recorder.events[0], "<PARAM unit=\xC2\xB0"
                                    "C>");
}

TEST_F(ParserTest, XercesErrorsAreReportedWithTheirLine)
{
    EXPECT_FALSE(m_parser.ParseMemory("<SKIN>\n<KNOB></SKIN>"));
    ASSERT_EQ(Count(0), 1);
    EXPECT_EQ(Messages()[0].rfind("E: Fatal error line 2: ", 0), 0u) << Messages()[0];
    EXPECT_EQ(Messages()[0].substr(Messages()[0].size() - 3), " ()");
    EXPECT_TRUE(m_parser.ParseMemory("<SKIN/>"));
}

TEST_F(ParserTest, GarbageNeverCrashes)
{
    // The texts break in different ways: no content, broken markup, a UTF-16 byte order mark
    // followed by a single byte, a repeated attribute, an undeclared entity and an unknown
    // encoding name.
    for (const char* text : {"", "<", "<<>>", "\xFF\xFE<", "<SKIN a='1' a='2'/>", "<SKIN>&undefined;</SKIN>",
                             "<?xml version='1.0' encoding='nonsense'?><SKIN/>"})
        EXPECT_FALSE(m_parser.ParseMemory(text)) << text;
    EXPECT_TRUE(m_parser.ParseMemory("<SKIN/>"));
}

TEST_F(ParserTest, QueriesNameTheDocumentElement)
{
    std::vector<std::string> seen;
    m_parser.RegisterBeginElementHandler(
        "PROBE", new CCall(
                     [&]
                     {
                         // The queries are asked from inside a handler, while the element is
                         // current. PROBE is at depth 2 because SKIN counts as 1.
                         seen.push_back(std::string(m_parser.GetCurrentElementName()) + "@" +
                                        std::to_string(m_parser.GetCurrentLine()) + " depth " +
                                        std::to_string(m_parser.GetElementDepth()));
                     }));
    EXPECT_TRUE(
        m_parser.ParseMemory("<SKIN>\n<DEFINE><MINE base_type='PROBE'/></DEFINE>\n<PROBE/>\n<MINE/></SKIN>"));
    // A defined element is handled under its base name, but the queries
    // still name the element of the document.
    EXPECT_EQ(seen, (std::vector<std::string>{"PROBE@3 depth 2", "MINE@4 depth 2"}));
    // With no parse running there is no current line, and the query answers 0.
    EXPECT_EQ(m_parser.GetCurrentLine(), 0);
}

TEST_F(ParserTest, ElementsNestedTooDeepAreSkippedWithTheirContent)
{
    // Layout cells nest as their elements, and each level is a nested call
    // of every layout pass.
    const int depth = CSkinParser::kMaxElementDepth + 100;
    std::string document = "<SKIN>";
    // Counting starts at 1 because SKIN takes the first level: 2147 groups put the innermost at
    // depth 2148, which is 100 past the limit of 2048.
    for (int level = 1; level < depth; ++level)
        document += "<GROUP>";
    document += "<KNOB/>";
    for (int level = 1; level < depth; ++level)
        document += "</GROUP>";
    document += "<KNOB id='after'/></SKIN>";

    EXPECT_FALSE(m_parser.ParseMemory(document.c_str()));
    EXPECT_EQ(Messages(), (std::vector<std::string>{"E: Line 1: 'GROUP' nests more than 2048 elements deep; "
                                                    "skipped with its content"}));
    // SKIN and the groups up to the limit open and close; nothing deeper.
    const auto count = [this](const std::string& event)
    {
        return std::count(m_recorder.events.begin(), m_recorder.events.end(), event);
    };
    // SKIN uses one of the 2048 levels, which leaves 2047 groups that open, and the same number
    // that close.
    EXPECT_EQ(count("<GROUP>"), CSkinParser::kMaxElementDepth - 1);
    EXPECT_EQ(count("</GROUP>"), CSkinParser::kMaxElementDepth - 1);
    // The comparison is of the whole event text, so the later "<KNOB id=after>" does not count
    // here.
    EXPECT_EQ(count("<KNOB>"), 0);
    // The last three events are this one, </KNOB> and </SKIN>, so parsing went on normally after
    // the skipped part.
    EXPECT_EQ(m_recorder.events.end()[-3], "<KNOB id=after>");
    EXPECT_EQ(m_recorder.events.back(), "</SKIN>");

    // The next parse starts at the top again.
    m_log.Clear();
    EXPECT_TRUE(m_parser.ParseMemory("<SKIN><GROUP><KNOB/></GROUP></SKIN>")) << Messages().size();
}
