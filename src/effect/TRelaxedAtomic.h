#pragma once

#include <atomic>

namespace PluginsFilters
{

// A value that one thread writes while others read it, without a lock and
// without ordering: each read sees some whole value written, never a torn
// one. Copying copies the current value, so objects holding such fields keep
// their ordinary copy semantics.
template <class T>
class TRelaxedAtomic
{
public:
    TRelaxedAtomic(T value = T()) : m_value(value) {}
    TRelaxedAtomic(const TRelaxedAtomic& other) : m_value(other.Load()) {}

    TRelaxedAtomic& operator=(const TRelaxedAtomic& other)
    {
        Store(other.Load());
        return *this;
    }
    TRelaxedAtomic& operator=(T value)
    {
        Store(value);
        return *this;
    }

    T Load() const { return m_value.load(std::memory_order_relaxed); }
    void Store(T value) { m_value.store(value, std::memory_order_relaxed); }
    operator T() const { return Load(); }

private:
    std::atomic<T> m_value;
};

} // namespace PluginsFilters
