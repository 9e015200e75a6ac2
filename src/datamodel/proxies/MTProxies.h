#pragma once

#include "datamodel/CaptureInterfaces.h"
#include "datamodel/proxies/CParamFloatValueHolder.h"
#include "datamodel/proxies/CStringValueHolder.h"
#include "datamodel/proxies/TCaptureValueMTProxy.h"
#include "datamodel/proxies/TObjectMTProxy.h"

namespace Morvo::DataModel
{

// The cross-thread proxies of the five capture kinds, read-only and
// read-write.

using CConstCaptureParamMTProxy =
    TConstCaptureValueMTProxy<IConstCaptureParam, Objects::IConstParamInfo, double, CParamFloatValueHolder>;
using CCaptureParamMTProxy = TCaptureValueMTProxy<ICaptureParam, IConstCaptureParam, Objects::IConstParamInfo,
                                                  double, CParamFloatValueHolder>;

using CConstCaptureStringMTProxy = TConstCaptureValueMTProxy<IConstCaptureString, Objects::IConstStringInfo,
                                                             const char*, CStringValueHolder>;
using CCaptureStringMTProxy =
    TCaptureValueMTProxy<ICaptureString, IConstCaptureString, Objects::IConstStringInfo, const char*,
                         CStringValueHolder>;

using CConstCaptureCurveMTProxy =
    TConstObjectMTProxy<IConstCaptureCurve, Objects::IConstCurveInfo, Math::IFunction>;
using CCaptureCurveMTProxy =
    TObjectMTProxy<ICaptureCurve, IConstCaptureCurve, Objects::IConstCurveInfo, Math::IFunction>;

using CConstCaptureSurfaceMTProxy =
    TConstObjectMTProxy<IConstCaptureSurface, Objects::IConstSurfaceInfo, Math::IBinaryFunction>;
using CCaptureSurfaceMTProxy =
    TObjectMTProxy<ICaptureSurface, IConstCaptureSurface, Objects::IConstSurfaceInfo, Math::IBinaryFunction>;

using CConstCaptureCustomPropertyMTProxy =
    TConstObjectMTProxy<IConstCaptureCustomProperty, Objects::IConstCustomPropertyInfo,
                        Objects::IDynamicPropertyValue>;
using CCaptureCustomPropertyMTProxy =
    TObjectMTProxy<ICaptureCustomProperty, IConstCaptureCustomProperty, Objects::IConstCustomPropertyInfo,
                   Objects::IDynamicPropertyValue>;

} // namespace Morvo::DataModel
