#pragma once

#include "gui/widgets/ISystemObject.h"
#include "gui/widgets/IWidgetBase.h"

#include "core/containers/IIterator.h"

namespace Morvo::GUI
{

// A native child window of the toolkit, or any window wrapped as one.
class IWidget : public virtual IWidgetBase, public virtual ISystemObject
{
public:
    virtual ws::WindowId GetHandle() const = 0;
    // May be called from any thread.
    virtual void RedrawRect(const Core::C2DRectangle& rectangle, bool allChildren) = 0;
    virtual IWidget* GetParent() const = 0;
    virtual void SetParent(IWidget* parent) = 0;
    // The children from the top of the z-order down; the caller owns it.
    virtual Containers::IConstIterator<IWidget>* CreateChildIterator() = 0;
    // Directly above the other widget.
    virtual void MoveBefore(IWidget* other) = 0;
    virtual bool IsTabStop() const = 0;
    virtual void SetTabStop(bool tabStop) = 0;
    virtual Core::C2DPoint GetPositionInParent() const = 0;
    virtual Core::C2DPoint GetScreenPosition() const = 0;
    virtual Core::IEventProvider& GetParentWindowChangedEvent() = 0;
    virtual void SetPaintOnErase(bool paintOnErase) = 0;
    virtual void SetOffscreenMode(int mode) = 0;
    virtual void SetAutoUpdate(bool autoUpdate) = 0;
};

// A wrapper over a window someone else made.
class IObjectAdapter
{
public:
    // Gives the window back as it was.
    virtual void Detach() = 0;
    virtual ~IObjectAdapter() = default;
};

} // namespace Morvo::GUI
