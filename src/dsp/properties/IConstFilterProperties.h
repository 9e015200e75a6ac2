#pragma once

#include "dsp/properties/PropertyItems.h"

namespace Morvo::Audio::DSP
{

// One input value per input description of a filter, index for index and
// kind by kind, with a dirty flag beside each. A slot of an object kind may
// be empty (Core::IsEmptyItem); readers test it. Neither indexes nor kinds
// are checked.
class IConstFilterProperties
{
public:
    virtual const Containers::IConstValueVector<double>& GetParamsValues() const = 0;
    virtual const Containers::IConstValueVector<StringItem&>& GetStringsValues() const = 0;
    virtual const Containers::IConstValueVector<CurveItem&>& GetCurvesValues() const = 0;
    virtual const Containers::IConstValueVector<SurfaceItem&>& GetSurfacesValues() const = 0;
    virtual const Containers::IConstValueVector<CustomPropertyItem&>& GetCustomPropertiesValues() const = 0;
    // The flags of kind 0 to 4 (EPropertyKind).
    virtual const ConstDirtyFlags& GetDirtyFlags(int kind) const = 0;
    virtual ~IConstFilterProperties() = default;
};

} // namespace Morvo::Audio::DSP
