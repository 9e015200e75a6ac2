#pragma once

#include "core/containers/C2DGeometry.h"
#include "core/containers/I2DSize.h"
#include "core/containers/IConst2DSize.h"

namespace Morvo::Layout
{

class IGroupLayoutCell;
class ILayoutOptions;

// A rectangle in a layout tree. `I2DSize::SetSize` proposes a size, which the
// cell bounds by its fixed dimensions and its minimum and maximum; the
// explicit setters fix a dimension. All coordinates are pixels; an origin is
// in the coordinates of the nearest enclosing widget, a position relative to
// the parent's inner box. Cells are used on one thread and lay out
// synchronously.
class ILayoutCell : public virtual Core::I2DSize, public virtual Core::IConst2DSize
{
public:
    // Empties a group and its descendants; nothing for a plain cell.
    virtual void Clear() = 0;
    // LayoutAt with the stored origin.
    virtual void Update() = 0;
    // Measure, then Layout at `origin` with the position (0, 0).
    virtual void LayoutAt(const Core::C2DVector& origin) = 0;
    // Brings the size up to date from the content when the cell is dirty.
    virtual void Measure() = 0;
    virtual void Layout(const Core::C2DVector& origin, const Core::C2DVector& position) = 0;
    virtual bool HasParent() const = 0;
    // Called by the group that takes the cell in; the group owns `options`.
    virtual void SetParent(IGroupLayoutCell* parent, ILayoutOptions* options) = 0;
    // Leaves the parent group, which does not delete the cell.
    virtual void Detach() = 0;
    virtual void SetDisplayed(bool displayed) = 0;
    virtual bool IsDisplayed() const = 0;
    virtual bool IsDisplayedInTree() const = 0;
    // While off, relayout requests only mark the cell dirty; switching on
    // relayouts a dirty cell.
    virtual void SetLayoutEnabled(bool enabled) = 0;
    virtual bool IsLayoutEnabled() const = 0;
    // Switches layout on for a group that lays itself out next: true when the
    // cell is dirty and displayed, which the group's own pass then measures
    // and places (so a tree is laid out once, not once per level); a dirty
    // cell that pass would not reach relayouts itself.
    virtual bool EnableLayoutForGroupPass() = 0;
    // Measures and places the cell again, climbing to the parent as far as
    // sizes change.
    virtual void Relayout() = 0;
    // While off, size and position changes are held back; switching on fires
    // at most one of each. Returns the previous state.
    virtual bool SetNotificationsEnabled(bool enabled) = 0;
    virtual Core::C2DVector GetPosition() const = 0;
    virtual Core::IEventProvider* GetPositionChangedEvent() const = 0;
    // Fix both dimensions, or one, to the given size (stored unclamped).
    virtual void SetExplicitSize(const Core::C2DSize& size) = 0;
    virtual void SetHeight(const Core::C2DSize& size) = 0;
    virtual void SetWidth(const Core::C2DSize& size) = 0;
    // A negative component means no limit.
    virtual void SetMaxSize(const Core::C2DSize& size) = 0;
    virtual Core::C2DSize GetMaxSize() const = 0;
    virtual void SetMinSize(const Core::C2DSize& size) = 0;
    virtual Core::C2DSize GetMinSize() const = 0;
    virtual Core::C2DVector GetOffset() const = 0;
    // Shifts where the cell is placed; moves it at once.
    virtual void SetOffset(const Core::C2DVector& offset) = 0;
};

} // namespace Morvo::Layout
