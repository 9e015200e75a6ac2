/*
 * Builds a boolean parameter object over a timer proxy's pause state. Each overload hands its
 * proxy to one template, which describes the parameter and binds the proxy's IsPaused and
 * SetPaused to it. Read-write proxies go in as their read-only base, so both overloads of a kind
 * share one wrapper type.
 */
#include "datamodel/proxies/PausedParamWrapper.h"

#include "datamodel/binding/TCaptureValueWrapper.h"
#include "datamodel/objects/CCaptureParamTimerProxy.h"
#include "dsp/descriptions/CParamInfo.h"

namespace Morvo::DataModel
{

namespace
{

// Every proxy kind pauses through the same two members of its read-only
// class, so the wrapper is made over that class.
template <class Proxy>
IPausedParamWrapper* MakePausedWrapper(Proxy* proxy)
{
    const Objects::CParamInfo info(Objects::kParamBoolean, 0.0, 1.0, 0.0, "", "", "");
    // The proxy keeps only a bool, so a write of 0.5 pauses it and reads back as 1.
    return CreateCaptureValueWrapper<Proxy, Objects::IConstParamInfo, Objects::CParamInfo, bool, bool>(
        proxy, info, &Proxy::IsPaused, &Proxy::SetPaused, nullptr, nullptr, nullptr, nullptr, nullptr);
}

} // namespace

IPausedParamWrapper* CreatePausedParamWrapper(Objects::CConstCaptureParamTimerProxy* proxy)
{
    return MakePausedWrapper(proxy);
}

IPausedParamWrapper* CreatePausedParamWrapper(Objects::CCaptureParamTimerProxy* proxy)
{
    // Left to deduction, Proxy would be the read-write class; naming the base converts the
    // pointer, which needs the full class definition, not the header's forward declaration.
    return MakePausedWrapper<Objects::CConstCaptureParamTimerProxy>(proxy);
}

IPausedParamWrapper* CreatePausedParamWrapper(CConstCaptureCurveTimerProxy* proxy)
{
    return MakePausedWrapper(proxy);
}

IPausedParamWrapper* CreatePausedParamWrapper(CCaptureCurveTimerProxy* proxy)
{
    return MakePausedWrapper<CConstCaptureCurveTimerProxy>(proxy);
}

IPausedParamWrapper* CreatePausedParamWrapper(CConstCaptureSurfaceTimerProxy* proxy)
{
    return MakePausedWrapper(proxy);
}

IPausedParamWrapper* CreatePausedParamWrapper(CCaptureSurfaceTimerProxy* proxy)
{
    return MakePausedWrapper<CConstCaptureSurfaceTimerProxy>(proxy);
}

IPausedParamWrapper* CreatePausedParamWrapper(CConstCaptureCustomPropertyTimerProxy* proxy)
{
    return MakePausedWrapper(proxy);
}

IPausedParamWrapper* CreatePausedParamWrapper(CCaptureCustomPropertyTimerProxy* proxy)
{
    return MakePausedWrapper<CConstCaptureCustomPropertyTimerProxy>(proxy);
}

IPausedParamWrapper* CreatePausedParamWrapper(CConstCaptureStringTimerProxy* proxy)
{
    // With updates enabled, ten source changes during a pause give one value-changed at the first
    // tick after resuming, since each only sets the same flag.
    return MakePausedWrapper(proxy);
}

IPausedParamWrapper* CreatePausedParamWrapper(CCaptureStringTimerProxy* proxy)
{
    return MakePausedWrapper<CConstCaptureStringTimerProxy>(proxy);
}

} // namespace Morvo::DataModel
