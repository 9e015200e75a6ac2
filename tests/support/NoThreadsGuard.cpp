// Linked into the plain build's test binaries that are not marked THREADS.
// ThreadSanitizer builds and runs only marked binaries, so a thread started
// here would never be checked for races: starting one fails the test and
// says how to mark the binary.
#include <pthread.h>
#include <unistd.h>

#include <cstdlib>

extern "C" __attribute__((visibility("default"))) int pthread_create(pthread_t*, const pthread_attr_t*,
                                                                     void* (*)(void*), void*) noexcept
{
    static const char message[] =
        "this test binary starts a thread but is not marked THREADS in its CMakeLists.txt "
        "(vandrel_add_test_binary), so ThreadSanitizer would not run it\n";
    ssize_t written = write(STDERR_FILENO, message, sizeof message - 1);
    (void)written;
    std::_Exit(1);
}
