/*
 * Keeps menus and accelerator tables in process-wide tables of reusable slots and hands callers
 * handles that encode a slot and its generation. Calls take one shared lock, turn the handle back
 * into a record and fail when that record is gone. A popup choice ends as a message posted to the
 * owner, while a matching key is sent to its window at once. System menus are made on first
 * request, and the state of their close item later decides whether the window may be closed.
 */
#include "ws/ui.h"
#include "detail.h"
#include "menu_state.h"
#include "ws/codes.h"
#include "ws/input.h"
#include "ws/paint.h"
#include "ws/queue.h"
#include "ws/responder.h"
#include "ws/window.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace ws
{
namespace
{

struct MenuRecord
{
    // Stays with the slot when the rest of the record is reset, so a handle to an earlier occupant
    // can be told from the current one.
    uint16_t generation = 1;
    bool used = false;
    bool popup = false;
    bool by_position = false;
    std::vector<ItemInfo> items;
};

struct AccelRecord
{
    uint16_t generation = 1;
    bool used = false;
    std::vector<Accel> entries;
};

struct Menus
{
    // Recursive because locked code calls other locking functions: system_menu holds it while
    // calling create_menu and insert_item.
    std::recursive_mutex mutex;
    std::vector<MenuRecord> menus;
    std::vector<AccelRecord> accels;
    std::map<WindowId, MenuId> system_menus;
};

// The instance is allocated once and not deleted, so it stays usable while other static objects
// are being destroyed at exit.
Menus& menus()
{
    static Menus* instance = new Menus;
    return *instance;
}

// Handle value: (slot + 1) << 16 | generation, so null is never valid.
template <typename Id, typename Record>
Record* lookup(std::vector<Record>& table, Id id)
{
    // The first slot at generation 1 has the value 0x10001: shifting right by 16 gives slot 1,
    // which is index 0, and the low 16 bits give the generation.
    const auto value = reinterpret_cast<uintptr_t>(id);
    const uintptr_t slot = value >> 16;
    if (slot == 0 || slot > table.size())
        return nullptr;
    Record& r = table[slot - 1];
    return r.used && r.generation == uint16_t(value) ? &r : nullptr;
}

// Takes the first free slot before growing the table. The record pointer and the one in out are
// valid only until the table next grows, so they must not be kept past the lock.
template <typename Id, typename Record>
Id allocate(std::vector<Record>& table, Record*& out)
{
    auto free = std::find_if(table.begin(), table.end(), [](const Record& r) { return !r.used; });
    if (free == table.end())
    {
        table.emplace_back();
        free = table.end() - 1;
    }
    // The reset would put the generation back to 1 and revive old handles, so it is carried
    // across.
    const uint16_t generation = free->generation;
    *free = Record{};
    free->generation = generation;
    free->used = true;
    out = &*free;
    return reinterpret_cast<Id>(uintptr_t(free - table.begin() + 1) << 16 | generation);
}

// Empties the slot and moves its generation on: after generation 1 is released the slot holds 2,
// and a handle ending in 1 no longer matches.
template <typename Record>
void release(Record& r)
{
    const uint16_t next = uint16_t(r.generation + 1 == 0 ? 1 : r.generation + 1);
    r = Record{};
    r.generation = next;
}

// Under the lock; destroys attached submenus first.
void destroy_locked(MenuId id, int depth)
{
    MenuRecord* r = lookup(menus().menus, id);
    if (!r || depth > 64)
        return;
    // The submenu handles are copied out first because release clears the items. Releasing before
    // the recursion also ends loops: a menu reached a second time fails its lookup.
    std::vector<MenuId> subs;
    for (const ItemInfo& i : r->items)
        if (i.submenu)
            subs.push_back(i.submenu);
    release(*r);
    for (MenuId sub : subs)
        destroy_locked(sub, depth + 1);
}

// Works in both directions: callers use it to store given fields and to read back requested ones.
// Fields outside the mask keep their old value in the target.
void copy_fields(ItemInfo& to, const ItemInfo& from, uint32_t mask)
{
    if (mask & miim::type)
        to.type = from.type;
    if (mask & miim::state)
        to.state = from.state;
    if (mask & miim::id)
        to.id = from.id;
    if (mask & miim::submenu)
        to.submenu = from.submenu;
    if (mask & miim::data)
        to.data = from.data;
    if (mask & miim::string)
        to.text = from.text;
}

// True for an item that can end a popup choice. An item with a submenu only leads on to another
// level, so it doesn't qualify.
bool choosable(const ItemInfo& i)
{
    return !(i.type & mft::separator) && !(i.state & (mfs::grayed | mfs::disabled)) && !i.submenu;
}

// The top bit of key_state, 0x8000, means the key is down now. The result uses the fv bits so it
// can be compared directly with an accelerator's flags.
uint32_t held_modifiers()
{
    uint32_t mods = 0;
    if (key_state(key::shift) & 0x8000)
        mods |= fv::shift;
    if (key_state(key::control) & 0x8000)
        mods |= fv::control;
    if (key_state(key::menu) & 0x8000)
        mods |= fv::alt;
    return mods;
}

} // namespace

MenuId create_menu(bool popup)
{
    std::lock_guard lock(menus().mutex);
    MenuRecord* r = nullptr;
    const MenuId id = allocate<MenuId>(menus().menus, r);
    r->popup = popup;
    return id;
}

// Submenus go with their parent. An entry in system_menus may still name the dead menu; its
// readers look the handle up again and treat it as absent.
bool destroy_menu(MenuId menu)
{
    std::lock_guard lock(menus().mutex);
    if (!lookup(menus().menus, menu))
        return false;
    destroy_locked(menu, 0);
    return true;
}

bool is_menu(MenuId menu)
{
    std::lock_guard lock(menus().mutex);
    return lookup(menus().menus, menu) != nullptr;
}

bool set_notify_by_position(MenuId menu, bool on)
{
    std::lock_guard lock(menus().mutex);
    MenuRecord* r = lookup(menus().menus, menu);
    if (!r)
        return false;
    r->by_position = on;
    return true;
}

bool insert_item(MenuId menu, int pos, const ItemInfo& info)
{
    std::lock_guard lock(menus().mutex);
    MenuRecord* r = lookup(menus().menus, menu);
    // A submenu must be a live menu other than this one. A null submenu passes, which is how an
    // item is stored without one.
    if (!r || (info.mask & miim::submenu && info.submenu &&
               (info.submenu == menu || !lookup(menus().menus, info.submenu))))
        return false;
    ItemInfo stored;
    copy_fields(stored, info, info.mask);
    // The mask describes what one call carries, not the item, so it isn't kept.
    stored.mask = 0;
    // A negative position or one past the end appends: with 3 items, both -1 and 7 insert at 3.
    const size_t at = pos < 0 || size_t(pos) > r->items.size() ? r->items.size() : size_t(pos);
    r->items.insert(r->items.begin() + std::ptrdiff_t(at), std::move(stored));
    return true;
}

// The caller sets info.mask beforehand to say which fields it wants; the others in info are left
// untouched.
bool item(MenuId menu, int pos, ItemInfo& info)
{
    std::lock_guard lock(menus().mutex);
    MenuRecord* r = lookup(menus().menus, menu);
    if (!r || pos < 0 || size_t(pos) >= r->items.size())
        return false;
    copy_fields(info, r->items[size_t(pos)], info.mask);
    return true;
}

bool set_item(MenuId menu, int pos, const ItemInfo& info)
{
    std::lock_guard lock(menus().mutex);
    MenuRecord* r = lookup(menus().menus, menu);
    if (!r || pos < 0 || size_t(pos) >= r->items.size())
        return false;
    // Checked before the copy, so a refused submenu leaves the stored item unchanged. Unlike
    // insertion, the position here must name an existing item.
    if (info.mask & miim::submenu && info.submenu && (info.submenu == menu || !lookup(menus().menus, info.submenu)))
        return false;
    copy_fields(r->items[size_t(pos)], info, info.mask);
    return true;
}

// Only the entry goes. A submenu it pointed to stays alive and must be destroyed through its own
// handle.
bool remove_item(MenuId menu, int pos)
{
    std::lock_guard lock(menus().mutex);
    MenuRecord* r = lookup(menus().menus, menu);
    if (!r || pos < 0 || size_t(pos) >= r->items.size())
        return false;
    r->items.erase(r->items.begin() + pos);
    return true;
}

// -1 marks a dead handle, which keeps it apart from 0 for an empty menu.
int item_count(MenuId menu)
{
    std::lock_guard lock(menus().mutex);
    MenuRecord* r = lookup(menus().menus, menu);
    return r ? int(r->items.size()) : -1;
}

// Returns the earlier greyed and disabled bits, so 0 means the item was enabled, and -1 means the
// menu or item wasn't found.
int enable_menu_item(MenuId menu, uint32_t id_or_pos, uint32_t how)
{
    std::lock_guard lock(menus().mutex);
    MenuRecord* r = lookup(menus().menus, menu);
    if (!r)
        return -1;
    ItemInfo* target = nullptr;
    if (how & mf::by_position)
    {
        if (id_or_pos < r->items.size())
            target = &r->items[id_or_pos];
    }
    else
    {
        // Lookup by id passes over items with submenus and stops at the first match, so a later
        // duplicate id can be reached by position only.
        for (ItemInfo& i : r->items)
            if (!i.submenu && i.id == id_or_pos)
            {
                target = &i;
                break;
            }
    }
    if (!target)
        return -1;
    const uint32_t bits = mfs::grayed | mfs::disabled;
    const int previous = int(target->state & bits);
    // Only the greyed and disabled bits are replaced; other state bits and unrelated flags in how
    // are masked out.
    target->state = (target->state & ~bits) | (how & bits);
    return previous;
}

bool track_popup(MenuId menu, uint32_t /*flags*/, Point screen, WindowId owner)
{
    if (!is_menu(menu))
        return false;
    // The choice is made without the lock held, so other threads can use menus meanwhile. The
    // result is one item index per menu level, and empty means nothing was chosen.
    const std::vector<int> path = popup_menu({owner, screen, menu});
    if (path.empty())
        return false;
    std::optional<ItemInfo> chosen;
    MenuId holder = menu;
    bool by_position = false;
    {
        std::lock_guard lock(menus().mutex);
        MenuRecord* root = lookup(menus().menus, menu);
        by_position = root && root->by_position;
        // The menus may have changed in the meantime, so the path is walked afresh. For {2, 0},
        // item 2 of the root must be enabled and have a submenu, which becomes holder, and item 0
        // there is the choice.
        for (size_t step = 0; step < path.size(); ++step)
        {
            MenuRecord* r = lookup(menus().menus, holder);
            if (!r || path[step] < 0 || size_t(path[step]) >= r->items.size())
                return false;
            const ItemInfo& i = r->items[size_t(path[step])];
            if (step + 1 < path.size())
            {
                if (!i.submenu || i.state & (mfs::grayed | mfs::disabled))
                    return false;
                holder = i.submenu;
            }
            else if (choosable(i))
                chosen = i;
        }
    }
    if (!chosen)
        return false;
    // The root's setting decides the form for its submenus too: either the index within the
    // holding menu plus that menu's handle, or the low 16 bits of the item id.
    if (by_position)
        post(owner, msg::menu_command, uintptr_t(path.back()), reinterpret_cast<intptr_t>(holder));
    else
        post(owner, msg::command, chosen->id & 0xFFFF, 0);
    return true;
}

bool set_window_menu(WindowId window, MenuId menu)
{
    detail::WindowRecord* r = detail::own_record(window);
    // Child windows can't carry a menu. A null handle is accepted and takes the current menu away.
    if (!r || r->parent || (menu && !is_menu(menu)))
        return false;
    r->menu = menu;
    invalidate(window, nullptr, true);
    return true;
}

MenuId window_menu(WindowId window)
{
    detail::WindowRecord* r = detail::own_record(window);
    return r && !r->parent ? r->menu : nullptr;
}

MenuId system_menu(WindowId window)
{
    if (!detail::own_record(window))
        return nullptr;
    std::lock_guard lock(menus().mutex);
    auto found = menus().system_menus.find(window);
    // A remembered menu that has since been destroyed fails the lookup and is replaced below with
    // a new one.
    if (found != menus().system_menus.end() && lookup(menus().menus, found->second))
        return found->second;
    const MenuId menu = create_menu(true);
    ItemInfo close;
    close.mask = miim::id | miim::string | miim::type | miim::state;
    close.id = uint32_t(sc::close);
    close.text = "&Close";
    insert_item(menu, -1, close);
    menus().system_menus[window] = menu;
    return menu;
}

AccelId create_accel(const std::vector<Accel>& entries)
{
    std::lock_guard lock(menus().mutex);
    AccelRecord* r = nullptr;
    const AccelId id = allocate<AccelId>(menus().accels, r);
    r->entries = entries;
    return id;
}

bool destroy_accel(AccelId table)
{
    std::lock_guard lock(menus().mutex);
    AccelRecord* r = lookup(menus().accels, table);
    if (!r)
        return false;
    release(*r);
    return true;
}

// Returns true once the command has been sent, whatever the window answers. The first matching
// entry wins.
bool translate_accel(WindowId window, AccelId table, const Message& message)
{
    if (message.code != msg::key_down && message.code != msg::character)
        return false;
    std::optional<uint16_t> cmd;
    {
        std::lock_guard lock(menus().mutex);
        AccelRecord* r = lookup(menus().accels, table);
        if (!r)
            return false;
        const uint32_t mods = held_modifiers();
        for (const Accel& a : r->entries)
        {
            const bool virtual_key = a.flags & fv::virtual_key;
            // Virtual-key entries match key-down messages and the others match characters, so one
            // press isn't matched twice by the same entry.
            if (virtual_key != (message.code == msg::key_down) || a.key != message.p1)
                continue;
            // Characters carry their modifiers in the character itself.
            if (virtual_key && (a.flags & (fv::shift | fv::control | fv::alt)) != mods)
                continue;
            cmd = a.cmd;
            break;
        }
    }
    // The command was copied out so that the lock is free while the window handles the message.
    if (!cmd || !is_window(window))
        return false;
    // The 1 in the high word tells an accelerator from a popup choice, which leaves it 0: command
    // 40 arrives as 0x10028.
    send(window, msg::command, uintptr_t(*cmd) | uintptr_t(1) << 16, 0);
    return true;
}

namespace detail
{

bool close_allowed(WindowId window)
{
    WindowRecord* r = own_record(window);
    if (!r)
        return false;
    if (r->window_class && r->window_class->desc.class_style & cs::no_close)
        return false;
    std::lock_guard lock(menus().mutex);
    auto found = menus().system_menus.find(window);
    // A window whose system menu was not requested has no entry here, and so nothing that could
    // forbid closing.
    if (found == menus().system_menus.end())
        return true;
    MenuRecord* m = lookup(menus().menus, found->second);
    if (!m)
        return true;
    // The first close item without a submenu decides. If it was removed from the menu, closing
    // stays allowed.
    for (const ItemInfo& i : m->items)
        if (i.id == sc::close && !i.submenu)
            return !(i.state & (mfs::grayed | mfs::disabled));
    return true;
}

void reset_menus()
{
    std::lock_guard lock(menus().mutex);
    // Slots are released one by one instead of clearing the tables, so generations move on and
    // handles from before the reset stay invalid.
    for (MenuRecord& r : menus().menus)
        if (r.used)
            release(r);
    for (AccelRecord& r : menus().accels)
        if (r.used)
            release(r);
    menus().system_menus.clear();
}

} // namespace detail
} // namespace ws
