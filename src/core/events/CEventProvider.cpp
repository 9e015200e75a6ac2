/*
 * Keeps listeners in a linked list and calls them through a cursor stored in the object, so that
 * removals made by a running listener can steer the pass. Remove erases an entry at once when no
 * notification is running and otherwise only marks it. The outermost Notify sweeps out the marked
 * entries as it ends.
 */
#include "core/events/CEventProvider.h"

#include "core/events/ICommand.h"

namespace Morvo::Core
{

CEventProvider::CEventProvider() : m_cursor(m_listeners.end()) {}

void CEventProvider::AddListener(ICommand* command)
{
    if (command)
        AddListener(*command);
}

void CEventProvider::AddListener(ICommand& command)
{
    m_listeners.push_back({&command, false, false});
}

void CEventProvider::Remove(Entries::iterator entry)
{
    // The cursor names the next listener to run, so it must step off an entry that is going away.
    if (m_cursor == entry)
        ++m_cursor;
    if (m_current == &*entry)
        m_current = nullptr;
    if (m_depth > 0)
    {
        entry->removed = true;
        entry->command = nullptr;
    }
    else
    {
        m_listeners.erase(entry);
    }
}

void CEventProvider::RemoveListener(ICommand* command)
{
    for (auto it = m_listeners.begin(); it != m_listeners.end();)
    {
        auto next = std::next(it);
        // Marked entries hold a null command; without the flag test a null argument would match
        // them.
        if (!it->removed && it->command == command)
            Remove(it);
        it = next;
    }
}

void CEventProvider::RemoveListener(ICommand*& command, bool deleteCommand)
{
    if (!command)
        return;
    for (auto it = m_listeners.begin(); it != m_listeners.end(); ++it)
        if (!it->removed && it->command == command)
        {
            Remove(it);
            break;
        }
    if (deleteCommand)
    {
        delete command;
        command = nullptr;
    }
}

void CEventProvider::Notify()
{
    if (!m_enabled)
    {
        ++m_skipped;
        return;
    }

    // Restores the outer pass's state even if a listener throws.
    struct Pass
    {
        CEventProvider& provider;
        Entry* const saved;
        explicit Pass(CEventProvider& p) : provider(p), saved(p.m_current) { ++p.m_depth; }
        ~Pass()
        {
            // The saved entry may have been removed during the nested pass, but it stays allocated
            // until depth returns to 0.
            provider.m_current = saved;
            if (--provider.m_depth == 0)
            {
                provider.m_listeners.remove_if([](const Entry& entry) { return entry.removed; });
                provider.m_cursor = provider.m_listeners.end();
            }
        }
    } pass(*this);

    m_cursor = m_listeners.begin();
    while (m_cursor != m_listeners.end())
    {
        m_current = &*m_cursor;
        // Advanced before the call. A listener added meanwhile still runs in this pass, unless the
        // last entry was running, as the cursor is then already at the end.
        ++m_cursor;
        if (m_current->executing || m_current->removed)
            continue;
        m_current->executing = true;
        m_current->command->Execute();
        // Null once the running listener has removed its own entry.
        if (m_current)
            m_current->executing = false;
    }
}

void CEventProvider::SetEnabled(bool enabled)
{
    if (m_enabled == enabled)
        return;
    m_enabled = enabled;
    // Skipped notifications are not replayed.
    if (enabled)
        m_skipped = 0;
}

bool CEventProvider::HasListeners() const
{
    for (const Entry& entry : m_listeners)
        if (!entry.removed)
            return true;
    return false;
}

} // namespace Morvo::Core
