#pragma once

#include "core/containers/I2DSize.h"
#include "core/containers/IConst2DSize.h"
#include "core/events/IEnable.h"
#include "core/events/IEvent.h"
#include "core/events/TIArgEventProvider.h"

#include "ws/types.h"

namespace Morvo::GUI
{

// Whatever shows on screen: visibility, position, focus and opacity.
class IObject : public virtual Core::IEnable, public virtual Core::IConst2DSize, public virtual Core::I2DSize
{
public:
    // The top-level window the object shows in.
    virtual ws::WindowId GetParentWindowHandle() const = 0;
    virtual void SetVisible(bool visible) = 0;
    virtual bool IsVisible() const = 0;
    // Visible on screen, its ancestors included.
    virtual bool IsShown() const = 0;
    virtual Core::IEventProvider& GetVisibleChangedEvent() = 0;
    virtual void SetPosition(const Core::C2DPoint& position) = 0;
    virtual void MoveBy(const Core::C2DVector& offset) = 0;
    virtual Core::C2DPoint GetPosition() const = 0;
    virtual void BringToFront() = 0;
    virtual bool IsTransparent() const = 0;
    virtual void SetFocus(bool focus) = 0;
    virtual bool HasFocus() const = 0;
    virtual Core::IEventProvider& GetFocusChangedEvent() = 0;
    // Clamped to 0 to 1; NaN is ignored.
    virtual void SetOpacity(double opacity) = 0;
    virtual double GetOpacity() const = 0;
    virtual Core::IEventProvider& GetOpacityChangedEvent() = 0;
    // Fires after every message the object handled.
    virtual Core::TIArgEventProvider<IEvent&>& GetEventProvider() = 0;
};

} // namespace Morvo::GUI
