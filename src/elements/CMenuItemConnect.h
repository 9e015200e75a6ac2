#pragma once

#include "elements/CSkinUIElementsHandler.h"

#include "core/strings/CCharString.h"

#include <memory>

namespace Morvo::AppEngine
{

// One entry of a skin menu, added at the build once every object exists,
// so entries may name actions and parameters declared later. Commands run
// in document order: an item with children adds its submenu before its
// children fill it. The popup, the parent item and the reader are borrowed.
class CSkinUIElementsHandler::CMenuItemConnect : public Core::TIReturnCommand<bool>
{
public:
    CMenuItemConnect(GUI::IMenu* popup, CMenuItemConnect* parent, CSkinModelFactory& reader);
    ~CMenuItemConnect() override;

    void SetTexts(const char* name, const char* actionId, const char* checkId);
    void SetSeparator() { m_separator = true; }
    // Releases a submenu not yet handed to a menu.
    void SetHasChildren();
    // Takes ownership until the entry hands it to its menu.
    void SetSubMenu(GUI::IMenu* submenu);
    GUI::IMenu* GetSubMenu() const { return m_submenu; }

    // False for an unknown action (the entry then reads "Action Not Found")
    // or an unknown check parameter.
    bool Execute() override;

private:
    bool BindCheck(GUI::IMenu& menu, int item);

    Core::CCharString m_name;
    Core::CCharString m_actionId;
    Core::CCharString m_checkId;
    GUI::IMenu* m_popup;
    CMenuItemConnect* m_parent;
    CSkinModelFactory& m_reader;
    bool m_separator = false;
    GUI::IMenu* m_submenu = nullptr;
    std::unique_ptr<GUI::IMenu> m_ownedSubmenu;
    bool m_hasChildren = false;
};

} // namespace Morvo::AppEngine
