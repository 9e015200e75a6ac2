#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/IConstCapture.h"
#include "datamodel/binding/IConstAction.h"
#include "datamodel/binding/TCaptureValueWrapper.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/descriptions/CStringInfo.h"
#include "skin/model/CStringLength.h"

namespace Morvo::AppEngine
{

// The property objects the skin model makes of its objects' states and
// descriptions (".capturing", ".running", ".length", ".name", ".default",
// ".min", ".max", ".unit"). A disconnected one reads its own description's
// default.

// 1.0 while the object captures.
using CCapturingWrapper =
    DataModel::TConstCaptureValueWrapper<Core::IConstCapture, DataModel::Objects::IConstParamInfo,
                                         DataModel::Objects::CParamInfo, bool, Core::CEventProvider>;
// 1.0 while the action runs.
using CRunningWrapper =
    DataModel::TConstCaptureValueWrapper<DataModel::IConstAction, DataModel::Objects::IConstParamInfo,
                                         DataModel::Objects::CParamInfo, bool, Core::CEventProvider>;
using CStringLengthWrapper =
    DataModel::TConstCaptureValueWrapper<CStringLength, DataModel::Objects::IConstParamInfo,
                                         DataModel::Objects::CParamInfo, int, Core::CEventProvider>;

// Read-only descriptions: the name of any object, a parameter's default,
// minimum or maximum, its unit.
using CConstNameWrapper =
    DataModel::TConstCaptureValueWrapper<DataModel::IConstObjectInfo, DataModel::Objects::IConstStringInfo,
                                         DataModel::Objects::CStringInfo, const char*, Core::CEventProvider>;
using CConstParamFieldWrapper =
    DataModel::TConstCaptureValueWrapper<DataModel::Objects::IConstParamInfo,
                                         DataModel::Objects::IConstParamInfo, DataModel::Objects::CParamInfo,
                                         double, Core::CEventProvider>;
using CConstUnitWrapper =
    DataModel::TConstCaptureValueWrapper<DataModel::Objects::IConstParamInfo,
                                         DataModel::Objects::IConstStringInfo,
                                         DataModel::Objects::CStringInfo, const char*, Core::CEventProvider>;

// Writable descriptions, and the read-only forms they build on. They work on
// a parameter capture object's own description: member pointers cannot reach
// the getters through the virtual bases of the description interfaces.
using CNameWrapper =
    DataModel::TCaptureValueWrapper<DataModel::Objects::CParamInfo, DataModel::Objects::IConstStringInfo,
                                    DataModel::Objects::CStringInfo, const char*, const char*,
                                    Core::CEventProvider>;
using CParamFieldWrapper =
    DataModel::TCaptureValueWrapper<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo,
                                    DataModel::Objects::CParamInfo, double, double, Core::CEventProvider>;
using CUnitWrapper = CNameWrapper;
using CNameWrapperBase =
    DataModel::TConstCaptureValueWrapper<DataModel::Objects::CParamInfo, DataModel::Objects::IConstStringInfo,
                                         DataModel::Objects::CStringInfo, const char*, Core::CEventProvider>;
using CParamFieldWrapperBase =
    DataModel::TConstCaptureValueWrapper<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo,
                                         DataModel::Objects::CParamInfo, double, Core::CEventProvider>;
using CUnitWrapperBase = CNameWrapperBase;

} // namespace Morvo::AppEngine
