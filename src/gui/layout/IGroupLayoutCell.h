#pragma once

#include "gui/layout/ILayoutCell.h"

namespace Morvo::Layout
{

class CLayoutOptions;

// A cell that places child cells inside its margins. Setters relayout only
// when they change something.
class IGroupLayoutCell : public virtual ILayoutCell
{
public:
    // Takes `cell` in with a copy of `options`, deleting it later when
    // `owned`. Returns the copy, which the child's placement follows, or null
    // when the cell is refused (null, already in a group, or the group
    // itself).
    virtual ILayoutOptions* AddCell(ILayoutCell* cell, const CLayoutOptions& options, bool owned) = 0;
    // Drops the child, deleting it only when owned and `deleteIfOwned`. A
    // child that survives has no parent afterwards.
    virtual void RemoveCell(ILayoutCell* cell, bool deleteIfOwned) = 0;
    // New cells go after `cell`; null puts them at the front.
    virtual void SetInsertionPoint(ILayoutCell* cell) = 0;
    virtual ILayoutCell* GetInsertionPoint() const = 0;
    // An automatic dimension follows the content; otherwise the preferred
    // size gives it.
    virtual void SetAutoWidth(bool automatic) = 0;
    virtual void SetAutoHeight(bool automatic) = 0;
    virtual void SetPreferredSize(const Core::C2DSize& size) = 0;
    virtual void SetInternalAlign(int horizontal, int vertical) = 0;
    virtual void SetInternalHAlign(int alignment) = 0;
    virtual int GetInternalHAlign() const = 0;
    virtual void SetInternalVAlign(int alignment) = 0;
    virtual int GetInternalVAlign() const = 0;
    virtual void SetHMargin(int margin) = 0;
    virtual int GetHMargin() const = 0;
    virtual void SetVMargin(int margin) = 0;
    virtual int GetVMargin() const = 0;

    ILayoutOptions* AddCell(ILayoutCell* cell, bool owned);
};

} // namespace Morvo::Layout
