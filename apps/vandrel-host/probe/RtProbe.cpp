// The allocation and blocking probe. Linked into an executable (never a
// shared library), it defines the allocation functions and the blocking
// calls of the C library; the executable exports them (probe.syms), so a
// module loaded later binds to them as well. Allocation goes straight to
// the C library's own allocator; blocking calls go on to the next
// definition, which is the C library's.
#include "RtProbe.h"

#include <dlfcn.h>
#include <errno.h>
#include <execinfo.h>
#include <malloc.h>
#include <pthread.h>
#include <semaphore.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

extern "C" {
// Stands in for the C library's allocation and blocking functions and counts what armed threads do
// in them. Allocation goes to the entry points declared here and needs no lookup; blocking calls
// go through a table of pointers filled by dlsym. A thread arms itself, runs the code under test
// and disarms, which also compares its context switches with the calls seen. The counters are
// shared by the process, while armed state and baselines belong to the thread. With the trap on,
// the first violation prints a backtrace.
void* __libc_malloc(size_t size);
void __libc_free(void* block);
void* __libc_calloc(size_t count, size_t size);
void* __libc_realloc(void* block, size_t size);
void* __libc_memalign(size_t alignment, size_t size);
void* __libc_valloc(size_t size);
void* __libc_pvalloc(size_t size);
}

namespace
{

// The counters guard no other data, so atomic increments are enough and no ordering is needed.
constexpr auto kRelaxed = std::memory_order_relaxed;

// The totals count successful allocations and frees on every thread and survive a reset. The other
// counters grow only through armed threads and are what RtProbeReset clears.
struct SCounters
{
    std::atomic<uint64_t> allocations;
    std::atomic<uint64_t> frees;
    std::atomic<uint64_t> uncontendedLocks;
    std::atomic<uint64_t> contendedLocks;
    std::atomic<uint64_t> waits;
    std::atomic<uint64_t> sleeps;
    std::atomic<uint64_t> unexplainedSwitches;
    // The sum of contended locks, waits, sleeps and unexplained switches; uncontended locks stay
    // out of it.
    std::atomic<uint64_t> blockingCalls;
    std::atomic<uint64_t> totalAllocations;
    std::atomic<uint64_t> totalFrees;
};
// Allocations can arrive before any constructor of the program has run, so these must be ready
// without run-time initialisation.
constinit SCounters g_counts{};
constinit std::atomic<bool> g_trap{false};
// Set by the first report and cleared by a reset, so that one backtrace appears and not one per
// violation.
constinit std::atomic<bool> g_trapped{false};

// Static TLS of the executable: reading it allocates nothing, unlike the
// TLS of a loaded module.
__attribute__((tls_model("initial-exec"))) constinit thread_local bool t_armed = false;
// This thread's blocking calls so far. It is never reset; only the difference from the value taken
// at arming is used.
__attribute__((tls_model("initial-exec"))) constinit thread_local uint64_t t_blocking = 0;
__attribute__((tls_model("initial-exec"))) constinit thread_local uint64_t t_blockingAtArm = 0;
__attribute__((tls_model("initial-exec"))) constinit thread_local long t_switchesAtArm = 0;

// The C library's blocking calls. Resolved in an early constructor; a call
// that comes before it (from another library's constructor, while the
// program is still single-threaded) resolves them itself.
struct SReal
{
    int (*mutexLock)(pthread_mutex_t*);
    int (*mutexTimedLock)(pthread_mutex_t*, const timespec*);
    int (*mutexClockLock)(pthread_mutex_t*, clockid_t, const timespec*);
    int (*rdLock)(pthread_rwlock_t*);
    int (*wrLock)(pthread_rwlock_t*);
    int (*timedRdLock)(pthread_rwlock_t*, const timespec*);
    int (*timedWrLock)(pthread_rwlock_t*, const timespec*);
    int (*clockRdLock)(pthread_rwlock_t*, clockid_t, const timespec*);
    int (*clockWrLock)(pthread_rwlock_t*, clockid_t, const timespec*);
    int (*condWait)(pthread_cond_t*, pthread_mutex_t*);
    int (*condTimedWait)(pthread_cond_t*, pthread_mutex_t*, const timespec*);
    int (*condClockWait)(pthread_cond_t*, pthread_mutex_t*, clockid_t, const timespec*);
    int (*semWait)(sem_t*);
    int (*semTimedWait)(sem_t*, const timespec*);
    int (*semClockWait)(sem_t*, clockid_t, const timespec*);
    int (*join)(pthread_t, void**);
    int (*nanoSleep)(const timespec*, timespec*);
    int (*clockNanoSleep)(clockid_t, int, const timespec*, timespec*);
    int (*uSleep)(useconds_t);
    // Not a blocking call; it is here because this program defines that function too and must
    // reach the C library's.
    size_t (*usableSize)(void*);
};
constinit SReal g_real{};
constinit std::atomic<bool> g_resolved{false};

// RTLD_NEXT looks only in the objects after this one, so it does not find the executable's own
// definition and loop. The pointer becomes null if no later object has the name.
template <typename T>
void Next(T& pointer, const char* name)
{
    pointer = reinterpret_cast<T>(dlsym(RTLD_NEXT, name));
}

// Running twice does no harm, as the same pointers are found again. Should dlsym allocate, malloc
// below answers without this table, so there is no circle. The release store comes last, so
// whoever sees the flag also sees the pointers.
void Resolve()
{
    Next(g_real.mutexLock, "pthread_mutex_lock");
    Next(g_real.mutexTimedLock, "pthread_mutex_timedlock");
    Next(g_real.mutexClockLock, "pthread_mutex_clocklock");
    Next(g_real.rdLock, "pthread_rwlock_rdlock");
    Next(g_real.wrLock, "pthread_rwlock_wrlock");
    Next(g_real.timedRdLock, "pthread_rwlock_timedrdlock");
    Next(g_real.timedWrLock, "pthread_rwlock_timedwrlock");
    Next(g_real.clockRdLock, "pthread_rwlock_clockrdlock");
    Next(g_real.clockWrLock, "pthread_rwlock_clockwrlock");
    Next(g_real.condWait, "pthread_cond_wait");
    Next(g_real.condTimedWait, "pthread_cond_timedwait");
    Next(g_real.condClockWait, "pthread_cond_clockwait");
    Next(g_real.semWait, "sem_wait");
    Next(g_real.semTimedWait, "sem_timedwait");
    Next(g_real.semClockWait, "sem_clockwait");
    Next(g_real.join, "pthread_join");
    Next(g_real.nanoSleep, "nanosleep");
    Next(g_real.clockNanoSleep, "clock_nanosleep");
    Next(g_real.uSleep, "usleep");
    Next(g_real.usableSize, "malloc_usable_size");
    g_resolved.store(true, std::memory_order_release);
}

inline const SReal& Real()
{
    if (!g_resolved.load(std::memory_order_acquire))
        Resolve();
    return g_real;
}

// 101 is the first priority open to programs, so this runs ahead of the executable's constructors
// without a priority.
__attribute__((constructor(101))) void ResolveEarly()
{
    Resolve();
}

// Uses write directly, since stdio may take locks and allocate in the middle of a violation.
void Say(const char* text)
{
    const ssize_t ignored = write(STDERR_FILENO, text, std::strlen(text));
    (void)ignored;
}

// The first violation, when trapping: what and where, on stderr.
void Violation(const char* what)
{
    // The trap is tested first, so violations met while it is off do not use up the single report.
    // The exchange lets just one of several racing threads through.
    if (!g_trap.load(kRelaxed) || g_trapped.exchange(true))
        return;
    // Disarmed while reporting, so that the report's own calls are not counted as violations.
    const bool armed = t_armed;
    t_armed = false;
    Say("rt probe: ");
    Say(what);
    Say(" on an armed thread\n");
    void* frames[64];
    // This variant writes straight to the descriptor and, unlike backtrace_symbols, returns no
    // allocated array.
    backtrace_symbols_fd(frames, backtrace(frames, 64), STDERR_FILENO);
    t_armed = armed;
}

// A failed attempt still counts against an armed thread, since the call was made, but not in the
// total, since there is nothing to free later.
inline void Allocated(bool success)
{
    if (success)
        g_counts.totalAllocations.fetch_add(1, kRelaxed);
    if (t_armed)
    {
        g_counts.allocations.fetch_add(1, kRelaxed);
        Violation("allocation");
    }
}

// Freeing null does nothing and is not counted.
inline void Freeing(void* block)
{
    if (!block)
        return;
    g_counts.totalFrees.fetch_add(1, kRelaxed);
    if (t_armed)
    {
        g_counts.frees.fetch_add(1, kRelaxed);
        Violation("free");
    }
}

// Runs before the real call waits, so a trap shows the stack even if that call never returns. The
// thread's own count tells RtProbeDisarm that a context switch has an explanation.
void Blocking(std::atomic<uint64_t>& kind, const char* what)
{
    kind.fetch_add(1, kRelaxed);
    g_counts.blockingCalls.fetch_add(1, kRelaxed);
    ++t_blocking;
    Violation(what);
}

// A lock first tries; only a busy lock counts as blocking, and then waits
// as asked.
template <typename TryLock, typename Lock>
int CountedLock(TryLock tryLock, Lock lock)
{
    // Unarmed threads go straight to the real lock, with no extra try.
    if (!t_armed)
        return lock();
    const int tried = tryLock();
    // EOWNERDEAD means that a robust mutex was acquired although its last owner died. The lock is
    // held, so locking again would be wrong, and the caller needs the code to repair its data.
    if (tried == 0 || tried == EOWNERDEAD)
    {
        g_counts.uncontendedLocks.fetch_add(1, kRelaxed);
        return tried;
    }
    // Other errors are not contention; the real call below is left to report them.
    if (tried == EBUSY)
        Blocking(g_counts.contendedLocks, "contended lock");
    return lock();
}

// Counts the call itself, without knowing whether it will really have to wait.
inline void Waiting()
{
    if (t_armed)
        Blocking(g_counts.waits, "wait");
}

inline void Sleeping()
{
    if (t_armed)
        Blocking(g_counts.sleeps, "sleep");
}

// Counts for the calling thread alone. Being preempted is an involuntary switch and does not show
// up here.
long VoluntarySwitches()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_nvcsw;
}

} // namespace

// The build hides symbols by default; these must stay visible so that the C
// library and loaded modules bind to them.
#pragma GCC visibility push(default)
extern "C" {

void* malloc(size_t size) __THROW
{
    // Allocates first, because the count needs to know whether it succeeded.
    void* block = __libc_malloc(size);
    Allocated(block != nullptr);
    return block;
}

void free(void* block) __THROW
{
    // Counted before the release, so a trap's backtrace is taken while the block still exists.
    Freeing(block);
    __libc_free(block);
}

void* calloc(size_t count, size_t size) __THROW
{
    void* block = __libc_calloc(count, size);
    Allocated(block != nullptr);
    return block;
}

void* realloc(void* block, size_t size) __THROW
{
    void* moved = __libc_realloc(block, size);
    // On an armed thread a call counts as one allocation whatever its outcome, even when it only
    // frees.
    if (t_armed)
    {
        g_counts.allocations.fetch_add(1, kRelaxed);
        Violation("reallocation");
    }
    // For the balance only a new block or a freed one counts.
    if (!block && moved)
        g_counts.totalAllocations.fetch_add(1, kRelaxed);
    else if (block && size == 0 && !moved)
        g_counts.totalFrees.fetch_add(1, kRelaxed);
    return moved;
}

void* memalign(size_t alignment, size_t size) __THROW
{
    void* block = __libc_memalign(alignment, size);
    Allocated(block != nullptr);
    return block;
}

// Counted once, inside memalign.
void* aligned_alloc(size_t alignment, size_t size) __THROW
{
    return memalign(alignment, size);
}

int posix_memalign(void** result, size_t alignment, size_t size) __THROW
{
    // The alignment must be a power of two and a multiple of the pointer size: with 8-byte
    // pointers 16 passes, while 24 fails because 24 & 23 is 16. Zero passes both tests and needs
    // its own.
    if (alignment % sizeof(void*) != 0 || (alignment & (alignment - 1)) != 0 || alignment == 0)
        return EINVAL;
    // This function reports by its return value, so errno is put back to what the caller had. On
    // failure the result pointer stays untouched.
    const int saved = errno;
    void* block = memalign(alignment, size);
    errno = saved;
    if (!block)
        return ENOMEM;
    *result = block;
    return 0;
}

void* valloc(size_t size) __THROW
{
    void* block = __libc_valloc(size);
    Allocated(block != nullptr);
    return block;
}

void* pvalloc(size_t size) __THROW
{
    void* block = __libc_pvalloc(size);
    Allocated(block != nullptr);
    return block;
}

size_t malloc_usable_size(void* block) __THROW
{
    return Real().usableSize(block);
}

// The try function is not replaced here, so trying is not counted twice. If it gets the lock, the
// real lock call is skipped altogether.
int pthread_mutex_lock(pthread_mutex_t* mutex) __THROWNL
{
    return CountedLock([&] { return pthread_mutex_trylock(mutex); },
                       [&] { return Real().mutexLock(mutex); });
}

// A free mutex is taken without a look at the deadline; only the real call behind it waits until
// then.
int pthread_mutex_timedlock(pthread_mutex_t* mutex, const timespec* until) __THROWNL
{
    return CountedLock([&] { return pthread_mutex_trylock(mutex); },
                       [&] { return Real().mutexTimedLock(mutex, until); });
}

int pthread_mutex_clocklock(pthread_mutex_t* mutex, clockid_t clock, const timespec* until) __THROWNL
{
    return CountedLock([&] { return pthread_mutex_trylock(mutex); },
                       [&] { return Real().mutexClockLock(mutex, clock, until); });
}

// Tries in read mode, so a lock shared with other readers can still count as uncontended. The
// write variants try in write mode, where a single reader is enough to make the lock busy.
int pthread_rwlock_rdlock(pthread_rwlock_t* lock) __THROWNL
{
    return CountedLock([&] { return pthread_rwlock_tryrdlock(lock); }, [&] { return Real().rdLock(lock); });
}

int pthread_rwlock_wrlock(pthread_rwlock_t* lock) __THROWNL
{
    return CountedLock([&] { return pthread_rwlock_trywrlock(lock); }, [&] { return Real().wrLock(lock); });
}

int pthread_rwlock_timedrdlock(pthread_rwlock_t* lock, const timespec* until) __THROWNL
{
    return CountedLock([&] { return pthread_rwlock_tryrdlock(lock); },
                       [&] { return Real().timedRdLock(lock, until); });
}

int pthread_rwlock_timedwrlock(pthread_rwlock_t* lock, const timespec* until) __THROWNL
{
    return CountedLock([&] { return pthread_rwlock_trywrlock(lock); },
                       [&] { return Real().timedWrLock(lock, until); });
}

int pthread_rwlock_clockrdlock(pthread_rwlock_t* lock, clockid_t clock, const timespec* until) __THROWNL
{
    return CountedLock([&] { return pthread_rwlock_tryrdlock(lock); },
                       [&] { return Real().clockRdLock(lock, clock, until); });
}

int pthread_rwlock_clockwrlock(pthread_rwlock_t* lock, clockid_t clock, const timespec* until) __THROWNL
{
    return CountedLock([&] { return pthread_rwlock_trywrlock(lock); },
                       [&] { return Real().clockWrLock(lock, clock, until); });
}

// Counts as a wait on an armed thread even if the condition is signalled at once.
int pthread_cond_wait(pthread_cond_t* condition, pthread_mutex_t* mutex)
{
    Waiting();
    return Real().condWait(condition, mutex);
}

int pthread_cond_timedwait(pthread_cond_t* condition, pthread_mutex_t* mutex, const timespec* until)
{
    Waiting();
    return Real().condTimedWait(condition, mutex, until);
}

int pthread_cond_clockwait(pthread_cond_t* condition, pthread_mutex_t* mutex, clockid_t clock,
                           const timespec* until)
{
    Waiting();
    return Real().condClockWait(condition, mutex, clock, until);
}

// Unlike a lock, a semaphore is not tried first: on an armed thread this counts as a wait even
// when the semaphore is free.
int sem_wait(sem_t* semaphore)
{
    Waiting();
    return Real().semWait(semaphore);
}

int sem_timedwait(sem_t* semaphore, const timespec* until)
{
    Waiting();
    return Real().semTimedWait(semaphore, until);
}

int sem_clockwait(sem_t* semaphore, clockid_t clock, const timespec* until)
{
    Waiting();
    return Real().semClockWait(semaphore, clock, until);
}

// Counted even if the thread has already ended.
int pthread_join(pthread_t thread, void** result)
{
    Waiting();
    return Real().join(thread, result);
}

// Counts by the call, not by its length: a zero duration is a sleep as well.
int nanosleep(const timespec* duration, timespec* left)
{
    Sleeping();
    return Real().nanoSleep(duration, left);
}

int clock_nanosleep(clockid_t clock, int flags, const timespec* duration, timespec* left)
{
    Sleeping();
    return Real().clockNanoSleep(clock, flags, duration, left);
}

int usleep(useconds_t microseconds)
{
    Sleeping();
    return Real().uSleep(microseconds);
}

} // extern "C"
#pragma GCC visibility pop

namespace VandrelHost
{

bool RtProbeAvailable()
{
    return true;
}

// Takes both baselines before the flag goes up. The state is a plain flag, not a depth: arming
// twice only renews the baselines, and one disarm ends it.
void RtProbeArm()
{
    t_switchesAtArm = VoluntarySwitches();
    t_blockingAtArm = t_blocking;
    t_armed = true;
}

void RtProbeDisarm()
{
    // Without a matching arm the baselines would be stale, and old switches would look new.
    if (!t_armed)
        return;
    t_armed = false;
    // A switch the interposed calls do not explain: a futex, I/O, a lock
    // taken some other way.
    if (VoluntarySwitches() > t_switchesAtArm && t_blocking == t_blockingAtArm)
    {
        // Adds one however many switches there were: from 5 at arming to 7 now, with no blocking
        // call seen, counts once. A single counted blocking call in the span explains all its
        // switches.
        g_counts.unexplainedSwitches.fetch_add(1, kRelaxed);
        g_counts.blockingCalls.fetch_add(1, kRelaxed);
        Violation("voluntary context switch");
    }
}

bool RtProbeArmed()
{
    return t_armed;
}

// Sums up the armed threads of the whole process. The counters are read one by one, so the numbers
// only belong together while no armed thread is running.
SRtProbeCounts RtProbeCounts()
{
    SRtProbeCounts counts;
    counts.allocations = g_counts.allocations.load(kRelaxed);
    counts.frees = g_counts.frees.load(kRelaxed);
    counts.uncontendedLocks = g_counts.uncontendedLocks.load(kRelaxed);
    counts.contendedLocks = g_counts.contendedLocks.load(kRelaxed);
    counts.waits = g_counts.waits.load(kRelaxed);
    counts.sleeps = g_counts.sleeps.load(kRelaxed);
    counts.unexplainedSwitches = g_counts.unexplainedSwitches.load(kRelaxed);
    counts.blockingCalls = g_counts.blockingCalls.load(kRelaxed);
    return counts;
}

// Leaves the two totals alone, so a balance of allocations and frees can span several resets.
void RtProbeReset()
{
    for (std::atomic<uint64_t>* counter :
         {&g_counts.allocations, &g_counts.frees, &g_counts.uncontendedLocks, &g_counts.contendedLocks,
          &g_counts.waits, &g_counts.sleeps, &g_counts.unexplainedSwitches, &g_counts.blockingCalls})
        counter->store(0, kRelaxed);
    // Lets the trap report again, once, after the reset.
    g_trapped.store(false, kRelaxed);
}

// Set against RtProbeTotalFrees, the growth between two moments shows how many more blocks were
// allocated than freed.
uint64_t RtProbeTotalAllocations()
{
    return g_counts.totalAllocations.load(kRelaxed);
}

uint64_t RtProbeTotalFrees()
{
    return g_counts.totalFrees.load(kRelaxed);
}

void RtProbeSetTrap(bool on)
{
    if (on)
    {
        // The first backtrace loads the unwinder, which allocates: do it
        // now rather than inside a violation.
        void* frames[4];
        backtrace(frames, 4);
    }
    // Comes after the backtrace above, so no thread can trap before the unwinder is loaded.
    g_trap.store(on, kRelaxed);
}

} // namespace VandrelHost
