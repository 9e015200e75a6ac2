#pragma once

#include <utility>

namespace Morvo::Core
{

// A pointer with an owner flag. An owned object is deleted (through its
// virtual tear-down) when the holder replaces it or is released; a borrowed
// one is only referenced. Releasing leaves the holder empty with the flag set.
template <class T>
class TOwnership
{
public:
    TOwnership() = default;
    TOwnership(T* object, bool owned) : m_object(object), m_owned(owned) {}

    TOwnership(const TOwnership&) = delete;
    TOwnership& operator=(const TOwnership&) = delete;

    TOwnership(TOwnership&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr)), m_owned(std::exchange(other.m_owned, true))
    {
    }

    TOwnership& operator=(TOwnership&& other) noexcept
    {
        if (this != &other)
        {
            Set(other.m_object, other.m_owned);
            other.m_object = nullptr;
            other.m_owned = true;
        }
        return *this;
    }

    ~TOwnership() { Release(); }

    // Holds `object`; the previous object is deleted first when it was owned
    // and is not the new one.
    void Set(T* object, bool owned)
    {
        if (m_owned && m_object && m_object != object)
            delete m_object;
        m_object = object;
        m_owned = owned;
    }

    void Release()
    {
        if (m_owned && m_object)
            delete m_object;
        m_object = nullptr;
        m_owned = true;
    }

    // Gives the object up without deleting it; the holder is left empty.
    T* Detach()
    {
        m_owned = true;
        return std::exchange(m_object, nullptr);
    }

    T* Get() const { return m_object; }
    bool IsOwned() const { return m_owned; }
    T* operator->() const { return m_object; }
    T& operator*() const { return *m_object; }
    explicit operator bool() const { return m_object != nullptr; }

protected:
    T* m_object = nullptr;
    bool m_owned = true;
};

// A holder whose copies clone the object (through its Clone) and own the
// clone; a null object stays null.
template <class T>
class TOwnershipWithClone : public TOwnership<T>
{
public:
    TOwnershipWithClone() = default;
    TOwnershipWithClone(T* object, bool owned) : TOwnership<T>(object, owned) {}

    TOwnershipWithClone(const TOwnershipWithClone& other) : TOwnership<T>(CloneOf(other.Get()), true) {}

    TOwnershipWithClone& operator=(const TOwnershipWithClone& other)
    {
        if (this != &other)
            this->Set(CloneOf(other.Get()), true);
        return *this;
    }

    TOwnershipWithClone(TOwnershipWithClone&&) noexcept = default;
    TOwnershipWithClone& operator=(TOwnershipWithClone&&) noexcept = default;

private:
    static T* CloneOf(T* object) { return object ? object->Clone() : nullptr; }
};

} // namespace Morvo::Core
