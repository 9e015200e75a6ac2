/*
 * Arranges child cells inside a group as a row, a column, a stack or wrapped lines. Work runs in
 * two passes over one ordered list of entries: measuring turns the children's sizes into a content
 * size, and Layout then settles relative and flexible sizes before handing each child its place.
 * Layout relies on the content size of the preceding measure and measures again, without asking
 * the children, whenever it has changed their sizes. Row and column share one set of methods, in
 * which an axis index picks width or height. Setters that change the geometry relayout only when
 * the value differs.
 */
#include "gui/layout/CGroupLayoutCell.h"

#include "gui/layout/detail/Axes.h"
#include "gui/layout/detail/LayoutArithmetic.h"

#include <algorithm>
#include <utility>

namespace Morvo::Layout
{

using detail::Along;
using detail::ClampToInt;

CGroupLayoutCell::CGroupLayoutCell(int preferredWidth, int preferredHeight, int hMargin, int vMargin,
                                   int spacing, ELayoutType layoutType)
    : CGroupLayoutCell(Core::C2DSize(preferredWidth, preferredHeight), hMargin, vMargin, spacing, layoutType)
{
}

// The insertion point can start at the list's end because m_children is declared, and so
// constructed, before it. Moving it above m_children in the class would break this.
CGroupLayoutCell::CGroupLayoutCell(const Core::C2DSize& preferredSize, int hMargin, int vMargin, int spacing,
                                   ELayoutType layoutType)
    : CBaseGroupLayoutCell(hMargin, vMargin), m_insertionPoint(m_children.end()), m_spacing(spacing),
      m_layoutType(layoutType)
{
    // Only stores the value; a relayout has no place in a constructor, where virtual calls do not
    // reach a derived class.
    StorePreferredSize(preferredSize);
}

CGroupLayoutCell::~CGroupLayoutCell()
{
    // Has to happen here: the entries die with this class's members, before the base destructor
    // runs, and a cell asserts on destruction that it no longer has a parent.
    for (CLayoutEntry& entry : m_children)
        ReleaseEntry(entry, true);
}

ILayoutOptions* CGroupLayoutCell::AddCell(ILayoutCell* cell, const CLayoutOptions& options, bool owned)
{
    // A refused cell leaves the list untouched and its ownership with the caller, even when
    // `owned` is true, so callers that hand over a new cell must look at the result.
    if (!cell || cell->HasParent() || cell == static_cast<ILayoutCell*>(this))
        return nullptr;
    // Inserts before the insertion point, which keeps naming the same follower, so successive
    // additions stay in order. With A, B and the point after A, adding C and then D gives A, C, D,
    // B.
    CLayoutEntry& entry = *m_children.emplace(m_insertionPoint, cell, options, owned);
    AttachEntry(entry);
    // List nodes do not move, so the pointer stays good until this entry is removed or the group
    // is cleared or destroyed.
    return &entry.options;
}

void CGroupLayoutCell::RemoveCell(ILayoutCell* cell, bool deleteIfOwned)
{
    // Reset before the search, so even an unknown cell sends later additions to the end. It also
    // keeps the point from dangling when it names the entry about to be erased.
    m_insertionPoint = m_children.end();
    auto found = std::find_if(m_children.begin(), m_children.end(),
                              [cell](const CLayoutEntry& entry) { return entry.cell == cell; });
    if (found == m_children.end())
        return;
    // The entry must still exist while it is released, so the erase comes second. With an owned
    // cell and `deleteIfOwned`, `cell` is a dead pointer from here on.
    ReleaseEntry(*found, deleteIfOwned);
    m_children.erase(found);
    Relayout();
}

void CGroupLayoutCell::SetInsertionPoint(ILayoutCell* cell)
{
    if (cell == GetInsertionPoint())
        return;
    if (!cell)
    {
        // Null means "before the first child", the same meaning GetInsertionPoint gives it.
        m_insertionPoint = m_children.begin();
        return;
    }
    auto found = std::find_if(m_children.begin(), m_children.end(),
                              [cell](const CLayoutEntry& entry) { return entry.cell == cell; });
    // New cells go right after `cell`; a cell that is not a child puts them at the end.
    m_insertionPoint = found == m_children.end() ? found : std::next(found);
}

ILayoutCell* CGroupLayoutCell::GetInsertionPoint() const
{
    // Also the answer for an empty group, where begin and end coincide.
    if (m_insertionPoint == m_children.begin())
        return nullptr;
    return std::prev(Entries::const_iterator(m_insertionPoint))->cell;
}

void CGroupLayoutCell::Clear()
{
    // Taken out first: clearing a child relayouts it, and nothing may walk
    // this list while its entries go.
    Entries children;
    children.swap(m_children);
    // The swap takes the nodes along, so the old insertion point may refer to an entry of the
    // local list, which is gone when this method returns.
    m_insertionPoint = m_children.end();
    for (CLayoutEntry& entry : children)
    {
        ILayoutCell* cell = entry.cell;
        const bool owned = entry.owned;
        // Released before it is cleared, so that the relayout inside the child's Clear finds no
        // parent and cannot climb back into this group. Deletion is held back because the cell is
        // still needed for that Clear.
        ReleaseEntry(entry, false);
        cell->Clear();
        if (owned)
            delete cell;
    }
    Relayout();
}

void CGroupLayoutCell::SetLayoutEnabled(bool enabled)
{
    // When enabling, the children only report whether they wait for a layout; the base call then
    // does one relayout for the group if it is dirty. Going through each child's
    // SetLayoutEnabled(true) could relayout this group once per child.
    if (enabled)
        EnableChildrenLayout();
    else
        for (CLayoutEntry& entry : m_children)
            entry.cell->SetLayoutEnabled(false);
    CBaseGroupLayoutCell::SetLayoutEnabled(enabled);
}

bool CGroupLayoutCell::EnableLayoutForGroupPass()
{
    // The children come first because a waiting child makes this group dirty, and the base call
    // reads that flag to decide whether the parent's pass has to include this group.
    EnableChildrenLayout();
    return CBaseGroupLayoutCell::EnableLayoutForGroupPass();
}

void CGroupLayoutCell::EnableChildrenLayout()
{
    bool pending = false;
    // The call stands left of `||` so that it runs for each child; the other way round, the first
    // waiting child would leave the later ones disabled.
    for (CLayoutEntry& entry : m_children)
        pending = entry.cell->EnableLayoutForGroupPass() || pending;
    if (pending)
        GetDirtyFlag().SetDirty();
}

bool CGroupLayoutCell::SetNotificationsEnabled(bool enabled)
{
    // Returns the previous state, as the base does. Skipping here is right only while the
    // children's states match the group's.
    if (enabled == AreNotificationsEnabled())
        return enabled;
    for (CLayoutEntry& entry : m_children)
        entry.cell->SetNotificationsEnabled(enabled);
    return CBaseGroupLayoutCell::SetNotificationsEnabled(enabled);
}

void CGroupLayoutCell::SetSpacing(int spacing)
{
    if (spacing == m_spacing)
        return;
    m_spacing = spacing;
    Relayout();
}

void CGroupLayoutCell::SetLayoutType(ELayoutType layoutType)
{
    if (layoutType == m_layoutType)
        return;
    m_layoutType = layoutType;
    Relayout();
}

void CGroupLayoutCell::SetReflow(bool reflow)
{
    if (reflow == m_reflow)
        return;
    m_reflow = reflow;
    Relayout();
}

void CGroupLayoutCell::MeasureContent(bool measureChildren)
{
    // The stack is tested first, so reflow has no effect on it.
    if (IsStack())
        MeasureStack(measureChildren);
    else if (m_reflow)
        MeasureReflow(measureChildren, FlowAxis());
    else
        MeasureFlow(measureChildren, FlowAxis());
}

// Adds the displayed children up along `axis` and takes the largest extent across it. With margin
// 5, spacing 4 and widths 10 and 20, `along` goes 5, 19, 43, loses the last spacing to become 39,
// and ends at 44 with the closing margin. Sums are kept in long long and clamped only at the end,
// so large sizes do not overflow on the way.
void CGroupLayoutCell::MeasureFlow(bool measureChildren, int axis)
{
    const int cross = 1 - axis;
    const Core::C2DSize margins = GetMargins();
    long long along = Along(margins, axis);
    long long across = 0;
    bool any = false;
    for (const CLayoutEntry& entry : m_children)
    {
        if (!entry.cell->IsDisplayed())
            continue;
        Core::C2DSize size;
        GetChildSize(size, entry, measureChildren);
        // An explicit position restarts the run there instead of adding to it, so a child placed
        // further back can also shorten the content.
        if (detail::PositionSet(entry.options, axis))
            along = static_cast<long long>(detail::PositionAlong(entry.options, axis)) + Along(size, axis);
        else
            along += Along(size, axis);
        along += m_spacing;
        any = true;
        const long long extent =
            detail::PositionSet(entry.options, cross)
                ? static_cast<long long>(Along(margins, cross)) +
                      detail::PositionAlong(entry.options, cross) + Along(size, cross)
                : static_cast<long long>(Along(size, cross)) + 2LL * Along(margins, cross);
        across = std::max(across, extent);
    }
    if (any)
        along -= m_spacing;
    along += Along(margins, axis);

    Core::C2DSize content;
    Along(content, axis) = ClampToInt(along);
    // Without displayed children the cross dimension is 0, margins included; the main one still
    // holds both margins.
    Along(content, cross) = any ? ClampToInt(across) : 0;
    SetContentSize(content);
}

// The children overlap, so each dimension is the largest single extent and spacing plays no part.
// With nothing displayed both dimensions are 0, margins included.
void CGroupLayoutCell::MeasureStack(bool measureChildren)
{
    const Core::C2DSize margins = GetMargins();
    long long extents[2] = {0, 0};
    for (const CLayoutEntry& entry : m_children)
    {
        if (!entry.cell->IsDisplayed())
            continue;
        Core::C2DSize size;
        GetChildSize(size, entry, measureChildren);
        for (int axis = 0; axis < 2; ++axis)
        {
            const long long extent =
                detail::PositionSet(entry.options, axis)
                    ? static_cast<long long>(Along(margins, axis)) +
                          detail::PositionAlong(entry.options, axis) + Along(size, axis)
                    : static_cast<long long>(Along(size, axis)) + 2LL * Along(margins, axis);
            extents[axis] = std::max(extents[axis], extent);
        }
    }
    SetContentSize(Core::C2DSize(ClampToInt(extents[0]), ClampToInt(extents[1])));
}

// Breaks the children into lines and measures the box around them. The rule for breaking has to
// match the one in PlaceReflow, or the measured box would not fit the lines placed in it.
void CGroupLayoutCell::MeasureReflow(bool measureChildren, int axis)
{
    const int cross = 1 - axis;
    const Core::C2DSize margins = GetMargins();
    const bool automatic = axis == 0 ? IsAutoWidth() : IsAutoHeight();
    const bool fixed = axis == 0 ? IsWidthFixed() : IsHeightFixed();
    // The content size cannot serve as the wrapping limit, since it is what is being computed. An
    // automatic or fixed dimension wraps at its maximum, or at its current size when the maximum
    // is negative, meaning none; otherwise the preferred size decides.
    long long available;
    if (automatic || fixed)
        available = Along(GetMaxSize(), axis) >= 0 ? Along(GetMaxSize(), axis) : Along(GetSize(), axis);
    else
        available = Along(GetPreferredSize(), axis);
    available -= 2LL * Along(margins, axis);

    long long lineAlong = 0;
    long long lineAcross = 0;
    int lineCount = 0;
    long long widest = 0;
    long long total = 0;
    int lines = 0;
    auto finishLine = [&]
    {
        if (lineCount == 0)
            return;
        // `lineAlong` carries a spacing after its last child, which does not belong to the line's
        // width.
        widest = std::max(widest, lineAlong - m_spacing);
        total += lineAcross;
        ++lines;
    };

    for (const CLayoutEntry& entry : m_children)
    {
        if (!entry.cell->IsDisplayed())
            continue;
        Core::C2DSize size;
        GetChildSize(size, entry, measureChildren);
        const bool positioned = detail::PositionSet(entry.options, axis);
        const long long position = detail::PositionAlong(entry.options, axis);
        // With 100 available, spacing 10 and three children of 40, the second fits (50 + 40 = 90)
        // and the third does not (100 + 40), giving lines of 90 and 40. The first child of a line
        // is never tested, so a child wider than the space gets a line of its own rather than an
        // endless break.
        if (lineCount > 0 && lineAlong + Along(size, axis) <= available)
        {
            lineAlong = (positioned ? position : lineAlong) + Along(size, axis);
        }
        else
        {
            finishLine();
            lineAlong = Along(size, axis) + (positioned ? position : 0);
            lineAcross = 0;
            lineCount = 0;
        }
        lineAlong += m_spacing;
        ++lineCount;
        const long long extent = detail::PositionSet(entry.options, cross)
                                     ? static_cast<long long>(Along(margins, cross)) +
                                           detail::PositionAlong(entry.options, cross) + Along(size, cross)
                                     : Along(size, cross);
        lineAcross = std::max(lineAcross, extent);
    }
    finishLine();

    Core::C2DSize content;
    Along(content, axis) = ClampToInt(2LL * Along(margins, axis) + widest);
    Along(content, cross) = ClampToInt(2LL * Along(margins, cross) + total +
                                       (lines > 1 ? (lines - 1LL) * Along(margins, cross) : 0));
    SetContentSize(content);
}

void CGroupLayoutCell::Layout(const Core::C2DVector& origin, const Core::C2DVector& position)
{
    StoreOrigin(origin);
    SetPositionField(position);
    const Core::C2DVector shifted = detail::Shifted(origin, GetOffset());
    const Core::C2DVector correction = detail::InnerCorrection(shifted, GetMargins());

    // Moved out rather than used in place, so a nested pass over this group finds an empty buffer
    // and cannot overwrite these states.
    std::vector<char> states = std::move(m_notificationScratch);
    states.clear();
    // Silenced until the end because a child may be resized several times below; listeners then
    // hear only of the net change.
    for (CLayoutEntry& entry : m_children)
        states.push_back(entry.cell->SetNotificationsEnabled(false));

    double flexTotal = 0.0;
    // Measured again before flex is shared out, because ApplyFlex takes the spare space from the
    // content size.
    if (ApplyRelativeSizes(flexTotal))
        MeasureContent(false);
    // With reflow, flex is left to PlaceReflow, where each line shares out its own spare space.
    if (flexTotal != 0.0 && !m_reflow && ApplyFlex(flexTotal))
        MeasureContent(false);

    if (IsStack())
        PlaceStack(shifted, correction);
    else if (m_reflow)
        PlaceReflow(shifted, correction, FlowAxis());
    else
        PlaceFlow(shifted, correction, FlowAxis());

    // States and children are matched by order. Only children that were on before the pass are
    // switched back on, so one silenced by an outer pass stays silent.
    size_t index = 0;
    for (CLayoutEntry& entry : m_children)
        if (index < states.size() && states[index++])
            entry.cell->SetNotificationsEnabled(true);
    m_notificationScratch = std::move(states);
}

// Gives relative children their fraction of the inner box and collects the flex total on the same
// walk. Returns whether the content has to be measured again.
bool CGroupLayoutCell::ApplyRelativeSizes(double& flexTotal)
{
    const Core::C2DSize inner = detail::InnerSize(GetSize(), GetMargins());
    bool changed = false;
    for (CLayoutEntry& entry : m_children)
    {
        if (!entry.cell->IsDisplayed())
            continue;
        const double flex = detail::UsableFlex(entry.options.GetFlex());
        // A stack compares each child with the largest flex, a flow divides the spare space by the
        // sum.
        flexTotal = IsStack() ? std::max(flexTotal, flex) : flexTotal + flex;
        const Core::C2DSize size = entry.cell->GetSize();
        Core::C2DSize proposed = size;
        if (detail::HasRelative(entry.options.GetRelativeWidth()))
            proposed.width = detail::ScaleRelative(inner.width, entry.options.GetRelativeWidth());
        if (detail::HasRelative(entry.options.GetRelativeHeight()))
            proposed.height = detail::ScaleRelative(inner.height, entry.options.GetRelativeHeight());
        // The content was measured with the child's minimum in a relative
        // dimension, so it is measured again even when the size stayed.
        if (detail::HasRelative(entry.options.GetRelativeWidth()) ||
            detail::HasRelative(entry.options.GetRelativeHeight()))
            changed = true;
        if (proposed == size)
            continue;
        entry.cell->SetSize(proposed);
    }
    return changed;
}

bool CGroupLayoutCell::ApplyFlex(double flexTotal)
{
    const Core::C2DSize own = GetSize();
    bool changed = false;
    auto propose = [&changed](ILayoutCell& cell, const Core::C2DSize& size, const Core::C2DSize& proposed)
    {
        if (proposed == size)
            return;
        cell.SetSize(proposed);
        // Compared after the call, because SetSize may hold the child back through a fixed
        // dimension or a limit, and then there is nothing to measure again.
        changed = changed || cell.GetSize() != size;
    };

    if (IsStack())
    {
        // The largest flex fills the inner box; the others close that
        // fraction of their gap to it.
        const Core::C2DSize inner = detail::InnerSize(own, GetMargins());
        for (CLayoutEntry& entry : m_children)
        {
            const double flex = detail::UsableFlex(entry.options.GetFlex());
            if (!entry.cell->IsDisplayed() || flex == 0.0)
                continue;
            const Core::C2DSize size = entry.cell->GetSize();
            // With flex values 1 and 2 the total is 2 and the first child's share is 0.5: at width
            // 40 in an inner width of 100 it gains 30 and becomes 70.
            const double share = flex / flexTotal;
            const Core::C2DSize proposed(
                detail::AddClamped(size.width,
                                   detail::Nearest((static_cast<double>(inner.width) - size.width) * share)),
                detail::AddClamped(
                    size.height, detail::Nearest((static_cast<double>(inner.height) - size.height) * share)));
            propose(*entry.cell, size, proposed);
        }
        return changed;
    }

    const int axis = FlowAxis();
    // Negative when the content is larger than the group; the flexible children then shrink by the
    // same rule.
    const long long spare = static_cast<long long>(Along(own, axis)) - Along(GetContentSize(), axis);
    if (spare == 0)
        return false;
    // Shared in proportion to flex; the carry keeps the rounding from losing
    // or gaining a pixel over the run.
    const double perFlex = spare / flexTotal;
    double carry = 0.0;
    for (CLayoutEntry& entry : m_children)
    {
        const double flex = detail::UsableFlex(entry.options.GetFlex());
        if (!entry.cell->IsDisplayed() || flex == 0.0)
            continue;
        // With 10 spare pixels and three children of flex 1, the shares are 3.33, 3.67 and 3.00,
        // so the children grow by 3, 4 and 3.
        const double share = flex * perFlex + carry;
        const int grow = detail::Nearest(share);
        carry = share - grow;
        const Core::C2DSize size = entry.cell->GetSize();
        Core::C2DSize proposed = size;
        Along(proposed, axis) = detail::AddClamped(Along(size, axis), grow);
        propose(*entry.cell, size, proposed);
    }
    return changed;
}

// Walks a cursor, `run`, along the main axis in absolute coordinates. `o` is the group's shifted
// origin, and `r` turns a child's absolute place into the position it stores.
void CGroupLayoutCell::PlaceFlow(const Core::C2DVector& o, const Core::C2DVector& r, int axis)
{
    const int cross = 1 - axis;
    const Core::C2DSize own = GetSize();
    const Core::C2DSize margins = GetMargins();
    long long run = static_cast<long long>(Along(o, axis)) + Along(margins, axis);
    const long long spare = static_cast<long long>(Along(own, axis)) - Along(GetContentSize(), axis);
    // Whatever space is left after flex moves the whole run according to the internal alignment.
    if (spare != 0)
        run += detail::InternalShift(axis == 0 ? GetInternalHAlign() : GetInternalVAlign(), spare);

    for (CLayoutEntry& entry : m_children)
    {
        if (!entry.cell->IsDisplayed())
        {
            // Hidden children are still laid out, at zero, but take neither room nor spacing.
            entry.cell->Layout(Core::C2DVector(0, 0), Core::C2DVector(0, 0));
            continue;
        }
        const Core::C2DSize size = entry.cell->GetSize();
        Core::C2DVector at;
        // An explicit position counts from the group's origin, without margin or alignment shift,
        // and the following children continue from it: origin 100, position 30, width 20 and
        // spacing 4 put the child at 130 and the next one at 154.
        Along(at, axis) = detail::PositionSet(entry.options, axis)
                              ? detail::AddClamped(detail::PositionAlong(entry.options, axis), Along(o, axis))
                              : ClampToInt(run);
        Along(at, cross) =
            detail::PositionSet(entry.options, cross)
                ? detail::AddClamped(detail::PositionAlong(entry.options, cross), Along(o, cross))
                : detail::AddClamped(Along(o, cross),
                                     detail::AlignIn(detail::AlignAlong(entry.options, cross),
                                                     Along(own, cross), Along(margins, cross),
                                                     Along(size, cross)));
        entry.cell->Layout(at, detail::Sum(at, r));
        run = static_cast<long long>(Along(at, axis)) + Along(size, axis) + m_spacing;
    }
}

void CGroupLayoutCell::PlaceStack(const Core::C2DVector& o, const Core::C2DVector& r)
{
    const Core::C2DSize own = GetSize();
    const Core::C2DSize margins = GetMargins();
    for (CLayoutEntry& entry : m_children)
    {
        const Core::C2DSize size = entry.cell->GetSize();
        Core::C2DVector at;
        for (int axis = 0; axis < 2; ++axis)
        {
            const int local = detail::PositionSet(entry.options, axis)
                                  ? detail::PositionAlong(entry.options, axis)
                                  : detail::AlignIn(detail::AlignAlong(entry.options, axis), Along(own, axis),
                                                    Along(margins, axis), Along(size, axis));
            Along(at, axis) = detail::AddClamped(local, Along(o, axis));
        }
        entry.cell->Layout(at, detail::Sum(at, r));
    }
}

// The lines are a temporary tree laid out by this same algorithm: a lines
// group across the flow, one group per line along it, and one wrapper per
// child carrying the child's size and options. The children then take the
// wrappers' rectangles.
void CGroupLayoutCell::PlaceReflow(const Core::C2DVector& o, const Core::C2DVector& r, int axis)
{
    const int cross = 1 - axis;
    const Core::C2DSize own = GetSize();
    const Core::C2DSize margins = GetMargins();

    // Takes the cross margin as spacing between the lines, matching MeasureReflow. It lives on the
    // stack and owns the lines, which own the wrappers, so the whole tree goes when this method
    // returns.
    CGroupLayoutCell lines(own, margins.width, margins.height, Along(margins, cross),
                           axis == 0 ? kLayoutVertical : kLayoutHorizontal);
    lines.SetSize(own);
    lines.SetAutoSize(false);
    lines.SetInternalAlign(GetInternalHAlign(), GetInternalVAlign());

    const long long available =
        static_cast<long long>(Along(lines.GetSize(), axis)) - 2LL * Along(margins, axis);
    Core::C2DSize linePreferred;
    Along(linePreferred, axis) = ClampToInt(available);

    struct Placed
    {
        CLayoutEntry* entry;
        CGroupLayoutCell* line;
        CGroupLayoutCell* wrapper;
    };
    std::vector<Placed> placed;
    CGroupLayoutCell* line = nullptr;
    long long lineAlong = 0;
    for (CLayoutEntry& entry : m_children)
    {
        if (!entry.cell->IsDisplayed())
        {
            entry.cell->Layout(Core::C2DVector(0, 0), Core::C2DVector(0, 0));
            continue;
        }
        const Core::C2DSize size = entry.cell->GetSize();
        auto* wrapper = new CGroupLayoutCell(size, 0, 0, 0, kLayoutVertical);
        wrapper->SetAutoSize(false);
        // Same test as in MeasureReflow: `lineAlong` includes the spacing after the previous
        // child, and a line's first child is accepted at any size.
        if (!line || lineAlong + Along(size, axis) > available)
        {
            line = new CGroupLayoutCell(linePreferred, 0, 0, m_spacing, m_layoutType);
            line->SetInternalAlign(GetInternalHAlign(), GetInternalVAlign());
            if (axis == 0)
                line->SetAutoWidth(false);
            else
                line->SetAutoHeight(false);
            lines.AddCell(line, true);
            lineAlong = 0;
        }
        // The wrapper gets the child's options, so alignment, relative sizes and flex work within
        // the line.
        line->AddCell(wrapper, entry.options, true);
        lineAlong = (detail::PositionSet(entry.options, axis) ? detail::PositionAlong(entry.options, axis)
                                                              : lineAlong) +
                    Along(size, axis) + m_spacing;
        placed.push_back({&entry, line, wrapper});
    }

    // The wrappers have their final sizes and positions only after this pass, so nothing may be
    // read from them earlier.
    lines.Update();

    const Core::C2DVector base = detail::Sum(o, Core::C2DVector(margins.width, margins.height));
    for (const Placed& item : placed)
    {
        const Core::C2DVector at =
            detail::Sum(detail::Sum(item.line->GetPosition(), item.wrapper->GetPosition()), base);
        // The size is taken over before Layout, because the line may have stretched the wrapper
        // and a child that is a group arranges its own children by its size.
        item.entry->cell->SetSize(item.wrapper->GetSize());
        item.entry->cell->Layout(at, detail::Sum(at, r));
    }
}

} // namespace Morvo::Layout
