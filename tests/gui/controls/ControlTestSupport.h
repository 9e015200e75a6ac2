/*
 * Shares the setup of control tests: a command that counts its runs, and a fixture that makes a
 * host window, creates a parent widget in it and injects pointer and keyboard input. Each input
 * helper pumps the session after injecting, so a test can check the outcome as soon as the helper
 * returns.
 */
#pragma once

#include "gui/widgets/CWidget.h"

#include "core/events/ICommand.h"

#include "ws/dialog.h"
#include "ws/gdi.h"
#include "ws/queue.h"
#include "ws/test.h"
#include "ws/window.h"

#include "graphics/resources/IFont.h"
#include "gui/widgets/ICursor.h"

#include <gtest/gtest.h>

#include <functional>

namespace GUITest
{

struct CountingCommand : Morvo::Core::ICommand
{
    void Execute() override
    {
        ++count;
        if (then)
            then();
    }
    int count = 0;
    std::function<void()> then;
};

// A toolkit parent widget under a host window, so that control
// notifications come back reflected.
struct ControlFixture : testing::Test
{
    // Declared first so that it is constructed before the host window and the parent, and
    // destroyed after them.
    ws::test::Session session;
    ws::WindowId host = ws::test::make_host_window(ws::Rect{0, 0, 320, 200});
    Morvo::GUI::CCustomWidget parent;

    ControlFixture()
    {
        parent.SetSize(Morvo::Core::C2DSize(300, 180));
        // EXPECT and not ASSERT, because gtest's fatal assertions cannot be used in a constructor.
        EXPECT_TRUE(parent.Create(host));
    }

    void ClickAt(ws::WindowId window, int x = 5, int y = 5)
    {
        ws::test::Pointer(window).move_to(ws::Point{x, y}).click();
        session.pump();
    }
    void Type(const char* text)
    {
        ws::test::type(text);
        session.pump();
    }
    void Key(uint8_t vk, uint32_t mods = 0)
    {
        ws::test::key(vk, mods);
        session.pump();
    }
};

} // namespace GUITest
