#pragma once

#include "gui/events/ITargets.h"
#include "gui/widgets/IWidgetBase.h"

#include "core/containers/IIterator.h"
#include "core/events/TIValue.h"

namespace Morvo::Graphics
{
class I2DGraphics;
}

namespace Morvo::GUI
{

class ILightWidget;
class IWidget;

// Keyboard focus and mouse capture shared by the light widgets of one host.
class IInputManager
{
public:
    // Each setter answers the widget that had it before.
    virtual ILightWidget* SetFocusWidget(ILightWidget* widget) = 0;
    virtual ILightWidget* GetFocusWidget() const = 0;
    virtual ILightWidget* SetMouseCapture(ILightWidget* widget) = 0;
    virtual ILightWidget* GetMouseCapture() const = 0;
    virtual bool HasMouseCapture(const ILightWidget* widget) const = 0;
    // Drops every focus, capture and hover reference to the widget without
    // calling it.
    virtual void ForgetWidget(ILightWidget* widget) = 0;
    virtual ~IInputManager() = default;
};

// A windowless widget: a node of a tree drawn into its host's window.
class ILightWidget : public virtual IWidgetBase
{
public:
    // The native widget hosting the tree; null while the tree has none.
    virtual IWidget* GetHost() const = 0;
    virtual IInputManager* GetInputManager() const = 0;
    virtual void SetParent(ILightWidget* parent, bool owned) = 0;
    virtual void SetHost(IWidget* host, IInputManager* manager) = 0;
    virtual Core::IEventProvider& GetParentWindowChangedEvent() = 0;
    virtual void NotifyParentWindowChanged() = 0;
    virtual void NotifyPositionChanged() = 0;
    virtual ILightWidget* GetParent() const = 0;
    virtual void AddChild(ILightWidget* child, bool owned) = 0;
    // Answers whether the child was owned.
    virtual bool RemoveChild(ILightWidget* child) = 0;
    virtual void RemoveAllChildren() = 0;
    // Bottom to top with First/Next; the caller owns it.
    virtual Containers::I2WaysIterator<ILightWidget>* CreateChildIterator() = 0;
    virtual const Graphics::I2DGraphics* GetConstContentGraphics() const = 0;
    virtual Graphics::I2DGraphics* GetContentGraphics() = 0;
    virtual Graphics::I2DGraphics* GetGraphics() = 0;
    virtual Graphics::I2DGraphics* GetDrawer() = 0;
    virtual IKeyboardTarget& GetLightKeyboardTarget() = 0;
    virtual IMouseTarget& GetLightMouseTarget() = 0;
    virtual const Core::TIConstValue<IWidgetBase::EWidgetState>& GetState() const = 0;
    virtual void SetBuffered(bool buffered) = 0;
    virtual bool IsBuffered() const = 0;
};

} // namespace Morvo::GUI
