/*
 * Holds the single compiled copy of the three parametrized capture objects; the header declares
 * the same instances extern, so other sources link to these, and the template arguments here must
 * stay identical to the ones there.
 */
#include "datamodel/objects/TParametrizedCaptureObject.h"

#include "math/functions/IBinaryFunction.h"
#include "math/functions/IFunction.h"

namespace Morvo::DataModel::Objects
{

template class TParametrizedCaptureObject<
    Math::IConstant, CConstantToCaptureParamAdapter,
    TIConstCaptureObjectWrapper<double, IConstParamInfo>>;
template class TParametrizedCaptureObject<
    Math::IFunction, CConstCaptureCurve,
    TIConstCaptureObjectWrapper<const Math::IFunction&, IConstCurveInfo>>;
template class TParametrizedCaptureObject<
    Math::IBinaryFunction, CConstCaptureSurface,
    TIConstCaptureObjectWrapper<const Math::IBinaryFunction&,
                                IConstSurfaceInfo>>;

} // namespace Morvo::DataModel::Objects
