/*
 * Sets up and destroys the pthread mutex; its recursive type lets the owning thread lock again
 * instead of blocking on itself.
 */
#include "core/threads/CCriticalSection.h"

namespace Morvo::System
{

CCriticalSection::CCriticalSection()
{
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutex_init(&m_mutex, &attributes);
    pthread_mutexattr_destroy(&attributes);
}

CCriticalSection::~CCriticalSection()
{
    pthread_mutex_destroy(&m_mutex);
}

} // namespace Morvo::System
