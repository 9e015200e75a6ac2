#pragma once

#include "gui/menus/CMenu.h"
#include "gui/widgets/IWindow.h"

#include "core/events/IDisconnect.h"

namespace Morvo::AppEngine
{

// A skin's context menu: opened like a widget only to learn what it pops up
// over (the enclosing window, native widget or light widget, all borrowed),
// and shown at the mouse by Popup. GUI thread only.
class CPopupMenuWidget : public GUI::IChildCreate, public Core::IDisconnect
{
public:
    CPopupMenuWidget() = default;
    CPopupMenuWidget(const CPopupMenuWidget&) = delete;
    CPopupMenuWidget& operator=(const CPopupMenuWidget&) = delete;

    GUI::CPopupMenu& GetMenu() { return m_menu; }

    // Each records its argument as the owner; no window is made.
    bool CreateInWindow(GUI::IWindow* window) override;
    bool Create(GUI::IWidget* parent) override;
    bool CreateInWidget(GUI::ILightWidget* widget) override;

    // Shows the menu at the mouse over the owner, which runs the chosen
    // entry's action; nothing without an owner.
    void Popup();
    // The items let go of their actions and submenus.
    void Disconnect() override;

private:
    GUI::CPopupMenu m_menu;
    GUI::ILightWidget* m_widget = nullptr;
    GUI::IWidget* m_object = nullptr;
    GUI::IWindow* m_window = nullptr;
};

} // namespace Morvo::AppEngine
