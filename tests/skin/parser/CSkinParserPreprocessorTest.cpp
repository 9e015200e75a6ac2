/*
 * Checks what the parser does to a document before element handlers see it: replacing variables,
 * evaluating formulas and replaying REPEAT bodies. Table-driven tests pass through
 * PreprocessorTest::Run, which parses a fragment and compares the LABEL elements that arrive, so a
 * LABEL's attributes act as the probe for a variable's value at that point. The remaining tests
 * cover the budgets on replayed elements and on formulas. Those budgets belong to a single parse,
 * which is why several tests follow a refused document with a small one that must succeed.
 */
#include "ParserTestSupport.h"
#include "support/SanitizerSkips.h"

#include <algorithm>
#include <clocale>

using namespace SkinTest;
using Events = std::vector<std::string>;

namespace
{
struct Case
{
    const char* document;
    bool result;
    Events events;
    std::vector<std::string> messages;
};

class PreprocessorTest : public ParserTest
{
protected:
    // An element without a handler is skipped with a message, so LABEL has to be registered for
    // the cases to observe it.
    PreprocessorTest() { m_recorder.Register(m_parser, "LABEL"); }

    void Run(const Case& c)
    {
        m_recorder.events.clear();
        m_log.Clear();
        const std::string document = std::string("<SKIN>") + c.document + "</SKIN>";
        EXPECT_EQ(m_parser.ParseMemory(document.c_str()), c.result) << c.document;
        Events labels;
        for (const std::string& event : m_recorder.events)
        {
            // Start tags of LABEL alone are kept, so the tables need not list SKIN, GROUP or end
            // tags.
            if (event.rfind("<LABEL", 0) == 0)
                labels.push_back(event);
        }
        EXPECT_EQ(labels, c.events) << c.document;
        EXPECT_EQ(Messages(), c.messages) << c.document;
    }
};
} // namespace

TEST_F(PreprocessorTest, Variables)
{
    // A formula wins over a value given beside it, and a variable with neither is empty. Setting
    // an existing id again replaces it with a warning, or silently with override='true'. A formula
    // that cannot be parsed leaves the old value, so the last case still shows 1.
    const Case cases[] = {
        {"<VARIABLE id='a' formula='1/4'/><LABEL t='$a$'/>", true, {"<LABEL t=0.25>"}, {}},
        {"<VARIABLE id='a' formula='2*3'/><LABEL t='$a$'/>", true, {"<LABEL t=6>"}, {}},
        {"<VARIABLE id='a' formula='1/3'/><LABEL t='$a$'/>", true, {"<LABEL t=0.33333333333333331483>"}, {}},
        {"<VARIABLE id='a' formula='-5/2'/><LABEL t='$a$'/>", true, {"<LABEL t=-2.5>"}, {}},
        {"<VARIABLE id='a' value='v' formula='2'/><VARIABLE id='b'/><LABEL t='$a$[$b$]'/>",
         true,
         {"<LABEL t=2[]>"},
         {}},
        {"<VARIABLE id='w' value='5'/><VARIABLE id='d' formula='$w$*2'/><LABEL t='$d$'/>", true, {"<LABEL t=10>"}, {}},
        {"<VARIABLE id='a' value='1'/><VARIABLE id='a' value='2'/><VARIABLE id='a' value='3' override='true'/>"
         "<LABEL t='$a$'/>",
         true,
         {"<LABEL t=3>"},
         {"W: a variable already in use. New definition will overwrite previous one."}},
        {"<VARIABLE id='' value='1'/><VARIABLE value='1'/>",
         false,
         {},
         {"E: mandatory id for VARIABLE attribute empty or missing",
          "E: mandatory id for VARIABLE attribute empty or missing"}},
        {"<VARIABLE id='a' value='1'/><VARIABLE id='a' formula='x+' override='true'/><LABEL t='$a$'/>",
         false,
         {"<LABEL t=1>"},
         {"E: a:'x+' is an invalid formula."}},
    };
    for (const Case& c : cases)
        Run(c);

    // Numbers are written the same whatever the process locale.
    const std::string saved = std::setlocale(LC_ALL, nullptr);
    // setlocale returns null where the German locale is not installed, and the check is then left
    // out. That locale writes a decimal comma, so the two cases with fractions would show 0,333 or
    // -2,5 if numbers were formatted through it.
    if (std::setlocale(LC_ALL, "de_DE.UTF-8"))
    {
        Run(cases[2]);
        Run(cases[3]);
    }
    std::setlocale(LC_ALL, saved.c_str());
}

TEST_F(PreprocessorTest, LocalVariablesEndWithTheirParent)
{
    // A local variable is removed when its parent element ends, so $new$ is left unreplaced after
    // GROUP. For a name that already existed, the new value stays: old is still 2 afterwards. Each
    // play of a REPEAT counts as a parent of its own, so v is unset again at the start of the
    // second play.
    Run({"<VARIABLE id='old' value='1'/>"
         "<GROUP><LOCAL_VARIABLE id='new' value='n'/><LOCAL_VARIABLE id='old' value='2'/><LABEL t='$new$-$old$'/>"
         "</GROUP><LABEL t='$new$-$old$'/>"
         "<REPEAT count='2'><LABEL t='$v$'/><LOCAL_VARIABLE id='v' value='x'/><LABEL t='$v$'/></REPEAT>"
         "<LABEL t='$v$'/>",
         true,
         {"<LABEL t=n-2>", "<LABEL t=$new$-2>", "<LABEL t=$v$>", "<LABEL t=x>", "<LABEL t=$v$>", "<LABEL t=x>",
          "<LABEL t=$v$>"},
         {"W: old variable already in use. New definition will overwrite previous one."}});
}

TEST_F(PreprocessorTest, Repeats)
{
    // The count is a formula whose result is cut to a whole number, so 2.9 plays twice; zero or
    // less plays nothing without an error. Results that are no number or are too large, such as
    // 0/0 or 10^10, are refused as invalid. A bad start is reported but counts as 0, so the body
    // is still played. The index may pass 2147483647 without wrapping. A count of 2000000 is a
    // valid number but exceeds the replay budget, and then not even the first play happens.
    const Case cases[] = {
        {"<REPEAT count='3' start='1'><LABEL i='$index$'/></REPEAT>",
         true,
         {"<LABEL i=1>", "<LABEL i=2>", "<LABEL i=3>"},
         {}},
        {"<REPEAT count='0'><LABEL/></REPEAT><REPEAT count='-4'><LABEL/></REPEAT>", true, {}, {}},
        {"<REPEAT index_list='a;;b' index_name='n'><LABEL i='$n$'/></REPEAT>",
         true,
         {"<LABEL i=a>", "<LABEL i=>", "<LABEL i=b>"},
         {}},
        {"<REPEAT count='2*2'><LABEL i='$index$'/></REPEAT>",
         true,
         {"<LABEL i=0>", "<LABEL i=1>", "<LABEL i=2>", "<LABEL i=3>"},
         {}},
        {"<REPEAT count='2.9'><LABEL i='$index$'/></REPEAT>", true, {"<LABEL i=0>", "<LABEL i=1>"}, {}},
        {"<REPEAT count='xyz'><LABEL/></REPEAT>", false, {}, {"E: Line 1:'xyz' is an invalid formula."}},
        {"<REPEAT count='0/0'><LABEL/></REPEAT>", false, {}, {"E: Line 1:'0/0' is an invalid formula."}},
        {"<REPEAT count='10^10'><LABEL/></REPEAT>", false, {}, {"E: Line 1:'10^10' is an invalid formula."}},
        {"<REPEAT count='99999999999'><LABEL/></REPEAT>",
         false,
         {},
         {"E: Line 1:'99999999999' is an invalid formula."}},
        {"<REPEAT count='1' start='y'><LABEL i='$index$'/></REPEAT>",
         false,
         {"<LABEL i=0>"},
         {"E: Line 1:'y' is an invalid formula."}},
        {"<REPEAT index_list='a' count='2'><LABEL i='$index$'/></REPEAT>",
         true,
         {"<LABEL i=a>"},
         {"W: REPEAT: index_list attribute overrides count attribute"}},
        {"<REPEAT count='2' start='2147483647'><LABEL i='$index$'/></REPEAT>",
         true,
         {"<LABEL i=2147483647>", "<LABEL i=2147483648>"},
         {}},
        {"<REPEAT count='2' index_name='i'><REPEAT count='2' index_name='j'><LABEL v='$i$-$j$'/></REPEAT></REPEAT>",
         true,
         {"<LABEL v=0-0>", "<LABEL v=0-1>", "<LABEL v=1-0>", "<LABEL v=1-1>"},
         {}},
        {"<REPEAT count='2000000'><LABEL/></REPEAT><LABEL i='after'/>",
         false,
         {"<LABEL i=after>"},
         {"E: Line 1: more than 131072 elements replayed by templates and REPEAT"}},
        // Template parameters are fixed in the body; the index is not a
        // parameter of the template.
        {"<TEMPLATE id='ROW' w='1'><REPEAT count='2'><LABEL w='$w$' i='$index$'/></REPEAT></TEMPLATE><ROW w='5'/>",
         true,
         {"<LABEL i=0 w=5>", "<LABEL i=1 w=5>"},
         {}},
    };
    for (const Case& c : cases)
        Run(c);
}

// Neither REPEAT exceeds the budget alone, but together they ask for 1000 * 1000 plays. The budget
// runs out partway through, after roughly 131 inner rounds of 1000, so some TICKs do arrive.
TEST_F(PreprocessorTest, NestedRepeatsShareTheBudget)
{
    int ticks = 0;
    m_parser.RegisterBeginElementHandler("TICK", new CCall([&] { ++ticks; }));
    EXPECT_FALSE(m_parser.ParseMemory("<SKIN><REPEAT count='1000' index_name='i'><REPEAT count='1000' index_name='j'>"
                                      "<TICK/></REPEAT></REPEAT><LABEL/></SKIN>"));
    // The bounds are loose on purpose of the check: they show that playing began and was cut
    // short, not how each element is charged.
    EXPECT_GT(ticks, 50000);
    EXPECT_LT(ticks, 1000000);
    // One message stands for all the refused rounds, and the parse still goes on to the closing
    // SKIN tag.
    EXPECT_EQ(Messages(), (Events{"E: Line 1: more than 131072 elements replayed by templates and REPEAT"}));
    EXPECT_EQ(m_recorder.events.back(), "</SKIN>");
}

TEST_F(ParserFilesTest, BuiltInVariables)
{
    const char* savedHome = std::getenv("HOME");
    // Copied at once, because the setenv call below may invalidate the pointer from getenv. Later
    // the pointer is only tested for null.
    const std::string home = savedHome ? savedHome : "";
    const char* savedConfig = std::getenv("XDG_CONFIG_HOME");
    const std::string config = savedConfig ? savedConfig : "";
    // The root's final slash is cut off so that $HOME/Papers expands to a path with a single
    // slash.
    setenv("HOME", m_root.substr(0, m_root.size() - 1).c_str(), 1);
    // With this variable unset, the configuration folder falls back to .config below HOME, where
    // the next line puts the file.
    unsetenv("XDG_CONFIG_HOME");
    WriteFile(".config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Papers\"\n");

    std::vector<std::string> values;
    // The values are read from a handler because the variables are gone once the parse has ended.
    m_parser.RegisterBeginElementHandler("PROBE", new CCall([&] {
        for (const char* name : {"_SYSTEM_TYPE_", "_PROGRAM_FILES_PATH_", "_PROGRAM_FILES_PATH_X86_",
                                 "_PROGRAM_FILES_PATH_X64_", "_USER_DOCUMENTS_PATH_", "_PROCESSOR_ARCHITECTURE_",
                                 "_FILE_"})
        {
            const char* value = m_parser.GetVariables().GetValue(name);
            // An unset variable must differ from an empty one: _PROGRAM_FILES_PATH_X64_ exists and
            // is empty, while _FILE_ does not exist when parsing from memory.
            values.emplace_back(value ? value : "(none)");
        }
    }));
    EXPECT_TRUE(m_parser.ParseMemory("<PROBE/>"));

    // The environment is restored before the comparison, and a variable that was not set is
    // removed rather than set to an empty string.
    if (savedHome)
        setenv("HOME", home.c_str(), 1);
    else
        unsetenv("HOME");
    if (savedConfig)
        setenv("XDG_CONFIG_HOME", config.c_str(), 1);
    EXPECT_EQ(values, (std::vector<std::string>{"Windows", "/usr/lib", "/usr/lib", "", m_root + "Papers", "x86",
                                                "(none)"}));
}

// Found by fuzzing: a REPEAT inside a REPEAT with a formula for its count
// parsed that formula on every outer play, half a millisecond each, for
// tens of seconds. Each text is parsed once a parse, and a parse evaluates
// a bounded number of different formulas.
TEST_F(PreprocessorTest, FormulasAreParsedOnceAndBounded)
{
    SKIP_UNDER_THREAD_SANITIZER();
    // The inner count has the same text on each outer play and evaluates to 1. The 100000 plays
    // fit the replay budget until the inner elements are added, so one error is expected.
    EXPECT_FALSE(m_parser.ParseMemory(
        "<SKIN><REPEAT count='100000'><REPEAT count='1-0000'><LABEL i='$index$'/></REPEAT></REPEAT></SKIN>"));
    EXPECT_EQ(Count(0), 1);

    m_log.Clear();
    // The texts become 0-0+1, 1-1+1 and so on. All of them equal 1, but formulas are told apart by
    // their text, so 1000 plays pass the limit of 512.
    EXPECT_FALSE(m_parser.ParseMemory("<SKIN><REPEAT count='1000' index_name='i'><REPEAT count='$i$-$i$+1'>"
                                      "<LABEL/></REPEAT></REPEAT></SKIN>"));
    const std::vector<std::string> messages = Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "E: Line 1: more than 512 different formulas"), 1);
    m_log.Clear();
    EXPECT_TRUE(m_parser.ParseMemory("<SKIN><VARIABLE id='v' formula='2*3'/><LABEL v='$v$'/></SKIN>"));
    EXPECT_EQ(m_log.GetEntryCount(), 0);
}

// A 608-byte skin whose REPEAT built 128 different 32 KB formulas parsed
// for seconds; the formula text of a parse is bounded in all, and an error
// quotes a formula's first characters only (a 1e6-term one was echoed
// whole, 2 MB).
TEST_F(PreprocessorTest, FormulaTextIsBoundedAndQuotedShort)
{
    SKIP_UNDER_THREAD_SANITIZER();
    // A0 holds 8 spaces and each following variable doubles the one before, so A12 holds 8 * 4096
    // = 32768.
    std::string skin = "<SKIN><VARIABLE id='A0' value='        '/>";
    for (int i = 1; i < 14; ++i)
        skin += "<VARIABLE id='A" + std::to_string(i) + "' value='$A" + std::to_string(i - 1) + "$$A" +
                std::to_string(i - 1) + "$'/>";
    // The index in front makes each formula a different text of a little over 32768 bytes. Three
    // of them fit into 131072 bytes and the fourth does not, long before the limit of 512 formulas
    // matters.
    skin += "<REPEAT index_name='i' count='128'><VARIABLE id='V' override='true' "
            "formula='$i$$A12$'/></REPEAT></SKIN>";
    EXPECT_FALSE(m_parser.ParseMemory(skin.c_str()));
    const std::vector<std::string> messages = Messages();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], "E: Line 1: formulas of more than 131072 bytes in all");
    for (const std::string& message : messages)
        EXPECT_LT(message.size(), 512u) << message.substr(0, 80);

    // Builds 1000 terms, 1999 characters in all, which the parser refuses as invalid.
    std::string terms = "1";
    for (int i = 1; i < 1000; ++i)
        terms += "+1";
    m_log.Clear();
    EXPECT_FALSE(m_parser.ParseMemory(("<SKIN><VARIABLE id='v' formula='" + terms + "'/></SKIN>").c_str()));
    ASSERT_EQ(Messages().size(), 1u);
    // Of the 1999 characters the message repeats the first 200, followed by an ellipsis in UTF-8.
    const std::string quoted = "E: v:'" + terms.substr(0, 200) + "\xE2\x80\xA6' is an invalid formula.";
    EXPECT_EQ(Messages()[0], quoted);

    // The budget is per parse: a small skin after it is read as before.
    m_log.Clear();
    EXPECT_TRUE(m_parser.ParseMemory("<SKIN><VARIABLE id='v' formula='2*3'/><LABEL v='$v$'/></SKIN>"));
    EXPECT_EQ(m_log.GetEntryCount(), 0);
}
