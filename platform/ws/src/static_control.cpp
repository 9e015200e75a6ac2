#include "control_classes.h"
#include "detail.h"
#include "ws/codes.h"
#include "ws/gdi.h"
#include "ws/paint.h"
#include "ws/queue.h"
#include "ws/text.h"
#include "ws/window.h"

namespace ws::detail
{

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
            set_back_mode(info.dc, back_mode::transparent);
            fill_with_parent_brush(window, info.dc, msg::ctl_color_static, color_index::btn_face);
            Rect area = client_rect(window);
            draw_text(info.dc, text(window), area, dt::left | dt::word_break);
        }
        end_paint(window, info);
        return 0;
    }
    case msg::nc_hit_test:
        return ht::transparent;
    default:
        return default_proc(window, code, p1, p2);
    }
}

} // namespace ws::detail
