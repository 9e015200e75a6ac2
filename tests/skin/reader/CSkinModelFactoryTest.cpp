/*
 * Checks how the reader turns model text into objects: an optional pre-parse notes which ids are
 * needed, the main pass creates objects and queues commands, and Build runs the queues to link
 * everything. Tests either use the Read helper for the whole sequence or call BeginModel, Build
 * and the parse functions themselves to look at a state in between. The order of steps is judged
 * by the logged messages, the rest by the objects in the model. The reader, the model and the logs
 * belong to the fixture, so tests that read twice clear what the first read left behind.
 */
#include "ReaderTestSupport.h"

#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureParamTimerProxy.h"
#include "skin/model/ISkinModelExposure.h"

#include <cfloat>

namespace ReaderTest
{
namespace
{

// What Build logs when the model has no script engine. With an engine three script steps come in
// between, so that test spells out the full list.
const Strings kBuildInfos = {
    "Pre-Linking objects (managing dynamic collections)...",
    "Pre-Compiling Collections...",
    "Storing objects information...",
    "Setting up collections count...",
    "Linking objects...",
    "Executing Post Build Commands",
    "Cleaning...",
};

// Takes the first list by value, so the caller's list is not changed by the append.
Strings Concat(Strings first, const Strings& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

using CSkinModelFactoryTest = ReaderFixture;

TEST_F(CSkinModelFactoryTest, BothPassesAndBuildLogTheirStepsInOrder)
{
    ASSERT_TRUE(Read("<PARAM id=\"gain\"/>", true));
    EXPECT_EQ(Infos(),
              Concat({"Pre-Parsing the model...", "Parsing the model..."},
                     kBuildInfos));
    EXPECT_TRUE(Errors().empty());
    EXPECT_TRUE(m_model.IsEnabled());
    EXPECT_STREQ(m_model.GetName(), "m");
}

TEST_F(CSkinModelFactoryTest, ScriptStepsRunOnlyWithAnEngineAlreadyCreated)
{
    m_model.SetScriptEngineFactory(&m_engines);
    ASSERT_TRUE(Read("<PARAM id=\"gain\"/>"));
    // Setting the factory alone is not enough; the engine has to be asked for.
    EXPECT_EQ(m_engines.created, 0) << "Build never creates an engine";

    m_log.Clear();
    // This request creates the engine, so the script steps appear in the next read and not in the
    // one above.
    ASSERT_NE(m_model.GetScriptEngine(), nullptr);
    ASSERT_TRUE(Read("<PARAM id=\"a\" exposed=\"true\"/><PARAM "
                     "id=\"b\"/><PARAM id=\"c\" exposed=\"true\"/>"));
    EXPECT_EQ(Infos(),
              (Strings{"Parsing the model...",
                       "Pre-Linking objects (managing dynamic collections)...",
                       "Pre-Compiling Collections...",
                       "Pre-Compiling Script Model...",
                       "Storing objects information...",
                       "Building Script Model...", "Compiling Scripts...",
                       "Setting up collections count...", "Linking objects...",
                       "Executing Post Build Commands", "Cleaning..."}));
    EXPECT_EQ(m_engines.record.calls,
              (Strings{"pre-compile", "build", "compile"}));
    // Sorted because the order in which the ids are handed over is not part of what is tested.
    // Only the exposed a and c are expected, not b or the gain left from the first read.
    std::sort(m_engines.record.preCompiledIds.begin(),
              m_engines.record.preCompiledIds.end());
    EXPECT_EQ(m_engines.record.preCompiledIds, (Strings{"a", "c"}));
    EXPECT_NE(m_model.GetExposedObjectsDictionary().GetObject("a"), nullptr);
    EXPECT_EQ(m_model.GetExposedObjectsDictionary().GetObject("b"), nullptr);
}

TEST_F(CSkinModelFactoryTest,
       AFailedElementFailsTheParseAndTheReaderStaysUsable)
{
    // The first element lacks an id. The error is remembered for the result, but the elements
    // behind it are still handled.
    EXPECT_FALSE(Read("<PARAM/><PARAM id=\"after\"/>"));
    EXPECT_EQ(Errors(), (Strings{"Cannot create parameter, id field is empty.",
                                 "Fatal error: model parsing failed"}));
    EXPECT_TRUE(Has("after")) << "the parse goes on";

    // The failure must not stick to the reader: a good text read afterwards succeeds without
    // errors.
    m_log.Clear();
    m_model.Clear();
    EXPECT_TRUE(Read("<PARAM id=\"again\"/>"));
    EXPECT_TRUE(Errors().empty());
}

TEST_F(CSkinModelFactoryTest, PreParseCreatesOnlyReferencedAndDeclaredObjects)
{
    // With a pre-parse an object needs a reason to exist. gain is used by the formula, kept is
    // persistent and shown is exposed. Nothing refers to unused or twice, and shouted fails
    // because "TRUE" is not accepted for "true".
    ASSERT_TRUE(Read("<PARAM id=\"unused\"/><PARAM id=\"gain\"/><FORMULA_PARAM "
                     "id=\"twice\" formula=\"2*gain\"/>"
                     "<PARAM id=\"kept\" persistent=\"true\"/><PARAM "
                     "id=\"shouted\" persistent=\"TRUE\"/>"
                     "<PARAM id=\"shown\" exposed=\"true\"/>",
                     true));
    EXPECT_FALSE(Has("unused"));
    EXPECT_FALSE(Has("shouted"));
    EXPECT_FALSE(Has("twice")) << "nothing refers to the formula itself";
    EXPECT_TRUE(Has("gain"));
    EXPECT_NE(m_model.GetPersistentObjects().GetObject("kept"), nullptr);
    EXPECT_EQ(m_model.GetPersistentObjects().GetObject("shown"), nullptr);
    EXPECT_NE(m_model.GetExposedObjectsDictionary().GetObject("shown"),
              nullptr);
}

TEST_F(CSkinModelFactoryTest, WithoutPreParseEveryParamExists)
{
    // With no pre-parse nothing is known about references, so no object is left out. The
    // upper-case "TRUE" still does not make other persistent.
    ASSERT_TRUE(Read(
        "<PARAM id=\"unused\"/><PARAM id=\"other\" persistent=\"TRUE\"/>"));
    EXPECT_TRUE(Has("unused"));
    EXPECT_TRUE(Has("other"));
    EXPECT_EQ(m_model.GetPersistentObjects().GetObject("other"), nullptr);
}

TEST_F(CSkinModelFactoryTest, ParseFileAfterPreParseFileDoesNotPreParseAgain)
{
    const std::string path =
        WriteTempFile("model.xml", "<MODEL><PARAM id=\"unused\"/></MODEL>");
    ASSERT_TRUE(m_reader.PreParseFile(path.c_str()));
    EXPECT_FALSE(Has("unused"));

    m_log.Clear();
    // Asks for a pre-parse again, but the one done by PreParseFile still counts, so the first
    // message is already that of the main pass.
    ASSERT_TRUE(m_reader.ParseFile(path.c_str(), true));
    EXPECT_EQ(Infos().front(), "Parsing the model...");
    EXPECT_TRUE(Has("unused")) << "every id counts as referenced";

    // Build cleared the flag: the next read pre-parses.
    m_log.Clear();
    // Without this the object from the previous parse would still be found, and the last check
    // could not tell whether the new pre-parse left it out.
    m_model.Clear();
    ASSERT_TRUE(m_reader.ParseFile(path.c_str(), true));
    EXPECT_EQ(Infos().front(), "Pre-Parsing the model...");
    EXPECT_FALSE(Has("unused"));
}

TEST_F(CSkinModelFactoryTest, AFailedPreParseSkipsTheMainPass)
{
    // The formula lacks its right operand, which the pre-parse already notices. The single message
    // below shows that neither the main pass nor Build was started.
    EXPECT_FALSE(Read(
        "<PARAM id=\"a\"/><FORMULA_PARAM id=\"bad\" formula=\"2*\"/>", true));
    EXPECT_EQ(Errors(), (Strings{"bad: cannot create object (invalid formula)",
                                 "Fatal error: model parsing failed"}));
    EXPECT_EQ(Infos(), Strings{"Pre-Parsing the model..."});
}

TEST_F(CSkinModelFactoryTest, ParamMaxIsTheLargestDoubleWrittenInFull)
{
    // The constant is used twice: the name keeps the replaced text for inspection, while max shows
    // what it gives when read back as a number.
    ASSERT_TRUE(
        Read("<PARAM id=\"p\" name=\"$_PARAM_MAX_$\" max=\"$_PARAM_MAX_$\"/>"));
    const auto* param = Param("p");
    ASSERT_NE(param, nullptr);
    const std::string text = param->GetInfo().GetName();
    // The largest double has 309 digits before the point; with the point and six decimals that
    // makes 316 characters, and the decimals start at index 309.
    EXPECT_EQ(text.size(), 316u);
    EXPECT_EQ(text.rfind("17976931348623157081", 0), 0u);
    EXPECT_EQ(text.substr(309), ".000000");
    // Exact equality is meant: the value is a whole number written with all its digits, so reading
    // it back loses nothing.
    EXPECT_EQ(param->GetInfo().GetMax(), DBL_MAX);
}

TEST_F(CSkinModelFactoryTest, AliveFollowsTheModelWhenReferenced)
{
    // Stands in for a reference in the text. BeginModel and Build are called separately so that
    // the value can be seen before the build, when it is 0, and after it, when it is 1.
    m_model.GetReferencedObjects()->AddExposedPath("alive");
    CNamedAttributes attributes;
    m_reader.BeginModel(attributes, false);
    auto* alive = Param("alive");
    ASSERT_NE(alive, nullptr);
    EXPECT_EQ(alive->GetValue(), 0.0);
    EXPECT_TRUE(m_reader.Build());
    EXPECT_EQ(alive->GetValue(), 1.0);
    // The connection works in both directions: writing 0 to the parameter disables the model.
    alive->SetValue(0.0);
    EXPECT_FALSE(m_model.IsEnabled());
}

TEST_F(CSkinModelFactoryTest, AliveIsAbsentWhenUnreferencedOrWithATarget)
{
    // The persistent parameter is there to be kept by the pre-parse; nothing mentions "alive".
    ASSERT_TRUE(Read("<PARAM id=\"p\" persistent=\"true\"/>", true));
    EXPECT_FALSE(Has("alive"));

    CSkinModel target(&m_timers, &m_invoker, &m_lookupLog);
    CSkinModel item(&m_timers, &m_invoker, &m_lookupLog);
    // No pre-parse here, so a missing reference cannot be why "alive" is absent; the target is
    // what makes the difference.
    CSkinModelFactory reader(m_log, m_parser, item, &target);
    ASSERT_TRUE(reader.ParseMemory("<MODEL><PARAM id=\"p\"/></MODEL>", false));
    EXPECT_EQ(item.GetObjects().GetObject("alive"), nullptr);
    EXPECT_EQ(target.GetObjects().GetObject("alive"), nullptr);
    // Published in the target under the bare id, not owned there.
    EXPECT_EQ(target.GetObjects().GetObject("p"),
              item.GetObjects().GetObject("p"));
    // `item` is destroyed before `target`, so the target has to drop its borrowed pointer while
    // the object still exists.
    target.Clear();
}

TEST_F(CSkinModelFactoryTest,
       BeginModelSetsThePeriodsOfObjectsAlreadyInTheModel)
{
    struct Case
    {
        std::vector<std::pair<const char*, const char*>> attributes;
        int period;
    };
    // refresh_time_ms applies to all objects, an attribute starting with an object's id overrides
    // it for that object, and one for another id leaves p at its 33.
    const Case cases[] = {
        {{{"refresh_time_ms", "40"}}, 40},
        {{{"refresh_time_ms", "40"}, {"p_refresh_time", "25"}}, 25},
        {{{"other_refresh_time", "25"}}, 33},
    };
    // The proxy refers to this local object, which is why the model is cleared at the end of the
    // test, before `source` goes out of scope.
    Morvo::DataModel::Objects::CCaptureParam source;
    auto* proxy = new Morvo::DataModel::Objects::CCaptureParamTimerProxy(
        &source, &m_timers);
    ASSERT_TRUE(m_model.AddObject("p", proxy, nullptr, 1));
    for (const Case& c : cases)
    {
        // A period that no case sets, so an untouched proxy can be told from a changed one and no
        // result carries over.
        proxy->SetRefreshTime(33);
        CNamedAttributes attributes;
        for (const auto& [name, value] : c.attributes)
            attributes.SetValue(name, value);
        m_reader.BeginModel(attributes, false);
        EXPECT_EQ(proxy->GetRefreshTime(), c.period);
    }
    m_model.Clear();
}

TEST_F(CSkinModelFactoryTest, AnUnfinishedPassLeavesNoCommandForTheNextBuild)
{
    // The model element is never closed, so the parse fails after the formula may have queued its
    // commands and before a build could run them.
    EXPECT_FALSE(m_reader.ParseMemory(
        "<MODEL><PARAM id=\"a\"/><FORMULA_PARAM id=\"f\" formula=\"a*2\"/>",
        false));
    m_model.Clear();
    // Any entry found later must come from the second read, where an old command would look up a
    // and f in vain.
    m_lookupLog.Clear();
    EXPECT_TRUE(Read("<PARAM id=\"b\"/>"));
    EXPECT_EQ(m_lookupLog.GetEntryCount(), 0) << "an old connect command ran";
}

TEST_F(CSkinModelFactoryTest, ResetReleasesEveryQueuedCommand)
{
    int runs = 0;
    int deletions = 0;
    // One command for each of the four queues. The reader owns them from here on and deletes them
    // itself.
    m_reader.AddPreLinkCommand(new CountingReturnCommand(runs, deletions));
    m_reader.AddLinkCommand(new CountingReturnCommand(runs, deletions));
    m_reader.AddPostBuildCommand(new CountingReturnCommand(runs, deletions));
    m_reader.AddCountCommand(new CountingCommand(runs, &deletions));
    m_reader.Reset();
    EXPECT_EQ(deletions, 4);
    // Building after a reset is valid and finds nothing to run.
    EXPECT_TRUE(m_reader.Build());
    EXPECT_EQ(runs, 0);
}

TEST_F(CSkinModelFactoryTest, BuildRunsEveryQueueOnce)
{
    int runs = 0;
    int deletions = 0;
    m_reader.AddPreLinkCommand(new CountingReturnCommand(runs, deletions));
    m_reader.AddLinkCommand(new CountingReturnCommand(runs, deletions));
    m_reader.AddPostBuildCommand(new CountingReturnCommand(runs, deletions));
    m_reader.AddCountCommand(new CountingCommand(runs, &deletions));
    EXPECT_TRUE(m_reader.Build());
    // The first build empties the queues after running them, so the second adds neither runs nor
    // deletions: both stay at 4, one per queue.
    EXPECT_TRUE(m_reader.Build());
    EXPECT_EQ(runs, 4);
    EXPECT_EQ(deletions, 4);
}

} // namespace
} // namespace ReaderTest
