/*
 * Turns SIGINT and SIGTERM into a flag that other code polls.
 */
#include "StopSignals.h"

#include <signal.h>

namespace VandrelHost
{

namespace
{
// A type that a signal handler may store to; it is never cleared here.
volatile std::sig_atomic_t g_stopRequested = 0;

void OnStopSignal(int)
{
    g_stopRequested = 1;
}
} // namespace

void CatchStopSignals()
{
    struct sigaction action
    {
    };
    action.sa_handler = &OnStopSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

const volatile std::sig_atomic_t& StopRequested()
{
    return g_stopRequested;
}

} // namespace VandrelHost
