#pragma once

#include "gui/menus/IMenu.h"

#include "core/containers/TOwnership.h"
#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "core/strings/CCharString.h"
#include "datamodel/binding/IConstAction.h"

#include <cstdint>
#include <vector>

namespace Morvo::GUI
{

// What both menus share: the items with their records, which the native
// items carry as their data. The menu keeps its records itself, so they are
// released even when its native menu went first.
class CMenuBase : public virtual IMenu
{
public:
    CMenuBase(const CMenuBase&) = delete;
    CMenuBase& operator=(const CMenuBase&) = delete;
    // Removes every item (submenus keep theirs), then the native menu.
    ~CMenuBase() override;

    const char* GetName() const override { return m_name.GetString(); }
    int AddItem(const char* text, const char* shortcut) override;
    int AddAction(DataModel::IConstAction* action, bool owned, const char* shortcut) override;
    int AddSeparator() override;
    int AddSubMenu(IMenu* menu, bool owned) override;
    void RemoveAllItems(bool clearSubmenus) override;
    void DisconnectItems(bool recurse) override;
    void SetItemChecked(int position, bool checked) override;
    void SetItemEnabled(int position, bool enabled) override;
    Core::IEventProvider& GetChangedEvent() override { return m_changed; }
    ws::MenuId GetHandle() const override { return m_menu; }

    // The command of the item's action; null for other items and positions.
    Core::ICommand* GetItemAction(int position) const;

    // Every "&" doubled, so that none marks a mnemonic.
    static Core::CCharString EscapeText(const char* text);
    // The item of a menu command posted by a menu of these classes: runs
    // its action, then notifies the holding menu; answers the position, or
    // -1 for any other message or item data these menus did not make.
    static int HandleMenuCommand(const ws::Message& message);

protected:
    CMenuBase(ws::MenuId menu, const char* name);

private:
    class CItemData;

    int Insert(const Core::CCharString& text, CItemData* data, ws::MenuId submenu);
    void Notify() { m_changed.Notify(); }

    Core::CEventProvider m_changed;
    ws::MenuId m_menu;
    Core::CCharString m_name;
    Core::TCommand<CMenuBase> m_update{this, &CMenuBase::Notify};
    // One record per position; null for separators.
    std::vector<CItemData*> m_items;
};

int HandleMenuCommand(const ws::Message& message);

} // namespace Morvo::GUI
