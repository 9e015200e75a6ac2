#pragma once

#include "core/events/IEventProvider.h"

#include <list>

namespace Morvo::Core
{

// Single-threaded event provider embedded in every observable object.
//
// Notify runs the listeners in connection order; a listener already running
// further up the stack is skipped, so none runs inside itself. A listener may
// add or remove listeners (itself included) and fire the provider again while
// it runs: a nested notification makes a pass over the whole list, after
// which the outer pass ends. While disabled, notifications are only counted.
class CEventProvider : public virtual IEventProvider, public virtual INotify
{
public:
    CEventProvider();
    CEventProvider(const CEventProvider&) = delete;
    CEventProvider& operator=(const CEventProvider&) = delete;
    ~CEventProvider() override = default;

    void AddListener(ICommand* command) override;
    void AddListener(ICommand& command) override;
    void RemoveListener(ICommand* command) override;
    void RemoveListener(ICommand*& command, bool deleteCommand) override;
    void Notify() override;

    // Virtual so that the locked variant guards them as well.
    virtual void SetEnabled(bool enabled);
    virtual bool IsEnabled() const { return m_enabled; }
    // Notifications skipped since the provider was last enabled.
    virtual int GetSkippedCount() const { return m_skipped; }
    virtual bool HasListeners() const;

private:
    struct Entry
    {
        ICommand* command;
        bool executing;
        bool removed;
    };
    using Entries = std::list<Entry>;

    void Remove(Entries::iterator entry);

    Entries m_listeners;
    // Next entry of the running notification; shared by nested passes.
    Entries::iterator m_cursor;
    Entry* m_current = nullptr;
    int m_skipped = 0;
    bool m_enabled = true;
    // Notifications running on the stack: while any runs, removed entries are
    // only marked, so that no frame holds a pointer to a freed entry.
    int m_depth = 0;
};

} // namespace Morvo::Core
