#pragma once

#include "gui/widgets/IObject.h"

namespace Morvo::GUI
{

class ICursor;

// What native and windowless widgets share: mouse, focus and redrawing.
class IWidgetBase : public virtual IObject
{
public:
    enum EWidgetState
    {
        kDisabled = 0,
        kNormal = 1,
        kFocused = 2,
        kMouseOver = 3,
    };

    virtual void SetAutoFocus(bool autoFocus) = 0;
    virtual bool IsAutoFocus() const = 0;
    virtual bool IsMouseOver() const = 0;
    virtual bool HitTest(const Core::C2DPoint& point) const = 0;
    virtual Core::TIArgEventProvider<const Core::C2DPoint&>& GetMouseHoverEvent() = 0;
    virtual Core::IEventProvider& GetMouseOverChangedEvent() = 0;
    virtual void SetMouseSensitive(bool sensitive) = 0;
    virtual bool IsMouseSensitive() const = 0;
    // Redraws the rectangle and the transparent widgets above it.
    virtual void Invalidate(const Core::C2DRectangle& rectangle) = 0;
    virtual void InvalidateAll() = 0;
    // A copy is kept; null keeps none.
    virtual void SetCursor(const ICursor* cursor) = 0;
    virtual const ICursor* GetCursor() const = 0;
    virtual Core::C2DPoint GetWindowPosition() const = 0;
    virtual Core::IEventProvider& GetPositionChangedEvent() = 0;
};

} // namespace Morvo::GUI
