#pragma once

#include "core/events/IEvent.h"
#include "core/events/INativeEvent.h"

namespace Morvo::GUI
{

// One window message while a procedure handles it; its result is what the
// procedure returns. Lives on the procedure's stack.
class CWin32NativeEvent : public virtual IEvent, public INativeEvent
{
public:
    CWin32NativeEvent(ws::WindowId window, uint32_t message, uintptr_t wParam, intptr_t lParam)
        : m_message(message), m_wParam(wParam), m_lParam(lParam), m_window(window)
    {
    }
    // The same message again, with a fresh result.
    explicit CWin32NativeEvent(const INativeEvent& other)
        : m_message(other.GetMessage()), m_wParam(other.GetWParam()), m_lParam(other.GetLParam()),
          m_window(other.GetWindowHandle())
    {
    }

    INativeEvent& GetNativeEvent() override { return *this; }

    uint32_t GetMessage() const override { return m_message; }
    uintptr_t GetWParam() const override { return m_wParam; }
    intptr_t GetLParam() const override { return m_lParam; }
    ws::WindowId GetWindowHandle() const override { return m_window; }
    intptr_t GetResult() const override { return m_result; }
    void SetResult(intptr_t result) override { m_result = result; }

private:
    uint32_t m_message;
    uintptr_t m_wParam;
    intptr_t m_lParam;
    ws::WindowId m_window;
    intptr_t m_result = 0;
};

namespace Private
{

// The plain event view of a native event.
class CEvent : public virtual IEvent
{
public:
    explicit CEvent(INativeEvent& native) : m_native(native) {}
    INativeEvent& GetNativeEvent() override { return m_native; }

private:
    INativeEvent& m_native;
};

} // namespace Private

} // namespace Morvo::GUI
