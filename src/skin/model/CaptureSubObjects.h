#pragma once

#include "skin/model/ISkinModel.h"

namespace Morvo::AppEngine
{

// The property sub-objects the skin model registers with an object, under
// the object's id followed by a suffix (".info", ".default", ".capturing",
// ".value_changed", ...). A path the exposure hides is skipped and counts as
// a success; a taken path makes the result false while the other
// sub-objects are still registered. Wrappers (with their event muxes and
// length getters) go to the model's adopted objects, never owned twice.

// ".info".
bool RegisterParamInfo(ISkinModel& model, const char* id, ISkinModelExposure* exposure,
                       const DataModel::Objects::IConstParamInfo& info);
// ".x_info", ".y_info": the second only when the first succeeded.
bool RegisterCurveInfos(ISkinModel& model, const char* id, ISkinModelExposure* exposure,
                        const DataModel::Objects::IConstCurveInfo& info);
// ".x_info", ".y_info", ".z_info", each only when the one before succeeded.
bool RegisterSurfaceInfos(ISkinModel& model, const char* id, ISkinModelExposure* exposure,
                          const DataModel::Objects::IConstSurfaceInfo& info);

// Read-only ".default", ".min", ".max", ".unit", ".name", then ".capturing".
bool RegisterConstParamFields(ISkinModel& model, const char* id, ISkinModelExposure* exposure,
                              ParamKind::Const& param);
// The writable fields of a plain parameter, then ".capturing".
bool RegisterParamFields(ISkinModel& model, const char* id, ISkinModelExposure* exposure,
                         DataModel::Objects::CCaptureParam& param);
// ".length", then ".capturing".
bool RegisterStringFields(ISkinModel& model, const char* id, ISkinModelExposure* exposure,
                          StringKind::Const& string);
// ".running", ".name".
bool RegisterActionFields(ISkinModel& model, const char* id, ISkinModelExposure* exposure,
                          DataModel::IConstAction& action);
// ".value_changed": the source's value-changed event, not owned.
bool RegisterValueChanged(ISkinModel& model, const char* id, ISkinModelExposure* exposure,
                          Core::IValueChangedEventProvider& source);

} // namespace Morvo::AppEngine
