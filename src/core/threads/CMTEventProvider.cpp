#include "core/threads/CMTEventProvider.h"

#include "core/threads/CAutoLock.h"

namespace Morvo::System
{

using Core::CAutoLock;

void CMTEventProvider::AddListener(Core::ICommand* command)
{
    CAutoLock lock(&m_lock);
    CEventProvider::AddListener(command);
}

void CMTEventProvider::AddListener(Core::ICommand& command)
{
    CAutoLock lock(&m_lock);
    CEventProvider::AddListener(command);
}

void CMTEventProvider::RemoveListener(Core::ICommand* command)
{
    CAutoLock lock(&m_lock);
    CEventProvider::RemoveListener(command);
}

void CMTEventProvider::RemoveListener(Core::ICommand*& command, bool deleteCommand)
{
    CAutoLock lock(&m_lock);
    CEventProvider::RemoveListener(command, deleteCommand);
}

void CMTEventProvider::Notify()
{
    CAutoLock lock(&m_lock);
    CEventProvider::Notify();
}

void CMTEventProvider::SetEnabled(bool enabled)
{
    CAutoLock lock(&m_lock);
    CEventProvider::SetEnabled(enabled);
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

} // namespace Morvo::System
