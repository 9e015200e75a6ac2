/*
 * Checks the two-way binding between an edit control and a text value. Focus opens a capture on
 * the value and losing it closes the capture. In between, typed text is written per character or
 * held back until Enter or the loss of focus, depending on one switch. Changes from outside
 * replace the text in the control, and a guard keeps the control's own writes from coming back to
 * it. The remaining tests cover long and non-ASCII texts, brushes, fonts and selection.
 */
#include "ControlTestSupport.h"

#include "gui/controls/CTextEditBox.h"

#include "graphics/resources/CFont.h"

#include "ws/codes.h"
#include "ws/controls.h"
#include "ws/cursor.h"
#include "ws/gdi.h"
#include "ws/text.h"

#include <string>
#include <vector>

using namespace Morvo;
using namespace Morvo::GUI::Widgets;

namespace
{

struct EditBoxes : GUITest::ControlFixture
{
    DataModel::CCaptureText value{"start"};
    GUITest::CountingCommand changes, begins, ends, enters;
    std::vector<std::string> written;
    std::unique_ptr<CTextEditBoxBase> box;

    // Binds a new box to the value and ends with an empty text and an empty write log. A second
    // call in one test needs the old box gone and the three value listeners removed first, because
    // this adds them again.
    void Make(bool changeOnType)
    {
        changes.then = [this]
        {
            written.push_back(value.GetValue());
        };
        value.GetValueChangedEvent()->AddListener(changes);
        value.GetBeginCaptureEvent()->AddListener(begins);
        value.GetEndCaptureEvent()->AddListener(ends);
        box = std::make_unique<CTextEditBoxBase>(&value);
        box->SetChangeOnType(changeOnType);
        box->EnterEvent.AddListener(enters);
        ASSERT_TRUE(box->Create(&parent));
        value.SetValue("");
        // Setting the value to empty notifies the listener, so the log and the counter are cleared
        // after it. The begin, end and Enter counters keep their totals.
        written.clear();
        changes.count = 0;
    }
    ~EditBoxes() override
    {
        // The box holds a pointer to the value and goes first. The commands are declared after the
        // value and die before it, so they must leave its events here. The Enter event belongs to
        // the box and disappears with it.
        box.reset();
        value.GetValueChangedEvent()->RemoveListener(&changes);
        value.GetBeginCaptureEvent()->RemoveListener(&begins);
        value.GetEndCaptureEvent()->RemoveListener(&ends);
    }
    ws::WindowId Window() const { return box->GetHandle(); }
};

TEST_F(EditBoxes, CreatedAsAnEditWithTheValueAndTheIBeam)
{
    Make(true);
    EXPECT_EQ(ws::class_name(Window()), "Edit");
    // The mask keeps the high word and the lowest byte, leaving out bits 8 to 15.
    EXPECT_EQ(ws::style(Window()) & 0xFFFF00FFu, 0x50010080u);
    EXPECT_EQ(ws::ex_style(Window()) & 0x200u, 0x200u);
    EXPECT_EQ(box->GetSize(), Core::C2DSize(75, 23));
    EXPECT_TRUE(box->IsTabStop());

    // A second box on the same value: without edges the extended style bit that the first box has
    // must be missing.
    CTextEditBoxBase flat(&value);
    flat.SetShowEdges(false);
    ASSERT_TRUE(flat.Create(&parent));
    EXPECT_EQ(ws::ex_style(flat.GetHandle()) & 0x200u, 0u);
    EXPECT_STREQ(flat.GetEditText(), "");
    ASSERT_NE(flat.GetCursor(), nullptr);
    EXPECT_EQ(flat.GetCursor()->GetHandle(), ws::system_cursor(ws::cursor_id::ibeam));
}

TEST_F(EditBoxes, ChangeOnTypeWritesEveryCharacterInsideTheFocusCapture)
{
    Make(true);
    ClickAt(Window());
    EXPECT_TRUE(value.IsCapturing());
    Type("ab");
    // Each character writes the whole text so far, and both writes fall inside the one capture
    // that the click opened.
    EXPECT_EQ(written, (std::vector<std::string>{"a", "ab"}));
    EXPECT_TRUE(value.IsCapturing());
    ClickAt(host, 310, 190);
    parent.SetFocus(true);
    session.pump();
    EXPECT_FALSE(value.IsCapturing());
    EXPECT_EQ(begins.count, 1);
    EXPECT_EQ(ends.count, 1);
}

TEST_F(EditBoxes, CommitTableWithoutChangeOnType)
{
    struct Case
    {
        const char* name;
        std::function<void(EditBoxes&)> input;
        std::vector<std::string> written;
        int enters;
    };
    // Without change on type, text is written once when focus leaves or Enter is pressed. A key
    // that leaves the text alone writes nothing, and Enter fires its event even when there is
    // nothing to write.
    const std::vector<Case> cases = {
        {"typed, then focus leaves",
         [](EditBoxes& f)
         {
             f.Type("xy");
             f.parent.SetFocus(true);
         },
         {"xy"},
         0},
        {"Ctrl+C only, then leaving",
         [](EditBoxes& f)
         {
             f.Key('C', ws::test::mod_ctrl);
             f.parent.SetFocus(true);
         },
         {},
         0},
        {"typed, then Enter",
         [](EditBoxes& f)
         {
             f.Type("q");
             f.Key(ws::key::enter);
         },
         {"q"},
         1},
        {"Enter alone", [](EditBoxes& f) { f.Key(ws::key::enter); }, {}, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        written.clear();
        enters.count = 0;
        // Undoes the previous round in the same order as the destructor, so Make can bind a new
        // box.
        box.reset();
        value.GetValueChangedEvent()->RemoveListener(&changes);
        value.GetBeginCaptureEvent()->RemoveListener(&begins);
        value.GetEndCaptureEvent()->RemoveListener(&ends);
        Make(false);
        ClickAt(Window());
        // The counters run on across the cases, so they are read here, after the click has opened
        // its capture. Enter must then add exactly one end and one beginning.
        const int begun = begins.count, ended = ends.count;
        c.input(*this);
        session.pump();
        EXPECT_EQ(written, c.written);
        EXPECT_EQ(enters.count, c.enters);
        if (c.enters)
        {
            // Enter ends and begins the capture; the control never sees it.
            EXPECT_TRUE(value.IsCapturing());
            EXPECT_EQ(ends.count, ended + 1);
            EXPECT_EQ(begins.count, begun + 1);
            EXPECT_EQ(std::string(box->GetEditText()).find('\r'), std::string::npos);
        }
    }
}

TEST_F(EditBoxes, TabIsSwallowed)
{
    Make(false);
    ClickAt(Window());
    Type("a");
    // Sends the tab character straight to the window, past any keyboard handling; the text must
    // stay "a".
    ws::send(Window(), ws::msg::character, 9, 0);
    EXPECT_STREQ(box->GetEditText(), "a");
}

TEST_F(EditBoxes, ValueChangesReplaceTheTextAndTheGuardStopsTheEcho)
{
    Make(false);
    ClickAt(Window());
    Type("typed");
    // The typed text has not been committed yet, and a change from outside overwrites it.
    value.SetValue("outside");
    EXPECT_STREQ(box->GetEditText(), "outside");

    box.reset();
    value.GetValueChangedEvent()->RemoveListener(&changes);
    value.GetBeginCaptureEvent()->RemoveListener(&begins);
    value.GetEndCaptureEvent()->RemoveListener(&ends);
    Make(true);
    // Typing writes to the value, and the value notifies the box. If the box answered by setting
    // its text again, the spy would catch it; a change from outside must cause exactly one such
    // message.
    ws::test::MessageSpy spy(Window(), {ws::msg::set_text});
    ClickAt(Window());
    Type("z");
    EXPECT_TRUE(spy.seen().empty());
    value.SetValue("other");
    EXPECT_EQ(spy.seen().size(), 1u);
    EXPECT_STREQ(box->GetEditText(), "other");
}

TEST_F(EditBoxes, TextsPassUnchanged)
{
    Make(false);
    std::string big;
    // Each piece has 2 + 3 + 2 = 7 bytes, so the loop stops after 9362 pieces at 65534 bytes. The
    // literal is split because a and b are hex digits and would otherwise be read as part of the
    // last escape.
    while (big.size() < 64 * 1024 - 8)
        big += "\xC3\xA4\xE2\x82\xAC"
               "ab";
    for (const std::string& text : {std::string("\xF0\x9F\x8E\xB8 gr\xC3\xBC\xC3\x9F"), big})
    {
        value.SetValue(text.c_str());
        EXPECT_EQ(box->GetEditText(), text);
    }
    // Text from the control reaches the value unchanged.
    box->SetEditText(big.c_str());
    ClickAt(Window());
    // Focus selects the whole text, so typing would replace it. A start of -1 removes the
    // selection and the new character lands at the end.
    ws::send(Window(), ws::em::set_sel, uintptr_t(-1), -1);
    Type("!");
    // The box does not write while typing, so focus has to move away before the value is compared.
    box->GetParent()->SetFocus(true);
    session.pump();
    EXPECT_EQ(std::string(value.GetValue()), big + "!");
}

TEST_F(EditBoxes, ColoursBrushesAndFonts)
{
    Make(false);
    const intptr_t self = reinterpret_cast<intptr_t>(Window());
    // Asks the edit window itself for its colour brush, naming the window concerned in the last
    // parameter. A result of 0 means that the request was not answered.
    const auto request = [&](intptr_t window)
    {
        return ws::send(Window(), 0xAE00 + ws::msg::ctl_color_edit, 0, window).value;
    };
    const intptr_t first = request(self);
    EXPECT_NE(first, 0);
    // The brush is kept and handed out again, and a request naming another window gets none.
    EXPECT_EQ(request(self), first);
    EXPECT_EQ(request(reinterpret_cast<intptr_t>(host)), 0);
    EXPECT_EQ(ws::send(Window(), 0xAE00 + ws::msg::ctl_color_static, 0, self).value, first);

    box->SetBackgroundColor({255, 255, 255}); // the same: nothing changes
    EXPECT_EQ(request(self), first);
    box->SetBackgroundColor({10, 20, 30});
    const intptr_t second = request(self);
    EXPECT_NE(second, 0);
    // The new colour brought a new brush, and the old one must have been deleted and not leaked.
    EXPECT_EQ(ws::gdi_kind(reinterpret_cast<ws::GdiId>(first)), ws::GdiKind::none);

    Graphics::IFont* font = box->GetFont();
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->GetHandle(), ws::stock_gui_font());
    EXPECT_EQ(box->GetFont(), font);

    Graphics::CFont own(*font);
    box->SetFont(own);
    EXPECT_NE(box->GetFont(), nullptr);
    // Compares the window with the font the box reports, so the test does not depend on whether
    // that shares a handle with the font passed in.
    EXPECT_EQ(ws::send(Window(), ws::msg::get_font, 0, 0).value,
              reinterpret_cast<intptr_t>(box->GetFont()->GetHandle()));
}

TEST_F(EditBoxes, FocusSelectsTheText)
{
    Make(false);
    value.SetValue("hello");
    ClickAt(Window());
    // Both start at 9, which is neither expected result, so a message that fills in nothing cannot
    // pass.
    uint32_t from = 9, to = 9;
    ws::send(Window(), ws::em::get_sel, reinterpret_cast<uintptr_t>(&from), reinterpret_cast<intptr_t>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 5u);
    box->SetLowercase(false);
    EXPECT_EQ(ws::style(Window()) & ws::es::lowercase, 0u);
}

TEST(EditBoxOwnText, StartsEmptyAndIsBound)
{
    // No fixture here, so the test opens its own session; the box is never created and must still
    // answer with its empty text.
    ws::test::Session session;
    CTextEditBox box;
    ASSERT_NE(box.GetTextValue(), nullptr);
    EXPECT_STREQ(box.GetTextValue()->GetValue(), "");
    EXPECT_EQ(box.GetConstCapture(), box.GetTextValue());
    EXPECT_STREQ(box.GetEditText(), "");
}

} // namespace
