/*
 * Publishes a render's frame count through atomics, about once per tenth of a second of audio.
 */
#include "CRenderProgress.h"

#include <algorithm>
#include <cmath>

namespace VandrelHost
{

void CRenderProgress::Start(int64_t totalFrames, double sampleRate)
{
    // 48000 Hz gives 4800 frames; without a rate the interval is 1.
    m_interval = std::max<int64_t>(1, sampleRate > 0.0 ? std::llround(0.1 * sampleRate) : 1);
    m_published = 0;
    m_done.store(0, std::memory_order_relaxed);
    m_total.store(totalFrames, std::memory_order_relaxed);
    m_finished.store(false, std::memory_order_release);
}

void CRenderProgress::Advance(int64_t doneFrames)
{
    // The total always passes, however short the last step.
    if (doneFrames - m_published < m_interval && doneFrames != Total())
        return;
    m_published = doneFrames;
    m_done.store(doneFrames, std::memory_order_relaxed);
}

void CRenderProgress::Finish(int64_t doneFrames)
{
    m_published = doneFrames;
    m_done.store(doneFrames, std::memory_order_relaxed);
    // Stored last with release, so a reader that acquires the flag also sees the final count.
    m_finished.store(true, std::memory_order_release);
}

} // namespace VandrelHost
