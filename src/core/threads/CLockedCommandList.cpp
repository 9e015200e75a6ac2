/*
 * Drains commands one at a time: under the lock the next one moves from m_batch to m_running, and
 * it then executes with the lock free, so it can add or remove commands itself. Remove reaches all
 * three lists.
 */
#include "core/threads/CLockedCommandList.h"

#include "core/threads/CAutoLock.h"

namespace Morvo::System
{

using Core::CAutoLock;

CLockedCommandList::~CLockedCommandList()
{
    ExecuteAll();
}

void CLockedCommandList::Add(Core::ICommand* command)
{
    CAutoLock lock(&m_lock);
    m_commands.push_back(command);
}

void CLockedCommandList::Remove(Core::ICommand* command)
{
    CAutoLock lock(&m_lock);
    m_commands.remove(command);
    m_batch.remove(command);
    for (Running* running : m_running)
        if (running->command == command)
            running->removed = true;
}

void CLockedCommandList::ExecuteAll()
{
    for (;;)
    {
        Running running{nullptr, false};
        {
            CAutoLock lock(&m_lock);
            // Refilled only when empty, so commands added meanwhile run after the current batch.
            if (m_batch.empty())
                m_batch.splice(m_batch.end(), m_commands);
            if (m_batch.empty())
                return;
            running.command = m_batch.front();
            m_batch.pop_front();
            m_running.push_back(&running);
        }
        if (running.command)
            running.command->Execute();
        bool removed;
        {
            CAutoLock lock(&m_lock);
            // The record lives in this stack frame and must leave the list before the iteration
            // ends.
            m_running.remove(&running);
            removed = running.removed;
        }
        if (!removed)
            delete running.command;
    }
}

} // namespace Morvo::System
