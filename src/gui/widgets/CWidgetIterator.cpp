/*
 * Walks a parent's child windows by asking the window system for the current one's neighbour and
 * looking up its widget.
 */
#include "gui/widgets/CWidgetIterator.h"

#include "gui/widgets/CWidgetAdapter.h"

#include "ws/window.h"

namespace Morvo::GUI
{

void CWidgetIterator::First()
{
    m_current =
        m_parent ? LookupOrCreateWidget(ws::relative(m_parent->GetHandle(), ws::Rel::first_child)) : nullptr;
}

void CWidgetIterator::Next()
{
    if (m_current)
        m_current = LookupOrCreateWidget(ws::relative(m_current->GetHandle(), ws::Rel::next));
}

void CWidgetIterator::Last()
{
    // Rel::last is asked of a sibling, so a first child must be found before it.
    First();
    if (m_current)
        m_current = LookupOrCreateWidget(ws::relative(m_current->GetHandle(), ws::Rel::last));
}

void CWidgetIterator::Previous()
{
    if (m_current)
        m_current = LookupOrCreateWidget(ws::relative(m_current->GetHandle(), ws::Rel::prev));
}

} // namespace Morvo::GUI
