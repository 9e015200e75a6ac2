#pragma once

#include "core/containers/IConstCount.h"

#include <algorithm>
#include <cstdint>
#include <memory>

namespace Morvo::Core
{

// A ring of values whose size is a power of two, so that every index wraps
// with one AND. The owner advances the write index and reads back from it.
// SetCount(n) picks n when it is a power of two of at least 2, otherwise the
// next power of two above its highest set bit (0 → 1, 1 → 2, 3 → 4,
// 2206 → 4096); a new size leaves the values undefined and keeps the write
// index. Resize outside the audio thread.
template <class T>
class TCircularBuffer : public virtual Containers::ICount
{
public:
    TCircularBuffer() : m_storage(std::make_unique<T[]>(1)) {}
    TCircularBuffer(const TCircularBuffer& other)
        : Containers::IConstCount(), Containers::ICount(), m_storage(std::make_unique<T[]>(other.m_size)),
          m_mask(other.m_mask), m_writeIndex(other.m_writeIndex), m_size(other.m_size)
    {
        std::copy(other.m_storage.get(), other.m_storage.get() + m_size, m_storage.get());
    }
    TCircularBuffer& operator=(const TCircularBuffer& other)
    {
        if (this != &other)
        {
            TCircularBuffer copy(other);
            std::swap(m_storage, copy.m_storage);
            m_mask = copy.m_mask;
            m_writeIndex = copy.m_writeIndex;
            m_size = copy.m_size;
        }
        return *this;
    }

    int GetCount() const override { return m_size; }
    void SetCount(int count) override
    {
        const int size = SizeFor(count);
        if (size == m_size)
            return;
        m_storage = std::make_unique_for_overwrite<T[]>(static_cast<size_t>(size));
        m_size = size;
        m_mask = size - 1;
    }

    // The power-of-two size SetCount chooses for `count` (1 for 0 or less;
    // capped at 2^30).
    static int SizeFor(int count)
    {
        if (count <= 0)
            return 1;
        const auto n = static_cast<uint32_t>(std::min(count, 1 << 30));
        if (n >= 2 && (n & (n - 1)) == 0)
            return static_cast<int>(n);
        int bits = 0;
        for (uint32_t v = n; v != 0; v >>= 1)
            ++bits;
        return static_cast<int>(std::min<uint32_t>(uint32_t{1} << bits, uint32_t{1} << 30));
    }

    int GetMask() const { return m_mask; }
    int GetWriteIndex() const { return m_writeIndex; }
    void SetWriteIndex(int index) { m_writeIndex = index & m_mask; }
    T* GetData() { return m_storage.get(); }
    const T* GetData() const { return m_storage.get(); }

    // Advances the write index and stores `value` there.
    void Write(const T& value)
    {
        m_writeIndex = (m_writeIndex + 1) & m_mask;
        m_storage[static_cast<size_t>(m_writeIndex)] = value;
    }
    // The value `delay` writes back (0: the last one written). Any delay
    // wraps inside the ring.
    const T& Read(uint32_t delay) const
    {
        return m_storage[(static_cast<uint32_t>(m_writeIndex) - delay) & static_cast<uint32_t>(m_mask)];
    }
    // Every value to `value`, writing through the whole ring.
    void Fill(const T& value)
    {
        for (int i = 0; i < m_size; ++i)
            Write(value);
    }

private:
    std::unique_ptr<T[]> m_storage;
    int32_t m_mask = 0;
    int32_t m_writeIndex = 0;
    int32_t m_size = 1;
};

} // namespace Morvo::Core
