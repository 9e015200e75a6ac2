#pragma once

#include "dsp/properties/IConstFilterProperties.h"

namespace Morvo::Audio::DSP
{

// The writable side of a property set. A writer stores a value and then sets
// the flag of the same kind and index.
class IFilterProperties : public virtual IConstFilterProperties
{
public:
    using IConstFilterProperties::GetCurvesValues;
    using IConstFilterProperties::GetCustomPropertiesValues;
    using IConstFilterProperties::GetDirtyFlags;
    using IConstFilterProperties::GetParamsValues;
    using IConstFilterProperties::GetStringsValues;
    using IConstFilterProperties::GetSurfacesValues;

    virtual Containers::IValueVector<double>& GetParamsValues() = 0;
    virtual Containers::IValueVector<StringItem&>& GetStringsValues() = 0;
    virtual Containers::IValueVector<CurveItem&>& GetCurvesValues() = 0;
    virtual Containers::IValueVector<SurfaceItem&>& GetSurfacesValues() = 0;
    virtual Containers::IValueVector<CustomPropertyItem&>& GetCustomPropertiesValues() = 0;
    virtual DirtyFlags& GetDirtyFlags(int kind) = 0;
};

} // namespace Morvo::Audio::DSP
