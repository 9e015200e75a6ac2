/*
 * Maps a level to one row of a priority table and forwards waits and priority changes to the
 * platform's thread layer. Number and platform priority share a row, so they agree.
 */
#include "core/threads/ThreadFunctions.h"

#include "platform/threads.h"

namespace Morvo::System
{

namespace threads = platform::threads;

namespace
{

struct Level
{
    int priority;
    threads::Priority platformPriority;
};

const Level kLevels[] = {
    {-15, threads::Priority::idle},         {-2, threads::Priority::lowest},
    {-1, threads::Priority::below_normal},  {0, threads::Priority::normal},
    {1, threads::Priority::above_normal},   {2, threads::Priority::highest},
    {15, threads::Priority::time_critical},
};

const Level& LevelFor(float level)
{
    // Negated so that NaN, which fails the comparison, is caught before the cast below.
    if (!(level >= 0.0f))
        level = 0.0f;
    if (level > 1.0f)
        level = 1.0f;
    // Only exactly 1 reaches the last row: 0.5 gives index 3, 0.99 gives 5.
    return kLevels[static_cast<int>(level * 6.0f)];
}

} // namespace

void WaitForThreadId(unsigned threadId)
{
    threads::wait_for_id(threadId);
}

bool IsSameThreadId(unsigned first, unsigned second)
{
    return first == second;
}

int ThreadPriorityForLevel(float level)
{
    return LevelFor(level).priority;
}

bool SetThreadPriorityLevel(unsigned threadId, float level)
{
    return threads::set_priority(threadId, LevelFor(level).platformPriority);
}

} // namespace Morvo::System
