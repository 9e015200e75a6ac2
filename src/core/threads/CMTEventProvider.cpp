/*
 * Wraps each base-class operation in one re-entrant lock, so a listener running inside Notify can
 * call back into the provider on the same thread without blocking itself. Operations that can
 * change the listeners or the enabled state refresh m_quiet before the lock is released, and
 * Notify reads that flag first to skip the lock.
 */
#include "core/threads/CMTEventProvider.h"

#include "core/threads/CAutoLock.h"

namespace Morvo::System
{

using Core::CAutoLock;

void CMTEventProvider::AddListener(Core::ICommand* command)
{
    CAutoLock lock(&m_lock);
    CEventProvider::AddListener(command);
    UpdateQuiet();
}

void CMTEventProvider::AddListener(Core::ICommand& command)
{
    CAutoLock lock(&m_lock);
    CEventProvider::AddListener(command);
    UpdateQuiet();
}

void CMTEventProvider::RemoveListener(Core::ICommand* command)
{
    CAutoLock lock(&m_lock);
    CEventProvider::RemoveListener(command);
    UpdateQuiet();
}

void CMTEventProvider::RemoveListener(Core::ICommand*& command, bool deleteCommand)
{
    CAutoLock lock(&m_lock);
    CEventProvider::RemoveListener(command, deleteCommand);
    UpdateQuiet();
}

void CMTEventProvider::Notify()
{
    if (m_quiet.load(std::memory_order_acquire))
        return;
    CAutoLock lock(&m_lock);
    CEventProvider::Notify();
}

void CMTEventProvider::SetEnabled(bool enabled)
{
    CAutoLock lock(&m_lock);
    CEventProvider::SetEnabled(enabled);
    UpdateQuiet();
}

bool CMTEventProvider::IsEnabled() const
{
    CAutoLock lock(&m_lock);
    return CEventProvider::IsEnabled();
}

int CMTEventProvider::GetSkippedCount() const
{
    CAutoLock lock(&m_lock);
    return CEventProvider::GetSkippedCount();
}

bool CMTEventProvider::HasListeners() const
{
    CAutoLock lock(&m_lock);
    return CEventProvider::HasListeners();
}

void CMTEventProvider::UpdateQuiet()
{
    // A disabled provider does not count as quiet even without listeners, so its Notify still
    // reaches the base class.
    m_quiet.store(CEventProvider::IsEnabled() && !CEventProvider::HasListeners(), std::memory_order_release);
}

} // namespace Morvo::System
