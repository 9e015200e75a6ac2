#include "plugin/capture/CaptureObjectFactoryCollections.h"

// The four kinds are built here once, so that a mistake in any of them shows
// when the library is built.
namespace Morvo::Audio::Plugin
{

template class TMTRefCountCaptureObjectFactory<const char*, DataModel::Objects::IConstStringInfo,
                                               DataModel::Objects::CStringInfo>;
template class TMTRefCountCaptureObjectFactory<const Math::IFunction&, DataModel::Objects::IConstCurveInfo,
                                               DataModel::Objects::CCurveInfo>;
template class TMTRefCountCaptureObjectFactory<
    const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo, DataModel::Objects::CSurfaceInfo>;
template class TMTRefCountCaptureObjectFactory<const DataModel::Objects::IDynamicPropertyValue&,
                                               DataModel::Objects::IConstCustomPropertyInfo,
                                               DataModel::Objects::CCustomPropertyInfo>;
template class TMTCaptureObjectFactory<const char*, DataModel::Objects::IConstStringInfo,
                                       DataModel::Objects::CStringInfo>;
template class TMTCaptureObjectFactory<const Math::IFunction&, DataModel::Objects::IConstCurveInfo,
                                       DataModel::Objects::CCurveInfo>;
template class TMTCaptureObjectFactory<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo,
                                       DataModel::Objects::CSurfaceInfo>;
template class TMTCaptureObjectFactory<const DataModel::Objects::IDynamicPropertyValue&,
                                       DataModel::Objects::IConstCustomPropertyInfo,
                                       DataModel::Objects::CCustomPropertyInfo>;

} // namespace Morvo::Audio::Plugin
