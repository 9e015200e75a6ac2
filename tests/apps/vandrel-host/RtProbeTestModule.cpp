// A module loaded by the probe's tests: its calls reach the probe only
// through the symbols the test program exports.
#include <pthread.h>
#include <semaphore.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <new>

extern "C" {

__attribute__((visibility("default"))) void* ProbeModuleMalloc(size_t size)
{
    return std::malloc(size);
}

__attribute__((visibility("default"))) void ProbeModuleFree(void* block)
{
    std::free(block);
}

__attribute__((visibility("default"))) int* ProbeModuleNew()
{
    return new int(7);
}

__attribute__((visibility("default"))) void ProbeModuleDelete(int* value)
{
    delete value;
}

__attribute__((visibility("default"))) int ProbeModuleLock(pthread_mutex_t* mutex)
{
    return pthread_mutex_lock(mutex);
}

__attribute__((visibility("default"))) int ProbeModuleSleep()
{
    return usleep(1);
}

// A wait whose deadline has passed returns at once.
__attribute__((visibility("default"))) int ProbeModuleSemaphoreWait(sem_t* semaphore)
{
    timespec past{};
    return sem_timedwait(semaphore, &past);
}
}
