/*
 * Keeps the state every layout cell shares: size with limits and fixed dimensions, position,
 * visibility, and the link to a parent group. A change marks the cell dirty and, while layout is
 * enabled, Relayout measures it and either passes the work up to the parent or lays the cell out
 * where it stands. With layout disabled the dirty flag remembers the work until it is enabled
 * again. Notifications can be held back during a pass and then report only the net change.
 */
#include "gui/layout/CLayoutCell.h"

#include "gui/layout/IGroupLayoutCell.h"
#include "gui/layout/ILayoutOptions.h"
#include "gui/layout/detail/LayoutArithmetic.h"

#include <algorithm>
#include <cassert>

namespace Morvo::Layout
{

namespace
{

// A negative limit means none. The minimum is applied last and wins a conflict: 50 with minimum 30
// and maximum 20 becomes 20, then 30.
int Bound(int value, int minimum, int maximum)
{
    if (maximum >= 0)
        value = std::min(value, maximum);
    if (minimum >= 0)
        value = std::max(value, minimum);
    return value;
}

} // namespace

CLayoutCell::CLayoutCell()
{
    // Starts dirty, so enabling the layout leads to a first relayout even if nothing was set.
    m_dirty.SetDirty();
}

CLayoutCell::~CLayoutCell()
{
    assert(m_parent == nullptr && "a cell in a group is detached or deleted by its group");
}

void CLayoutCell::SetSize(const Core::C2DSize& proposed)
{
    // A fixed dimension keeps its explicit value, limits or not.
    const Core::C2DSize size(
        m_widthFixed ? m_size.width : Bound(proposed.width, m_minSize.width, m_maxSize.width),
        m_heightFixed ? m_size.height : Bound(proposed.height, m_minSize.height, m_maxSize.height));
    if (size == m_size)
        return;
    // Does not lay out by itself; the caller has to follow with a layout pass.
    m_size = size;
    m_dirty.SetDirty();
    m_sizeChanged.Notify();
}

void CLayoutCell::Update()
{
    LayoutAt(m_origin);
}

void CLayoutCell::LayoutAt(const Core::C2DVector& origin)
{
    Measure();
    Layout(origin, Core::C2DVector(0, 0));
}

void CLayoutCell::SetParent(IGroupLayoutCell* parent, ILayoutOptions* options)
{
    m_parent = parent;
    m_options = options;
}

void CLayoutCell::Detach()
{
    IGroupLayoutCell* parent = m_parent;
    if (!parent)
        return;
    // The options live in the parent's entry, which RemoveCell erases. Passing false keeps the
    // cell alive, so an owned cell belongs to the caller afterwards.
    m_options = nullptr;
    parent->RemoveCell(this, false);
    m_parent = nullptr;
}

void CLayoutCell::SetDisplayed(bool displayed)
{
    if (displayed == m_displayed)
        return;
    m_displayed = displayed;
    // Showing or hiding leaves the size as it is, so this flag is what makes Relayout involve the
    // parent.
    m_displayChanged = true;
    Relayout();
}

bool CLayoutCell::IsDisplayedInTree() const
{
    if (!m_displayed)
        return false;
    return m_parent ? m_parent->IsDisplayedInTree() : true;
}

void CLayoutCell::SetLayoutEnabled(bool enabled)
{
    m_layoutEnabled = enabled;
    if (enabled && m_dirty.IsDirty())
        Relayout();
}

// Returns true when the parent's coming pass will handle this cell; a dirty cell that is hidden or
// has no parent relayouts itself instead.
bool CLayoutCell::EnableLayoutForGroupPass()
{
    m_layoutEnabled = true;
    if (!m_dirty.IsDirty())
        return false;
    if (m_parent && m_displayed)
    {
        // The group's pass measures it again, shown or resized.
        m_displayChanged = false;
        return true;
    }
    Relayout();
    return false;
}

void CLayoutCell::Relayout()
{
    m_dirty.SetDirty();
    if (!m_layoutEnabled)
        return;

    const bool notificationsWereOn = SetNotificationsEnabled(false);
    const Core::C2DSize oldSize = m_size;
    Measure();

    // A relative dimension was set by the parent from its fraction; measuring
    // alone must not take it back. A flex child is left to its parent.
    if (m_options && detail::UsableFlex(m_options->GetFlex()) == 0.0)
    {
        // If the parent had set a relative width of 200 and the measure gave 80, the width goes
        // back to 200 here and the parent is not disturbed.
        Core::C2DSize size = m_size;
        if (detail::HasRelative(m_options->GetRelativeWidth()))
            size.width = oldSize.width;
        if (detail::HasRelative(m_options->GetRelativeHeight()))
            size.height = oldSize.height;
        SetSize(size);
    }

    // The parent's pass places this cell too, so its own Layout is needed only when the parent has
    // no reason to run. A hidden cell's new size does not concern the parent.
    if (m_parent && (m_displayChanged || (m_size != oldSize && m_displayed)))
        m_parent->Relayout();
    else
        Layout(m_origin, m_position);

    m_displayChanged = false;
    if (notificationsWereOn)
        SetNotificationsEnabled(true);
}

bool CLayoutCell::SetNotificationsEnabled(bool enabled)
{
    // Both exits return the previous state, which callers use to restore it.
    if (enabled == m_notificationsEnabled)
        return enabled;
    m_notificationsEnabled = enabled;
    m_sizeChanged.SetEnabled(enabled);
    m_positionChanged.SetEnabled(enabled);
    if (!enabled)
    {
        m_savedPosition = m_position;
        m_savedSize = m_size;
    }
    else
    {
        // Compared with the values saved when switching off: a size going from 100 to 120 and back
        // to 100 is not reported.
        if (m_size != m_savedSize)
            m_sizeChanged.Notify();
        if (m_position != m_savedPosition)
            m_positionChanged.Notify();
    }
    return !enabled;
}

// A chosen dimension becomes fixed even when its value stays the same, and limits are not applied
// to it.
void CLayoutCell::SetExplicit(const Core::C2DSize& size, bool width, bool height)
{
    Core::C2DSize newSize = m_size;
    if (width)
    {
        m_widthFixed = true;
        newSize.width = size.width;
    }
    if (height)
    {
        m_heightFixed = true;
        newSize.height = size.height;
    }
    if (newSize == m_size)
        return;
    m_size = newSize;
    OnExplicitSizeChanged();
}

void CLayoutCell::SetExplicitSize(const Core::C2DSize& size)
{
    SetExplicit(size, true, true);
}

void CLayoutCell::SetHeight(const Core::C2DSize& size)
{
    SetExplicit(size, false, true);
}

void CLayoutCell::SetWidth(const Core::C2DSize& size)
{
    SetExplicit(size, true, false);
}

void CLayoutCell::OnExplicitSizeChanged()
{
    // No measure follows, since the size is already decided; only the surroundings or the content
    // have to adapt.
    m_dirty.SetDirty();
    m_sizeChanged.Notify();
    if (!m_layoutEnabled)
        return;
    if (m_parent)
        m_parent->Relayout();
    else
        Layout(m_origin, m_position);
}

void CLayoutCell::SetMaxSize(const Core::C2DSize& size)
{
    if (size == m_maxSize)
        return;
    m_maxSize = size;
    Relayout();
}

void CLayoutCell::SetMinSize(const Core::C2DSize& size)
{
    if (size == m_minSize)
        return;
    m_minSize = size;
    Relayout();
}

void CLayoutCell::SetOffset(const Core::C2DVector& offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    // In a group the offset only shifts the children, so placing them again from the stored origin
    // is enough.
    Layout(m_origin, m_position);
}

void CLayoutCell::SetPositionField(const Core::C2DVector& position)
{
    if (position == m_position)
        return;
    m_position = position;
    m_positionChanged.Notify();
}

} // namespace Morvo::Layout
