// Starts a thread in a binary not marked THREADS: the guard must stop it.
#include <gtest/gtest.h>

#include <thread>

TEST(NoThreadsGuardTest, AThreadInAnUnmarkedBinaryFailsTheTest)
{
    std::thread thread([] {});
    thread.join();
}
