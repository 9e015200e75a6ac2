/*
 * Remembers the owner given by the latest of the three create calls, each of which clears the
 * other two pointers, and pops the menu up over it.
 */
#include "elements/CPopupMenuWidget.h"

#include "gui/widgets/ILightWidget.h"
#include "gui/widgets/IWidget.h"
#include "gui/windows/WindowSystemFunctions.h"

namespace Morvo::AppEngine
{

bool CPopupMenuWidget::CreateInWindow(GUI::IWindow* window)
{
    m_window = window;
    m_object = nullptr;
    m_widget = nullptr;
    return true;
}

bool CPopupMenuWidget::Create(GUI::IWidget* parent)
{
    m_object = parent;
    m_window = nullptr;
    m_widget = nullptr;
    return true;
}

bool CPopupMenuWidget::CreateInWidget(GUI::ILightWidget* widget)
{
    m_widget = widget;
    m_object = nullptr;
    m_window = nullptr;
    return true;
}

void CPopupMenuWidget::Popup()
{
    const GUI::IObject* owner = m_object;
    if (!owner && m_widget)
        owner = m_widget;
    // A window is not the owner itself: its content is, and a window without content shows no
    // menu.
    if (!owner && m_window)
        owner = m_window->GetContent();
    if (!owner)
        return;
    m_menu.Popup(*owner, GUI::GetMouseScreenPosition());
}

void CPopupMenuWidget::Disconnect()
{
    m_menu.DisconnectItems(true);
}

} // namespace Morvo::AppEngine
