#pragma once

#include "core/events/INativeEvent.h"
#include "gui/events/IKeyEvent.h"
#include "gui/events/IWindowEvents.h"

namespace Morvo::GUI
{

// Typed views of one native event. Each borrows the native event, which
// outlives it; the queries read its parameters and change nothing.

// Base of the views: answers the native event it reads.
class CWin32EventView : public virtual IEvent
{
public:
    explicit CWin32EventView(INativeEvent& native) : m_native(native) {}
    INativeEvent& GetNativeEvent() override { return m_native; }

protected:
    const INativeEvent& Native() const { return m_native; }

private:
    INativeEvent& m_native;
};

// Creation: the rectangle of the creation record the second parameter
// points to (empty when there is none).
class CWin32OpenEvent : public CWin32EventView, public IWindowCreateEvent
{
public:
    using CWin32EventView::CWin32EventView;
    Core::C2DRectangle GetCreateRect() const override;
};

// Move: the client origin in the second parameter, plus the offset.
class CWin32PositionEvent : public CWin32EventView, public IPositionEvent
{
public:
    using CWin32EventView::CWin32EventView;
    Core::C2DPoint GetPosition() const override;
    void SetOffset(const Core::C2DVector& offset) { m_offset = offset; }

private:
    Core::C2DVector m_offset;
};

class CWin32SizeEvent : public CWin32EventView, public ISizeEvent
{
public:
    using CWin32EventView::CWin32EventView;
    Core::C2DSize GetSize() const override;
};

class CWin32EnableEvent : public CWin32EventView, public IEnableEvent
{
public:
    using CWin32EventView::CWin32EventView;
    bool IsEnabled() const override { return Native().GetWParam() == 1; }
};

// Mouse messages: the point in the second parameter plus the offset, the
// button flags in the first.
class CWin32MouseEvent : public CWin32EventView, public IMouseEvent
{
public:
    using CWin32EventView::CWin32EventView;
    Core::C2DPoint GetPosition() const override;
    bool IsModifierDown(EModifierKey key) const override;
    bool IsButtonDown(EMouseButton button) const override;
    bool IsAnyButtonDown() const override;
    void SetOffset(const Core::C2DVector& offset) { m_offset = offset; }

private:
    Core::C2DVector m_offset;
};

class CWin32MouseWheelEvent : public CWin32EventView, public IMouseWheelEvent
{
public:
    using CWin32EventView::CWin32EventView;
    // The signed delta in the first parameter's high word over 120,
    // truncated toward zero.
    int GetWheelSteps() const override;
    bool IsModifierDown(EModifierKey key) const override;
};

// Key down, key up and character messages.
class CWin32KeyEvent : public CWin32EventView, public IKeyEvent
{
public:
    using CWin32EventView::CWin32EventView;
    EKeyKind GetKey() const override;
    char GetCharacter() const override;
    bool IsModifierDown(EModifierKey key) const override;
    int GetRepeatCount() const override;
};

class CWin32HotKeyEvent : public CWin32EventView, public IHotKeyEvent
{
public:
    using CWin32EventView::CWin32EventView;
    int GetVirtualKey() const override { return HighWord(uintptr_t(Native().GetLParam())); }
    int GetModifiers() const override { return LowWord(uintptr_t(Native().GetLParam())); }
};

} // namespace Morvo::GUI
