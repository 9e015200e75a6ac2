/*
 * Runs a single-line text field. The text stays in the window record's title as UTF-8, while the
 * selection and password mask live in a per-thread map keyed by window. edit_proc turns messages
 * into changes of that state: characters and keys go to on_char and on_key, and the text changes
 * these make end in replace, which swaps the selection for new text, stores it and tells the
 * parent. A map entry appears at create, or at first use by a later message, and goes at
 * nc_destroy. Messages not finished here go on to control_default.
 */
#include "control_classes.h"
#include "detail.h"
#include "ws/clipboard.h"
#include "ws/codes.h"
#include "ws/controls.h"
#include "ws/dialog.h"
#include "ws/gdi.h"
#include "ws/input.h"
#include "ws/paint.h"
#include "ws/queue.h"
#include "ws/text.h"
#include "ws/window.h"

#include <algorithm>
#include <cctype>
#include <map>

namespace ws::detail
{
namespace
{

// Selection in bytes of the UTF-8 text; anchor may follow or precede caret.
struct EditState
{
    // Both offsets can outlast the text they were set for, so code that indexes the text clamps
    // them to its current size first.
    size_t anchor = 0;
    size_t caret = 0;
    // Zero shows the text as it is; another value is drawn in its place and makes copy refuse.
    char password = 0;
};

// Owner thread only.
thread_local std::map<WindowId, EditState> t_edits;

// Packs the control's id into the low 16 bits and the code above them: id 5 with code 2 gives
// 0x20005. A window without a parent notifies nobody.
void notify(WindowId window, uint32_t code)
{
    if (WindowId up = parent(window))
        send(up, msg::command, (window_id(window) & 0xFFFF) | uintptr_t(code) << 16,
             reinterpret_cast<intptr_t>(window));
}

// Returns a copy, so a caller can go on reading it while the title changes. A window without a
// record gives an empty string.
std::string stored(WindowId window)
{
    WindowRecord* r = own_record(window);
    return r ? r->title : std::string();
}

// Writes the title directly instead of sending set_text, whose handler would put the caret back to
// 0 after each edit.
void store(WindowId window, std::string value)
{
    if (WindowRecord* r = own_record(window))
        r->title = std::move(value);
    invalidate(window, nullptr, true);
}

// A selection of 3 to 9 in a text of 5 bytes becomes 3 to 5.
void clamp(EditState& s, size_t size)
{
    s.anchor = std::min(s.anchor, size);
    s.caret = std::min(s.caret, size);
}

bool read_only(WindowId window)
{
    return style(window) & es::read_only;
}

// Replaces the selection and notifies like typing does.
void replace(WindowId window, EditState& s, std::string_view with)
{
    std::string value = stored(window);
    clamp(s, value.size());
    const size_t from = std::min(s.anchor, s.caret);
    const size_t to = std::max(s.anchor, s.caret);
    std::string insert(with);
    // Only ASCII letters change; bytes from 0x80 up pass untouched, so multi-byte characters stay
    // whole. Uppercase wins if both styles are set.
    if (style(window) & es::uppercase)
        std::transform(insert.begin(), insert.end(), insert.begin(),
                       [](char c) { return c >= 'a' && c <= 'z' ? char(c - 32) : c; });
    else if (style(window) & es::lowercase)
        std::transform(insert.begin(), insert.end(), insert.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? char(c + 32) : c; });
    // With "hello", anchor 4, caret 1 and "X" to insert, bytes 1 to 4 go, leaving "hXo" and both
    // offsets at 2.
    value.replace(from, to - from, insert);
    s.anchor = s.caret = from + insert.size();
    store(window, std::move(value));
    // The text is stored before this, so a parent that reads it in its handler gets the new value.
    // Neither replace nor its callers use s from here on: a handler that destroys the window would
    // erase the map entry s refers to.
    notify(window, en::update);
    notify(window, en::change);
}

void copy(WindowId window, const EditState& s)
{
    const std::string value = stored(window);
    const size_t from = std::min({s.anchor, s.caret, value.size()});
    const size_t to = std::min(std::max(s.anchor, s.caret), value.size());
    // Opening the clipboard comes last in the test, so the early return never leaves it open.
    if (from == to || s.password || !clipboard::open(window))
        return;
    clipboard::empty();
    std::string part = value.substr(from, to - from);
    clipboard::Block block(part.begin(), part.end());
    // The zero byte marks the end of the text; pasted stops at the first one it finds.
    block.push_back(0);
    clipboard::set(clipboard::text, std::move(block));
    clipboard::close();
}

std::string pasted(WindowId window)
{
    std::string out;
    if (!clipboard::open(window))
        return out;
    if (auto block = clipboard::get(clipboard::text))
    {
        // A block with no zero byte is taken whole, because find then returns its end.
        const auto end = std::find(block->begin(), block->end(), uint8_t(0));
        out.assign(block->begin(), end);
    }
    clipboard::close();
    return out;
}

// Steps back over UTF-8 continuation bytes (10xxxxxx) to the start of a character. In 61 C3 A9,
// going back from 3 lands on A9 at 2, then stops on C3 at 1. The offset must not exceed the size.
size_t previous_char(const std::string& value, size_t at)
{
    if (at == 0)
        return 0;
    --at;
    while (at > 0 && (uint8_t(value[at]) & 0xC0) == 0x80)
        --at;
    return at;
}

// Mirror of previous_char: in 61 C3 A9, going on from 1 skips A9 at 2 and stops at 3, the end.
size_t next_char(const std::string& value, size_t at)
{
    if (at >= value.size())
        return value.size();
    ++at;
    while (at < value.size() && (uint8_t(value[at]) & 0xC0) == 0x80)
        ++at;
    return at;
}

void on_char(WindowId window, EditState& s, uintptr_t c)
{
    switch (c)
    {
    case 3: // Ctrl+C
        copy(window, s);
        return;
    case 24: // Ctrl+X
        // Copying works in a read-only field too; only the removal needs write access.
        copy(window, s);
        if (!read_only(window) && s.anchor != s.caret)
            replace(window, s, {});
        return;
    case 22: // Ctrl+V
        if (!read_only(window))
        {
            const std::string text = pasted(window);
            if (!text.empty())
                replace(window, s, text);
        }
        return;
    case 8: // Backspace
        if (read_only(window))
            return;
        if (s.anchor == s.caret)
        {
            const std::string value = stored(window);
            clamp(s, value.size());
            if (s.caret == 0)
                return;
            // Stretches the empty selection over the character before the caret, so replace
            // deletes it the same way as a real selection.
            s.anchor = previous_char(value, s.caret);
        }
        replace(window, s, {});
        return;
    default:
        // Each accepted value goes in as one byte. Control codes without a case above, such as tab
        // and Enter, are dropped.
        if (c < 0x20 || c == 0x7F || c > 0xFF || read_only(window))
            return;
        {
            const char ch = char(c);
            replace(window, s, std::string_view(&ch, 1));
        }
    }
}

void on_key(WindowId window, EditState& s, uintptr_t vk)
{
    const std::string value = stored(window);
    // Needed before previous_char and next_char, which index the text by these offsets.
    clamp(s, value.size());
    switch (vk)
    {
    case key::left:
        // With a selection, an arrow collapses it to the edge on its side instead of moving: for 2
        // to 5, left gives 2 and right gives 5.
        s.caret = s.anchor = s.anchor != s.caret ? std::min(s.anchor, s.caret) : previous_char(value, s.caret);
        break;
    case key::right:
        s.caret = s.anchor = s.anchor != s.caret ? std::max(s.anchor, s.caret) : next_char(value, s.caret);
        break;
    case key::home:
        s.caret = s.anchor = 0;
        break;
    case key::end:
        s.caret = s.anchor = value.size();
        break;
    case key::del:
        if (read_only(window))
            return;
        if (s.anchor == s.caret)
        {
            if (s.caret >= value.size())
                return;
            // Selects the character after the caret for replace to delete.
            s.caret = next_char(value, s.caret);
        }
        replace(window, s, {});
        return;
    default:
        return;
    }
    invalidate(window, nullptr, true);
}

void paint(WindowId window, const EditState& s)
{
    PaintInfo info = begin_paint(window);
    if (info.dc)
    {
        // A read-only or disabled field is coloured like a static control.
        const bool editable = !read_only(window) && is_enabled(window);
        fill_with_parent_brush(window, info.dc, editable ? msg::ctl_color_edit : msg::ctl_color_static,
                               editable ? color_index::window : color_index::btn_face);
        set_back_mode(info.dc, back_mode::transparent);
        select_control_font(window, info.dc);
        std::string shown = stored(window);
        if (s.password)
            shown.assign(shown.size(), s.password);
        Rect area = client_rect(window);
        area.left += 2;
        draw_text(info.dc, shown, area, dt::left | dt::vcentre | dt::single_line | dt::no_prefix);
    }
    end_paint(window, info);
}

} // namespace

intptr_t edit_proc(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    switch (code)
    {
    case msg::create:
    {
        EditState& s = t_edits[window];
        if (style(window) & es::password)
            s.password = '*';
        // Leaves the switch instead of returning, so control_default sees the create message as
        // well.
        break;
    }
    case msg::erase_background:
        // Reported as done without drawing, since paint fills the background itself.
        return 1;
    case msg::paint:
        paint(window, t_edits[window]);
        return 0;
    case msg::get_dlg_code:
        return dlgc::want_chars | dlgc::has_set_sel | dlgc::want_arrows;
    case msg::set_focus:
    {
        EditState& s = t_edits[window];
        // Gaining the focus selects the whole text, with the caret at its end.
        s.anchor = 0;
        s.caret = stored(window).size();
        invalidate(window, nullptr, true);
        return 0;
    }
    case msg::l_button_down:
        set_focus(window);
        return 0;
    case msg::character:
        on_char(window, t_edits[window], p1);
        return 0;
    case msg::key_down:
        on_key(window, t_edits[window], p1);
        return 0;
    case msg::set_text:
    {
        // The new text is stored first; the old offsets belong to the old text and are then reset.
        const intptr_t done = default_proc(window, code, p1, p2);
        EditState& s = t_edits[window];
        s.anchor = s.caret = 0;
        invalidate(window, nullptr, true);
        return done;
    }
    case em::get_sel:
    {
        EditState& s = t_edits[window];
        clamp(s, stored(window).size());
        const uint32_t from = uint32_t(std::min(s.anchor, s.caret));
        const uint32_t to = uint32_t(std::max(s.anchor, s.caret));
        if (p1)
            *reinterpret_cast<uint32_t*>(p1) = from;
        if (p2)
            *reinterpret_cast<uint32_t*>(p2) = to;
        // Each half is capped at 0xFFFF, while the pointers above receive the full offsets. A
        // selection of 2 to 5 returns 0x50002.
        return intptr_t(std::min(from, 0xFFFFu) | std::min(to, 0xFFFFu) << 16);
    }
    case em::set_sel:
    {
        EditState& s = t_edits[window];
        const size_t size = stored(window).size();
        // A negative value stands for the end of the text, so 0 and -1 select all of it. The order
        // is kept: a p1 beyond p2 puts the caret in front of the anchor.
        s.anchor = intptr_t(p1) < 0 ? size : std::min(size_t(p1), size);
        s.caret = p2 < 0 ? size : std::min(size_t(p2), size);
        invalidate(window, nullptr, true);
        return 0;
    }
    // Has no read_only test; that style only stops typing, pasting and deleting by the user.
    case em::replace_sel:
        if (p2)
            replace(window, t_edits[window], reinterpret_cast<const char*>(p2));
        return 0;
    case em::set_password_char:
        t_edits[window].password = char(p1);
        invalidate(window, nullptr, true);
        return 0;
    case em::set_read_only:
        set_style(window, p1 ? style(window) | es::read_only : style(window) & ~es::read_only);
        invalidate(window, nullptr, true);
        return 1;
    case msg::nc_destroy:
        t_edits.erase(window);
        break;
    default:
        break;
    }
    return control_default(window, code, p1, p2);
}

} // namespace ws::detail
