/*
 * Checks ACTION_TRIGGER and TIMER elements by reading small models and then driving the fake
 * timers by hand. A tick raises the timers' elapsed events, the triggers bound to them run a
 * script action, and the fake engine's shared counter shows how often. Asynchronous triggers take
 * one more step and run only when the fake invoker works off what was posted. Parse errors are
 * read from the reader's log, failed id lookups from the separate lookup log.
 */
#include "ReaderTestSupport.h"

#include "../../datamodel/binding/RunTimeFakes.h"

#include "datamodel/binding/IConstAction.h"

#include <algorithm>

namespace ReaderTest
{
namespace
{

// Triggers run a script action whose runs the fake engine counts.
class TriggerElementsTest : public ReaderFixture
{
protected:
    TriggerElementsTest()
    {
        m_model.SetScriptEngineFactory(&m_engines);
        // The reader gets the capture fake before any test reads a model, so triggers can report
        // the begin and end of a gesture to it.
        m_reader.SetActivityTracker(&m_capture);
    }
    // m_capture belongs to this class and is destroyed before the base's model. Clearing the model
    // here, while m_capture still exists, keeps triggers from outliving the tracker they were
    // given.
    ~TriggerElementsTest() override { m_model.Clear(); }

    bool ReadWithAction(const std::string& body, bool preParse = false)
    {
        // The action stands ahead of the body, so it has already been read when a trigger names
        // "act", even if only the main pass runs.
        return Read("<ACTION id=\"act\" type=\"Script\" script=\"run();\"/>" + body, preParse);
    }
    int Runs() const { return m_engines.record.fragmentRuns; }

    RunTimeTests::CountingCapture m_capture;
};

TEST_F(TriggerElementsTest, EachEventOfTheListGetsATriggerUnderOneCondition)
{
    // event_ids takes precedence over event_id: "ignored" names no object, yet the read succeeds.
    // The &gt; is the XML form of '>', so the condition is g > 0.5 and holds at the default of 1.
    ASSERT_TRUE(
        ReadWithAction("<PARAM id=\"g\" max=\"1\" default=\"1\"/>"
                       "<TIMER id=\"t1\"/><TIMER id=\"t2\"/><TIMER id=\"t3\"/>"
                       "<ACTION_TRIGGER action_id=\"act\" event_id=\"ignored\""
                       " event_ids=\"t1.elapsed;t2.elapsed;t3.elapsed\" condition_formula=\"g &gt; 0.5\"/>",
                       true));
    ASSERT_EQ(m_timers.timers.size(), 3u);
    m_timers.TickAll();
    // Three timers tick once with one trigger each, which makes 3 runs. With g at 0 the next round
    // adds none, and with g back at 1 the last round brings the count to 6.
    EXPECT_EQ(Runs(), 3);
    Param("g")->SetValue(0.0);
    m_timers.TickAll();
    EXPECT_EQ(Runs(), 3) << "every trigger reads the condition";
    Param("g")->SetValue(1.0);
    m_timers.TickAll();
    EXPECT_EQ(Runs(), 6);
    m_model.Clear();
    // Clearing the model also unregisters its timers from the provider.
    EXPECT_TRUE(m_timers.timers.empty());
}

TEST_F(TriggerElementsTest, InlineScriptWinsOverTheActionId)
{
    ASSERT_TRUE(ReadWithAction("<TIMER id=\"t\"/><PARAM id=\"p\"/>"
                               "<ACTION_TRIGGER action_id=\"act\" script=\"inline();\" requires=\"p\""
                               " event_id=\"t.elapsed\"/>"));
    // Declared without a this-name.
    const auto& calls = m_engines.record.calls;
    // The two bars with nothing between them stand for the empty this-name. Section and line
    // offset follow and are left open by the prefix match.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(),
                            [](const std::string& call)
                            { return call.rfind("declare inline();||", 0) == 0; }));
    EXPECT_TRUE(m_model.GetExposedObjects()->IsExposed("p"));
    m_timers.TickAll();
    // A count of 1 rules out that both the inline script and "act" ran on the tick.
    EXPECT_EQ(Runs(), 1);
    // The inline script ran, not "act": "act" runs the same counter.
    m_model.GetObjects().GetAction("act")->Execute();
    EXPECT_EQ(Runs(), 2);
}

TEST_F(TriggerElementsTest, APausedTriggerRunsOnceOnResume)
{
    ASSERT_TRUE(
        ReadWithAction("<TIMER id=\"t\"/><ACTION_TRIGGER action_id=\"act\" event_id=\"t.elapsed\"/>"));
    m_model.SetEnabled(false);
    m_timers.TickAll();
    m_timers.TickAll();
    EXPECT_EQ(Runs(), 0);
    m_model.SetEnabled(true);
    // Two ticks during the pause lead to one run, so missed events are merged and not replayed one
    // by one.
    EXPECT_EQ(Runs(), 1);
}

TEST_F(TriggerElementsTest, AsynchronousRunsWaitForTheInvokerAndKeepTheGestureOpen)
{
    ASSERT_TRUE(ReadWithAction("<TIMER id=\"t\"/>"
                               "<ACTION_TRIGGER action_id=\"act\" event_id=\"t.elapsed\" async=\"true\"/>"));
    m_capture.capturing = true;
    m_timers.TickAll();
    EXPECT_EQ(Runs(), 0);
    // The gesture begins at the tick, before the action has run, and ends only once the posted run
    // is done.
    EXPECT_EQ(m_capture.begins, 1);
    m_invoker.RunPosted();
    EXPECT_EQ(Runs(), 1);
    EXPECT_EQ(m_capture.ends, 1);

    // A run posted before the model goes does nothing afterwards.
    m_timers.TickAll();
    // Exactly one entry means the first run has left the queue, so what is pending here comes from
    // the second tick alone.
    ASSERT_EQ(m_invoker.posted.size(), 1u);
    m_model.Clear();
    m_invoker.RunPosted();
    EXPECT_EQ(Runs(), 1);
}

TEST_F(TriggerElementsTest, AnInvalidConditionFailsButTheTriggersStillRun)
{
    // The formula is "g >" with no right-hand side, so it cannot be parsed.
    EXPECT_FALSE(ReadWithAction(
        "<TIMER id=\"t\"/>"
        "<ACTION_TRIGGER action_id=\"act\" event_id=\"t.elapsed\" condition_formula=\"g &gt;\"/>"));
    EXPECT_EQ(Errors(), (Strings{"Cannot create action trigger, invalid condition formula.",
                                 "Fatal error: model parsing failed"}));
    m_timers.TickAll();
    // The trigger was bound without a condition, so the tick runs the action even though the read
    // returned false.
    EXPECT_EQ(Runs(), 1);
}

TEST_F(TriggerElementsTest, MissingAttributesAndUnknownIdsAreReported)
{
    // Takes away the engine factory set by the constructor, which the third element needs to fail.
    m_model.SetScriptEngineFactory(nullptr);
    EXPECT_FALSE(Read("<ACTION_TRIGGER event_id=\"e\"/>"
                      "<ACTION_TRIGGER action_id=\"a\" event_ids=\"\"/>"
                      "<ACTION_TRIGGER script=\"x();\" event_id=\"e\"/>"));
    // Each of the three elements adds its own message, so one failure does not stop the rest from
    // being read. The closing fatal error appears once for the whole model.
    EXPECT_EQ(Errors(), (Strings{"Cannot create action trigger: empty 'action_id' and 'script' attributes.",
                                 "Cannot create action trigger: 'event_id' field is empty.",
                                 "no script engine available, cannot use script actions.",
                                 "Fatal error: model parsing failed"}));
    // Without an engine the third trigger falls back on its empty action id.
    EXPECT_EQ(Texts(m_lookupLog, 0), (Strings{": Unknown identifier (object does not exist).",
                                              "e: Unknown identifier (object does not exist)."}));
}

TEST_F(TriggerElementsTest, TimerRegistersAtZeroThenAtItsPeriod)
{
    ASSERT_TRUE(Read("<TIMER id=\"t\" refresh_time_ms=\"40\"/>"));
    ASSERT_EQ(m_timers.timers.size(), 1u);
    // The first add uses period 0 and the second 40, with one removal in between, which leaves a
    // single timer at 40.
    EXPECT_EQ(m_timers.adds, 2);
    EXPECT_EQ(m_timers.removes, 1);
    EXPECT_EQ(m_timers.timers.begin()->second, 40);
    EXPECT_NE(m_model.GetObjects().GetEvent("t.elapsed", false), nullptr);
}

TEST_F(TriggerElementsTest, DisabledTimerRegistersOnceEnabled)
{
    ASSERT_TRUE(Read("<TIMER id=\"t\" enabled=\"false\" refresh_time_ms=\"25\"/>"));
    // A timer that starts disabled is not registered at all, not even at zero.
    EXPECT_EQ(m_timers.adds, 0);
    ASSERT_NE(Param("t.enabled"), nullptr);
    Param("t.enabled")->SetValue(1.0);
    ASSERT_EQ(m_timers.timers.size(), 1u);
    // Enabling goes straight to the period that was read from the element.
    EXPECT_EQ(m_timers.timers.begin()->second, 25);
    EXPECT_FALSE(Read("<TIMER/>"));
    EXPECT_EQ(Errors().front(), "Cannot create timer, id field is empty.");
}

} // namespace
} // namespace ReaderTest
