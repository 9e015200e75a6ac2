#include "Recorder.h"

#include "ws/responder.h"

#include <gtest/gtest-spi.h>

namespace
{

using Responder = WsTest;

TEST(MessageBoxDefaults, DefaultButtonFollowsTheSetAndTheNumber)
{
    struct Case
    {
        uint32_t type;
        int answer;
    } cases[] = {
        {ws::mb::ok, ws::answer::ok},
        {ws::mb::ok_cancel, ws::answer::ok},
        {ws::mb::ok_cancel | 0x100, ws::answer::cancel},
        {ws::mb::abort_retry_ignore | 0x200 | ws::mb::icon_warning, ws::answer::ignore},
        {ws::mb::yes_no_cancel | 0x200, ws::answer::cancel},
        {ws::mb::yes_no | 0x100, ws::answer::no},
        {ws::mb::retry_cancel, ws::answer::retry},
        {ws::mb::cancel_try_continue | 0x200, ws::answer::continue_},
        {ws::mb::yes_no | 0x500, ws::answer::yes}, // past the set: the first button
        {0xC, ws::answer::ok},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ws::default_answer(c.type), c.answer) << std::hex << c.type;
}

TEST_F(Responder, ScriptedAnswerAndTheRequestIsRecorded)
{
    ws::WindowId owner = Make();
    session.responder().expect_message_box().caption("Load Preset Error").answer(ws::answer::cancel);
    const int answer = ws::message_box(
        {owner, "The file is broken.", "Load Preset Error", ws::mb::ok_cancel | ws::mb::icon_error});
    EXPECT_EQ(answer, ws::answer::cancel);
    ASSERT_EQ(session.responder().message_boxes().size(), 1u);
    EXPECT_EQ(session.responder().message_boxes()[0].owner, owner);
    EXPECT_EQ(session.responder().message_boxes()[0].text, "The file is broken.");
    EXPECT_TRUE(session.responder().problems().empty());
}

void UnscriptedBoxInAStrictSession()
{
    ws::test::Session strict;
    EXPECT_EQ(ws::message_box({nullptr, "text", "Surprise", ws::mb::yes_no}), ws::answer::yes);
}

void UnmetExpectationInAStrictSession()
{
    ws::test::Session strict;
    strict.responder().expect_message_box().caption("Never");
}

TEST(ResponderStrictness, StrictSessionsReportUnscriptedAndUnmet)
{
    EXPECT_NONFATAL_FAILURE(UnscriptedBoxInAStrictSession(), "unscripted message box \"Surprise\"");
    EXPECT_NONFATAL_FAILURE(UnmetExpectationInAStrictSession(), "\"Never\" never came");
    ws::test::Options lenient;
    lenient.strict = false;
    ws::test::Session session(lenient);
    EXPECT_EQ(ws::message_box({nullptr, "text", "Quiet", ws::mb::ok_cancel | 0x100}), ws::answer::cancel);
}

TEST(ResponderStrictness, WithoutASessionTheDefaultButtonAnswers)
{
    EXPECT_EQ(ws::message_box({nullptr, "text", "Plain", ws::mb::retry_cancel | 0x100}), ws::answer::cancel);
}

} // namespace
