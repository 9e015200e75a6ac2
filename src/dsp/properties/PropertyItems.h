#pragma once

#include "core/containers/IDirty.h"
#include "core/containers/IValueVector.h"
#include "core/containers/IVector.h"
#include "core/containers/RefCountItem.h"

namespace Morvo::Math
{
class IFunction;
class IBinaryFunction;
} // namespace Morvo::Math

namespace Morvo::DataModel::Objects
{
class IDynamicPropertyValue;
}

namespace Morvo::Audio::DSP
{

// Input kinds, in the order of every kind index.
enum EPropertyKind
{
    kParamsKind = 0,
    kStringsKind = 1,
    kCurvesKind = 2,
    kSurfacesKind = 3,
    kCustomPropertiesKind = 4,
    kPropertyKindsCount = 5,
};

// The counted items in which object values travel.
using StringItem = Core::IRefCountItem<const char*>;
using CurveItem = Core::IRefCountItem<const Math::IFunction&>;
using SurfaceItem = Core::IRefCountItem<const Math::IBinaryFunction&>;
using CustomPropertyItem = Core::IRefCountItem<const DataModel::Objects::IDynamicPropertyValue&>;

using ConstDirtyFlags = Containers::IConstVector<Core::IDirty>;
using DirtyFlags = Containers::IVector<Core::IDirty>;

} // namespace Morvo::Audio::DSP
