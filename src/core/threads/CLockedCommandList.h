#pragma once

#include "core/events/ICommand.h"
#include "core/threads/CCriticalSection.h"

#include <list>

namespace Morvo::System
{

// Commands to run once at the end (the process keeps one for the widget
// adapters still alive at exit). The list owns a command from Add until it
// runs or is removed. All operations may be called from any thread.
class CLockedCommandList
{
public:
    CLockedCommandList() = default;
    CLockedCommandList(const CLockedCommandList&) = delete;
    CLockedCommandList& operator=(const CLockedCommandList&) = delete;
    // Runs ExecuteAll.
    ~CLockedCommandList();

    void Add(Core::ICommand* command);
    // Takes every entry of the command back (it is not deleted), including
    // one that ExecuteAll has not reached yet. Removing the command that is
    // running right now keeps ExecuteAll from deleting it afterwards.
    void Remove(Core::ICommand* command);
    // Executes, then deletes, every command in list order (commands added
    // meanwhile included) and leaves the list empty. Commands run outside
    // the lock.
    void ExecuteAll();

private:
    struct Running
    {
        Core::ICommand* command;
        bool removed;
    };

    CCriticalSection m_lock;
    std::list<Core::ICommand*> m_commands;
    // Taken out by ExecuteAll, not run yet.
    std::list<Core::ICommand*> m_batch;
    // Running now, on any thread.
    std::list<Running*> m_running;
};

} // namespace Morvo::System
