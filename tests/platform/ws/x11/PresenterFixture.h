#pragma once

// The presenter's tests run under Xvfb: the presenter serves the test's
// thread, and a second connection looks at the X side as another client
// would and sends input through XTest.
// gtest before Xlib, whose macros (None, Bool) clash with its names.
#include <gtest/gtest.h>

#include "ws/codes.h"
#include "ws/queue.h"
#include "ws/window.h"
#include "ws/x11.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

#include <chrono>
#include <functional>
#include <string>

class PresenterTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        if (!ws::x11::installed())
        {
            std::string error;
            ASSERT_TRUE(ws::x11::install(nullptr, &error)) << error;
        }
        s_display = XOpenDisplay(nullptr);
        ASSERT_NE(s_display, nullptr);
    }

    static void TearDownTestSuite()
    {
        if (s_display)
            XCloseDisplay(s_display);
        s_display = nullptr;
    }

    void TearDown() override
    {
        for (ws::WindowId w : m_windows)
            if (ws::is_window(w))
                ws::destroy_window(w);
        PumpFor(20);
    }

    // A visible (or hidden) top-level window at a screen client rectangle.
    ws::WindowId Make(ws::Rect r, ws::WindowProc proc = &ws::default_proc, bool visible = true)
    {
        ws::ClassDesc c;
        c.name = "presenter test " + std::to_string(reinterpret_cast<uintptr_t>(proc));
        c.proc = proc;
        ws::register_class(c);
        ws::CreateParams params;
        params.class_name = c.name;
        params.title = "presented";
        params.style = ws::styles::popup | (visible ? ws::styles::visible : 0u);
        params.x = r.left;
        params.y = r.top;
        params.w = r.right - r.left;
        params.h = r.bottom - r.top;
        const ws::WindowId w = ws::create_window(params);
        m_windows.push_back(w);
        PumpFor(20);
        return w;
    }

    // Pumps and waits, as a message loop does, until `done` or 5 s of real
    // time; the time-out only keeps a failing test from hanging.
    static bool PumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (std::chrono::steady_clock::now() < deadline)
        {
            ws::pump();
            if (done())
                return true;
            ws::wait();
        }
        return done();
    }

    static void PumpFor(int ms)
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        PumpUntil([&] { return std::chrono::steady_clock::now() >= until; });
    }

    struct SXState
    {
        bool viewable = false;
        int x = 0, y = 0, w = 0, h = 0;
    };

    static SXState XState(ws::WindowId w)
    {
        SXState state;
        const ::Window xid = ws::x11::x_window(w);
        XWindowAttributes a{};
        if (!xid || !XGetWindowAttributes(s_display, xid, &a))
            return state;
        ::Window child = 0;
        XTranslateCoordinates(s_display, xid, DefaultRootWindow(s_display), 0, 0, &state.x, &state.y, &child);
        state.viewable = a.map_state == IsViewable;
        state.w = a.width;
        state.h = a.height;
        return state;
    }

    static void MoveTo(int x, int y)
    {
        XTestFakeMotionEvent(s_display, -1, x, y, CurrentTime);
        XSync(s_display, False);
    }

    static void Button(unsigned int button, bool down)
    {
        XTestFakeButtonEvent(s_display, button, down, CurrentTime);
        XSync(s_display, False);
    }

    static inline Display* s_display = nullptr;
    std::vector<ws::WindowId> m_windows;
};
