#pragma once

#include <csignal>

namespace VandrelHost
{

// From now on SIGINT and SIGTERM only ask a window run to stop: it ends at
// its next turn and writes what it was asked to, whole.
void CatchStopSignals();
// Set by those signals; a window run polls it.
const volatile std::sig_atomic_t& StopRequested();

} // namespace VandrelHost
