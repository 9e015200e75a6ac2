#pragma once

namespace Morvo::System
{

// Free functions on the identifiers given by CThread::GetThreadId (the
// platform's thread identifiers).

// Blocks until the thread has ended; returns at once for an identifier of
// no live thread or of the calling thread.
void WaitForThreadId(unsigned threadId);

bool IsSameThreadId(unsigned first, unsigned second);

// The priority for a level: clamped to 0..1 (NaN counts as 0), then the
// integer part of level * 6 picks idle (-15), lowest (-2), below normal
// (-1), normal (0), above normal (1), highest (2) or time critical (15).
int ThreadPriorityForLevel(float level);

// Sets that priority on a best-effort basis; false when the thread is
// unknown or the system does not permit it (raising usually needs a
// privilege).
bool SetThreadPriorityLevel(unsigned threadId, float level);

} // namespace Morvo::System
