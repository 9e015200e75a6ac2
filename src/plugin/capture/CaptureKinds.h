#pragma once

#include "core/containers/RefCountItem.h"
#include "core/serialization/IDynamicPropertyValue.h"
#include "core/strings/StringFunctions.h"
#include "dsp/descriptions/IConstCurveInfo.h"
#include "dsp/descriptions/IConstCustomPropertyInfo.h"
#include "dsp/descriptions/IConstStringInfo.h"
#include "dsp/descriptions/IConstSurfaceInfo.h"
#include "math/functions/IBinaryFunction.h"
#include "math/functions/IFunction.h"

#include <cstring>

namespace Morvo::Audio::Plugin::detail
{

// How each kind of input value is stored in a counted item, copied for a
// reader and compared with the held one. Objects compare by identity: only
// the very object held counts as unchanged.
template <class T>
struct TCaptureKind;

template <class X>
struct TCaptureKind<const X&>
{
    using Item = Core::IRefCountItem<const X&>;

    // An item holding a clone of `value`, or `value` itself, which it owns.
    static Item* MakeItem(const X& value, bool copy)
    {
        return new Core::MTRefCountItem<const X&, Core::OwnedPtr<const X>>(copy ? value.Clone() : &value);
    }

    static bool Differs(const X& value, const Item& item) { return &value != &item.GetValue(); }
    static X* Copy(const Item& item) { return item.GetValue().Clone(); }
};

// Custom values compare by content.
template <>
inline bool TCaptureKind<const DataModel::Objects::IDynamicPropertyValue&>::Differs(
    const DataModel::Objects::IDynamicPropertyValue& value, const Item& item)
{
    return !item.GetValue().Equals(value);
}

template <>
struct TCaptureKind<const char*>
{
    using Item = Core::IRefCountItem<const char*>;

    // Texts are always copied.
    static Item* MakeItem(const char* text, bool)
    {
        return new Core::MTRefCountItem<const char*, Core::CCharString>(text);
    }

    static bool Differs(const char* text, const Item& item)
    {
        return !CoreUtilities::StringEquals(text, item.GetValue());
    }

    static char* Copy(const Item& item)
    {
        const char* text = item.GetValue();
        const size_t size = std::strlen(text) + 1;
        char* copy = new char[size];
        std::memcpy(copy, text, size);
        return copy;
    }
};

// The default value a description gives its input.
inline const char* DefaultOf(const DataModel::Objects::IConstStringInfo& info)
{
    return info.GetDefault();
}
inline const Math::IFunction& DefaultOf(const DataModel::Objects::IConstCurveInfo& info)
{
    return info.GetDefaultFunction();
}
inline const Math::IBinaryFunction& DefaultOf(const DataModel::Objects::IConstSurfaceInfo& info)
{
    return info.GetDefaultFunction();
}
inline const DataModel::Objects::IDynamicPropertyValue&
DefaultOf(const DataModel::Objects::IConstCustomPropertyInfo& info)
{
    return info.GetDefaultValue();
}

} // namespace Morvo::Audio::Plugin::detail
