#pragma once

#include "gui/widgets/CWidgetBase.h"

#include "ws/codes.h"
#include "ws/gdi.h"
#include "ws/paint.h"
#include "ws/test.h"
#include "ws/window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GUITest
{

// Windows of "widget_test_plain": the user data is a colour the window
// fills itself with when painted or printed; the log collects what the
// procedure saw.
inline std::vector<std::string>* g_procLog = nullptr;

inline intptr_t PlainProc(ws::WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
{
    const auto color = uint32_t(reinterpret_cast<uintptr_t>(ws::user_data(window)));
    switch (code)
    {
    case ws::msg::print:
    {
        const ws::GdiId brush = ws::solid_brush(color);
        ws::fill_rect(reinterpret_cast<ws::DcId>(p1), ws::client_rect(window), brush);
        ws::delete_object(brush);
        return 0;
    }
    case ws::msg::enable:
    case ws::msg::size:
        if (g_procLog)
            g_procLog->push_back("proc");
        break;
    case ws::msg::paint:
    case ws::msg::erase_background:
    case ws::msg::nc_hit_test:
    case ws::msg::print_client:
        if (g_procLog)
            g_procLog->push_back(code == ws::msg::paint              ? "paint"
                                 : code == ws::msg::erase_background ? "erase"
                                 : code == ws::msg::nc_hit_test      ? "hit"
                                                                     : "print_client");
        break;
    case ws::msg::reflect_base + ws::msg::notify:
        return 77;
    case ws::msg::reflect_base + ws::msg::ctl_color_edit:
        return 55;
    case ws::msg::user_base + 1:
        // Destroys itself inside one of its own messages.
        ws::destroy_window(window);
        return 1;
    default:
        break;
    }
    return ws::default_proc(window, code, p1, p2);
}

struct WidgetFixture : testing::Test
{
    ws::test::Session session;
    ws::WindowId host = nullptr;

    WidgetFixture()
    {
        ws::ClassDesc desc;
        desc.name = "widget_test_plain";
        desc.proc = &PlainProc;
        ws::register_class(desc);
        host = ws::test::make_host_window(ws::Rect{0, 0, 200, 150});
    }

    ws::WindowId MakeChild(ws::WindowId parent, ws::Rect r, uint32_t color = 0)
    {
        ws::CreateParams params;
        params.class_name = "widget_test_plain";
        params.style = ws::styles::child | ws::styles::visible;
        params.x = r.left;
        params.y = r.top;
        params.w = r.right - r.left;
        params.h = r.bottom - r.top;
        params.parent_or_owner = parent;
        ws::WindowId window = ws::create_window(params);
        ws::set_user_data(window, reinterpret_cast<void*>(uintptr_t(color)));
        return window;
    }
};

// A native widget as the toolkit's own widgets are: attached to a window
// of the plain class, logging dispatches and redraw requests.
class TestWidget : public Morvo::GUI::CWidgetBase
{
public:
    void SetPaintOnErase(bool) override {}
    void SetOffscreenMode(int) override {}
    bool IsTransparent() const override { return transparent; }
    void DispatchEvent(Morvo::GUI::IEvent& event) override
    {
        if (log)
            log->push_back("dispatch");
        ++dispatched;
        // As the toolkit's widgets do: notifications and commands are
        // answered by what the reflection gave.
        const uint32_t message = event.GetNativeEvent().GetMessage();
        if (keepReflectedAnswers && (message == ws::msg::notify || message == ws::msg::command))
            return;
        CWidgetBase::DispatchEvent(event);
    }
    void RedrawRect(const Morvo::Core::C2DRectangle& rectangle, bool allChildren) override
    {
        redraws.push_back(rectangle);
        CWidgetBase::RedrawRect(rectangle, allChildren);
    }

    bool transparent = false;
    bool keepReflectedAnswers = false;
    int dispatched = 0;
    std::vector<std::string>* log = nullptr;
    std::vector<Morvo::Core::C2DRectangle> redraws;
};

} // namespace GUITest
