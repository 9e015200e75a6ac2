#pragma once

#include <utility>

namespace Morvo::Audio::VST3Host
{

// Holds one reference on an interface of the binary layer and releases it
// when it goes. Adopt takes over a reference the caller already owns.
template <class I>
class TVST3Ptr
{
public:
    TVST3Ptr() = default;
    // Takes a reference of its own.
    explicit TVST3Ptr(I* object) : m_object(object)
    {
        if (m_object != nullptr)
            m_object->addRef();
    }
    TVST3Ptr(const TVST3Ptr& other) : TVST3Ptr(other.m_object) {}
    TVST3Ptr(TVST3Ptr&& other) noexcept : m_object(std::exchange(other.m_object, nullptr)) {}
    TVST3Ptr& operator=(TVST3Ptr other) noexcept
    {
        std::swap(m_object, other.m_object);
        return *this;
    }
    ~TVST3Ptr() { Reset(); }

    static TVST3Ptr Adopt(I* object)
    {
        TVST3Ptr result;
        result.m_object = object;
        return result;
    }

    void Reset()
    {
        if (m_object != nullptr)
            std::exchange(m_object, nullptr)->release();
    }
    I* Get() const { return m_object; }
    I* operator->() const { return m_object; }
    I& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

    // Asks object for interface Q; empty when it answers no.
    template <class Q>
    TVST3Ptr<Q> Query() const
    {
        void* found = nullptr;
        if (m_object == nullptr || m_object->queryInterface(Q::iid, &found) != 0 || found == nullptr)
            return {};
        return TVST3Ptr<Q>::Adopt(static_cast<Q*>(found));
    }

private:
    I* m_object = nullptr;
};

} // namespace Morvo::Audio::VST3Host
