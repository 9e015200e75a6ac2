#pragma once

#include "core/serialization/IDynamicPropertyValue.h"
#include "dsp/descriptions/CEmptyDynamicPropertyValue.h"
#include "math/functions/CConstantBinaryFunction.h"
#include "math/functions/CConstantFunction.h"

#include <concepts>

namespace Morvo::DataModel::detail
{

// What a timer proxy of an object kind shows while its source gives no
// object: shared constants that nobody owns or changes.
template <class X>
const X& SharedEmptyObject() = delete;

template <>
inline const Math::IFunction& SharedEmptyObject<Math::IFunction>()
{
    static const Math::CConstantFunction zero(0.0);
    return zero;
}

template <>
inline const Math::IBinaryFunction& SharedEmptyObject<Math::IBinaryFunction>()
{
    static const Math::CConstantBinaryFunction zero(0.0);
    return zero;
}

template <>
inline const Objects::IDynamicPropertyValue& SharedEmptyObject<Objects::IDynamicPropertyValue>()
{
    static const Objects::CEmptyDynamicPropertyValue empty;
    return empty;
}

// The description's default object when its kind of description has one
// (curves and surfaces their default function, custom properties their
// default value), else the shared empty object. Valid as long as the
// description leaves its default alone.
template <class X, class Info>
const X& DefaultObjectOf(const Info& info)
{
    if constexpr (requires {
                      {
                          info.GetDefaultFunction()
                          } -> std::convertible_to<const X&>;
                  })
        return info.GetDefaultFunction();
    else if constexpr (requires {
                           {
                               info.GetDefaultValue()
                               } -> std::convertible_to<const X&>;
                       })
        return info.GetDefaultValue();
    else
        return SharedEmptyObject<X>();
}

} // namespace Morvo::DataModel::detail
