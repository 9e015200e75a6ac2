/*
 * Keeps one child's layout values and raises the changed event only when a setter really alters
 * something. The setters compare, store and then notify, in that order, so a listener that reads
 * the options back finds the new value. The three float setters share SetFraction.
 */
#include "gui/layout/CLayoutOptions.h"

#include <cmath>

namespace Morvo::Layout
{

// A new value field must be added to this list as well, or copies would fall back to its default
// without any sign of it.
CLayoutOptions::CLayoutOptions(const CLayoutOptions& other)
    : ILayoutOptions(), m_hAlign(other.m_hAlign), m_vAlign(other.m_vAlign), m_position(other.m_position),
      m_hPositionSet(other.m_hPositionSet), m_vPositionSet(other.m_vPositionSet),
      m_relativeWidth(other.m_relativeWidth), m_relativeHeight(other.m_relativeHeight), m_flex(other.m_flex)
{
}

void CLayoutOptions::SetVAlign(int alignment)
{
    if (alignment == m_vAlign)
        return;
    m_vAlign = alignment;
    m_changed.Notify();
}

void CLayoutOptions::SetHAlign(int alignment)
{
    if (alignment == m_hAlign)
        return;
    m_hAlign = alignment;
    m_changed.Notify();
}

void CLayoutOptions::SetHPosition(int x)
{
    // Setting x to the number already stored still notifies the first time, because the flag
    // turning true is itself a change.
    if (m_hPositionSet && x == m_position.x)
        return;
    m_position.x = x;
    m_hPositionSet = true;
    m_changed.Notify();
}

void CLayoutOptions::SetVPosition(int y)
{
    if (m_vPositionSet && y == m_position.y)
        return;
    m_position.y = y;
    m_vPositionSet = true;
    m_changed.Notify();
}

// NaN again counts as no change, so that it does not relayout the parent
// every time it is set.
void CLayoutOptions::SetFraction(float& field, float value)
{
    if (field == value || (std::isnan(field) && std::isnan(value)))
        return;
    field = value;
    m_changed.Notify();
}

void CLayoutOptions::SetRelativeWidth(float fraction)
{
    SetFraction(m_relativeWidth, fraction);
}

void CLayoutOptions::SetRelativeHeight(float fraction)
{
    SetFraction(m_relativeHeight, fraction);
}

void CLayoutOptions::SetFlex(float flex)
{
    SetFraction(m_flex, flex);
}

} // namespace Morvo::Layout
