/*
 * Holds what group layouts share: sizing the group, the settings that influence it, and tying
 * children to it. Measure works from the children up and ends with a clean dirty flag. Setters
 * ignore an unchanged value and otherwise store it before calling Relayout, so that call sees the
 * new state. AttachEntry and ReleaseEntry are counterparts: the parent link and the options
 * listener made by the first are undone by the second.
 */
#include "gui/layout/CBaseGroupLayoutCell.h"

#include "gui/layout/CLayoutEntry.h"
#include "gui/layout/detail/LayoutArithmetic.h"

namespace Morvo::Layout
{

ILayoutOptions* IGroupLayoutCell::AddCell(ILayoutCell* cell, bool owned)
{
    return AddCell(cell, CLayoutOptions(), owned);
}

// The command is bound to this object's address and serves as the listener on the options of every
// attached entry.
CBaseGroupLayoutCell::CBaseGroupLayoutCell(int hMargin, int vMargin)
    : m_updateCommand(this, &CBaseGroupLayoutCell::Relayout), m_margins(hMargin, vMargin)
{
}

void CBaseGroupLayoutCell::Measure()
{
    if (!IsDirty())
        return;
    MeasureContent(true);
    Core::C2DSize size = m_contentSize;
    // The axes are settled separately. With content 120 x 40, preferred 200 x 100 and only the
    // width automatic, the result is 120 x 100; an empty group that keeps its own size gets 200 x
    // 100.
    const bool keepOwn = !HasChildren() && KeepsOwnSizeWhileEmpty();
    if (!m_autoWidth || keepOwn)
        size.width = m_preferredSize.width;
    if (!m_autoHeight || keepOwn)
        size.height = m_preferredSize.height;
    SetSize(size);
    GetDirtyFlag().ClearDirty();
}

void CBaseGroupLayoutCell::GetChildSize(Core::C2DSize& size, const CLayoutEntry& entry, bool measure)
{
    if (measure)
        entry.cell->Measure();
    size = entry.cell->GetSize();
    if (!measure)
        return;
    // While measuring, a relative axis counts only with the child's minimum, and a negative
    // minimum counts as 0. A child 300 wide with minimum 50 reports 50 here and 300 when measure
    // is false.
    const Core::C2DSize minimum = entry.cell->GetMinSize();
    if (detail::HasRelative(entry.options.GetRelativeWidth()))
        size.width = minimum.width > 0 ? minimum.width : 0;
    if (detail::HasRelative(entry.options.GetRelativeHeight()))
        size.height = minimum.height > 0 ? minimum.height : 0;
}

void CBaseGroupLayoutCell::SetAutoWidth(bool automatic)
{
    if (automatic == m_autoWidth)
        return;
    m_autoWidth = automatic;
    Relayout();
}

void CBaseGroupLayoutCell::SetAutoHeight(bool automatic)
{
    if (automatic == m_autoHeight)
        return;
    m_autoHeight = automatic;
    Relayout();
}

void CBaseGroupLayoutCell::SetAutoSize(bool automatic)
{
    if (automatic == m_autoWidth && automatic == m_autoHeight)
        return;
    // Both flags are stored before the single Relayout, so no pass runs with only one of them
    // changed.
    m_autoWidth = automatic;
    m_autoHeight = automatic;
    Relayout();
}

void CBaseGroupLayoutCell::SetPreferredSize(const Core::C2DSize& size)
{
    if (size == m_preferredSize)
        return;
    m_preferredSize = size;
    Relayout();
}

// Unlike SetPreferredSize this only marks the group dirty and starts no Relayout; the new size
// counts at the next Measure.
void CBaseGroupLayoutCell::StorePreferredSize(const Core::C2DSize& size)
{
    if (size == m_preferredSize)
        return;
    m_preferredSize = size;
    GetDirtyFlag().SetDirty();
}

void CBaseGroupLayoutCell::SetInternalAlign(int horizontal, int vertical)
{
    if (horizontal == m_internalHAlign && vertical == m_internalVAlign)
        return;
    m_internalHAlign = horizontal;
    m_internalVAlign = vertical;
    Relayout();
}

void CBaseGroupLayoutCell::SetInternalHAlign(int alignment)
{
    if (alignment == m_internalHAlign)
        return;
    m_internalHAlign = alignment;
    Relayout();
}

void CBaseGroupLayoutCell::SetInternalVAlign(int alignment)
{
    if (alignment == m_internalVAlign)
        return;
    m_internalVAlign = alignment;
    Relayout();
}

void CBaseGroupLayoutCell::SetHMargin(int margin)
{
    if (margin == m_margins.width)
        return;
    m_margins.width = margin;
    Relayout();
}

void CBaseGroupLayoutCell::SetVMargin(int margin)
{
    if (margin == m_margins.height)
        return;
    m_margins.height = margin;
    Relayout();
}

void CBaseGroupLayoutCell::AttachEntry(CLayoutEntry& entry)
{
    // The child is handed the address of the entry's options, so the entry must stay in place
    // until ReleaseEntry.
    entry.cell->SetParent(this, &entry.options);
    // A child's notifications follow its group's, which a group already in
    // the state asked for relies on.
    if (!AreNotificationsEnabled())
        entry.cell->SetNotificationsEnabled(false);
    Relayout();
    // Listening starts after Relayout, so a change to these options during that call does not
    // trigger another one.
    entry.options.GetChangedEvent()->AddListener(m_updateCommand);
}

void CBaseGroupLayoutCell::ReleaseEntry(CLayoutEntry& entry, bool deleteIfOwned)
{
    entry.options.GetChangedEvent()->RemoveListener(&m_updateCommand);
    // The options die with the entry and the group may die before the
    // child: a surviving child must point at neither.
    entry.cell->SetParent(nullptr, nullptr);
    // Deletion needs both ownership and the caller's consent; otherwise the child lives on
    // detached. No Relayout happens here, and entry.cell is not reset, so it must not be used
    // after a deletion.
    if (entry.owned && deleteIfOwned)
        delete entry.cell;
}

} // namespace Morvo::Layout
