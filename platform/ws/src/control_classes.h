#pragma once

#include "ws/types.h"

// The window classes of the built-in controls.
namespace ws::detail
{

// Registers "Static", "Button", "Edit", "ComboBox", "SysTabControl32"
// and "tooltips_class32" (no module) unless they exist; class
// registries are cleared between test sessions, so callers repeat it.
void register_control_classes();
intptr_t static_proc(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2);
intptr_t button_proc(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2);
intptr_t edit_proc(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2);
intptr_t combo_proc(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2);
intptr_t tab_proc(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2);
intptr_t tooltip_proc(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2);
// Hides the tips whose tools belong to a top-level window that lost
// activation (calling thread's tips).
void hide_tooltips_of(WindowId top);
// The font a control was given (set_font; the caller keeps owning it),
// selected into a DC it paints or measures with; none keeps the DC's.
void select_control_font(WindowId window, DcId dc);
// The end of every control procedure: keeps set_font and answers get_font,
// else the default procedure.
intptr_t control_default(WindowId window, uint32_t code, uintptr_t p1, intptr_t p2);
// Fills the client area with the brush the parent answers to `ask` (a
// ctl_color_* code), else with `fallback`.
void fill_with_parent_brush(WindowId window, DcId dc, uint32_t ask, int fallback);

} // namespace ws::detail
