#pragma once

#include "core/runtime/TTypeInfo.h"

namespace Morvo::Core
{

// The period of an object that works on a timer.
class IRefreshTime
{
public:
    virtual void SetRefreshTime(int ms) = 0;
    virtual int GetRefreshTime() const = 0;
    virtual ~IRefreshTime() = default;
};

} // namespace Morvo::Core

namespace Morvo::Runtime
{

template <>
struct TTypeTexts<Core::IRefreshTime>
{
    static constexpr const char* Name = "IRefreshTime";
    static constexpr const char* Id = "{27D125AE-F5BF-49a3-BFC1-50C5E94910B9}";
};

} // namespace Morvo::Runtime
