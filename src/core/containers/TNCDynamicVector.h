#pragma once

#include "core/containers/GrowthStrategies.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace Morvo::Core
{

namespace detail
{
// One array of n value-initialised elements, or null for n <= 0. A request
// whose byte size does not fit in 32 bits fails like an exhausted heap.
template <class T>
T* AllocateElements(int count)
{
    if (count <= 0)
        return nullptr;
    if (static_cast<uint64_t>(count) * sizeof(T) > UINT32_MAX)
        throw std::bad_alloc();
    return new T[static_cast<size_t>(count)]();
}
} // namespace detail

// Growable vector whose reallocation drops the elements: after storage is
// replaced every element is freshly default-constructed. The storage is only
// replaced when the growth strategy asks for a larger capacity, or a smaller
// one with the shrink flag set, so buffers sized once are reused without
// allocation. Indexes are not checked. One thread at a time.
template <class T, class TGrowthStrategy = CStepGrowthStrategy>
class TNCDynamicVector
{
public:
    using value_type = T;

    explicit TNCDynamicVector(int count = 0)
    {
        if (count < 0)
            count = 0;
        const int capacity = m_growth.ComputeCapacity(0, count);
        m_storage = detail::AllocateElements<T>(capacity);
        m_capacity = capacity;
        m_count = count;
    }

    TNCDynamicVector(const TNCDynamicVector&) = delete;
    TNCDynamicVector& operator=(const TNCDynamicVector&) = delete;

    TNCDynamicVector(TNCDynamicVector&& other) noexcept
        : m_storage(std::exchange(other.m_storage, nullptr)), m_count(std::exchange(other.m_count, 0)),
          m_capacity(std::exchange(other.m_capacity, 0)), m_growth(other.m_growth)
    {
    }

    TNCDynamicVector& operator=(TNCDynamicVector&& other) noexcept
    {
        if (this != &other)
        {
            delete[] m_storage;
            m_storage = std::exchange(other.m_storage, nullptr);
            m_count = std::exchange(other.m_count, 0);
            m_capacity = std::exchange(other.m_capacity, 0);
            m_growth = other.m_growth;
        }
        return *this;
    }

    virtual ~TNCDynamicVector() { delete[] m_storage; }

    // The count becomes `count`; the storage follows the growth strategy.
    // When the allocation fails (std::bad_alloc) nothing has changed.
    virtual void SetCount(int count, bool shrink)
    {
        if (count < 0)
            count = 0;
        const int capacity = m_growth.ComputeCapacity(m_capacity, count);
        if (capacity > m_capacity || (capacity < m_capacity && shrink))
            InstallStorage(detail::AllocateElements<T>(capacity), capacity);
        m_count = count;
    }

    T* GetData() { return m_storage; }
    const T* GetData() const { return m_storage; }
    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }

    T& operator[](int index) { return m_storage[index]; }
    const T& operator[](int index) const { return m_storage[index]; }

    T* begin() { return m_storage; }
    T* end() { return m_storage + m_count; }
    const T* begin() const { return m_storage; }
    const T* end() const { return m_storage + m_count; }

    TGrowthStrategy& GetGrowthStrategy() { return m_growth; }
    const TGrowthStrategy& GetGrowthStrategy() const { return m_growth; }

protected:
    // Puts `storage` (an array of `capacity` elements) in place of the current
    // one, which is released last so that a caller may copy out of it first.
    void InstallStorage(T* storage, int capacity)
    {
        T* old = m_storage;
        m_storage = storage;
        m_capacity = capacity;
        delete[] old;
    }

    // Hands the storage to the caller and leaves the vector empty.
    T* ReleaseStorage()
    {
        m_count = 0;
        m_capacity = 0;
        return std::exchange(m_storage, nullptr);
    }

    T* m_storage = nullptr;
    int m_count = 0;
    int m_capacity = 0;
    TGrowthStrategy m_growth;
};

} // namespace Morvo::Core
