/*
 * Forwards its calls to the one loop member, which the constructor starts and the destructor
 * stops, so ordering, locking and command ownership follow the loop's rules.
 */
#include "core/threads/CMessageLoopThread.h"

namespace Morvo::System
{

CMessageLoopThread::CMessageLoopThread()
{
    // Without a thread the loop still queues; sends then fail cleanly.
    m_loop.Start();
}

CMessageLoopThread::~CMessageLoopThread()
{
    // Returns once the loop thread has ended, so no command is still running while m_loop is
    // destroyed.
    m_loop.Stop();
}

bool CMessageLoopThread::Send(Core::ICommand* command, bool owned)
{
    return m_loop.Send(command, owned);
}

bool CMessageLoopThread::Post(Core::ICommand* command, bool owned)
{
    return m_loop.Post(command, owned);
}

bool CMessageLoopThread::IsOnThread() const
{
    return m_loop.IsOnThread();
}

Core::ICommand* CMessageLoopThread::AddTimer(int periodMs, Core::ICommand* command)
{
    return m_loop.AddTimer(periodMs, command);
}

void CMessageLoopThread::RemoveTimer(Core::ICommand* command, bool deleteCommand)
{
    m_loop.RemoveTimer(command, deleteCommand);
}

} // namespace Morvo::System
