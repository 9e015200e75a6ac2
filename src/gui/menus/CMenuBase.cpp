/*
 * Keeps a record for each item except separators and stores the record's address as the native
 * item's data. A chosen item comes back as a message with a menu handle and a position;
 * HandleMenuCommand reads the address from that item, checks it against a process-wide set of live
 * records, runs the action and fires the holding menu's changed event. A submenu's changed event
 * fires its parent's in turn, so a change climbs to the outermost menu. Items are only appended,
 * and removed only all together, so the position stored in a record stays right.
 */
#include "gui/menus/CMenuBase.h"

#include "gui/windows/CApplication.h"

#include "ws/codes.h"
#include "ws/ui.h"

#include <cctype>
#include <mutex>
#include <string>
#include <unordered_set>

namespace Morvo::GUI
{

namespace
{

// Marks item data made by these menus.
constexpr uint32_t kItemTag = 0x4D4E5549u;

} // namespace

// One item's record, the native item's data.
class CMenuBase::CItemData
{
public:
    CItemData(CMenuBase& owner, int position) : m_owner(owner), m_position(position) { Registry(true); }
    CItemData(const CItemData&) = delete;
    CItemData& operator=(const CItemData&) = delete;
    // Disconnects, gives the accelerator back and releases action and
    // submenu.
    ~CItemData()
    {
        // Leaves the live set first, so a lookup of this address fails from here on.
        Registry(false);
        // Must come before the two releases: the listeners are removed through the action and
        // submenu pointers.
        Disconnect();
        if (m_accelerator >= 0)
            if (CApplication* application = CApplication::GetInstance())
                application->RemoveAccelerator(uint16_t(m_accelerator));
        m_action.Release();
        m_submenu.Release();
    }

    void SetAction(DataModel::IConstAction* action, bool owned)
    {
        m_action.Set(action, owned);
        action->GetEnabledChangedEvent().AddListener(m_enabledCommand);
        m_connected = true;
    }
    void SetSubmenu(IMenu* menu, bool owned)
    {
        m_submenu.Set(menu, owned);
        // The listener is the owning menu's command, not one of this record's, so the submenu's
        // event reaches the parent directly.
        menu->GetChangedEvent().AddListener(m_owner.m_update);
        m_connected = true;
    }
    void Disconnect()
    {
        // The flag makes a second call harmless, as when DisconnectItems ran before the
        // destructor.
        if (!m_connected)
            return;
        if (m_action)
            m_action->GetEnabledChangedEvent().RemoveListener(&m_enabledCommand);
        if (m_submenu)
            m_submenu->GetChangedEvent().RemoveListener(&m_owner.m_update);
        m_connected = false;
    }

    // Compares the address only and never reads through it, so a pointer to a deleted record may
    // be passed.
    static bool IsLive(const CItemData* data)
    {
        std::lock_guard lock(Mutex());
        return Live().count(data) != 0;
    }

    const uint32_t m_tag = kItemTag;
    Core::TOwnership<DataModel::IConstAction> m_action{nullptr, false};
    Core::TOwnership<IMenu> m_submenu{nullptr, false};
    CMenuBase& m_owner;
    int m_position;
    int m_accelerator = -1;

private:
    void OnEnabledChanged() { m_owner.SetItemEnabled(m_position, m_action && m_action->IsEnabled()); }

    static std::mutex& Mutex()
    {
        static std::mutex mutex;
        return mutex;
    }
    static std::unordered_set<const CItemData*>& Live()
    {
        // Never freed, so menus destroyed during static destruction can still take their records
        // out.
        static auto* live = new std::unordered_set<const CItemData*>;
        return *live;
    }
    void Registry(bool add)
    {
        std::lock_guard lock(Mutex());
        if (add)
            Live().insert(this);
        else
            Live().erase(this);
    }

    Core::TCommand<CItemData> m_enabledCommand{this, &CItemData::OnEnabledChanged};
    bool m_connected = false;
};

CMenuBase::CMenuBase(ws::MenuId menu, const char* name) : m_menu(menu), m_name(name ? name : "")
{
    // Commands then carry the item's position and its menu's handle, which HandleMenuCommand reads
    // as p1 and p2.
    ws::set_notify_by_position(m_menu, true);
}

CMenuBase::~CMenuBase()
{
    // Runs while the native menu still exists, since each removal also calls remove_item on it.
    RemoveAllItems(false);
    ws::destroy_menu(m_menu);
}

Core::CCharString CMenuBase::EscapeText(const char* text)
{
    std::string escaped;
    // "Cut & Paste" becomes "Cut && Paste"; null text gives an empty string.
    for (const char* c = text ? text : ""; *c; ++c)
        escaped += *c == '&' ? std::string("&&") : std::string(1, *c);
    return Core::CCharString(escaped.c_str());
}

int CMenuBase::Insert(const Core::CCharString& text, CItemData* data, ws::MenuId submenu)
{
    // The callers gave the record this same index, taken from m_items before the push below. The
    // id is one higher, so the first item has position 0 and id 1.
    const int position = int(m_items.size());
    ws::ItemInfo info;
    // Null data means a separator, which gets neither data nor string.
    info.mask = ws::miim::type | ws::miim::id | (data ? ws::miim::data : 0u) |
                (submenu ? ws::miim::submenu : 0u) | (data ? ws::miim::string : 0u);
    info.type = data ? ws::mft::string : ws::mft::separator;
    info.id = uint32_t(position + 1);
    info.data = reinterpret_cast<uintptr_t>(data);
    info.submenu = submenu;
    info.text = text.GetString();
    ws::insert_item(m_menu, -1, info);
    // Separators are pushed too, as null, to keep indexes equal to native positions.
    m_items.push_back(data);
    return position;
}

int CMenuBase::AddItem(const char* text, const char* shortcut)
{
    std::string shown = EscapeText(text).GetString();
    // Added after escaping, so an "&" in the shortcut is not doubled.
    if (shortcut && *shortcut)
        shown += std::string("\tCtrl+") + shortcut;
    return Insert(shown.c_str(), new CItemData(*this, int(m_items.size())), nullptr);
}

int CMenuBase::AddAction(DataModel::IConstAction* action, bool owned, const char* shortcut)
{
    if (!action)
        return -1;
    auto* data = new CItemData(*this, int(m_items.size()));
    std::string shown = EscapeText(action->GetInfo().GetName()).GetString();
    CApplication* application = CApplication::GetInstance();
    if (shortcut && *shortcut && application)
    {
        // The unsigned cast keeps isupper and toupper defined for characters above 127.
        const auto key = static_cast<unsigned char>(shortcut[0]);
        data->m_accelerator = application->AddAccelerator(char(key), action);
        shown += "\tCtrl+";
        // The letter's case decides Shift: "s" is shown as Ctrl+S, "S" as Ctrl+Shift+S.
        if (std::isupper(key))
            shown += "Shift+";
        shown += char(std::toupper(key));
    }
    data->SetAction(action, owned);
    const int position = Insert(shown.c_str(), data, nullptr);
    // Has to follow Insert, because SetItemEnabled ignores positions not yet in m_items. The
    // listener reports only later changes, so the starting state is set here.
    SetItemEnabled(position, action->IsEnabled());
    return position;
}

int CMenuBase::AddSeparator()
{
    return Insert(Core::CCharString(), nullptr, nullptr);
}

int CMenuBase::AddSubMenu(IMenu* menu, bool owned)
{
    if (!menu)
        return -1;
    auto* data = new CItemData(*this, int(m_items.size()));
    data->SetSubmenu(menu, owned);
    return Insert(EscapeText(menu->GetName()), data, menu->GetHandle());
}

void CMenuBase::RemoveAllItems(bool clearSubmenus)
{
    // Works from the back so that the remaining positions do not shift. With three items, the pop
    // leaves a size of 2, which is the native position of the item just taken off.
    while (!m_items.empty())
    {
        CItemData* data = m_items.back();
        m_items.pop_back();
        if (data)
        {
            // Done before the record is deleted, because the record's destructor releases the
            // submenu.
            if (clearSubmenus && data->m_submenu)
                data->m_submenu->RemoveAllItems(true);
            delete data;
        }
        ws::remove_item(m_menu, int(m_items.size()));
    }
}

void CMenuBase::DisconnectItems(bool recurse)
{
    for (auto item = m_items.rbegin(); item != m_items.rend(); ++item)
    {
        if (!*item)
            continue;
        if (recurse && (*item)->m_submenu)
            (*item)->m_submenu->DisconnectItems(true);
        (*item)->Disconnect();
    }
}

void CMenuBase::SetItemChecked(int position, bool checked)
{
    if (position < 0 || size_t(position) >= m_items.size())
        return;
    ws::ItemInfo info;
    info.mask = ws::miim::state;
    if (!ws::item(m_menu, position, info))
        return;
    // Changes only the checked bit of the state just read, so a disabled item stays disabled.
    info.state = checked ? info.state | ws::mfs::checked : info.state & ~ws::mfs::checked;
    ws::set_item(m_menu, position, info);
}

void CMenuBase::SetItemEnabled(int position, bool enabled)
{
    if (position < 0 || size_t(position) >= m_items.size())
        return;
    ws::ItemInfo info;
    info.mask = ws::miim::state;
    if (!ws::item(m_menu, position, info))
        return;
    // Both bits are set and cleared together; the checked bit is kept.
    const uint32_t off = ws::mfs::disabled | ws::mfs::grayed;
    info.state = enabled ? info.state & ~off : info.state | off;
    ws::set_item(m_menu, position, info);
}

Core::ICommand* CMenuBase::GetItemAction(int position) const
{
    if (position < 0 || size_t(position) >= m_items.size() || !m_items[size_t(position)])
        return nullptr;
    return m_items[size_t(position)]->m_action.Get();
}

int CMenuBase::HandleMenuCommand(const ws::Message& message)
{
    if (message.code != ws::msg::menu_command)
        return -1;
    ws::ItemInfo info;
    info.mask = ws::miim::data;
    const int position = int(message.p1);
    // The handle comes from the message because the chosen item may sit in a submenu. An item
    // without data, such as a separator, gives -1.
    if (!ws::item(reinterpret_cast<ws::MenuId>(message.p2), position, info) || !info.data)
        return -1;
    const auto* data = reinterpret_cast<const CItemData*>(info.data);
    // Only records these menus made and still hold are read through.
    if (!CItemData::IsLive(data) || data->m_tag != kItemTag)
        return -1;
    // Taken before the action runs, since the record may be gone afterwards; the reference is used
    // only if the record is still live.
    CMenuBase& owner = data->m_owner;
    // An item made by AddItem has no action but still notifies and returns its position.
    if (DataModel::IConstAction* action = data->m_action.Get())
        action->Execute();
    // The action may have taken the item, or its menu, away.
    if (CItemData::IsLive(data))
        owner.m_changed.Notify();
    return position;
}

int HandleMenuCommand(const ws::Message& message)
{
    return CMenuBase::HandleMenuCommand(message);
}

} // namespace Morvo::GUI
