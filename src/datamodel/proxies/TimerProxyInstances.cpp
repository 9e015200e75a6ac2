#include "datamodel/proxies/TCaptureObjectTimerProxy.h"

namespace Morvo::DataModel
{

template class TConstCaptureObjectTimerProxy<const Math::IFunction&, Objects::IConstCurveInfo>;
template class TConstCaptureObjectTimerProxy<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;
template class TConstCaptureObjectTimerProxy<const Objects::IDynamicPropertyValue&,
                                             Objects::IConstCustomPropertyInfo>;
template class TConstCaptureObjectTimerProxy<const char*, Objects::IConstStringInfo>;

template class TCaptureObjectTimerProxy<const Math::IFunction&, Objects::IConstCurveInfo>;
template class TCaptureObjectTimerProxy<const Math::IBinaryFunction&, Objects::IConstSurfaceInfo>;
template class TCaptureObjectTimerProxy<const Objects::IDynamicPropertyValue&,
                                        Objects::IConstCustomPropertyInfo>;
template class TCaptureObjectTimerProxy<const char*, Objects::IConstStringInfo>;

} // namespace Morvo::DataModel
