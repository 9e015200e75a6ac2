/*
 * Hands values between threads through a ring of slots, each carrying a sequence number that says
 * whose turn it is. A producer claims a position by advancing the tail, a consumer by advancing
 * the head, and the claimed slot's sequence then passes the value on. The two counters only count
 * up, and masking a position gives its slot.
 */
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace RTASKit::detail
{

// A bounded multi-producer multi-consumer queue with sequence-numbered
// slots: fixed storage, no lock, no allocation. A full queue refuses the
// push; an empty one the pop.
template <typename T, size_t Capacity>
class TBoundedQueue
{
    static_assert(Capacity >= 2 && (Capacity & (Capacity - 1)) == 0, "capacity must be a power of two");

public:
    TBoundedQueue()
    {
        // Sequence i marks slot i as free for the push at position i.
        for (size_t i = 0; i < Capacity; ++i)
            m_slots[i].sequence.store(i, std::memory_order_relaxed);
    }
    TBoundedQueue(const TBoundedQueue&) = delete;
    TBoundedQueue& operator=(const TBoundedQueue&) = delete;

    bool TryPush(const T& value)
    {
        size_t position = m_tail.load(std::memory_order_relaxed);
        for (;;) {
            Slot& slot = m_slots[position & (Capacity - 1)];
            const size_t sequence = slot.sequence.load(std::memory_order_acquire);
            // Zero means free for this position, negative means a value from the lap before is
            // still there. With capacity 4, position 4 uses slot 0: sequence 1 after the first
            // push gives -3, full; the pop stores 4, giving 0.
            const intptr_t difference = intptr_t(sequence) - intptr_t(position);
            if (difference == 0) {
                if (m_tail.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    slot.value = value;
                    // Release after the value is written, so a consumer that acquires this
                    // sequence sees the whole value.
                    slot.sequence.store(position + 1, std::memory_order_release);
                    return true;
                }
            } else if (difference < 0) {
                return false;
            } else {
                position = m_tail.load(std::memory_order_relaxed);
            }
        }
    }

    bool TryPop(T& value)
    {
        size_t position = m_head.load(std::memory_order_relaxed);
        for (;;) {
            Slot& slot = m_slots[position & (Capacity - 1)];
            const size_t sequence = slot.sequence.load(std::memory_order_acquire);
            const intptr_t difference = intptr_t(sequence) - intptr_t(position + 1);
            if (difference == 0) {
                if (m_head.compare_exchange_weak(position, position + 1, std::memory_order_relaxed)) {
                    value = slot.value;
                    // Frees the slot for the push one lap later; storing it before the copy would
                    // let a producer overwrite the value.
                    slot.sequence.store(position + Capacity, std::memory_order_release);
                    return true;
                }
            } else if (difference < 0) {
                return false;
            } else {
                position = m_head.load(std::memory_order_relaxed);
            }
        }
    }

private:
    struct Slot
    {
        std::atomic<size_t> sequence;
        T value;
    };

    std::array<Slot, Capacity> m_slots;
    std::atomic<size_t> m_tail{0};
    std::atomic<size_t> m_head{0};
};

} // namespace RTASKit::detail
