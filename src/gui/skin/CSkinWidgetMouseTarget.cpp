/*
 * Turns a left click with Control held into a right click, which runs the action; with no action
 * set, both clicks do nothing.
 */
#include "gui/skin/CSkinWidgetMouseTarget.h"

#include "core/events/ICommand.h"

namespace Morvo::AppEngine
{

void CSkinWidgetMouseTarget::OnLeftClick(GUI::IMouseEvent& event)
{
    if (event.IsModifierDown(GUI::EModifierKey::Control))
        OnRightClick(event);
}

void CSkinWidgetMouseTarget::OnRightClick(GUI::IMouseEvent&)
{
    if (m_rightClickAction)
        m_rightClickAction->Execute();
}

} // namespace Morvo::AppEngine
