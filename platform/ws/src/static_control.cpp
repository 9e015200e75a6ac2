/*
 * Holds what the built-in control classes share, and the procedure of the plain text control.
 * static_proc passes messages it has no answer for to control_default, which keeps one font per
 * window and hands the rest to default_proc. Painting goes in a fixed order: background from the
 * parent's brush, then font, then text. register_control_classes ties the class names to their
 * procedures.
 */
#include "control_classes.h"
#include "detail.h"
#include "ws/codes.h"
#include "ws/gdi.h"
#include "ws/paint.h"
#include "ws/queue.h"
#include "ws/text.h"
#include "ws/window.h"

#include <map>

namespace ws::detail
{
namespace
{

// Owner thread only, like the windows.
thread_local std::map<WindowId, GdiId> t_fonts;

} // namespace

void select_control_font(WindowId window, DcId dc)
{
    auto found = t_fonts.find(window);
    if (found != t_fonts.end() && found->second)
        select(dc, found->second);
}

intptr_t control_default(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    switch (code)
    {
    case msg::set_font:
        // Only the id is kept; nothing here frees the font, so its owner must keep it while the
        // control uses it.
        t_fonts[window] = reinterpret_cast<GdiId>(p1);
        if (p2)
            invalidate(window, nullptr, true);
        return 0;
    case msg::get_font:
    {
        auto found = t_fonts.find(window);
        return found == t_fonts.end() ? 0 : reinterpret_cast<intptr_t>(found->second);
    }
    // Forgotten here so that a later window with the same id does not inherit the font;
    // default_proc still gets the message.
    case msg::nc_destroy:
        t_fonts.erase(window);
        break;
    default:
        break;
    }
    return default_proc(window, code, p1, p2);
}

void register_control_classes()
{
    struct Entry
    {
        const char* name;
        WindowProc proc;
        uint32_t style;
    };
    const Entry entries[] = {{"Static", &static_proc, 0}, {"Button", &button_proc, cs::double_clicks},
                              {"Edit", &edit_proc, 0},
                              {"ComboBox", &combo_proc, 0},
                              {"SysTabControl32", &tab_proc, 0},
                              {"tooltips_class32", &tooltip_proc, 0}};
    for (const Entry& e : entries)
    {
        // A class already registered under the name stays, so this may run more than once.
        if (find_class(e.name, nullptr))
            continue;
        ClassDesc desc;
        desc.name = e.name;
        desc.proc = e.proc;
        desc.class_style = e.style;
        register_class(desc);
    }
}

void fill_with_parent_brush(WindowId window, DcId dc, uint32_t ask, int fallback)
{
    const WindowId up = parent(window);
    // The parent gets the dc and the control, and can return a brush; without a parent, delivery
    // or a value the system brush serves.
    const SendResult answer =
        up ? send(up, ask, reinterpret_cast<uintptr_t>(dc), reinterpret_cast<intptr_t>(window)) : SendResult{};
    GdiId brush = answer.delivered && answer.value ? reinterpret_cast<GdiId>(answer.value) : sys_brush(fallback);
    if (!fill_rect(dc, client_rect(window), brush))
        fill_rect(dc, client_rect(window), sys_brush(fallback));
}

intptr_t static_proc(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    switch (code)
    {
    case msg::erase_background:
        return 1; // painted whole in paint
    case msg::paint:
    {
        PaintInfo info = begin_paint(window);
        if (info.dc)
        {
            // Set before the parent is asked, so the parent can still change it on the dc.
            set_back_mode(info.dc, back_mode::transparent);
            fill_with_parent_brush(window, info.dc, msg::ctl_color_static, color_index::btn_face);
            select_control_font(window, info.dc);
            Rect area = client_rect(window);
            draw_text(info.dc, text(window), area, dt::left | dt::word_break);
        }
        end_paint(window, info);
        return 0;
    }
    case msg::nc_hit_test:
        // Lets the mouse through to what lies below the text.
        return ht::transparent;
    default:
        return control_default(window, code, p1, p2);
    }
}

} // namespace ws::detail
