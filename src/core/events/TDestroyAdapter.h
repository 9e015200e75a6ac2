#pragma once

#include "core/events/IDestroy.h"

namespace Morvo::CoreUtilities
{

// Owns one object of any type behind IDestroy: releasing the adapter deletes
// the object (through its own tear-down) when the pointer is not null.
template <class T>
class TDestroyAdapter : public virtual Core::IDestroy
{
public:
    explicit TDestroyAdapter(T* object) : m_object(object) {}
    TDestroyAdapter(const TDestroyAdapter&) = delete;
    TDestroyAdapter& operator=(const TDestroyAdapter&) = delete;
    ~TDestroyAdapter() override { delete m_object; }

    T* Get() const { return m_object; }

private:
    T* m_object;
};

} // namespace Morvo::CoreUtilities
