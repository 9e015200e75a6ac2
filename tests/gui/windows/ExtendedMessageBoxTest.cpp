/*
 * Opens modal message boxes in a scripted window system and checks their answers, controls,
 * titles, timing and painted colours. A call that shows a box returns only when the box has ended,
 * so a test queues its input first and compares the captured values afterwards. Input comes either
 * from expectations on the session's own responder or from a list of steps that Script installs in
 * its place. Steps run inside the box's modal loop, one for each idle wait, and write what they
 * see into locals of the test.
 */
#include "gui/windows/ExtendedMessageBox.h"

#include "ws/clipboard.h"
#include "ws/codes.h"
#include "ws/dialog.h"
#include "ws/queue.h"
#include "ws/test.h"
#include "ws/timer.h"
#include "ws/ui.h"
#include "ws/window.h"

#include <gtest/gtest.h>

#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

using namespace Morvo::GUI;

namespace
{

constexpr uint32_t kQuiet = xmb::kNoSound;

// Answers each idle wait of a modal window with the next step; closes the
// window when the steps run out, so a wrong expectation cannot hang.
class StepResponder final : public ws::Responder
{
public:
    using Step = std::function<void(const ws::ModalView&, ws::Actions&)>;

    int message_box(const ws::MessageBoxRequest& request) override
    {
        return ws::default_answer(request.type);
    }
    // One idle wait uses up one step, so a test can look at the box, let time pass and look again
    // in a fixed order.
    bool on_modal_idle(const ws::ModalView& view, ws::Actions& actions) override
    {
        if (steps.empty())
        {
            // Only counted here, because the box has to end first; TearDown turns a count other
            // than zero into a failure.
            ++unplanned;
            actions.close();
            return true;
        }
        // The step leaves the queue before it runs, so it cannot run twice if it shows another box
        // or installs a new script itself.
        Step step = std::move(steps.front());
        steps.pop_front();
        step(view, actions);
        return true;
    }

    std::deque<Step> steps;
    // Adds up over all scripts of a test, since Script does not reset it.
    int unplanned = 0;
};

// Returns the first control with the id, or null. The pointer leads into view.controls, so it must
// not be kept beyond the step that received the view.
const ws::ControlView* Control(const ws::ModalView& view, int id)
{
    for (const ws::ControlView& c : view.controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

std::string TextOf(const ws::ModalView& view, int id)
{
    const ws::ControlView* c = Control(view, id);
    // A missing control gives a text of its own, so that a failed comparison tells it apart from a
    // control with an empty text.
    return c ? c->text : "<none>";
}

// Ids of the push buttons, left to right.
std::vector<int> ButtonIds(const ws::ModalView& view)
{
    std::vector<int> ids;
    // The check box has the class "Button" too and can be told from the push buttons only by its
    // id.
    for (const ws::ControlView& c : view.controls)
        if (c.class_name == "Button" && c.id != xmbid::kCheckBox)
            ids.push_back(c.id);
    return ids;
}

// Session is declared first, so it is constructed before the other members and destroyed after
// them. The host window made in SetUp owns the boxes.
struct ExtendedMessageBoxTest : testing::Test
{
    ws::test::Session session;
    StepResponder steps;
    ws::WindowId host = nullptr;

    void SetUp() override { host = ws::test::make_host_window({100, 100, 700, 500}); }
    void TearDown() override
    {
        // Must happen while steps still exists: the members are destroyed after TearDown, and the
        // responder in use must not point to a dead object.
        ws::set_responder(&session.responder());
        EXPECT_EQ(steps.unplanned, 0);
    }

    // Takes the boxes over from the session's scripted responder.
    void Script(std::vector<StepResponder::Step> list)
    {
        // Replaces whatever an earlier script left over. From here until TearDown the boxes ask
        // these steps, not the expectations queued on the session's responder.
        steps.steps.assign(list.begin(), list.end());
        ws::set_responder(&steps);
    }

    // Returns the raw answer of the box. The fixed caption "T" is what the expectations in the
    // tests look for.
    int Show(uint32_t type, const CExtendedMessageBoxParams* params = nullptr, const char* text = "M")
    {
        return ShowExtendedMessageBox(host, text, "T", type | kQuiet, params);
    }
};

StepResponder::Step Act(std::function<void(ws::Actions&)> act)
{
    // Captures act by value, because the step runs long after this function has returned.
    return [act](const ws::ModalView&, ws::Actions& a)
    {
        act(a);
    };
}

StepResponder::Step Click(int id)
{
    return Act([id](ws::Actions& a) { a.click(id); });
}

// Moves the clock of the window system, so a test of many seconds needs no real waiting.
StepResponder::Step Advance(uint32_t ms)
{
    return Act([ms](ws::Actions& a) { a.advance(ms); });
}

// Escape and the close box must agree for each button set. Set 3 has the buttons 6, 7 and 2 and
// answers 2; set 4 has only 6 and 7, so there is nothing to cancel with and the answer is -1.
TEST_F(ExtendedMessageBoxTest, EscapeAndTheCloseBoxAnswerByButtonSet)
{
    const struct
    {
        uint32_t set;
        int escape;
    } cases[] = {{0, 1}, {1, 2}, {3, 2}, {5, 2}, {6, 2}, {8, 2}, {9, 2}, {4, -1}, {12, -1}, {2, -1}, {7, -1}};
    for (const auto& c : cases)
    {
        // Queued before Show, which does not return until the box has its answer.
        session.responder().expect_dialog("T").key(ws::key::escape);
        EXPECT_EQ(Show(c.set), c.escape) << "set " << c.set;
        session.responder().expect_dialog("T").close();
        EXPECT_EQ(Show(c.set), c.escape) << "close box, set " << c.set;
    }
}

// With custom labels the button set no longer decides the answer: types 0 and 1 would answer 1 and
// 2 to Escape, but here both give -1.
TEST_F(ExtendedMessageBoxTest, CancelledCustomButtonsAnswerNoButton)
{
    CExtendedMessageBoxParams params;
    // A line break separates two labels in this buffer.
    std::strcpy(params.customButtons, "Delete\nKeep");
    session.responder().expect_dialog("T").key(ws::key::escape);
    EXPECT_EQ(Show(0, &params), -1);
    session.responder().expect_dialog("T").close();
    EXPECT_EQ(Show(1, &params), -1);

    CMessageBoxButtons record;
    record.owner = host;
    record.caption = "T";
    record.labels[0] = "Delete";
    record.labels[1] = "Keep";
    record.labels[2] = "Later";
    record.labelCount = 3;
    session.responder().expect_dialog("T").key(ws::key::escape);
    EXPECT_EQ(ShowMessageBoxWithButtons(record), -1);
    // A record without labels is the exception: Escape answers 0 instead of -1.
    record.labelCount = 0;
    session.responder().expect_dialog("T").key(ws::key::escape);
    EXPECT_EQ(ShowMessageBoxWithButtons(record), 0);
}

// Here the answer is a zero-based index, not a control id. The buttons have the ids from 23 up, so
// a click on 25 answers 25 - 23 = 2.
TEST_F(ExtendedMessageBoxTest, ButtonsWithLabelsAnswerTheirIndex)
{
    CMessageBoxButtons record;
    record.owner = host;
    record.text = nullptr;
    record.caption = "T";
    // The line break inside the second label must come out as a space, and the label must still
    // make one button only.
    const char* labels[4] = {"One", "Two\nlines", "Three", "Four"};
    std::copy(labels, labels + 4, record.labels);
    // More than the four labels filled in; the box is expected to show four buttons, 23 to 26.
    record.labelCount = 6;
    record.iconKind = 2;
    std::vector<int> ids;
    std::string second;
    Script({[&](const ws::ModalView& v, ws::Actions& a)
            {
                ids = ButtonIds(v);
                second = TextOf(v, 24);
                a.click(25);
            }});
    EXPECT_EQ(ShowMessageBoxWithButtons(record), 2);
    EXPECT_EQ(ids, (std::vector<int>{23, 24, 25, 26}));
    EXPECT_EQ(second, "Two lines");

    record.labelCount = 2;
    // The time running out answers like a cancel, -1, and not with the index of a button.
    record.autoCloseSeconds = 5;
    Script({Advance(5000)});
    EXPECT_EQ(ShowMessageBoxWithButtons(record), -1);
}

TEST_F(ExtendedMessageBoxTest, ButtonRowsFollowTheTypeAndParameters)
{
    struct Case
    {
        uint32_t type;
        const char* custom;
        bool report;
        std::vector<int> ids;
        int defaultId;
    };
    // The two "to all" bits put 19 behind 6 and 20 behind 7. 0x100 makes the second button the
    // default, while 0x200 asks for a third that set 4 lacks, so the first stays default. Of five
    // custom labels four become buttons, and help and report add 300 and 301 at the right end.
    const Case cases[] = {
        {3 | xmb::kYesToAll | xmb::kNoToAll, "", false, {6, 19, 7, 20, 2}, 6},
        {4 | 0x200, "", false, {6, 7}, 6},
        {1 | 0x100, "", false, {1, 2}, 2},
        {0, "a\nb\nc\nd\ne", false, {23, 24, 25, 26}, 23},
        {2 | ws::mb::help, "", true, {3, 4, 5, 300, 301}, 3},
    };
    for (const Case& c : cases)
    {
        CExtendedMessageBoxParams params;
        std::strcpy(params.customButtons, c.custom);
        if (c.report)
            params.reportCallback = [](const char*, uintptr_t) {
            };
        std::vector<int> ids;
        // Starts at 0 for each case, so a box without a default button cannot pass with the id of
        // the case before.
        int defaultId = 0;
        Script({[&](const ws::ModalView& v, ws::Actions& a)
                {
                    ids = ButtonIds(v);
                    // The low four style bits hold the kind of button, and 1 is the default push
                    // button.
                    for (const ws::ControlView& control : v.controls)
                        if (control.class_name == "Button" && (ws::style(control.window) & 0xF) == 1)
                            defaultId = control.id;
                    // Enter presses the default button, so the answer checks it a second time,
                    // independently of the style. Custom buttons answer with their id here, 23 and
                    // not 0.
                    a.key(ws::key::enter, 0);
                }});
        EXPECT_EQ(Show(c.type, &params), c.defaultId) << c.type;
        EXPECT_EQ(ids, c.ids) << c.type;
        EXPECT_EQ(defaultId, c.defaultId) << c.type;
    }
}

TEST_F(ExtendedMessageBoxTest, ReportAndHelpKeepTheBoxOpen)
{
    // Static, because the callback captures nothing and can reach only variables that need no
    // capture.
    static std::string reported;
    static uintptr_t reportedData = 0;
    CExtendedMessageBoxParams params;
    params.reportData = 77;
    params.reportCallback = [](const char* text, uintptr_t data)
    {
        reported = text;
        reportedData = data;
    };
    std::strcpy(params.reportButtonText, "Send");
    std::string reportText;
    // Three clicks on one box. If report or help closed it, the last click would not be reached
    // and the answer would not be 1.
    Script({[&](const ws::ModalView& v, ws::Actions& a)
            {
                reportText = TextOf(v, xmbid::kReport);
                a.click(xmbid::kReport);
            },
            Click(xmbid::kHelp), Click(1)});
    EXPECT_EQ(Show(ws::mb::help, &params, "the message"), 1);
    EXPECT_EQ(reportText, "Send");
    EXPECT_EQ(reported, "the message");
    EXPECT_EQ(reportedData, 77u);
}

// A ticked box adds its bit to the id of the pressed button. In the first row both bits are set,
// and "ask" wins for the text as well as for the answer.
TEST_F(ExtendedMessageBoxTest, CheckBoxKindsAndTheTickedAnswer)
{
    const struct
    {
        uint32_t bits;
        const char* text;
    } kinds[] = {{xmb::kDontAskAgain | xmb::kDontShowAgain, "Don't ask me again"},
                 {xmb::kDontTellAgain, "Don't tell me again"},
                 {xmb::kDontShowAgain, "Don't show again"}};
    for (const auto& kind : kinds)
    {
        std::string text;
        Script({[&](const ws::ModalView& v, ws::Actions& a)
                {
                    text = TextOf(v, xmbid::kCheckBox);
                    a.check(xmbid::kCheckBox, true);
                },
                Click(6)});
        // Works out the bit expected in the answer: for the first row only kDontAskAgain, for the
        // others the bit that was passed in.
        const uint32_t tick = kind.bits & xmb::kDontAskAgain ? xmb::kDontAskAgain : kind.bits;
        EXPECT_EQ(uint32_t(Show(4 | kind.bits)), 6 + tick) << kind.text;
        EXPECT_EQ(text, kind.text);
    }
    // The box is shown but not ticked, so the answer is the bare button id.
    Script({Click(7)});
    EXPECT_EQ(Show(4 | xmb::kDontAskAgain), 7) << "unticked";
}

TEST_F(ExtendedMessageBoxTest, CountdownPressesTheDefaultButton)
{
    CExtendedMessageBoxParams params;
    // Far more than the countdown allows: the label starts at 10, so the box times out after 11
    // seconds and not after 1500.
    params.timeoutSeconds = 1500;
    std::vector<std::string> seen;
    // Records the label before the clock moves. Step 0 sees the plain label at 0 s, step 1 sees "=
    // 10" at 1 s and step 10 sees "= 1" at 10 s; the advance in that last step ends the box.
    auto look = [&](const ws::ModalView& v, ws::Actions& a)
    {
        seen.push_back(TextOf(v, 6));
        a.advance(1000);
    };
    Script(std::vector<StepResponder::Step>(11, look));
    EXPECT_EQ(uint32_t(Show(4, &params)), 6 + xmb::kTimedOut);
    ASSERT_EQ(seen.size(), 11u);
    EXPECT_EQ(seen[0], "&Yes");
    EXPECT_EQ(seen[1], "&Yes = 10");
    EXPECT_EQ(seen[10], "&Yes = 1");

    // Any click ends the countdown.
    std::string afterClick;
    std::string later;
    // After one second the label carries a number. The click goes to the message text, not to a
    // button, and must restore the plain label; 30 more seconds then neither change it nor close
    // the box.
    Script({Advance(1000),
            [](const ws::ModalView& v, ws::Actions& a)
            { a.click_window(Control(v, xmbid::kMessage)->window); },
            [&](const ws::ModalView& v, ws::Actions& a)
            {
                afterClick = TextOf(v, 6);
                a.advance(30000);
            },
            [&](const ws::ModalView& v, ws::Actions& a)
            {
                later = TextOf(v, 6);
                a.click(7);
            }});
    EXPECT_EQ(Show(4, &params), 7);
    EXPECT_EQ(afterClick, "&Yes");
    EXPECT_EQ(later, "&Yes");
}

TEST_F(ExtendedMessageBoxTest, AutoCloseIsNotClamped)
{
    CExtendedMessageBoxParams params;
    params.autoCloseSeconds = 3;
    // 2999 + 1 ms make up the 3 seconds. If the box stayed open after that, the next wait would
    // count as unplanned.
    Script({Advance(2999), Advance(1)});
    EXPECT_EQ(Show(0, &params), -1);

    params.autoCloseSeconds = 1500;
    // 1000 of the 1500 seconds pass and the box must still be there to take the click; a limit
    // such as the countdown's would have given -1.
    Script({Advance(1000 * 1000), Click(1)});
    EXPECT_EQ(Show(0, &params), 1);
}

TEST_F(ExtendedMessageBoxTest, DisabledPeriodCountsDownInTheTitle)
{
    CExtendedMessageBoxParams params;
    params.disabledSeconds = 2;
    struct Seen
    {
        std::string title;
        bool yesEnabled;
        bool closeGrey;
    };
    std::vector<Seen> seen;
    // Notes title, button and close item together and only then lets a second pass, so each entry
    // shows the state at a whole second.
    auto look = [&](const ws::ModalView& v, ws::Actions& a)
    {
        ws::ItemInfo close;
        // The mask names the fields to be filled in; the state holds the grey flag.
        close.mask = ws::miim::state | ws::miim::id;
        ws::item(ws::system_menu(v.top), 0, close);
        seen.push_back(
            {v.title, ws::is_enabled(Control(v, 6)->window), (close.state & ws::mfs::grayed) != 0});
        a.advance(1000);
    };
    Script({look, look, look, look, Click(6)});
    EXPECT_EQ(Show(4, &params), 6);
    ASSERT_EQ(seen.size(), 4u);
    // For 2 disabled seconds the title is plain at 0 s, shows 2 at 1 s and 1 at 2 s, and is plain
    // again at 3 s. Only then are the button and the close item usable.
    const char* titles[] = {"T", "T 2", "T 1", "T"};
    for (size_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(seen[i].title, titles[i]) << i;
        EXPECT_EQ(seen[i].yesEnabled, i == 3) << i;
        EXPECT_EQ(seen[i].closeGrey, i != 3) << i;
    }
}

// An error or warning icon together with system_modal goes to the system's own message box, whose
// answer is returned unchanged.
TEST_F(ExtendedMessageBoxTest, ErrorIconsWithSystemModalTakeTheSystemBox)
{
    session.responder().expect_message_box().caption("T").answer(ws::answer::retry);
    session.responder().expect_message_box().caption("T").answer(ws::answer::ok);
    EXPECT_EQ(Show(5 | ws::mb::icon_error | ws::mb::system_modal), ws::answer::retry);
    EXPECT_EQ(Show(ws::mb::icon_warning | ws::mb::system_modal), ws::answer::ok);
    // The forwarded request must still carry the text and the owner.
    const auto boxes = session.responder().message_boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, "M");
    EXPECT_EQ(boxes[0].owner, host);
}

TEST_F(ExtendedMessageBoxTest, ControlCCopiesTheBoxTexts)
{
    std::string copied;
    // Copies in one step and reads in the next, while the box is still open, which also shows that
    // the key does not close it.
    Script({Act([](ws::Actions& a) { a.key('C', ws::test::mod_ctrl); }),
            [&](const ws::ModalView&, ws::Actions& a)
            {
                if (ws::clipboard::open(nullptr))
                {
                    if (auto block = ws::clipboard::get(ws::clipboard::text))
                        copied.assign(block->begin(), block->end());
                    ws::clipboard::close();
                }
                a.click(1);
            }});
    EXPECT_EQ(Show(0), 1);
    const std::string rule = "---------------------------\r\n";
    // Each button caption is followed by three spaces, and the clipboard block includes the
    // terminating zero, so the expected string ends with one as well.
    EXPECT_EQ(copied, rule + "T\r\n" + rule + "M\r\n" + rule + "OK   \r\n" + rule + std::string(1, '\0'));

    // While the clipboard is held elsewhere the copy is dropped: the sequence number stays the
    // same and the box goes on to answer its click.
    ws::clipboard::test::hold_open_elsewhere(true);
    const uint32_t before = ws::clipboard::sequence();
    Script({Act([](ws::Actions& a) { a.key('C', ws::test::mod_ctrl); }), Click(1)});
    EXPECT_EQ(Show(0), 1);
    EXPECT_EQ(ws::clipboard::sequence(), before);
    ws::clipboard::test::hold_open_elsewhere(false);
}

TEST_F(ExtendedMessageBoxTest, TwoToneLayoutPaintsTheTextBandWhite)
{
    ws::test::Image image;
    int messageBottom = 0;
    Script({[&](const ws::ModalView& v, ws::Actions& a)
            {
                // Captured inside the step, because the window no longer exists when Show returns.
                image = ws::test::capture(v.top);
                messageBottom = Control(v, xmbid::kMessage)->rect.bottom;
                a.click(1);
            }});
    EXPECT_EQ(Show(0 | ws::mb::icon_information), 1);
    // Fatal on failure, since the pixel reads below need an image that has a size.
    ASSERT_GT(image.h, 0);
    // The samples lie near the right edge, away from icon and text: one at the top and one just
    // above the end of the message. The third, at the bottom left, must have the grey of the
    // button row.
    EXPECT_EQ(image.argb(image.w - 3, 2), 0xFFFFFFFFu);
    EXPECT_EQ(image.argb(image.w - 3, messageBottom - 3), 0xFFFFFFFFu);
    EXPECT_EQ(image.argb(2, image.h - 3), 0xFFF0F0F0u);
}

// Global, because a window procedure has no captured state; set it before the timer starts.
ws::WindowId g_victim = nullptr;

intptr_t KillerProc(ws::WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    if (code == ws::msg::timer)
    {
        // The timer would repeat, so it is stopped before the window is destroyed; p1 is its id.
        ws::kill_timer(window, p1);
        ws::destroy_window(g_victim);
        return 0;
    }
    return ws::default_proc(window, code, p1, p2);
}

TEST_F(ExtendedMessageBoxTest, OwnerIsDisabledWhileTheBoxIsUp)
{
    bool enabledDuring = true;
    Script({[&](const ws::ModalView&, ws::Actions& a)
            {
                // Read while the box is up; after Show the owner must be enabled again.
                enabledDuring = ws::is_enabled(host);
                a.click(1);
            }});
    EXPECT_EQ(Show(0), 1);
    EXPECT_FALSE(enabledDuring);
    EXPECT_TRUE(ws::is_enabled(host));

    // Destroying the owner takes the box with it.
    ws::ClassDesc desc;
    desc.name = "killer";
    desc.proc = &KillerProc;
    ws::register_class(desc);
    ws::CreateParams params;
    params.class_name = "killer";
    const ws::WindowId killer = ws::create_window(params);
    g_victim = host;
    // Started before Show, so it fires in the modal loop of the box once the script has advanced
    // 500 ms.
    ws::set_timer(killer, 1, 500);
    Script({Advance(500)});
    EXPECT_EQ(Show(4), -1);
    EXPECT_FALSE(ws::is_window(host));
}

TEST_F(ExtendedMessageBoxTest, QuitEndsTheBoxAndReachesTheCallersLoop)
{
    // The box must end without an answer and leave the quit message, with its exit code 3, for the
    // loop outside.
    Script({Act([](ws::Actions&) { ws::post_quit(3); })});
    EXPECT_EQ(Show(1), -1);
    ws::Message message;
    ASSERT_TRUE(ws::peek(message));
    EXPECT_EQ(message.code, ws::msg::quit);
    EXPECT_EQ(message.p1, 3u);
}

TEST_F(ExtendedMessageBoxTest, BadTextsReachTheBoxCutOrEmpty)
{
    std::string caption;
    std::string text;
    std::string title;
    CExtendedMessageBoxParams params;
    // The label must end at 259 characters although no zero ends it.
    std::memset(params.customButtons, 'x', sizeof(params.customButtons)); // no terminating zero
    Script({[&](const ws::ModalView& v, ws::Actions& a)
            {
                title = v.title;
                text = TextOf(v, xmbid::kMessage);
                caption = TextOf(v, 23);
                a.click(23);
            }});
    // The tab, the ampersand and the two-byte UTF-8 character must all arrive unchanged.
    const std::string message = "tab\there & \xC3\xA9";
    // The caption is the number 42 posing as a pointer; the title must come out empty, without a
    // read from that address.
    EXPECT_EQ(ShowExtendedMessageBox(host, message.c_str(), reinterpret_cast<const char*>(uintptr_t(42)),
                                     kQuiet, &params),
              23);
    EXPECT_EQ(text, message);
    EXPECT_EQ(title, "");
    EXPECT_EQ(caption, std::string(259, 'x'));

    // Of 2000 characters the title keeps 1023. The null text passed along with it must not stop
    // the box.
    const std::string longCaption(2000, 'c');
    Script({[&](const ws::ModalView& v, ws::Actions& a)
            {
                title = v.title;
                a.click(1);
            }});
    EXPECT_EQ(ShowExtendedMessageBox(host, nullptr, longCaption.c_str(), kQuiet, nullptr), 1);
    EXPECT_EQ(title, std::string(1023, 'c'));
}

} // namespace
