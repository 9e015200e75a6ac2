// Menu elements: pop-up menus, their items and separators, and the menus
// filled from folders. Entries are added by deferred commands at the build.
#include "elements/CSkinUIElementsHandler.h"

#include "elements/CDirectoryMenuBuilder.h"
#include "elements/CMenuItemConnect.h"
#include "elements/CPopupMenuWidget.h"
#include "elements/WidgetProperties.h"

#include "core/events/TCommand.h"
#include "core/log/IMessageLog.h"
#include "datamodel/binding/CAction.h"
#include "datamodel/objects/CCaptureParam.h"
#include "gui/widgets/CFunctionCommand.h"
#include "gui/widgets/ILightWidget.h"
#include "gui/widgets/IWidget.h"
#include "skin/model/ISkinModel.h"
#include "skin/model/TConnectCommand.h"

#include <string>

namespace Morvo::AppEngine
{

using Containers::IConstNamedAttributes;

namespace
{

// Each ';'-separated piece of the attribute, in order.
template <class F>
void ForEachPiece(const char* text, F&& function)
{
    // Null and empty text both give one call with an empty piece, not zero calls, so callers have
    // to decide what an empty piece means.
    const std::string all = text ? text : "";
    size_t start = 0;
    // The comparison includes the end of the text so that a trailing separator still yields its
    // empty last piece: "a;" gives "a" and then "".
    while (start <= all.size())
    {
        // When no separator is left, find returns npos and the minimum turns it into the text's
        // length. For "a;b" the first end is 1 and start becomes 2; the second end is 3 and start
        // becomes 4, which is past the length of 3 and stops the loop.
        const size_t end = std::min(all.find(';', start), all.size());
        function(all.substr(start, end - start));
        start = end + 1;
    }
}

} // namespace

// WantedName returns an empty name for a property that need not be published, and nothing is
// created for it. OnFileSelectMenu passes false for itemSelected because it adds that event
// itself, for both of its kinds of menu; passing true would add the same name twice.
void CSkinUIElementsHandler::PublishPopupMenu(CPopupMenuWidget& widget,
                                              const IConstNamedAttributes& attributes, bool itemSelected)
{
    CWidgetPropertyPublisher publisher(GetTargetModel(), m_reader.GetReferencedObjects(),
                                       attributes.GetValue("id"));
    if (const std::string name = publisher.WantedName("", "Popup"); !name.empty())
    {
        // The action holds the widget's address and calls Popup on it, so the widget has to live
        // as long as the action can be triggered.
        auto* action = new DataModel::Objects::CAction(
            new Core::TCommand<CPopupMenuWidget>(&widget, &CPopupMenuWidget::Popup), true);
        const char* label = attributes.GetValue("name");
        action->GetWritableInfo().SetName(label ? label : "");
        GetTargetModel().AddObject(name.c_str(), static_cast<DataModel::IConstActionWrapper*>(action),
                                   m_reader.GetReferencedObjects(), 1);
    }
    // The event is part of the widget's menu and was not created here, which is why the last
    // argument is 0, where the newly created action above passes 1.
    if (const std::string name = publisher.WantedName("", "item_selected"); itemSelected && !name.empty())
        GetTargetModel().AddObject(name.c_str(), &widget.GetMenu().GetChangedEvent(),
                                   m_reader.GetReferencedObjects(), 0);
}

// The menu learns what it pops up over when the skin opens.
static CPopupMenuWidget* NewPopupMenuWidget(CSkinUIElementsHandler& handler, ISkinModel& model)
{
    auto* widget = new CPopupMenuWidget();
    // The widget is registered with the model before the early return below, so this happens
    // whether or not opens are being queued.
    model.AddDisconnect(widget, 1);
    if (!handler.IsQueuingOpens())
        return widget;
    // The parent is read now, while the element is being handled, but the command runs later. The
    // lambdas therefore copy the one pointer they need, since this local is gone by then.
    const CSkinUIElementsHandler::SParent parent = handler.GetCurrentParent();
    // Host, widget and window are tried in that order and the first one set wins. If none is set,
    // the command stays null and nothing is queued.
    Core::ICommand* open = nullptr;
    if (parent.host)
        open = new GUI::CFunctionCommand([widget, host = parent.host] { widget->CreateInWidget(host); });
    else if (parent.widget)
        open = new GUI::CFunctionCommand([widget, native = parent.widget] { widget->Create(native); });
    else if (parent.window)
        open =
            new GUI::CFunctionCommand([widget, window = parent.window] { widget->CreateInWindow(window); });
    if (open)
        handler.GetCurrentOpenList().Add(widget, open);
    return widget;
}

bool CSkinUIElementsHandler::OnPopupMenu(const IConstNamedAttributes& attributes)
{
    // A set m_popupMenu means another pop-up is still open. The refusal comes before anything is
    // created, so the outer menu stays current and keeps receiving its items.
    if (m_popupMenu)
    {
        Log(Core::IMessageLog::kError, "Cannot instantiate a popup menu within another");
        return false;
    }
    CPopupMenuWidget* widget = NewPopupMenuWidget(*this, GetTargetModel());
    // Top-level items, separators and folder menus attach to this pointer until OnPopupMenuClose
    // resets it.
    m_popupMenu = &widget->GetMenu();
    PublishPopupMenu(*widget, attributes, true);
    return true;
}

bool CSkinUIElementsHandler::OnPopupMenuClose()
{
    // With the pointer null and the item stack empty, a later item or separator outside a menu is
    // refused instead of joining the closed one.
    m_popupMenu = nullptr;
    m_menuItems.clear();
    return true;
}

bool CSkinUIElementsHandler::OnMenuItem(const IConstNamedAttributes& attributes)
{
    // The innermost open item is the parent. An item gets either that parent or the pop-up menu,
    // never both: when there is a parent, the menu argument below is null.
    CMenuItemConnect* parent = m_menuItems.empty() ? nullptr : m_menuItems.back();
    if (!parent && !m_popupMenu)
    {
        Log(Core::IMessageLog::kError, "Cannot instantiate a menu item outside of a menu");
        return false;
    }
    // The parent's own command was queued when the parent opened, ahead of this one, so the flag
    // is set on an object that is already waiting in the queue.
    if (parent)
        parent->SetHasChildren();
    auto* item = new CMenuItemConnect(parent ? nullptr : m_popupMenu, parent, m_reader);
    item->SetTexts(attributes.GetValue("name"), attributes.GetValue("action_id"),
                   attributes.GetValue("checked_param_id"));
    m_reader.AddLinkCommand(item);
    // The item stays on the stack until OnMenuItemClose, and items opened in between become its
    // children. Popping it drops the pointer without deleting the item.
    m_menuItems.push_back(item);
    return true;
}

bool CSkinUIElementsHandler::OnMenuItemClose()
{
    if (!m_menuItems.empty())
        m_menuItems.pop_back();
    return true;
}

bool CSkinUIElementsHandler::OnMenuSeparator(const IConstNamedAttributes& /*attributes*/)
{
    CMenuItemConnect* parent = m_menuItems.empty() ? nullptr : m_menuItems.back();
    if (!parent && !m_popupMenu)
    {
        Log(Core::IMessageLog::kError, "Cannot instantiate a menu item outside of a menu");
        return false;
    }
    if (parent)
        parent->SetHasChildren();
    // A separator is queued like an item but not pushed on the stack, so nothing can nest in it
    // and it needs no closing step.
    auto* item = new CMenuItemConnect(parent ? nullptr : m_popupMenu, parent, m_reader);
    item->SetSeparator();
    m_reader.AddLinkCommand(item);
    return true;
}

bool CSkinUIElementsHandler::OnFileSelectMenu(const IConstNamedAttributes& attributes)
{
    CMenuItemConnect* parent = m_menuItems.empty() ? nullptr : m_menuItems.back();
    ISkinModel& model = GetTargetModel();
    GUI::IMenu* menu = nullptr;
    CPopupMenuWidget* standalone = nullptr;
    // Outside a menu the element gets a pop-up of its own; inside one it becomes an entry with a
    // submenu. The rest of the method works on `menu` and does not care which it was. The pop-up
    // made here is not stored in m_popupMenu, so no item can be added to it by a later element.
    if (!parent && !m_popupMenu)
    {
        standalone = NewPopupMenuWidget(*this, model);
        PublishPopupMenu(*standalone, attributes, false);
        menu = &standalone->GetMenu();
    }
    else
    {
        if (parent)
            parent->SetHasChildren();
        auto* item = new CMenuItemConnect(parent ? nullptr : m_popupMenu, parent, m_reader);
        // The entry just opens its submenu, so the action id is passed as null.
        item->SetTexts(attributes.GetValue("name"), nullptr, attributes.GetValue("checked_param_id"));
        const char* name = attributes.GetValue("name");
        menu = new GUI::CMenu(name ? name : "");
        item->SetSubMenu(menu);
        m_reader.AddLinkCommand(item);
    }

    auto* builder = new CDirectoryMenuBuilder(*menu, m_log);
    // Empty folders are skipped, so a missing attribute adds none. Root paths below are passed on
    // even when empty, which keeps their positions: "a;;b" gives two folders here, but three roots
    // there, with b third.
    ForEachPiece(attributes.GetValue("directories"),
                 [builder](const std::string& folder)
                 {
                     if (!folder.empty())
                         builder->AddFolder(folder.c_str());
                 });
    builder->SetFileTypes(attributes.GetValue("file_types"));
    ForEachPiece(attributes.GetValue("root_path"),
                 [builder](const std::string& root) { builder->AddRootPath(root.c_str()); });
    model.AddDisconnect(builder, 1);

    const IConstSkinDynamicObjectsDictionary* objects = &m_reader.GetObjects();
    using StringConnect = TConnectCommand<CDirectoryMenuBuilder, DataModel::ICaptureString>;
    // The id is resolved by a link command and not here, so the string may be declared later in
    // the skin. An absent or empty id makes no link.
    if (const char* id = attributes.GetValue("file_path_string_id"); id && *id)
        m_reader.AddLinkCommand(
            new StringConnect(objects, builder, &CDirectoryMenuBuilder::SetFilePathString, id));
    if (const char* id = attributes.GetValue("file_name_string_id"); id && *id)
        m_reader.AddLinkCommand(
            new StringConnect(objects, builder, &CDirectoryMenuBuilder::SetFileNameString, id));
    if (const char* id = attributes.GetValue("root_path_index_param_id"); id && *id)
        m_reader.AddLinkCommand(new TConnectCommand<CDirectoryMenuBuilder, DataModel::ICaptureParam>(
            objects, builder, &CDirectoryMenuBuilder::SetRootIndexParam, id));

    CWidgetPropertyPublisher publisher(model, m_reader.GetReferencedObjects(), attributes.GetValue("id"));
    if (const std::string name = publisher.WantedName("", "Refresh"); !name.empty())
    {
        auto* action = new DataModel::Objects::CAction(
            new Core::TCommand<CDirectoryMenuBuilder>(builder, &CDirectoryMenuBuilder::Refresh), true);
        action->GetWritableInfo().SetName("Refresh");
        model.AddObject(name.c_str(), static_cast<DataModel::IConstActionWrapper*>(action),
                        m_reader.GetReferencedObjects(), 1);
    }
    if (const std::string name = publisher.WantedName("", "selected_file_index"); !name.empty())
    {
        auto* selection = new DataModel::Objects::CCaptureParam();
        DataModel::Objects::CParamInfo& info = selection->GetParamInfo();
        info.SetName("Selection");
        info.SetType(DataModel::Objects::kParamInteger);
        // Minimum, maximum, default and value all start at -1, so the parameter holds no valid
        // index before the builder has been given it.
        info.SetMin(-1);
        info.SetMax(-1);
        info.SetDefault(-1);
        selection->SetValue(-1);
        builder->SetSelectionParam(selection);
        model.AddObject(name.c_str(), selection, m_reader.GetReferencedObjects(), 1);
    }
    if (const std::string name = publisher.WantedName("", "item_selected"); !name.empty())
        model.AddObject(name.c_str(), &menu->GetChangedEvent(), m_reader.GetReferencedObjects(), 0);

    // The scan comes last because it needs the folders, file types, root paths and selection
    // parameter set above. It is skipped just for "false"; a missing attribute scans.
    if (!AttributeEquals(attributes, "scan_on_load", "false"))
        builder->Refresh();
    return true;
}

} // namespace Morvo::AppEngine
