#pragma once

#include "core/threads/CAutoLock.h"

namespace Morvo::System
{

// One use of an object shared by the whole module: the first use taken
// creates the object, giving back the last one deletes it. The use count
// is kept under a lock of type TLock; the object itself is deleted outside
// that lock, so a tear-down that waits for a thread cannot block other
// users' lock.
//
// A holder takes at most one use: Get takes it on first need, Release (or
// the tear-down) gives it back. A holder is used by one thread at a time.
template <class T, class TLock>
class TSingletonInstance
{
public:
    TSingletonInstance() = default;
    ~TSingletonInstance() { Release(); }
    TSingletonInstance(const TSingletonInstance&) = delete;
    TSingletonInstance& operator=(const TSingletonInstance&) = delete;

    // The shared object; takes this holder's use when it holds none.
    T* Get()
    {
        if (m_instance)
            return m_instance;
        Core::CAutoLock lock(&Shared().lock);
        if (Shared().uses++ == 0)
            Shared().instance = new T();
        m_instance = Shared().instance;
        return m_instance;
    }

    // Gives this holder's use back, if it holds one.
    void Release()
    {
        if (!m_instance)
            return;
        m_instance = nullptr;
        T* last = nullptr;
        {
            Core::CAutoLock lock(&Shared().lock);
            if (--Shared().uses == 0)
            {
                last = Shared().instance;
                Shared().instance = nullptr;
            }
        }
        delete last;
    }

    bool HoldsUse() const { return m_instance != nullptr; }

    static int GetUseCount()
    {
        Core::CAutoLock lock(&Shared().lock);
        return Shared().uses;
    }

private:
    struct SharedState
    {
        TLock lock;
        int uses = 0;
        T* instance = nullptr;
    };

    // A function-local static, so that a module unloaded and loaded again
    // starts over and leaves nothing allocated behind.
    static SharedState& Shared()
    {
        static SharedState state;
        return state;
    }

    T* m_instance = nullptr;
};

} // namespace Morvo::System
