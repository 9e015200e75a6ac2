#pragma once

#include "core/runtime/IRTTypeInfo.h"

namespace Morvo::Core
{
class IEventProvider;
}

namespace Morvo::Runtime
{

class IDynamicObject;

// The two texts of interface T. Specialised next to the interfaces that have
// a run-time record.
template <class T>
struct TTypeTexts;

template <>
struct TTypeTexts<Core::IEventProvider>
{
    static constexpr const char* Name = "IEventProvider";
    static constexpr const char* Id = "{BC06277B-720E-490E-A863-C52138618F0B}";
};

template <>
struct TTypeTexts<IDynamicObject>
{
    static constexpr const char* Name = "Runtime::IDynamicObject";
    static constexpr const char* Id = "{D8677D56-C42F-4831-BB39-F0F1036244A9}";
};

// The run-time record of interface T; one shared instance per T.
template <class T>
class TTypeInfo final : public IRTTypeInfo
{
public:
    static const IRTTypeInfo* GetInstance()
    {
        static const TTypeInfo instance;
        return &instance;
    }

    const char* GetName() const override { return TTypeTexts<T>::Name; }
    const char* GetId() const override { return TTypeTexts<T>::Id; }

private:
    TTypeInfo() = default;
};

} // namespace Morvo::Runtime
