#pragma once

#include "core/events/IEventProvider.h"
#include "ws/types.h"

namespace Morvo::DataModel
{
class IConstAction;
}

namespace Morvo::GUI
{

// A native menu. Items are appended and addressed by position.
class IMenu
{
public:
    // The text a parent menu shows for this menu.
    virtual const char* GetName() const = 0;
    // A text item; a shortcut is only shown ("\tCtrl+" and the text).
    virtual int AddItem(const char* text, const char* shortcut) = 0;
    // An item running the action and following its enabled state; with an
    // application object the shortcut's first character becomes its key.
    virtual int AddAction(DataModel::IConstAction* action, bool owned, const char* shortcut) = 0;
    virtual int AddSeparator() = 0;
    virtual int AddSubMenu(IMenu* menu, bool owned) = 0;
    virtual void RemoveAllItems(bool clearSubmenus) = 0;
    // The items stay but no longer follow their actions and submenus.
    virtual void DisconnectItems(bool recurse) = 0;
    virtual void SetItemChecked(int position, bool checked) = 0;
    virtual void SetItemEnabled(int position, bool enabled) = 0;
    // Fired after an item of the menu ran and when a submenu changed.
    virtual Core::IEventProvider& GetChangedEvent() = 0;
    virtual ws::MenuId GetHandle() const = 0;
    virtual ~IMenu() = default;
};

} // namespace Morvo::GUI
