#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>

namespace Morvo::Core
{

// Which slots of an Array hold live elements (see Array).
enum class ArraySlots
{
    ConstructOnGrowth, // the construct flag set
    AllLive,           // the construct flag clear
};

// Plain growable array without virtual operations, for small tables of values
// (channel maps, index lists, value lists). It never shrinks its allocation.
//
// With the construct flag set only the first `count` slots hold live elements
// and slots are constructed as the count grows over them; with it clear every
// slot up to the capacity is live, so growing the count within the capacity
// brings back the values those slots held.
template <class T>
class Array
{
public:
    // `count` value-initialised elements (0 for numbers, null for pointers).
    explicit Array(int count = 0, ArraySlots slots = ArraySlots::ConstructOnGrowth)
        : m_construct(slots == ArraySlots::ConstructOnGrowth)
    {
        Allocate(count);
        for (int i = 0; i < m_capacity; ++i)
            new (m_storage + i) T();
    }

    Array(int count, const T& value) : m_construct(true)
    {
        Allocate(count);
        for (int i = 0; i < m_capacity; ++i)
            new (m_storage + i) T(value);
    }

    Array(const Array& other) : m_construct(other.m_construct)
    {
        Allocate(other.m_count);
        for (int i = 0; i < m_capacity; ++i)
            new (m_storage + i) T(other.m_storage[i]);
    }

    Array& operator=(const Array& other)
    {
        if (this != &other)
        {
            Array copy(other);
            Swap(copy);
        }
        return *this;
    }

    ~Array()
    {
        DestroyLive();
        ::operator delete(m_storage);
        m_storage = nullptr;
    }

    int GetCount() const { return m_count; }
    int GetCapacity() const { return m_capacity; }
    bool GetConstructFlag() const { return m_construct; }
    T* GetData() { return m_storage; }
    const T* GetData() const { return m_storage; }
    T& operator[](int index) { return m_storage[index]; }
    const T& operator[](int index) const { return m_storage[index]; }

    // New slots are value-initialised; shrinking keeps the allocation.
    void SetCount(int count)
    {
        if (count < 0)
            count = 0;
        if (count == m_count)
            return;
        if (count > m_capacity)
        {
            const int kept = Reallocate(count);
            for (int i = kept; i < count; ++i)
                new (m_storage + i) T();
            m_capacity = count;
        }
        else if (m_construct)
        {
            for (int i = m_count; i < count; ++i)
                new (m_storage + i) T();
            for (int i = count; i < m_count; ++i)
                m_storage[i].~T();
        }
        m_count = count;
    }

    // Every new element equals `value`; shrinking keeps the allocation.
    void Resize(int count, const T& value)
    {
        if (count < 0)
            count = 0;
        if (count == m_count)
            return;
        if (count > m_capacity)
        {
            const int kept = Reallocate(count);
            for (int i = m_count; i < kept; ++i)
                m_storage[i] = value;
            for (int i = kept; i < count; ++i)
                new (m_storage + i) T(value);
            m_capacity = count;
        }
        else if (m_construct)
        {
            for (int i = m_count; i < count; ++i)
                new (m_storage + i) T(value);
            for (int i = count; i < m_count; ++i)
                m_storage[i].~T();
        }
        else
        {
            for (int i = m_count; i < count; ++i)
                m_storage[i] = value;
        }
        m_count = count;
    }

    // Reallocates to exactly `capacity` slots, keeping the first live elements
    // (the count with the construct flag set, the capacity without), and
    // returns how many elements were live before. Used to trim the storage.
    int SetCapacity(int capacity)
    {
        if (capacity < 0)
            capacity = 0;
        const int live = LiveCount();
        if (capacity == m_capacity)
            return live;
        const int kept = Reallocate(capacity);
        if (!m_construct)
            for (int i = kept < capacity ? kept : capacity; i < capacity; ++i)
                new (m_storage + i) T();
        m_capacity = capacity;
        if (m_count > capacity)
            m_count = capacity;
        return live;
    }

    void Swap(Array& other) noexcept
    {
        std::swap(m_capacity, other.m_capacity);
        std::swap(m_count, other.m_count);
        std::swap(m_construct, other.m_construct);
        std::swap(m_storage, other.m_storage);
    }

private:
    int LiveCount() const { return m_construct ? m_count : m_capacity; }

    void Allocate(int count)
    {
        if (count < 0)
            count = 0;
        m_capacity = m_count = count;
        m_storage = RawAllocate(count);
    }

    static T* RawAllocate(int count)
    {
        if (count <= 0)
            return nullptr;
        if (static_cast<uint64_t>(count) * sizeof(T) > UINT32_MAX)
            throw std::bad_alloc();
        return static_cast<T*>(::operator new(sizeof(T) * static_cast<size_t>(count)));
    }

    // Moves to raw storage of `capacity` slots, copy-constructing the first
    // min(capacity, live) elements; slots past them are left unconstructed.
    // Returns the live count from before.
    int Reallocate(int capacity)
    {
        const int live = LiveCount();
        const int kept = live < capacity ? live : capacity;
        T* storage = RawAllocate(capacity);
        for (int i = 0; i < kept; ++i)
            new (storage + i) T(m_storage[i]);
        DestroyLive();
        ::operator delete(m_storage);
        m_storage = storage;
        return live;
    }

    void DestroyLive()
    {
        const int live = LiveCount();
        for (int i = 0; i < live; ++i)
            m_storage[i].~T();
    }

    int m_capacity = 0;
    int m_count = 0;
    bool m_construct = true;
    T* m_storage = nullptr;
};

} // namespace Morvo::Core
