#pragma once

#include "core/containers/INamedAttributes.h"

namespace Morvo::Core
{
class IConst2DSize;
class IMessageLog;
} // namespace Morvo::Core

namespace Morvo::GUI
{
class IEvent;
class IKeyEvent;
class IMouseEvent;
class IMouseWheelEvent;
} // namespace Morvo::GUI

namespace Morvo::AppEngine
{

class IAppGuiConnect;

// How a program-defined widget looks: sizes in pixels, drawing on the
// target surface's native device context.
class ICustomWidgetGraphics
{
public:
    virtual int GetWidth() = 0;
    virtual int GetHeight() = 0;
    virtual void SetWidth(int width) = 0;
    virtual void SetHeight(int height) = 0;
    virtual void Draw(void* deviceContext) = 0;
    virtual bool IsTransparent() = 0;
    virtual bool HitTest(int x, int y) = 0;
    virtual ~ICustomWidgetGraphics() = default;
};

// Keys for a program-defined widget; true when it handled the key.
class ICustomWidgetKeyboard
{
public:
    virtual bool WantsKey(GUI::IKeyEvent& event) = 0;
    virtual bool OnKeyDown(GUI::IKeyEvent& event) = 0;
    virtual bool OnKeyUp(GUI::IKeyEvent& event) = 0;
    virtual void OnSetFocus() = 0;
    virtual void OnKillFocus() = 0;
    virtual ~ICustomWidgetKeyboard() = default;
};

// The mouse for a program-defined widget, in the order of the toolkit's
// mouse target; true when it handled the event, which then goes no further.
class ICustomWidgetMouse
{
public:
    virtual bool OnLeftButtonDown(GUI::IMouseEvent& event) = 0;
    virtual bool OnLeftButtonUp(GUI::IMouseEvent& event) = 0;
    virtual bool OnLeftClick(GUI::IMouseEvent& event) = 0;
    virtual bool OnLeftDoubleClick(GUI::IMouseEvent& event) = 0;
    virtual bool OnRightButtonDown(GUI::IMouseEvent& event) = 0;
    virtual bool OnRightButtonUp(GUI::IMouseEvent& event) = 0;
    virtual bool OnRightClick(GUI::IMouseEvent& event) = 0;
    virtual bool OnRightDoubleClick(GUI::IMouseEvent& event) = 0;
    virtual bool OnMouseEnter(GUI::IMouseEvent& event) = 0;
    virtual bool OnMouseMove(GUI::IMouseEvent& event) = 0;
    virtual bool OnMouseHover(GUI::IMouseEvent& event) = 0;
    virtual bool OnMouseLeave(GUI::IEvent& event) = 0;
    virtual bool OnMouseDrag(GUI::IMouseEvent& event) = 0;
    virtual bool OnMouseWheel(GUI::IMouseWheelEvent& event) = 0;
    virtual ~ICustomWidgetMouse() = default;
};

// A widget made by a program for an element of its own: it declares the
// model objects it uses when connected during the pre-parse pass and keeps
// them when connected at the build. Every part may be null.
class ICustomWidget
{
public:
    // Null mutes it; returns the previous log. Borrowed.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
    virtual bool Connect(IAppGuiConnect& connect) = 0;
    virtual void Disconnect() = 0;
    // Null without a default size; a side of -1 asks to fill.
    virtual const Core::IConst2DSize* GetDefaultSize() = 0;
    virtual ICustomWidgetGraphics* GetGraphicsPart() = 0;
    virtual bool IsMouseSensitive() = 0;
    virtual ICustomWidgetKeyboard* GetKeyboardPart() = 0;
    virtual ICustomWidgetMouse* GetMousePart() = 0;
    virtual ~ICustomWidget() = default;
};

using ICustomWidgetDelegate = ICustomWidget;

// Makes the widgets of one program-defined element.
class ICustomWidgetFactory
{
public:
    // Borrowed; returns the previous log.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) const = 0;
    // A new widget for the element's attributes, owned by the caller, or
    // null.
    virtual ICustomWidget* Create(const Containers::IConstNamedAttributes& attributes) const = 0;
    virtual ~ICustomWidgetFactory() = default;
};

} // namespace Morvo::AppEngine
