#pragma once

#include <atomic>
#include <bit>
#include <cstdint>

namespace Morvo::DataModel::detail
{

// Holds a value holder's own lock, if it has one, for a scope.
template <class Holder>
class THolderLock
{
public:
    explicit THolderLock(const Holder& holder) : m_holder(holder) { m_holder.Lock(); }
    THolderLock(const THolderLock&) = delete;
    THolderLock& operator=(const THolderLock&) = delete;
    ~THolderLock() { m_holder.Unlock(); }

private:
    const Holder& m_holder;
};

// The delivered and pending values of a proxy of a scalar kind (a double or
// a text) in two holders. The source side writes the pending one and reads
// the delivered one; the destination side does the opposite. For texts the
// pending holder's lock is the pending lock, taken before the delivered
// holder's own.
template <class T, class ValueHolder>
class TMTValueStorage
{
public:
    // What a write from the destination side leaves to do after the send.
    struct SWrite
    {
        bool changed;
        bool Fires() const { return changed; }
    };

    T Get() const { return m_delivered.Get(); }

    // Source thread, once: both values from the source.
    void Connect(T value)
    {
        m_delivered.Set(value);
        THolderLock<ValueHolder> lock(m_pending);
        m_pending.Set(m_delivered.Get());
    }
    // An unconnected scalar proxy keeps the empty value it was built with.
    void MakeEmpty() {}

    // Source side: true when the new value differs from the delivered one
    // (a NaN always does).
    bool Take(T value)
    {
        THolderLock<ValueHolder> lock(m_pending);
        // The holders' accesses are sequentially consistent: against the
        // destination's store and re-read in Deliver, one of the two sides
        // sees the other's store.
        m_pending.Set(value);
        return !m_delivered.Equals(m_pending.Get());
    }

    // Destination side: delivers the pending value when it differs; `moved`
    // tells that the source stored another value meanwhile, which its own
    // comparison may have missed.
    bool Deliver(bool& moved)
    {
        THolderLock<ValueHolder> lock(m_pending);
        const T value = m_pending.Get();
        if (m_delivered.Equals(value))
            return false;
        m_delivered.Set(value);
        if constexpr (ValueHolder::kLockFree)
        {
            moved = std::bit_cast<uint64_t>(m_pending.Get()) != std::bit_cast<uint64_t>(value);
        }
        return true;
    }

    SWrite Write(T value)
    {
        const bool changed = !m_delivered.Equals(value);
        if (changed)
            m_delivered.Set(value);
        return {changed};
    }

    void DestroyValues() {}

private:
    ValueHolder m_delivered;
    ValueHolder m_pending;
};

} // namespace Morvo::DataModel::detail
