#pragma once

#include "gui/layout/CBaseGroupLayoutCell.h"
#include "gui/layout/CLayoutEntry.h"

#include <list>

namespace Morvo::Layout
{

enum ELayoutType
{
    kLayoutHorizontal = 0,
    kLayoutVertical = 1, // also any unknown code
    kLayoutStack = 2,
};

// Places its children in a row, in a column or on top of each other, with
// margins, spacing, per-child alignment and positions, relative sizes and
// flexible sizes sharing the spare space. With reflow a row or column wraps
// into several lines. The group starts with automatic width and height, so
// the preferred size only matters for a dimension made non-automatic.
class CGroupLayoutCell : public CBaseGroupLayoutCell
{
public:
    using IGroupLayoutCell::AddCell;

    CGroupLayoutCell(int preferredWidth, int preferredHeight, int hMargin, int vMargin, int spacing,
                     ELayoutType layoutType);
    CGroupLayoutCell(const Core::C2DSize& preferredSize, int hMargin, int vMargin, int spacing,
                     ELayoutType layoutType);
    // Deletes the owned children and leaves the others without parent.
    ~CGroupLayoutCell() override;

    ILayoutOptions* AddCell(ILayoutCell* cell, const CLayoutOptions& options, bool owned) override;
    void RemoveCell(ILayoutCell* cell, bool deleteIfOwned) override;
    void SetInsertionPoint(ILayoutCell* cell) override;
    ILayoutCell* GetInsertionPoint() const override;
    // Clears every child (owned or not), deletes the owned ones and leaves
    // the others without parent.
    void Clear() override;
    // Children first, then the group, laid out in one pass.
    void SetLayoutEnabled(bool enabled) override;
    bool EnableLayoutForGroupPass() override;
    // The children follow the group's state, so a group already in it
    // leaves its subtree alone: a pass over a deep tree stays linear.
    bool SetNotificationsEnabled(bool enabled) override;

    void Layout(const Core::C2DVector& origin, const Core::C2DVector& position) override;
    void MeasureContent(bool measureChildren) override;
    bool HasChildren() const override { return !m_children.empty(); }

    void SetSpacing(int spacing);
    int GetSpacing() const { return m_spacing; }
    void SetLayoutType(ELayoutType layoutType);
    ELayoutType GetLayoutType() const { return m_layoutType; }
    void SetReflow(bool reflow);
    bool GetReflow() const { return m_reflow; }

private:
    using Entries = std::list<CLayoutEntry>;

    // Main axis of the flow: 0 for a row, 1 for a column.
    int FlowAxis() const { return m_layoutType == kLayoutHorizontal ? 0 : 1; }
    bool IsStack() const { return m_layoutType == kLayoutStack; }

    void MeasureFlow(bool measureChildren, int axis);
    void MeasureReflow(bool measureChildren, int axis);
    void MeasureStack(bool measureChildren);
    bool ApplyRelativeSizes(double& flexTotal);
    bool ApplyFlex(double flexTotal);
    void PlaceFlow(const Core::C2DVector& o, const Core::C2DVector& r, int axis);
    void PlaceStack(const Core::C2DVector& o, const Core::C2DVector& r);
    void PlaceReflow(const Core::C2DVector& o, const Core::C2DVector& r, int axis);
    // Switches the children's layout on; this group is marked dirty when its
    // pass is to lay one of them out.
    void EnableChildrenLayout();

    Entries m_children;
    Entries::iterator m_insertionPoint;
    int m_spacing;
    ELayoutType m_layoutType;
    bool m_reflow = false;
};

} // namespace Morvo::Layout
