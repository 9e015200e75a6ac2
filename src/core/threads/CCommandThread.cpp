/*
 * Runs a command through a thread body that holds its own reference to it. The base is constructed
 * unstarted because that body needs m_command, which is set up afterwards.
 */
#include "core/threads/CCommandThread.h"

namespace Morvo::System
{

CCommandThread::CCommandThread(Core::ICommand* command, bool owned, bool start)
    : CThread(nullptr, nullptr, false),
      m_command(std::make_shared<Core::TOwnership<Core::ICommand>>(command, owned))
{
    if (start)
        Start();
}

CCommandThread::~CCommandThread()
{
    WaitForAll();
}

CThread::Handle CCommandThread::Start()
{
    return StartBody(
        [command = m_command]
        {
            if (Core::ICommand* c = command->Get())
                c->Execute();
            return 0;
        });
}

} // namespace Morvo::System
