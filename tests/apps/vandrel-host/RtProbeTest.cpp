/*
 * Checks a probe that counts allocations, frees, locks, sleeps and waits made while a thread is
 * armed, and tells which of them block. Most tests pass a small call to Armed and compare the
 * counts it returns. Further tests cover unarmed code, a thread switch the probe can only infer,
 * the printed trap, and calls made from a loaded module. The fixture skips them all when the build
 * has no probe.
 */
#include "RtProbe.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <linux/futex.h>
#include <pthread.h>
#include <semaphore.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

using VandrelHost::SRtProbeCounts;

namespace
{

// Keeps the optimiser from dropping an allocation it can see through.
void Escape(void* pointer)
{
    asm volatile("" : : "r"(pointer) : "memory");
}

// What one armed call did.
template <typename Call>
SRtProbeCounts Armed(Call call)
{
    VandrelHost::RtProbeReset();
    VandrelHost::RtProbeArm();
    call();
    VandrelHost::RtProbeDisarm();
    return VandrelHost::RtProbeCounts();
}

class RtProbeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A skip during set-up also keeps the test body from running.
        if (!VandrelHost::RtProbeAvailable())
            GTEST_SKIP() << "this build carries no probe";
    }
};

TEST_F(RtProbeTest, ArmedAllocationsAreCounted)
{
    struct Row
    {
        const char* name;
        std::function<void*()> allocate;
    };
    // Each entry makes exactly one allocation. A realloc of null acts as malloc, and
    // posix_memalign hands its block back through a parameter, so its status decides whether there
    // is one.
    const Row rows[] = {
        {"malloc", [] { return std::malloc(24); }},
        {"calloc", [] { return std::calloc(3, 8); }},
        {"realloc", [] { return std::realloc(nullptr, 24); }},
        {"aligned_alloc", [] { return std::aligned_alloc(64, 128); }},
        {"posix_memalign",
         [] {
             void* block = nullptr;
             return posix_memalign(&block, 32, 24) == 0 ? block : nullptr;
         }},
        {"new", [] { return static_cast<void*>(new int(3)); }},
    };
    for (const Row& row : rows)
    {
        SCOPED_TRACE(row.name);
        void* block = nullptr;
        const SRtProbeCounts counts = Armed([&] {
            block = row.allocate();
            // Done while still armed, so the allocation can't be optimised away from the measured
            // call.
            Escape(block);
        });
        ASSERT_NE(block, nullptr);
        EXPECT_EQ(counts.allocations, 1u);
        EXPECT_EQ(counts.blockingCalls, 0u);
        // The free is armed separately, so it is counted apart from the allocation.
        EXPECT_EQ(Armed([&] { std::free(block); }).frees, 1u);
    }
}

TEST_F(RtProbeTest, UnarmedCodeCountsOnlyInTheTotals)
{
    VandrelHost::RtProbeReset();
    // The totals also include unarmed work, so they are compared with a starting value. The checks
    // below ask for at least one more, because other code in the program may allocate too.
    const uint64_t allocations = VandrelHost::RtProbeTotalAllocations();
    const uint64_t frees = VandrelHost::RtProbeTotalFrees();
    void* block = std::malloc(40);
    Escape(block);
    std::free(block);
    std::mutex mutex;
    mutex.lock();
    mutex.unlock();
    std::this_thread::sleep_for(std::chrono::microseconds(1));
    EXPECT_EQ(VandrelHost::RtProbeCounts().Violations(), 0u);
    EXPECT_EQ(VandrelHost::RtProbeCounts().uncontendedLocks, 0u);
    EXPECT_GE(VandrelHost::RtProbeTotalAllocations(), allocations + 1);
    EXPECT_GE(VandrelHost::RtProbeTotalFrees(), frees + 1);
    EXPECT_FALSE(VandrelHost::RtProbeArmed());
}

TEST_F(RtProbeTest, UncontendedLockIsCountedButDoesNotBlockAndTryLockIsFree)
{
    std::mutex mutex;
    // The mutex is left locked by the armed call and released outside it.
    const SRtProbeCounts locked = Armed([&] { mutex.lock(); });
    mutex.unlock();
    EXPECT_EQ(locked.uncontendedLocks, 1u);
    EXPECT_EQ(locked.contendedLocks, 0u);
    EXPECT_EQ(locked.Violations(), 0u);

    // Nobody else holds the mutex, so the attempt succeeds; neither it nor the unlock may count as
    // a lock.
    const SRtProbeCounts tried = Armed([&] {
        if (mutex.try_lock())
            mutex.unlock();
    });
    EXPECT_EQ(tried.uncontendedLocks, 0u);
    EXPECT_EQ(tried.Violations(), 0u);
}

TEST_F(RtProbeTest, ContendedLockIsABlockingCall)
{
    std::mutex mutex;
    mutex.lock();
    // The holder lets go once the probe has seen the busy lock, so the
    // armed thread really meets it held.
    std::thread holder([&] {
        // The holder reads counts recorded by the other thread. The probe must therefore record
        // the contention before it blocks; if it did so only after getting the lock, both threads
        // would wait forever.
        while (VandrelHost::RtProbeCounts().contendedLocks == 0)
            std::this_thread::yield();
        mutex.unlock();
    });
    // Spelled out instead of using Armed; the second unlock of the mutex comes after disarming and
    // reading the counts.
    VandrelHost::RtProbeReset();
    VandrelHost::RtProbeArm();
    mutex.lock();
    VandrelHost::RtProbeDisarm();
    const SRtProbeCounts counts = VandrelHost::RtProbeCounts();
    mutex.unlock();
    holder.join();
    EXPECT_EQ(counts.contendedLocks, 1u);
    EXPECT_EQ(counts.uncontendedLocks, 0u);
    EXPECT_EQ(counts.blockingCalls, 1u);
}

TEST_F(RtProbeTest, SleepsAndWaitsAreBlockingCalls)
{
    const SRtProbeCounts slept = Armed([] { std::this_thread::sleep_for(std::chrono::microseconds(1)); });
    EXPECT_EQ(slept.sleeps, 1u);
    // One sleep is one blocking call: the thread switch it causes must not be counted again.
    EXPECT_EQ(slept.blockingCalls, 1u);
    EXPECT_EQ(Armed([] { usleep(1); }).sleeps, 1u);

    std::mutex mutex;
    std::condition_variable condition;
    std::unique_lock<std::mutex> lock(mutex);
    // Nobody notifies, so the wait normally ends by its timeout. It gives up the mutex and takes
    // it back inside, and the whole is expected to count as a single blocking call.
    const SRtProbeCounts waited = Armed([&] { condition.wait_for(lock, std::chrono::microseconds(10)); });
    EXPECT_EQ(waited.waits, 1u);
    EXPECT_EQ(waited.blockingCalls, 1u);
    lock.unlock();

    sem_t semaphore;
    // Starting at 1 lets sem_wait return without sleeping. It is still counted, as the call itself
    // is what matters.
    sem_init(&semaphore, 0, 1);
    EXPECT_EQ(Armed([&] { sem_wait(&semaphore); }).waits, 1u);
    sem_destroy(&semaphore);

    std::thread other([] {});
    // Likewise counted even if the empty thread has already ended.
    EXPECT_EQ(Armed([&] { other.join(); }).waits, 1u);
}

TEST_F(RtProbeTest, SwitchOutsideTheInterposedCallsIsABlockingCall)
{
    // A raw futex wait that times out: the thread sleeps without calling
    // anything the probe interposes.
    uint32_t word = 0;
    // One million nanoseconds, or 1 ms. The word equals the expected value 0, so the kernel puts
    // the thread to sleep; with a different value the call would return at once and there would be
    // no switch to find.
    const timespec timeout{0, 1000000};
    const SRtProbeCounts counts = Armed([&] {
        syscall(SYS_futex, &word, FUTEX_WAIT_PRIVATE, 0u, &timeout, nullptr, 0);
    });
    EXPECT_EQ(counts.unexplainedSwitches, 1u);
    EXPECT_EQ(counts.blockingCalls, 1u);
}

TEST_F(RtProbeTest, TrapPrintsTheFirstViolationOnly)
{
    VandrelHost::RtProbeSetTrap(true);
    ::testing::internal::CaptureStderr();
    void* first = nullptr;
    void* second = nullptr;
    // Two violations in one armed stretch, of which only the first may be reported. Both blocks
    // are freed after disarming.
    Armed([&] {
        first = std::malloc(8);
        second = std::malloc(8);
        Escape(first);
        Escape(second);
    });
    const std::string said = ::testing::internal::GetCapturedStderr();
    // Switched off again so that later tests don't print.
    VandrelHost::RtProbeSetTrap(false);
    std::free(first);
    std::free(second);
    const std::string line = "rt probe: allocation on an armed thread\n";
    ASSERT_NE(said.find(line), std::string::npos) << said;
    // Searches again from one character past the first hit; finding nothing proves the line
    // appears once.
    EXPECT_EQ(said.find(line, said.find(line) + 1), std::string::npos) << said;
    EXPECT_GT(said.size(), line.size()); // and a stack
}

// The module's calls bind to the probe through the exported symbols.
TEST_F(RtProbeTest, LoadedModuleIsCounted)
{
    void* module = dlopen(VANDREL_PROBE_TEST_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(module, nullptr) << dlerror();
    // Looks up one exported function. A missing one is only noted here, because the lambda returns
    // a value and can't use ASSERT.
    auto symbol = [&](const char* name) {
        void* address = dlsym(module, name);
        EXPECT_NE(address, nullptr) << name;
        return address;
    };
    const auto moduleMalloc = reinterpret_cast<void* (*)(size_t)>(symbol("ProbeModuleMalloc"));
    const auto moduleFree = reinterpret_cast<void (*)(void*)>(symbol("ProbeModuleFree"));
    const auto moduleNew = reinterpret_cast<int* (*)()>(symbol("ProbeModuleNew"));
    const auto moduleDelete = reinterpret_cast<void (*)(int*)>(symbol("ProbeModuleDelete"));
    const auto moduleLock = reinterpret_cast<int (*)(pthread_mutex_t*)>(symbol("ProbeModuleLock"));
    const auto moduleSleep = reinterpret_cast<int (*)()>(symbol("ProbeModuleSleep"));
    const auto moduleWait = reinterpret_cast<int (*)(sem_t*)>(symbol("ProbeModuleSemaphoreWait"));
    // Stops if a lookup failed, before a null function pointer is called.
    ASSERT_FALSE(HasFailure());

    void* block = nullptr;
    EXPECT_EQ(Armed([&] { block = moduleMalloc(16); }).allocations, 1u);
    EXPECT_EQ(Armed([&] { moduleFree(block); }).frees, 1u);
    int* value = nullptr;
    EXPECT_EQ(Armed([&] { value = moduleNew(); }).allocations, 1u);
    EXPECT_EQ(Armed([&] { moduleDelete(value); }).frees, 1u);

    pthread_mutex_t mutex = PTHREAD_MUTEX_INITIALIZER;
    const SRtProbeCounts locked = Armed([&] { moduleLock(&mutex); });
    EXPECT_EQ(locked.uncontendedLocks, 1u);
    EXPECT_EQ(locked.Violations(), 0u);
    // Called from the test and unarmed, so the release is not part of the measured lock.
    pthread_mutex_unlock(&mutex);

    EXPECT_EQ(Armed([&] { moduleSleep(); }).sleeps, 1u);
    sem_t semaphore;
    // Starting at 0, the semaphore can't be taken, so the module's wait ends through its expired
    // deadline and is counted all the same.
    sem_init(&semaphore, 0, 0);
    EXPECT_EQ(Armed([&] { moduleWait(&semaphore); }).waits, 1u);
    sem_destroy(&semaphore);

    // Unarmed, the module counts only in the totals.
    const uint64_t before = VandrelHost::RtProbeTotalAllocations();
    VandrelHost::RtProbeReset();
    moduleFree(moduleMalloc(16));
    EXPECT_EQ(VandrelHost::RtProbeCounts().Violations(), 0u);
    EXPECT_GE(VandrelHost::RtProbeTotalAllocations(), before + 1);
    // Comes last, since the function pointers are invalid once the module is unloaded.
    dlclose(module);
}

} // namespace
