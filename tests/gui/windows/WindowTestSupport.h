/*
 * Supplies the window tests with a window whose creation path is chosen by fields, a button that
 * records how it is used and a listener that counts events.
 */
#pragma once

#include "gui/widgets/CWidget.h"
#include "gui/windows/CWindow.h"
#include "gui/windows/IButton.h"

#include "core/events/TCommand.h"

#include "ws/codes.h"
#include "ws/test.h"
#include "ws/window.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace GUITest
{

// A window of either kind, optionally refusing its creation.
class TestWindow : public Morvo::GUI::CWindow
{
public:
    enum class Kind
    {
        Frame,
        Dialog,
        Generic,
    };

    // Uses kind and flags as they are now, so set them before the call; flags matter only for the
    // generic kind.
    bool CreateNativeWindow(ws::WindowId owner) override
    {
        switch (kind)
        {
        case Kind::Frame:
            return CreateFrameWindow(owner, 0, 0);
        case Kind::Dialog:
            return CreateDialogWindow(owner, 0);
        default:
            return CreateGenericWindow(owner, flags);
        }
    }
    // With refuse set, creation is reported to a handler whose OnCreate returns false. Set it
    // before creating the window.
    Morvo::GUI::IWidgetEventsTarget& GetEventsTarget() override
    {
        return refuse ? m_refusing : CWindow::GetEventsTarget();
    }

    Kind kind = Kind::Frame;
    uint32_t flags = 0;
    bool refuse = false;

private:
    struct Refusing : Morvo::GUI::CNativeWidgetEventsHandler
    {
        using CNativeWidgetEventsHandler::CNativeWidgetEventsHandler;
        bool OnCreate(Morvo::GUI::IWindowCreateEvent&) override { return false; }
    };
    Refusing m_refusing{*this};
};

// A plain child widget that is a push button.
class TestButton : public Morvo::GUI::CCustomWidget, public Morvo::GUI::IButton
{
public:
    // Keeps the whole history, so a test can check the order of changes.
    void SetDefault(bool isDefault) override { looks.push_back(isDefault); }
    void Click() override
    {
        // Counted before the callback runs, which therefore sees the new number.
        ++clicks;
        if (onClick)
            onClick();
    }

    std::vector<bool> looks;
    int clicks = 0;
    std::function<void()> onClick;
};

// Counts the notifications of one event.
struct Counter
{
    int count = 0;
    void Run() { ++count; }
    // Bound to the address of this object, so a Counter must stay in place while an event still
    // holds the command.
    Morvo::Core::TCommand<Counter> command{this, &Counter::Run};
};

} // namespace GUITest
