#pragma once

#include "core/events/TIArgEventProvider.h"

#include <iterator>
#include <list>

namespace Morvo::Core
{

// Single-threaded event provider whose listeners take one argument. Notify
// walks the whole list in connection order and skips an entry whose command
// is running further up the stack, so a listener that notifies again reaches
// every other listener but never itself. A listener may add listeners, and
// remove itself or any other at any depth: removed entries are only marked
// while a walk runs and are never called again. Unlike CEventProvider there
// is no enabled state. Notify allocates nothing.
template <class A>
class TArgEventProvider : public virtual TIArgEventProvider<A>, public virtual TIArgNotify<A>
{
public:
    TArgEventProvider() = default;
    TArgEventProvider(const TArgEventProvider&) = delete;
    TArgEventProvider& operator=(const TArgEventProvider&) = delete;
    // Frees the entries; the listeners are neither told nor deleted.
    ~TArgEventProvider() override = default;

    void AddListener(TIArgCommand<A>* command) override
    {
        if (command)
            AddListener(*command);
    }

    void AddListener(TIArgCommand<A>& command) override { m_entries.push_back({&command, false, false}); }

    void RemoveListener(TIArgCommand<A>* command) override
    {
        for (auto it = m_entries.begin(); it != m_entries.end();)
        {
            auto next = std::next(it);
            if (!it->removed && it->command == command)
            {
                if (m_depth > 0)
                {
                    it->removed = true;
                    it->command = nullptr;
                }
                else
                {
                    m_entries.erase(it);
                }
            }
            it = next;
        }
    }

    void RemoveListener(TIArgCommand<A>*& command, bool release) override
    {
        if (!command)
            return;
        RemoveListener(command);
        if (release)
        {
            delete command;
            command = nullptr;
        }
    }

    void Notify(A argument) override
    {
        // Entries stay in place while any walk runs, so every frame's
        // iterator stays valid; the outermost walk erases the removed ones.
        struct Walk
        {
            TArgEventProvider& provider;
            explicit Walk(TArgEventProvider& p) : provider(p) { ++p.m_depth; }
            ~Walk()
            {
                if (--provider.m_depth == 0)
                    provider.m_entries.remove_if([](const Entry& entry) { return entry.removed; });
            }
        } walk(*this);

        for (Entry& entry : m_entries)
        {
            if (entry.running || entry.removed)
                continue;
            entry.running = true;
            entry.command->Execute(argument);
            entry.running = false;
        }
    }

    bool HasListeners() const
    {
        for (const Entry& entry : m_entries)
            if (!entry.removed)
                return true;
        return false;
    }

private:
    struct Entry
    {
        TIArgCommand<A>* command;
        bool running;
        bool removed;
    };

    std::list<Entry> m_entries;
    int m_depth = 0;
};

} // namespace Morvo::Core
