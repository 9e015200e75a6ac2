/*
 * Builds dialogs from templates measured in dialog units and gives them their keyboard handling.
 * create_dialog registers the classes, makes a hidden window, adds the items, sends init_dialog
 * and only then shows the result. Messages to the window pass through dialog_window_proc, which
 * asks the caller's DialogProc first and falls back to defaults. The procedure and font of a
 * dialog sit in a map local to its thread from creation until nc_destroy. A message loop offers
 * its messages to dialog_message, which moves the focus on Tab and turns Enter and Escape into
 * commands.
 */
#include "ws/dialog.h"
#include "control_classes.h"
#include "detail.h"
#include "ws/codes.h"
#include "ws/gdi.h"
#include "ws/input.h"
#include "ws/paint.h"
#include "ws/queue.h"
#include "ws/window.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>

namespace ws
{
namespace
{

constexpr const char* kDialogClass = "#32770";

struct DialogState
{
    DialogProc proc = nullptr;
    // Created from the template and owned here; null when the template names no font. The items
    // only borrow it, so it has to live until the dialog's nc_destroy.
    GdiId font = nullptr;
};

// Owner thread only, like the windows themselves.
thread_local std::map<WindowId, DialogState> t_dialogs;

// A nonzero answer from the dialog's procedure ends the handling and becomes the message result,
// so a procedure has to return 0 for nc_destroy if the cleanup here is to run. Messages that
// arrive before create_dialog has stored the entry find no procedure and get the defaults.
intptr_t dialog_window_proc(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    auto found = t_dialogs.find(window);
    DialogProc proc = found == t_dialogs.end() ? nullptr : found->second.proc;
    if (proc)
    {
        if (const intptr_t handled = proc(window, code, p1, p2))
            return handled;
    }
    switch (code)
    {
    case msg::erase_background:
    {
        fill_rect(reinterpret_cast<DcId>(p1), client_rect(window), sys_brush(color_index::btn_face));
        return 1;
    }
    case msg::close:
        // Closing only reports a cancel command; the window stays until the dialog's procedure
        // acts on it.
        send(window, msg::command, dialog_id::cancel, 0);
        return 0;
    case msg::get_font: // the template's, which the items were given
        return found == t_dialogs.end() ? 0 : reinterpret_cast<intptr_t>(found->second.font);
    case msg::nc_destroy:
        if (found != t_dialogs.end())
        {
            if (found->second.font)
                delete_object(found->second.font);
            t_dialogs.erase(found);
        }
        break;
    default:
        break;
    }
    return default_proc(window, code, p1, p2);
}

void register_dialog_class()
{
    if (detail::find_class(kDialogClass, nullptr))
        return;
    ClassDesc desc;
    desc.name = kDialogClass;
    desc.proc = &dialog_window_proc;
    register_class(desc);
}

// An explicit class name wins over the atom. An atom not listed gives an empty name, which makes
// create_dialog give up on the whole dialog.
std::string item_class(const DialogItem& item)
{
    if (!item.class_name.empty())
        return item.class_name;
    switch (item.atom)
    {
    case 0x80:
        return "Button";
    case 0x81:
        return "Edit";
    case 0x82:
        return "Static";
    case 0x85:
        return "ComboBox";
    default:
        return {};
    }
}

// Gives the average character width and the height of the template's font, measured in a temporary
// memory DC. If the font, the DC or the metrics fail, the general base units stand.
std::pair<int, int> base_units(const DialogTemplate& dialog)
{
    if (!dialog.font)
        return dialog_base_units();
    std::pair<int, int> units = dialog_base_units();
    GdiId font = create_font(*dialog.font);
    DcId dc = memory_dc(nullptr);
    if (font && dc)
    {
        select(dc, font);
        TextMetrics m;
        if (text_metrics(dc, m) && m.avg_char_width > 0 && m.height > 0)
            units = {m.avg_char_width, m.height};
    }
    // The DC goes first, because the font is still selected in it.
    if (dc)
        delete_dc(dc);
    if (font)
        delete_object(font);
    return units;
}

int scale(int value, int base, int divisor)
{
    // Rounded like the integer multiply-divide the dialog units rely on.
    const long long n = static_cast<long long>(value) * base;
    // Halves round away from zero. 7 units at base 6 and divisor 4 are 42 / 4 = 10.5, computed as
    // (42 + 2) / 4 = 11; -7 units give -11.
    return static_cast<int>(n >= 0 ? (n + divisor / 2) / divisor : -((-n + divisor / 2) / divisor));
}

bool is_descendant_or_self(WindowId ancestor, WindowId w)
{
    for (WindowId at = w; at; at = parent(at))
        if (at == ancestor)
            return true;
    return false;
}

std::vector<WindowId> items_in_creation_order(WindowId dialog)
{
    // Children are listed top first and each new one goes below; items are
    // never raised, so z-order is creation order.
    std::vector<WindowId> out;
    for (WindowId c = relative(dialog, Rel::first_child); c; c = relative(c, Rel::next))
        out.push_back(c);
    return out;
}

bool tab_stop(WindowId w)
{
    return (style(w) & styles::tab_stop) && is_visible(w) && is_enabled(w);
}

// The low four style bits hold the button type, so they are compared as one number and not tested
// as flags. Visibility and enabled state play no part.
WindowId default_button(WindowId dialog)
{
    for (WindowId c : items_in_creation_order(dialog))
        if (class_name(c) == "Button" && (style(c) & 0xF) == bs::default_push_button)
            return c;
    return nullptr;
}

// Where a centred dialog of this outer size goes: over its owner's
// top-level window, else the screen, kept on the screen where it fits.
Point centred(Point size, WindowId owner)
{
    const Rect screen{metric(Metric::x_virtual_screen), metric(Metric::y_virtual_screen),
                      metric(Metric::x_virtual_screen) + metric(Metric::cx_virtual_screen),
                      metric(Metric::y_virtual_screen) + metric(Metric::cy_virtual_screen)};
    WindowId top = owner;
    while (top && parent(top))
        top = parent(top);
    const Rect over = top ? window_rect(top) : screen;
    Point at{over.left + (over.right - over.left - size.x) / 2, over.top + (over.bottom - over.top - size.y) / 2};
    // The lower bound is applied last, so a dialog wider than the screen keeps its left edge
    // visible. Over an owner at 1600..1900 on a 1920 screen, a width of 500 starts at 1500 and is
    // pulled back to 1420.
    at.x = std::max(std::min(at.x, screen.right - size.x), screen.left);
    at.y = std::max(std::min(at.y, screen.bottom - size.y), screen.top);
    return at;
}

// Packs the message as a button click: id in the low 16 bits, notification code above it, control
// handle in p2.
void send_command(WindowId dialog, uint32_t id, WindowId control)
{
    send(dialog, msg::command, (id & 0xFFFF) | uintptr_t(bn::clicked) << 16, reinterpret_cast<intptr_t>(control));
}

} // namespace

Rect dialog_units_to_pixels(const DialogTemplate& dialog, Rect units)
{
    const auto [bx, by] = base_units(dialog);
    // Horizontal units are quarters of the base width and vertical ones eighths of the base
    // height. With base units 8 by 16, 50 across become 100 pixels and 14 down become 28.
    return {scale(units.left, bx, 4), scale(units.top, by, 8), scale(units.right, bx, 4), scale(units.bottom, by, 8)};
}

// Returns null if the window or one of its items cannot be made, or if the dialog is gone after
// init_dialog.
WindowId create_dialog(const DialogTemplate& dialog, WindowId owner, DialogProc proc, intptr_t init_param)
{
    detail::register_control_classes();
    register_dialog_class();
    const auto [bx, by] = base_units(dialog);
    const Rect client{0, 0, scale(dialog.cx, bx, 4), scale(dialog.cy, by, 8)};
    const Rect outer = frame_for_client(client, dialog.style, dialog.ex_style, false);

    CreateParams params;
    params.class_name = kDialogClass;
    params.title = dialog.title;
    // Held back until init_dialog has run, so the dialog is not shown half filled.
    params.style = dialog.style & ~styles::visible;
    params.ex_style = dialog.ex_style;
    params.w = outer.right - outer.left;
    params.h = outer.bottom - outer.top;
    if (dialog.style & ds::center)
    {
        const Point at = centred({params.w, params.h}, owner);
        params.x = at.x;
        params.y = at.y;
    }
    else
    {
        params.x = scale(dialog.x, bx, 4);
        params.y = scale(dialog.y, by, 8);
    }
    params.parent_or_owner = owner;
    const WindowId window = create_window(params);
    if (!window)
        return nullptr;
    DialogState& state = t_dialogs[window];
    state.proc = proc;
    if (dialog.font)
        state.font = create_font(*dialog.font);

    WindowId first_tab_stop = nullptr;
    for (const DialogItem& item : dialog.items)
    {
        CreateParams child;
        child.class_name = item_class(item);
        child.title = item.text;
        child.style = item.style | styles::child;
        child.ex_style = item.ex_style;
        child.x = scale(item.x, bx, 4);
        child.y = scale(item.y, by, 8);
        child.w = scale(item.cx, bx, 4);
        child.h = scale(item.cy, by, 8);
        child.parent_or_owner = window;
        // A child window has no menu, so this field carries the item id; window_id reads it back.
        child.menu = reinterpret_cast<MenuId>(uintptr_t(item.id));
        WindowId made = child.class_name.empty() ? nullptr : create_window(child);
        if (!made)
        {
            std::fprintf(stderr, "ws: dialog \"%s\": item class \"%s\" could not be made\n", dialog.title.c_str(),
                         child.class_name.c_str());
            // One failed item drops the whole dialog. The font and the map entry are released by
            // the nc_destroy handling.
            destroy_window(window);
            return nullptr;
        }
        // Looked up again for each item, since the calls in this loop can run window procedures
        // that remove the entry.
        if (auto found = t_dialogs.find(window); found != t_dialogs.end() && found->second.font)
            send(made, msg::set_font, reinterpret_cast<uintptr_t>(found->second.font), 0);
        // Goes by the style alone; whether the item is visible or enabled is not asked.
        if (!first_tab_stop && (item.style & styles::tab_stop))
            first_tab_stop = made;
    }
    // A nonzero result asks for the focus to go to the first tab stop. A procedure that has set
    // the focus itself answers 0.
    const intptr_t focus_default =
        send(window, msg::init_dialog, reinterpret_cast<uintptr_t>(first_tab_stop), init_param).value;
    // The procedure may have destroyed the dialog during init_dialog.
    if (!is_window(window))
        return nullptr;
    if (dialog.style & styles::visible)
    {
        show(window, sw::show);
        activate(window);
        if (focus_default && first_tab_stop)
            set_focus(first_tab_stop);
    }
    return window;
}

// True means the message is dealt with, including translate and dispatch, so the caller must not
// dispatch it again. False means it belongs to neither the dialog nor its descendants.
bool dialog_message(WindowId dialog, const Message& message)
{
    if (!is_window(dialog) || !message.window || !is_descendant_or_self(dialog, message.window))
        return false;
    if (message.code == msg::key_down)
    {
        const WindowId focus = ws::focus();
        // The focused control can claim keys for itself: want_all_keys keeps Tab, Enter and
        // Escape, while want_tab keeps Tab only.
        const intptr_t claims = focus ? send(focus, msg::get_dlg_code, message.p1, 0).value : 0;
        const bool shift = key_state(key::shift) & 0x8000;
        if (message.p1 == key::tab && !(claims & (dlgc::want_tab | dlgc::want_all_keys)))
        {
            std::vector<WindowId> stops;
            for (WindowId c : items_in_creation_order(dialog))
                if (tab_stop(c))
                    stops.push_back(c);
            if (!stops.empty())
            {
                // The count itself stands for "focus on no tab stop". The descendant test also
                // finds a stop whose inner window has the focus.
                size_t at = stops.size();
                for (size_t i = 0; i < stops.size(); ++i)
                    if (is_descendant_or_self(stops[i], focus))
                        at = i;
                size_t next = 0;
                if (at == stops.size())
                    next = shift ? stops.size() - 1 : 0;
                else
                    next = shift ? (at + stops.size() - 1) % stops.size() : (at + 1) % stops.size();
                set_focus(stops[next]);
            }
            return true;
        }
        if (message.p1 == key::enter && !(claims & dlgc::want_all_keys))
        {
            const WindowId button = default_button(dialog);
            // Without a default button the command carries the ok id and a null control.
            send_command(dialog, button ? uint32_t(window_id(button)) : dialog_id::ok, button);
            return true;
        }
        if (message.p1 == key::escape && !(claims & dlgc::want_all_keys))
        {
            send_command(dialog, dialog_id::cancel, dialog_item(dialog, dialog_id::cancel));
            return true;
        }
    }
    translate(message);
    dispatch(message);
    return true;
}

// Searches direct children only. If two share an id, the topmost one wins, which is the one
// created first.
WindowId dialog_item(WindowId dialog, int id)
{
    for (WindowId c = relative(dialog, Rel::first_child); c; c = relative(c, Rel::next))
        if (window_id(c) == uintptr_t(id))
            return c;
    return nullptr;
}

uintptr_t window_id(WindowId window)
{
    detail::WindowRecord* r = detail::own_record(window);
    // For a window without a parent the menu field is a real menu, so the answer is 0.
    return r && r->parent ? reinterpret_cast<uintptr_t>(r->menu) : 0;
}

std::string class_name(WindowId window)
{
    detail::WindowRecord* r = detail::own_record(window);
    return r && r->window_class ? r->window_class->desc.name : std::string();
}

void beep(uint32_t)
{
}

// Reports success although the request is only written to stderr.
bool help_request(WindowId, std::string_view file, uint32_t command, uintptr_t data)
{
    std::fprintf(stderr, "ws: help \"%.*s\" command %u data %zu (no viewer)\n", int(file.size()), file.data(), command,
                 size_t(data));
    return true;
}

// No text is ever found: the length is 0 and a usable buffer receives an empty string.
int load_string(const void*, uint32_t, char* buffer, int size)
{
    if (buffer && size > 0)
        buffer[0] = '\0';
    return 0;
}

} // namespace ws
