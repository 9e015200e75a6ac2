#pragma once

#include "core/runtime/TTypeInfo.h"

namespace Morvo::Core
{

class IEventProvider;

// An observable value's change event; valid as long as the value.
class IValueChangedEventProvider
{
public:
    virtual IEventProvider* GetValueChangedEvent() const = 0;
    virtual ~IValueChangedEventProvider() = default;
};

} // namespace Morvo::Core

namespace Morvo::Runtime
{

template <>
struct TTypeTexts<Core::IValueChangedEventProvider>
{
    static constexpr const char* Name = "IValueChangedEventProvider";
    static constexpr const char* Id = "{DC3A7CEB-F679-4717-9E05-43AA308C0208}";
};

} // namespace Morvo::Runtime
