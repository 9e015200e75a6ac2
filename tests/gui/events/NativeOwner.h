#pragma once

#include "core/events/ICommand.h"
#include "gui/events/CWin32WindowThreadInvoker.h"
#include "gui/events/TGUIWin32TimerProvider.h"
#include "ws/codes.h"
#include "ws/window.h"

#include <functional>

namespace GUITest
{

// A command that counts its runs and the live instances.
struct CountedCommand : Morvo::Core::ICommand
{
    static inline int alive = 0;
    int runs = 0;
    std::function<void()> action;

    explicit CountedCommand(std::function<void()> what = {}) : action(std::move(what)) { ++alive; }
    ~CountedCommand() override { --alive; }
    void Execute() override
    {
        ++runs;
        if (action)
            action();
    }
};

// Stands in for a native widget: owns an invoker and a timer provider bound
// to its window, and wires them into its procedure as widgets do.
class NativeOwner
{
public:
    Morvo::GUI::CWin32WindowThreadInvoker invoker;
    Morvo::GUI::TGUIWin32TimerProvider<NativeOwner> timers{this};

    NativeOwner() = default;
    NativeOwner(const NativeOwner&) = delete;
    NativeOwner& operator=(const NativeOwner&) = delete;
    // Its window must not reach it once it is gone.
    ~NativeOwner()
    {
        if (m_window)
            ws::destroy_window(m_window);
    }

    ws::WindowId GetHandle() const { return m_window; }

    ws::WindowId Create()
    {
        ws::ClassDesc desc;
        desc.name = "native owner";
        desc.proc = &Proc;
        ws::register_class(desc); // refused after the first time
        ws::CreateParams params;
        params.class_name = desc.name;
        params.param = this;
        return ws::create_window(params);
    }

private:
    static intptr_t Proc(ws::WindowId window, uint32_t code, uintptr_t p1, intptr_t p2)
    {
        using Base = Morvo::GUI::CWin32ThreadInvokerBase;
        if (code == ws::msg::create)
        {
            auto* self =
                static_cast<NativeOwner*>(reinterpret_cast<const ws::CreateInfo*>(p2)->params->param);
            ws::set_user_data(window, self);
            self->m_window = window;
            self->invoker.SetWindowHandle(window);
            self->timers.StartAllTimers();
            return 0;
        }
        auto* self = static_cast<NativeOwner*>(ws::user_data(window));
        if (!self)
            return ws::default_proc(window, code, p1, p2);
        if (code == Base::kMessage && Base::IsInvokerMessage(p1, p2))
            return Base::AnswerFor(self->invoker.ExecuteMessage(p1, p2));
        if (code == ws::msg::timer && self->timers.OnTimer(p1))
            return 0;
        if (code == ws::msg::destroy)
            self->invoker.SetWindowHandle(nullptr);
        if (code == ws::msg::nc_destroy)
        {
            self->invoker.ClearPending();
            self->m_window = nullptr;
            ws::set_user_data(window, nullptr);
        }
        return ws::default_proc(window, code, p1, p2);
    }

    ws::WindowId m_window = nullptr;
};

} // namespace GUITest
