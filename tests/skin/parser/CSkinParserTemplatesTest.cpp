#include "ParserTestSupport.h"
#include "support/SanitizerSkips.h"


using namespace SkinTest;
using Events = std::vector<std::string>;

namespace
{
class TemplatesTest : public ParserTest
{
protected:
    TemplatesTest()
    {
        for (const char* name : {"RECT", "LABEL"})
            m_recorder.Register(m_parser, name);
    }

    int CountEvents(const std::string& event) const
    {
        return static_cast<int>(std::count(m_recorder.events.begin(), m_recorder.events.end(), event));
    }

    int CountMessages(int type, const char* text) const
    {
        int count = 0;
        for (int i = 0; i < m_log.GetEntryCount(); ++i)
            count += m_log.GetEntry(i).type == type && m_log.GetEntry(i).text == text;
        return count;
    }
};
} // namespace

TEST_F(TemplatesTest, ReplayTable)
{
    struct Case
    {
        const char* document;
        bool result;
        Events events;
        std::vector<std::string> messages;
    } cases[] = {
        // Defaults, instance values and undeclared instance attributes.
        {"<SKIN><TEMPLATE id='BOX' w='10'><RECT width='$w$' h='$h$'/></TEMPLATE><BOX/><BOX w='20' h='3'/></SKIN>",
         true,
         {"<SKIN>", "<RECT h=$h$ width=10>", "</RECT>", "<RECT h=3 width=20>", "</RECT>", "</SKIN>"},
         {}},
        // A parameter shadows the variable v, which applies outside.
        {"<SKIN><TEMPLATE id='BOX' v='p'><RECT a='$v$' b='$u$'/></TEMPLATE><BOX/><RECT a='$v$'/></SKIN>",
         true,
         {"<SKIN>", "<RECT a=p b=var>", "</RECT>", "<RECT a=var>", "</RECT>", "</SKIN>"},
         {}},
        // The instance's children go to the inner content...
        {"<SKIN><TEMPLATE id='BOX'><GROUP><TEMPLATE_INNER_CONTENT/></GROUP></TEMPLATE><BOX><LABEL/></BOX></SKIN>",
         true,
         {"<SKIN>", "<GROUP>", "<LABEL>", "</LABEL>", "</GROUP>", "</SKIN>"},
         {}},
        // ...or after the content.
        {"<SKIN><TEMPLATE id='BOX'><GROUP/></TEMPLATE><BOX><LABEL/></BOX></SKIN>",
         true,
         {"<SKIN>", "<GROUP>", "</GROUP>", "<LABEL>", "</LABEL>", "</SKIN>"},
         {}},
        // A second inner content is an ordinary element.
        {"<SKIN><TEMPLATE id='BOX'><TEMPLATE_INNER_CONTENT/><TEMPLATE_INNER_CONTENT a='1'/></TEMPLATE>"
         "<BOX><LABEL/></BOX></SKIN>",
         true,
         {"<SKIN>", "<LABEL>", "</LABEL>", "</SKIN>"},
         {"W: TEMPLATE_INNER_CONTENT: cannot be used multiple times within a TEMPLATE",
          "I: Skipping 'TEMPLATE_INNER_CONTENT': unknown tag"}},
        // The first of two templates of one id stays; what follows is read.
        {"<SKIN><TEMPLATE id='BOX'><RECT/></TEMPLATE><TEMPLATE id='BOX'><LABEL/></TEMPLATE><BOX/><GROUP/></SKIN>",
         false,
         {"<SKIN>", "<RECT>", "</RECT>", "<GROUP>", "</GROUP>", "</SKIN>"},
         {"E: 'BOX': template already defined."}},
        {"<SKIN><TEMPLATE><TEMPLATE id='X'/><RECT/></TEMPLATE><X/><GROUP/></SKIN>",
         false,
         {"<SKIN>", "<GROUP>", "</GROUP>", "</SKIN>"},
         {"E: id attribute missing in template definition.", "I: Skipping 'X': unknown tag"}},
        // A definition in the content is made by the instance.
        {"<SKIN><TEMPLATE id='BOX'><DEFINE><MY base_type='KNOB' size='4'/></DEFINE></TEMPLATE><MY/><BOX/><MY/></SKIN>",
         true,
         {"<SKIN>", "<KNOB base_type=KNOB size=4>", "</KNOB>", "</SKIN>"},
         {"I: Skipping 'MY': unknown tag"}},
        // A nested template is defined by each instance of the outer one.
        {"<SKIN><TEMPLATE id='OUTER' w='1'><TEMPLATE id='INNER'><RECT w='$w$'/></TEMPLATE></TEMPLATE>"
         "<OUTER/><INNER/><OUTER/></SKIN>",
         false,
         {"<SKIN>", "<RECT w=1>", "</RECT>", "</SKIN>"},
         {"E: 'INNER': template already defined."}},
        // An element that became a template after its start tag ends as
        // what it began as, also inside an instance.
        {"<SKIN><TEMPLATE id='BOX'><LABEL><TEMPLATE_INNER_CONTENT/></LABEL></TEMPLATE>"
         "<BOX><GROUP><TEMPLATE id='GROUP'><RECT/></TEMPLATE></GROUP></BOX><GROUP/></SKIN>",
         true,
         {"<SKIN>", "<LABEL>", "<GROUP>", "</GROUP>", "</LABEL>", "<RECT>", "</RECT>", "</SKIN>"},
         {}},
        {"<SKIN><TEMPLATE_INNER_CONTENT/></SKIN>",
         true,
         {"<SKIN>", "</SKIN>"},
         {"I: Skipping 'TEMPLATE_INNER_CONTENT': unknown tag"}},
    };
    for (const Case& c : cases)
    {
        m_recorder.events.clear();
        m_log.Clear();
        m_parser.SetVariable("v", "var");
        m_parser.SetVariable("u", "var");
        EXPECT_EQ(m_parser.ParseMemory(c.document), c.result) << c.document;
        EXPECT_EQ(m_recorder.events, c.events) << c.document;
        EXPECT_EQ(Messages(), c.messages) << c.document;
    }
}

TEST_F(TemplatesTest, TextSubstitutionSeesTheInnermostInstance)
{
    std::vector<std::string> seen;
    m_parser.RegisterBeginElementHandler("PROBE", new CCall([&] {
        char* text = nullptr;
        m_parser.SubstituteText("$w$ $x$ $v$", &text);
        seen.emplace_back(text);
        delete[] text;
    }));
    m_parser.SetVariable("v", "var");
    m_parser.SetVariable("w", "vw");
    EXPECT_TRUE(m_parser.ParseMemory("<SKIN><TEMPLATE id='INNER' x='2'><PROBE/></TEMPLATE>"
                                     "<TEMPLATE id='OUTER' w='1'><PROBE/><INNER/><PROBE/></TEMPLATE>"
                                     "<OUTER/><PROBE/></SKIN>"));
    // The outer parameters are hidden inside the inner instance.
    EXPECT_EQ(seen, (Events{"1 $x$ var", "vw 2 var", "1 $x$ var", "vw $x$ var"}));
}

TEST_F(TemplatesTest, ElementDepthIsRestoredAroundInstances)
{
    std::vector<int> depths;
    m_parser.RegisterBeginElementHandler("PROBE", new CCall([&] { depths.push_back(m_parser.GetElementDepth()); }));
    EXPECT_TRUE(m_parser.ParseMemory("<SKIN><TEMPLATE id='BOX'><GROUP><TEMPLATE_INNER_CONTENT/></GROUP><PROBE/>"
                                     "</TEMPLATE><TEMPLATE id='P'><PROBE/></TEMPLATE>"
                                     "<BOX><PROBE/></BOX><P/><PROBE/></SKIN>"));
    // Inside GROUP of the paused instance; replayed when it resumes; raised
    // around a first play; at the top level.
    EXPECT_EQ(depths, (std::vector<int>{3, 2, 3, 2}));
}

TEST_F(TemplatesTest, SelfInstanceIsRefusedAtTheLimit)
{
    EXPECT_FALSE(m_parser.ParseMemory("<SKIN><TEMPLATE id='T'><RECT/><T/></TEMPLATE><T/><GROUP/></SKIN>"));
    EXPECT_EQ(CountEvents("<RECT>"), 128);
    EXPECT_EQ(CountEvents("</RECT>"), 128);
    EXPECT_EQ(Messages(), (Events{"W: Recursion detected: 'T has been recursively instantiated more than 128 times."}));
    EXPECT_EQ(m_recorder.events.back(), "</SKIN>");
    EXPECT_EQ(CountEvents("<GROUP>"), 1);
}

TEST_F(TemplatesTest, DoubleSelfInstanceStopsAtTheReplayBudget)
{
    SKIP_UNDER_THREAD_SANITIZER();
    // 64 bytes that once cost seconds: without the budget the plays would
    // double 128 times. The test's timeout catches that, not a clock here.
    EXPECT_FALSE(m_parser.ParseMemory("<SKIN><TEMPLATE id='T'>CRE<T/><T/></TEMPLATE><T/><GROUP/></SKIN>"));
    EXPECT_EQ(Count(0), 1);
    EXPECT_EQ(CountMessages(0, "Line 1: more than 131072 elements replayed by templates and REPEAT"), 1);
    // Every play past the cap is refused; the log says so once.
    EXPECT_EQ(Count(Morvo::Core::IMessageLog::kWarning), 1);
    EXPECT_EQ(m_recorder.events, (Events{"<SKIN>", "<GROUP>", "</GROUP>", "</SKIN>"}));
    // The next parse has a budget of its own.
    m_log.Clear();
    EXPECT_TRUE(m_parser.ParseMemory("<SKIN><TEMPLATE id='T'><RECT/></TEMPLATE><T/></SKIN>"));
    EXPECT_EQ(m_log.GetEntryCount(), 0);
}

// Few bytes of skin that ask for exponential text: each stops at the byte
// budget or the longest value with one Error, and the next document parses
// with a fresh budget.
TEST_F(TemplatesTest, TextThatGrowsStopsAtTheByteBudget)
{
    SKIP_UNDER_THREAD_SANITIZER();
    const std::string wide(20000, 'x');
    std::string manyAttributes;
    for (int i = 0; i < 3000; ++i)
        manyAttributes += " a" + std::to_string(i) + "=''";
    std::string doubling = "<SKIN><VARIABLE id='v0' value='" + wide + "'/>";
    for (int i = 1; i < 24; ++i)
        doubling += "<VARIABLE id='v" + std::to_string(i) + "' value='$v" + std::to_string(i - 1) + "$$v" +
                    std::to_string(i - 1) + "$'/>";
    doubling += "<LABEL a='$v23$'/></SKIN>";
    const std::string budget = "Line 1: more than 8388608 bytes of attributes made by templates, REPEAT and variables";
    const std::string tooLong = "Line 1: a substituted value would be longer than 1048576 bytes";
    const std::pair<std::string, std::string> cases[] = {
        {doubling, tooLong},
        {"<SKIN><TEMPLATE id='T'><RECT a='" + wide + "'/><T/><T/></TEMPLATE><T/></SKIN>", budget},
        {"<SKIN><TEMPLATE id='T' p='" + wide + "'><RECT a='$p$$p$$p$'/><T/><T/></TEMPLATE><T/></SKIN>", budget},
        {"<SKIN><TEMPLATE id='T'><RECT" + manyAttributes + "/><T/><T/></TEMPLATE><T/></SKIN>", budget},
        {"<SKIN><TEMPLATE id='T'" + manyAttributes + "><T/><T/></TEMPLATE><T/></SKIN>", budget},
        {"<SKIN><REPEAT count='100000'><RECT a='" + wide + "$index$'/></REPEAT></SKIN>", budget},
    };
    for (const auto& [document, error] : cases)
    {
        SCOPED_TRACE(document.substr(0, 60));
        m_log.Clear();
        m_recorder.events.clear();
        EXPECT_FALSE(m_parser.ParseMemory(document.c_str()));
        EXPECT_EQ(CountMessages(0, error.c_str()), 1);
        EXPECT_LT(CountEvents("<RECT>") + CountEvents("<LABEL>"), 1000);
        m_log.Clear();
        EXPECT_TRUE(m_parser.ParseMemory("<SKIN><TEMPLATE id='T' w='2'><RECT w='$w$'/></TEMPLATE><T/></SKIN>"));
        EXPECT_EQ(m_log.GetEntryCount(), 0);
    }
}

TEST_F(TemplatesTest, TemplatesInstantiatingEachOtherHitTheNestingCap)
{
    EXPECT_FALSE(m_parser.ParseMemory("<SKIN><TEMPLATE id='A'><RECT/><B/></TEMPLATE>"
                                      "<TEMPLATE id='B'><C/></TEMPLATE><TEMPLATE id='C'><A/></TEMPLATE>"
                                      "<A/><GROUP/></SKIN>"));
    // 256 plays live: A, B, C, A, ... the 257th is a B.
    EXPECT_EQ(Messages(), (Events{"W: Recursion detected: 'B' nests more than 256 template and REPEAT plays."}));
    EXPECT_EQ(CountEvents("<RECT>"), 86);
    EXPECT_EQ(CountEvents("<GROUP>"), 1);
}

TEST_F(TemplatesTest, RecordingKeepsTheExpandedChildren)
{
    int marker = 0;
    void* returned = nullptr;
    std::unique_ptr<Morvo::AppEngine::IParsedTemplate> recorded;
    m_parser.RegisterBeginElementHandler("COLLECT", new CCall([&] { m_parser.StartRecording(&marker); }));
    m_parser.RegisterEndElementHandler("COLLECT", new CEndCall([&] { recorded = m_parser.StopRecording(returned); }));
    m_parser.SetVariable("v", "7");
    EXPECT_TRUE(m_parser.ParseMemory("<SKIN><DEFINE><MY base_type='KNOB' size='1'/></DEFINE>"
                                     "<TEMPLATE id='BOX' w='3'><RECT width='$w$'/></TEMPLATE>"
                                     "<COLLECT><MY/><BOX/><GROUP t='$v$'><VARIABLE id='x'/></GROUP></COLLECT>"
                                     "<LABEL/></SKIN>"));
    EXPECT_EQ(m_recorder.events, (Events{"<SKIN>", "<LABEL>", "</LABEL>", "</SKIN>"}));
    EXPECT_EQ(returned, &marker);
    ASSERT_TRUE(recorded);

    CEventHandler replay;
    CNamedAttributes none;
    recorded->Instantiate(none, replay)->Play();
    EXPECT_EQ(replay.events, (Events{"<KNOB base_type=KNOB size=1>", "</KNOB>", "<RECT width=3>", "</RECT>",
                                     "<GROUP t=7>", "<VARIABLE id=x>", "</VARIABLE>", "</GROUP>"}));

    void* value = &marker;
    EXPECT_EQ(m_parser.StopRecording(value), nullptr);
    EXPECT_EQ(value, nullptr);
}

TEST_F(TemplatesTest, FatalErrorInsideAnInstanceLeavesTheParserReusable)
{
    m_parser.RegisterBeginElementHandler("COLLECT", new CCall([&] { m_parser.StartRecording(nullptr); }));
    EXPECT_FALSE(m_parser.ParseMemory("<SKIN><TEMPLATE id='BOX'><GROUP><TEMPLATE_INNER_CONTENT/></GROUP></TEMPLATE>"
                                      "<BOX><COLLECT><BOX><LABEL></BOX></SKIN>"));
    m_recorder.events.clear();
    EXPECT_TRUE(m_parser.ParseMemory("<SKIN><LABEL/><BOX/></SKIN>"));
    EXPECT_EQ(m_recorder.events, (Events{"<SKIN>", "<LABEL>", "</LABEL>", "</SKIN>"}));
}

// 80,000 levels once overflowed the stack when the recording was released;
// now recording stops at the replay depth and the rest is left out.
TEST_F(TemplatesTest, DeepTemplateContentIsCutAtTheNestingLimit)
{
    SKIP_UNDER_THREAD_SANITIZER();
    std::string document = "<SKIN><TEMPLATE id='T'>";
    for (int i = 0; i < 80000; ++i)
        document += "<GROUP>";
    for (int i = 0; i < 80000; ++i)
        document += "</GROUP>";
    document += "</TEMPLATE><T/><T/><LABEL/></SKIN>";
    EXPECT_FALSE(m_parser.ParseMemory(document.c_str()));
    // Each play opens the recorded levels as far as elements may nest below
    // SKIN and T, and closes all of them.
    EXPECT_EQ(CountEvents("<GROUP>"), 2 * (2048 - 2));
    EXPECT_EQ(CountEvents("</GROUP>"), 2 * (2048 - 2));
    EXPECT_EQ(Messages(),
              (Events{"E: GROUP: elements nest more than 2048 deep in a recording; the deeper ones are left out",
                      "E: Line 1: 'GROUP' nests more than 2048 elements deep; skipped with its content"}));
    EXPECT_EQ(CountEvents("<LABEL>"), 1);
    m_log.Clear();
    EXPECT_TRUE(m_parser.ParseMemory("<SKIN><TEMPLATE id='T'><LABEL/></TEMPLATE><T/></SKIN>"));
}
