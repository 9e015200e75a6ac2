/*
 * Checks how action elements of a model are read and what the resulting actions do when executed.
 * Each test reads a short model text, compares the logged errors, then looks actions up by id and
 * runs them. Nothing is really started: a recording spawner takes the calls for opening addresses,
 * and a fake engine factory records what scripts would do. The script tests that need an engine
 * must set the factory before reading.
 */
#include "ReaderTestSupport.h"

#include "../../datamodel/binding/RunTimeFakes.h"

#include "core/events/IEnable.h"
#include "datamodel/binding/IConstAction.h"
#include "datamodel/objects/CCaptureString.h"

namespace ReaderTest
{
namespace
{

class ActionElementsTest : public ReaderFixture
{
protected:
    ActionElementsTest() { m_reader.SetProcessSpawner(&m_spawner); }
    // m_spawner is destroyed before the base's model, so the actions that may use it have to go
    // first.
    ~ActionElementsTest() override { m_model.Clear(); }

    Morvo::DataModel::IConstAction* Action(const char* id)
    {
        return m_model.GetObjects().GetAction(id, false);
    }
    // Runs the action and returns what the opener was asked to start.
    std::vector<std::vector<std::string>> Open(const char* id)
    {
        // A gtest ASSERT needs a function returning void, hence the EXPECT followed by a check.
        // The result holds all calls since the record was last cleared, not just those of this
        // run.
        auto* action = Action(id);
        EXPECT_NE(action, nullptr) << id;
        if (action)
            action->Execute();
        return m_spawner.calls;
    }

    RunTimeTests::RecordingSpawner m_spawner;
};

using Calls = std::vector<std::vector<std::string>>;

TEST_F(ActionElementsTest, ActionWithoutAKnownTypeFailsThePreParse)
{
    // Without a type the message starts with an empty name. Each failed read adds its own fatal
    // line, which makes four entries for two reads.
    EXPECT_FALSE(Read("<ACTION id=\"a\"/>", true));
    EXPECT_FALSE(Read("<ACTION id=\"b\" type=\"Nope\"/>", true));
    EXPECT_EQ(Errors(), (Strings{": unkown action type", "Fatal error: model parsing failed",
                                 "Nope: unkown action type", "Fatal error: model parsing failed"}));
    EXPECT_FALSE(Has("a"));
}

TEST_F(ActionElementsTest, ScriptActionNeedsAnEngine)
{
    // Same kind of element as in the next test, but with no engine factory set on the model.
    EXPECT_FALSE(Read("<ACTION id=\"a\" type=\"Script\" script=\"x();\"/>"));
    EXPECT_EQ(Errors(), (Strings{"no script engine available, cannot use script actions.",
                                 "Fatal error: model parsing failed"}));
    EXPECT_FALSE(Has("a"));
}

TEST_F(ActionElementsTest, ScriptActionIsDeclaredWithItsIdAndExposesWhatItRequires)
{
    m_model.SetScriptEngineFactory(&m_engines);
    // The first two actions are kept through the pre-parse by being exposed. The last one has no
    // id and makes the whole parse fail, yet the earlier ones remain usable.
    const std::string path = WriteTempFile(
        "model.xml",
        "<MODEL>\n"
        "  <PARAM id=\"p\"/>\n"
        "  <ACTION id=\"a\" type=\"Script\" script=\"x();\" requires=\"p;q\" name=\"Go\" exposed=\"true\"/>\n"
        "  <ACTION id=\"off\" type=\"Script\" script=\"y();\"\n"
        "          enabled=\"false\" exposed=\"true\"/>\n"
        "  <ACTION type=\"Script\"/>\n"
        "</MODEL>\n");
    EXPECT_FALSE(m_reader.ParseFile(path.c_str(), true));
    EXPECT_EQ(Errors(), (Strings{"cannot create script action, id field is empty",
                                 "Fatal error: model parsing failed"}));
    // Keeps the trailing slash, as the recorded folder has it too.
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    // Stops the test before the indexed reads below could run past the end.
    ASSERT_GE(m_engines.record.calls.size(), 3u);
    EXPECT_EQ(m_engines.record.calls[0], "folder " + folder);
    EXPECT_EQ(m_engines.record.calls[1], "declare x();|a|" + path + "|2");
    EXPECT_TRUE(m_model.GetExposedObjects()->IsExposed("p"));
    // The list is split at the semicolon, and q is exposed although the model declares no such
    // object.
    EXPECT_TRUE(m_model.GetExposedObjects()->IsExposed("q"));
    ASSERT_NE(Action("a"), nullptr);
    ASSERT_NE(Action("off"), nullptr);
    EXPECT_STREQ(Action("a")->GetInfo().GetName(), "Go");

    Action("a")->Execute();
    EXPECT_EQ(m_engines.record.fragmentRuns, 1);
    // Still created and found by its id; being disabled only keeps it from running, so the count
    // stays at 1.
    Action("off")->Execute();
    EXPECT_EQ(m_engines.record.fragmentRuns, 1) << "a disabled action runs nothing";
    EXPECT_FALSE(Action("off")->IsEnabled());
}

TEST_F(ActionElementsTest, ScriptActionWhilePreCompilingHasNoCommand)
{
    m_model.SetScriptEngineFactory(&m_engines);
    // Makes every id count as referenced; otherwise the action might be left out, as no pre-parse
    // notes it here.
    m_model.GetReferencedObjects()->AddExposedPath("*");
    CNamedAttributes attributes;
    m_reader.BeginModel(attributes, true);
    // Goes to the parser directly, between BeginModel and any Build, to see the action as this
    // pass leaves it.
    EXPECT_TRUE(m_parser.ParseMemory("<ACTION id=\"a\" type=\"Script\" script=\"x();\"/>"));
    ASSERT_NE(Action("a"), nullptr);
    Action("a")->Execute();
    EXPECT_EQ(m_engines.record.fragmentRuns, 0);
    // Other calls to the engine are allowed; rfind with position 0 tests only for the prefix.
    for (const std::string& call : m_engines.record.calls)
        EXPECT_NE(call.rfind("declare", 0), 0u) << call;
}

TEST_F(ActionElementsTest, OpenUrlOpensQuotedAddressesAndStrings)
{
    struct Case
    {
        const char* argUrl;
        const char* body;
        std::string opened;
    };
    // Text within quotes is taken literally, anything else is the id of a string object. A lone
    // quote is too short to be a quoted text, so it is looked up as an id. A leading dash gets
    // "./" in front, which keeps the opener from reading it as an option, and shell characters
    // arrive unchanged in a single argument.
    const Case cases[] = {
        {"'http://a.b'", "", "http://a.b"},
        // The opener is given "", which it refuses to start.
        {"''", "", ""},
        {"'", "<STRING id=\"'\" default=\"from a string\"/>", "from a string"},
        {"s", "<STRING id=\"s\" default=\"-x\"/>", "./-x"},
        {"s", "<STRING id=\"s\" default=\"a b;|rm 'c'\"/>", "a b;|rm 'c'"},
    };
    for (const Case& c : cases)
    {
        // The cases reuse the ids "go" and "s", and the calls would otherwise add up from case to
        // case.
        m_model.Clear();
        m_spawner.calls.clear();
        // Only what the pre-parse notes is created.
        const std::string body = std::string(c.body) + "<EXPOSED_OBJECTS object_ids=\"go\"/>" +
                                 "<FUNCTION_INVOKE_ACTION id=\"go\" function=\"OpenUrl\" arg_url=\"" +
                                 c.argUrl + "\"/>";
        ASSERT_TRUE(Read(body, true)) << c.argUrl;
        // An empty `opened` stands for no call at all.
        const Calls expected = c.opened.empty() ? Calls{} : Calls{{"xdg-open", c.opened}};
        EXPECT_EQ(Open("go"), expected) << c.argUrl;
    }
}

TEST_F(ActionElementsTest, OpenUrlReportsWhatIsMissing)
{
    // The first four elements each give one error: unknown function, absent arg_url, absent
    // function, absent id. The last two are accepted: an arg_url that is present but empty differs
    // from an absent one, and is treated as an id to look up later.
    EXPECT_FALSE(Read("<FUNCTION_INVOKE_ACTION id=\"a\" function=\"Foo\" arg_url=\"'x'\"/>"
                      "<FUNCTION_INVOKE_ACTION id=\"b\" function=\"OpenUrl\"/>"
                      "<FUNCTION_INVOKE_ACTION id=\"c\" arg_url=\"'x'\"/>"
                      "<FUNCTION_INVOKE_ACTION function=\"OpenUrl\" arg_url=\"'x'\"/>"
                      "<FUNCTION_INVOKE_ACTION id=\"d\" function=\"OpenUrl\" arg_url=\"\"/>"
                      "<FUNCTION_INVOKE_ACTION id=\"e\" function=\"OpenUrl\" arg_url=\"nothing\"/>"));
    EXPECT_EQ(Errors(),
              (Strings{"Foo: unkown function", "Cannot create action, 'arg_url' field is empty.",
                       "Cannot create action, 'function' field is empty.",
                       "Cannot create action, id field is empty.", "Fatal error: model parsing failed"}));
    // An empty id is looked up after parsing, as is a missing string.
    EXPECT_EQ(Texts(m_lookupLog, 0), (Strings{": Unknown identifier (object does not exist).",
                                              "nothing: Unknown identifier (object does not exist)."}));
    EXPECT_FALSE(Has("a"));
    EXPECT_FALSE(Has("b"));
    // The action itself exists, or Open would report a failure; only its string is missing.
    EXPECT_EQ(Open("e"), Calls{}) << "with no string the action opens nothing";
}

} // namespace
} // namespace ReaderTest
