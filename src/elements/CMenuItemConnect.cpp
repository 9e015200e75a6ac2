/*
 * Adds one entry to a menu when its command runs: a submenu, an action, a separator or a plain
 * text item, tried in that order. The target is the popup for a top-level entry and the parent's
 * submenu for a nested one, so a parent has to run before its children. An entry with a check id
 * also gets a listener, left with the skin model, that follows a parameter until it is
 * disconnected.
 */
#include "elements/CMenuItemConnect.h"

#include "core/events/IDisconnect.h"
#include "gui/menus/CMenu.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/model/ISkinModel.h"

namespace Morvo::AppEngine
{

namespace
{

// Keeps an item's check mark on its parameter (not 0 is checked) until
// disconnected.
class CMenuCheckBinding final : public Core::ICommand, public Core::IDisconnect
{
public:
    CMenuCheckBinding(DataModel::IConstCaptureParam& param, GUI::IMenu& menu, int item)
        : m_param(&param), m_menu(menu), m_item(item)
    {
        m_param->GetValueChangedEvent()->AddListener(this);
        // Sets the mark from the present value; the listener alone would leave it unset until the
        // next change event.
        Execute();
    }
    ~CMenuCheckBinding() override { Disconnect(); }

    void Execute() override
    {
        if (m_param)
            m_menu.SetItemChecked(m_item, m_param->GetValue() != 0.0);
    }
    void Disconnect() override
    {
        if (m_param)
            m_param->GetValueChangedEvent()->RemoveListener(this);
        // The null pointer makes a later call do nothing, so the destructor can follow an explicit
        // Disconnect without removing the listener twice.
        m_param = nullptr;
    }

private:
    DataModel::IConstCaptureParam* m_param;
    GUI::IMenu& m_menu;
    int m_item;
};

} // namespace

CSkinUIElementsHandler::CMenuItemConnect::CMenuItemConnect(GUI::IMenu* popup, CMenuItemConnect* parent,
                                                           CSkinModelFactory& reader)
    : m_popup(popup), m_parent(parent), m_reader(reader)
{
}

CSkinUIElementsHandler::CMenuItemConnect::~CMenuItemConnect() = default;

void CSkinUIElementsHandler::CMenuItemConnect::SetTexts(const char* name, const char* actionId,
                                                        const char* checkId)
{
    m_name = name ? name : "";
    m_actionId = actionId ? actionId : "";
    m_checkId = checkId ? checkId : "";
}

void CSkinUIElementsHandler::CMenuItemConnect::SetHasChildren()
{
    m_hasChildren = true;
    m_ownedSubmenu.reset();
    m_submenu = nullptr;
}

void CSkinUIElementsHandler::CMenuItemConnect::SetSubMenu(GUI::IMenu* submenu)
{
    m_hasChildren = true;
    m_ownedSubmenu.reset(submenu);
    m_submenu = submenu;
}

bool CSkinUIElementsHandler::CMenuItemConnect::Execute()
{
    // Looked up now and not in the constructor, because the parent may create its submenu only in
    // its own Execute.
    GUI::IMenu* target = m_parent ? m_parent->GetSubMenu() : m_popup;
    if (!target)
        return true;
    if (m_hasChildren)
    {
        if (!m_submenu)
        {
            m_ownedSubmenu = std::make_unique<GUI::CMenu>(m_name.GetString());
            m_submenu = m_ownedSubmenu.get();
        }
        // Ownership passes to the target menu, while m_submenu keeps the plain pointer that the
        // children read through GetSubMenu.
        target->AddSubMenu(m_ownedSubmenu.release(), true);
        return true;
    }
    bool result = true;
    int item = -1;
    if (m_actionId.GetLength() > 0)
    {
        if (DataModel::IConstAction* action = m_reader.GetObjects().GetAction(m_actionId.GetString()))
        {
            item = target->AddAction(action, false, nullptr);
        }
        else
        {
            item = target->AddItem("Action Not Found", nullptr);
            result = false;
        }
    }
    else if (m_separator)
    {
        item = target->AddSeparator();
    }
    else
    {
        item = target->AddItem(m_name.GetString(), nullptr);
    }
    // BindCheck stands on the left so that it runs even when the action was not found; with result
    // first, && would skip it.
    return m_checkId.GetLength() > 0 ? BindCheck(*target, item) && result : result;
}

bool CSkinUIElementsHandler::CMenuItemConnect::BindCheck(GUI::IMenu& menu, int item)
{
    DataModel::IConstCaptureParam* param = m_reader.GetObjects().GetConstParam(m_checkId.GetString());
    if (!param || item == -1)
        return false;
    ISkinModel& model = m_reader.GetTargetModel() ? *m_reader.GetTargetModel() : m_reader.GetModel();
    model.AddDisconnect(new CMenuCheckBinding(*param, menu, item), 1);
    return true;
}

} // namespace Morvo::AppEngine
