#pragma once

#include <atomic>
#include <cstdint>

namespace VandrelHost
{

// How far a render is, for a progress bar drawn on another thread. The
// rendering thread publishes into atomics at most once per 100 ms of audio
// (and at the end), so a render in tiny blocks stays cheap; the drawing
// thread reads whenever it likes.
class CRenderProgress
{
public:
    // Before the render starts, on the thread that will draw.
    void Start(int64_t totalFrames, double sampleRate);
    // On the rendering thread, after each block.
    void Advance(int64_t doneFrames);
    // On the rendering thread, once the last block is done.
    void Finish(int64_t doneFrames);

    int64_t Done() const { return m_done.load(std::memory_order_relaxed); }
    int64_t Total() const { return m_total.load(std::memory_order_relaxed); }
    bool Finished() const { return m_finished.load(std::memory_order_acquire); }

private:
    std::atomic<int64_t> m_done{0};
    std::atomic<int64_t> m_total{0};
    std::atomic<bool> m_finished{false};
    int64_t m_interval = 1; // frames in 100 ms; touched by the rendering thread only after Start
    int64_t m_published = 0;
};

} // namespace VandrelHost
