#pragma once

#include "core/containers/TOwnership.h"
#include "core/events/ICommand.h"
#include "core/threads/CThread.h"

#include <memory>

namespace Morvo::System
{

// A thread that executes one command once and ends (exit code 0).
//
// Tear-down first waits for every thread it started to end, so an owned
// command is never deleted while it runs; the command must therefore return.
// Torn down from its own thread, it does not wait, and an owned command is
// deleted once it has returned.
class CCommandThread : public CThread
{
public:
    CCommandThread(Core::ICommand* command, bool owned, bool start);
    ~CCommandThread() override;

    Handle Start() override;

private:
    // Shared with the running threads, which release it last.
    std::shared_ptr<Core::TOwnership<Core::ICommand>> m_command;
};

} // namespace Morvo::System
