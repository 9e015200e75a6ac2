/*
 * Turns small sets of ids into script models and runs short scripts against them to see what each
 * id became: an indexed slot, a nested member or a handle. Objects go into a dictionary first, the
 * engine is built from it and compiled, and the scripts then read or write through the result. A
 * run that succeeds gives an empty string, and one that must fail is matched by part of its error
 * text. Handles kept in script globals carry state from one run to the next.
 */
#include "ScriptModelObjects.h"

#include "script/model/ProxyTypes.h"

#include <memory>
#include <string>

namespace AppScriptTest
{
namespace
{

class ScriptModelLayoutTest : public ScriptModelFixture
{
};

TEST_F(ScriptModelLayoutTest, ElementIndexesMakeSlots)
{
    struct SCase
    {
        // The first id also names the row when a check fails.
        std::vector<const char*> ids;
        const char* reachable;
        const char* outOfBounds;
        // Null where the row has no gap to probe.
        const char* uninitialised;
    };
    // The slots come from the ids, since the fake collection's own count stays 0. A lone
    // items[3].gain gives slots 0 to 3, so 4 is out of bounds and 2 exists without an element. An
    // index of 3a counts as 3, x leaves one empty slot, and 2147483647 does not stretch the array:
    // index 3 is already out of bounds.
    const SCase cases[] = {
        {{"items[0].gain", "items[1].gain"},
         "items[0].gain = 0; items[1].gain = 0;",
         "items[2].gain = 0;",
         nullptr},
        {{"items[3].gain"}, "items[3].gain = 0;", "items[4].gain = 0;", "items[2].gain = 0;"},
        {{"items[3a].gain"}, "items[3].gain = 0;", "items[4].gain = 0;", "items[0].gain = 0;"},
        {{"items[x].gain"}, "double d = 0;", "items[1].gain = 0;", "items[0].gain = 0;"},
        {{"items[0].gain", "items[2147483647].gain", "items[-1].gain"},
         "items[0].gain = 0;",
         "items[3].gain = 0;",
         "items[1].gain = 0;"},
    };
    for (const SCase& test : cases)
    {
        ModelObjects objects;
        Morvo::AppEngineAngelScript::CASAppScriptEngine engine;
        ASSERT_TRUE(engine.Init());
        objects.AddCollection("items");
        for (const char* id : test.ids)
            objects.AddParam(id);
        engine.PreCompileScriptModel(objects.Dictionary());
        engine.BuildScriptModel(objects.Dictionary());
        Morvo::CoreUtilities::CMemMessageLog log;
        ASSERT_TRUE(engine.Compile(&log));
        const auto run = [&](const char* code)
        {
            Morvo::CoreUtilities::CMemMessageLog runLog;
            const bool ran = engine.GetEngine().ExecuteString(code, &runLog);
            std::string all;
            for (int i = 0; i < runLog.GetEntryCount(); ++i)
                all += runLog.GetEntry(i).text.GetString();
            return ran ? std::string() : all;
        };
        EXPECT_EQ(run(test.reachable), "") << test.ids.front();
        EXPECT_TRUE(Holds(run(test.outOfBounds), "Index out of bounds")) << test.ids.front();
        if (test.uninitialised)
        {
            EXPECT_TRUE(Holds(run(test.uninitialised), "Uninitialized element at Index")) << test.ids.front();
        }
        engine.Disconnect();
    }
}

TEST_F(ScriptModelLayoutTest, ShrinkingKillsHeldElementsAndGrowingKeepsTheRest)
{
    FakeCollection& items = m_objects.AddCollection("items");
    const auto addItems = [&](int from, int to)
    {
        for (int i = from; i < to; ++i)
            m_objects.AddParam("items[" + std::to_string(i) + "].gain");
    };
    addItems(0, 3);
    ASSERT_TRUE(m_engine.AddScriptCode("held", "Mv::Param@ kept0; Mv::Param@ kept2;", &m_log));
    ASSERT_TRUE(Build());
    ASSERT_EQ(Run("@kept0 = items[0].gain; @kept2 = items[2].gain;"), "");

    // Elements 1 and 2 leave between the two events, so kept2 loses its object while kept0 keeps
    // its own.
    items.SetCount(1, [&] { m_objects.Remove("items[1].gain"), m_objects.Remove("items[2].gain"); });
    EXPECT_TRUE(Holds(Run("kept2 = 1;"), "Dead object access"));
    EXPECT_TRUE(Holds(Run("items[1].gain = 1;"), "Index out of bounds"));
    EXPECT_EQ(Run("kept0 = 0.25;"), "");

    items.SetCount(3, [&] { addItems(1, 3); });
    EXPECT_EQ(Run("items[2].gain = 0.5; kept0 += 0.25;"), "");
    EXPECT_EQ(m_objects.Dictionary().GetParam("items[0].gain", false)->GetValue(), 0.5);
    EXPECT_EQ(m_objects.Dictionary().GetParam("items[2].gain", false)->GetValue(), 0.5);
    // A run returns no value, so a changed identity is made to show as an out-of-bounds error.
    EXPECT_EQ(Run("if (!(kept0 is items[0].gain)) items[9].gain = 0;"), "") << "the same proxy as before";
    // The new element at index 2 does not revive a handle to the old one.
    EXPECT_TRUE(Holds(Run("kept2 = 1;"), "Dead object access"));
}

TEST_F(ScriptModelLayoutTest, RemovedObjectsAnswerAsDead)
{
    m_objects.AddParam("gain");
    m_objects.AddParam("sub.gain");
    ASSERT_TRUE(Build());
    // Removal comes after the build, so both names still compile and the failure belongs to the
    // run.
    m_objects.Remove("gain");
    m_objects.Remove("sub.gain");
    EXPECT_TRUE(Holds(Run("gain = 1;"), "Dead object access"));
    EXPECT_TRUE(Holds(Run("double d = sub.gain;"), "Dead object access"));
}

TEST_F(ScriptModelLayoutTest, AClassOfManyMembersReachesItsLast)
{
    // Far enough that the last members lie beyond the largest offset a
    // property may have.
    const int count = 32768 / static_cast<int>(Morvo::AppEngineAngelScript::GetProxySize(1)) + 100;
    // Counting from 10000 gives each name five digits, so text order equals number order, and z
    // comes last by name as well as by insertion.
    for (int i = 0; i < count; ++i)
        m_objects.AddParam("big.p" + std::to_string(10000 + i));
    auto& last = m_objects.AddParam("big.z");
    ASSERT_TRUE(Build());
    // A far member is an accessor: the compiler wants a set accessor for a
    // direct assignment, so it is written through a handle.
    EXPECT_EQ(
        Run("big.p10000 = 0.5; Mv::Param@ h = big.z; h = 0.75; h -= big.z * 0.5 + big.z * 0.25 - 0.25;"), "");
    // With h at 0.75 the subtracted part is 0.375 + 0.1875 - 0.25 = 0.3125, which leaves 0.4375.
    EXPECT_NEAR(last.GetValue(), 0.4375, 1e-9);
    EXPECT_NEAR(m_objects.Dictionary().GetParam("big.p10000", false)->GetValue(), 0.5, 1e-9);
}

} // namespace
} // namespace AppScriptTest
