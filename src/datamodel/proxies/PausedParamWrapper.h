#pragma once

#include "datamodel/CaptureInterfaces.h"
#include "datamodel/binding/TICaptureObjectWrapper.h"
#include "datamodel/proxies/TCaptureObjectTimerProxy.h"

namespace Morvo::DataModel
{

namespace Objects
{
class CConstCaptureParamTimerProxy;
class CCaptureParamTimerProxy;
} // namespace Objects

// The companion "paused" object of a timer proxy: a boolean parameter
// (range 0 to 1, default 0) that reads the proxy's IsPaused and whose writes
// pause it for any value but 0 (a NaN pauses too) and resume it for 0. It
// has no value source, so it fires value-changed on every write, and never
// otherwise. The proxy is borrowed and must outlive the wrapper; over a null
// proxy it reads 0 and ignores writes. The caller owns the result.
using IPausedParamWrapper = TICaptureObjectWrapper<double, Objects::IConstParamInfo>;

IPausedParamWrapper* CreatePausedParamWrapper(Objects::CConstCaptureParamTimerProxy* proxy);
IPausedParamWrapper* CreatePausedParamWrapper(Objects::CCaptureParamTimerProxy* proxy);
IPausedParamWrapper* CreatePausedParamWrapper(CConstCaptureCurveTimerProxy* proxy);
IPausedParamWrapper* CreatePausedParamWrapper(CCaptureCurveTimerProxy* proxy);
IPausedParamWrapper* CreatePausedParamWrapper(CConstCaptureSurfaceTimerProxy* proxy);
IPausedParamWrapper* CreatePausedParamWrapper(CCaptureSurfaceTimerProxy* proxy);
IPausedParamWrapper* CreatePausedParamWrapper(CConstCaptureCustomPropertyTimerProxy* proxy);
IPausedParamWrapper* CreatePausedParamWrapper(CCaptureCustomPropertyTimerProxy* proxy);
IPausedParamWrapper* CreatePausedParamWrapper(CConstCaptureStringTimerProxy* proxy);
IPausedParamWrapper* CreatePausedParamWrapper(CCaptureStringTimerProxy* proxy);

} // namespace Morvo::DataModel
