#pragma once

#include "core/runtime/CObjectsFactory.h"

#include <cstring>
#include <new>
#include <type_traits>

namespace Morvo::Runtime
{

// The identifier texts a factory compares. A creatable class declares
// `static constexpr const char* ClassId`, an interface
// `static constexpr const char* InterfaceId`; plain value types specialise
// TClassId. A class created as itself is its own interface.
template <class T>
struct TClassId
{
    static const char* Get() { return T::ClassId; }
};

template <class I>
struct TInterfaceId
{
    static const char* Get()
    {
        if constexpr (requires { I::InterfaceId; })
            return I::InterfaceId;
        else
            return TClassId<I>::Get();
    }
};

// The one factory of class T handed out as interface I.
template <class T, class I>
class TObjectFactory final : public virtual IObjectFactory
{
public:
    static IObjectFactory* GetInstance()
    {
        static TObjectFactory instance;
        return &instance;
    }

    void* Create(const char* classId) override { return Create(classId, classId); }

    void* Create(const char* classId, const char* interfaceId) override
    {
        if (!classId || !interfaceId || std::strcmp(classId, TClassId<T>::Get()) != 0 ||
            std::strcmp(interfaceId, TInterfaceId<I>::Get()) != 0)
            return nullptr;
        if constexpr (std::is_arithmetic_v<T>)
            return new (std::nothrow) T(0);
        else
            return static_cast<I*>(new (std::nothrow) T());
    }

private:
    TObjectFactory() = default;
};

// Registers TObjectFactory<T, I> while the program loads. Instantiate it
// explicitly next to the class (`template struct TStaticFactory<T, I>;`) so
// the flag, and with it the registration, exist in that object file.
template <class T, class I>
struct TStaticFactory
{
    // True when the pair was new to the registry.
    static const bool registered;
};

template <class T, class I>
const bool TStaticFactory<T, I>::registered = RegisterObjectFactory(TClassId<T>::Get(),
                                                                    TInterfaceId<I>::Get(),
                                                                    TObjectFactory<T, I>::GetInstance());

} // namespace Morvo::Runtime
