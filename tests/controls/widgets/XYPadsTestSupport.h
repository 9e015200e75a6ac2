#pragma once

#include "../ControlsTestSupport.h"
#include "../ImageWidgetsTestSupport.h"

#include "ws/codes.h"
#include "ws/input.h"
#include "ws/test.h"
#include "ws/window.h"

#include <array>
#include <initializer_list>
#include <memory>
#include <string>

namespace ControlsTests
{

// A 320 x 240 host window and six real parameters (0 to 1, default 0.5, at
// 0.5). The log records the gestures of the named ones as "<name> begin"
// and "<name> end".
struct XYPadsTest : ImageFolderTest
{
    void SetUp() override
    {
        ImageFolderTest::SetUp();
        for (auto& param : params)
            Describe(param, Morvo::DataModel::Objects::kParamReal, 0, 1, 0.5, 0.5);
        host = std::make_unique<HostWindow>(session, 320, 240, 0xFF202020);
    }
    // Names the parameters in order.
    void WatchGestures(std::initializer_list<const char*> names)
    {
        size_t i = 0;
        for (const char* name : names)
        {
            log.Watch(params[i].GetBeginCaptureEvent(), std::string(name) + " begin");
            log.Watch(params[i].GetEndCaptureEvent(), std::string(name) + " end");
            ++i;
        }
    }
    void TearDown() override
    {
        ws::input::key(ws::key::shift, false);
        ws::input::key(ws::key::menu, false);
        ws::input::key(ws::key::control, false);
        RemoveWidget();
        host.reset();
        log.Forget();
        ImageFolderTest::TearDown();
    }

    // Shows the widget at `at` in the host; the log starts empty.
    void Show(Morvo::GUI::ILightWidget& widget, Morvo::Core::C2DPoint at)
    {
        RemoveWidget();
        shown = &widget;
        widget.SetPosition(at);
        host->Root().AddChild(&widget, false);
        Settle();
        log.entries.clear();
    }
    void RemoveWidget()
    {
        if (shown)
            host->Root().RemoveChild(shown);
        shown = nullptr;
    }
    // Past the double-click time, so the next press is a press of its own.
    void Settle()
    {
        session.pump();
        session.advance(1000);
    }
    ws::test::Pointer Mouse() { return ws::test::Pointer(host->window); }
    void Hold(uint8_t vk, bool down)
    {
        ws::input::key(vk, down);
        session.pump();
    }
    void Key(uint8_t vk, uint32_t mods = 0)
    {
        ws::test::key(vk, mods);
        session.pump();
    }
    void Type(const char* text)
    {
        ws::test::type(text);
        session.pump();
    }

    std::array<Morvo::DataModel::Objects::CCaptureParam, 6> params;
    EventLog log;
    std::unique_ptr<HostWindow> host;
    Morvo::GUI::ILightWidget* shown = nullptr;
};

} // namespace ControlsTests
