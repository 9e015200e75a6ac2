/*
 * Checks the frame count a render publishes for others to read: coarse steps on the way, the exact
 * end, and a finished flag that only Finish sets. One test drives it by hand, the other polls it
 * from a second thread.
 */
#include "CRenderProgress.h"

#include <gtest/gtest.h>

#include <thread>

using VandrelHost::CRenderProgress;

namespace
{

TEST(RenderProgressTest, PublishesEveryTenthOfASecondOfAudioAndTheEnd)
{
    CRenderProgress progress;
    progress.Start(10000, 44100.0); // 4410 frames a step
    EXPECT_EQ(progress.Total(), 10000);
    EXPECT_EQ(progress.Done(), 0);
    progress.Advance(4409);
    EXPECT_EQ(progress.Done(), 0);
    progress.Advance(4410);
    EXPECT_EQ(progress.Done(), 4410);
    // 3590 frames past the last published count is less than a step, so the old value stays.
    progress.Advance(8000);
    EXPECT_EQ(progress.Done(), 4410);
    progress.Advance(10000); // the end, however close
    EXPECT_EQ(progress.Done(), 10000);
    EXPECT_FALSE(progress.Finished());
    progress.Finish(10000);
    EXPECT_TRUE(progress.Finished());

    // A new render starts over; a source of unknown length still finishes.
    progress.Start(0, 48000.0);
    EXPECT_FALSE(progress.Finished());
    EXPECT_EQ(progress.Done(), 0);
    progress.Finish(123);
    EXPECT_EQ(progress.Done(), 123);
}

TEST(RenderProgressTest, AnotherThreadSeesTheFinishedCount)
{
    CRenderProgress progress;
    progress.Start(48000, 48000.0);
    std::thread render([&] {
        for (int64_t done = 64; done <= 48000; done += 64)
            progress.Advance(done);
        progress.Finish(48000);
    });
    int64_t last = 0;
    // Finished must not show before the final count does, or the check after the join could be
    // reached with progress still short.
    while (!progress.Finished())
    {
        const int64_t done = progress.Done();
        // A reader may miss steps but must not see the count go back.
        EXPECT_GE(done, last);
        last = done;
        std::this_thread::yield();
    }
    render.join();
    EXPECT_EQ(progress.Done(), 48000);
}

} // namespace
