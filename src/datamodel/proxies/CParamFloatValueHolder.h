#pragma once

#include <atomic>

namespace Morvo::DataModel
{

// The stored value of a cross-thread parameter proxy: one double that one
// thread writes and another reads without a lock. Accesses are sequentially
// consistent: a store to one holder and a load of another are seen in the
// same order by both threads, which the proxy's two-sided checks rely on.
//
// Lock and Unlock do nothing: they let the proxy treat every holder alike.
class CParamFloatValueHolder
{
public:
    // No lock is ever needed around the value.
    static constexpr bool kLockFree = true;

    explicit CParamFloatValueHolder(double value = 0.0) : m_value(value) {}
    CParamFloatValueHolder(const CParamFloatValueHolder&) = delete;
    CParamFloatValueHolder& operator=(const CParamFloatValueHolder&) = delete;

    double Get() const { return m_value.load(); }
    void Set(double value) { m_value.store(value); }
    // Numeric equality: a NaN equals nothing, -0.0 equals 0.0.
    bool Equals(double value) const { return Get() == value; }

    void Lock() const {}
    void Unlock() const {}

private:
    std::atomic<double> m_value;
};

} // namespace Morvo::DataModel
