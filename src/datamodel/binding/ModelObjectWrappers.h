#pragma once

#include "core/containers/IConstCount.h"
#include "core/events/IEnable.h"
#include "core/events/IRefreshTime.h"
#include "datamodel/binding/IReverse.h"
#include "datamodel/binding/TCaptureValueWrapper.h"

namespace Morvo::DataModel
{

namespace Objects
{
class CCaptureParamLink;
class CCaptureParamConnection;
class CCurveFromParamOverTime;
class CCaptureSurfaceFromCurveOverTime;
} // namespace Objects

namespace detail
{

// IConstEnable::IsEnabled is declared on a virtual base of IEnable, so no
// member pointer of IEnable reaches it: the enable wrapper binds to this.
class CEnableForward
{
public:
    explicit CEnableForward(Core::IEnable* target) : m_target(target) {}
    bool IsEnabled() const { return m_target->IsEnabled(); }
    void SetEnabled(bool enabled) { m_target->SetEnabled(enabled); }

private:
    Core::IEnable* m_target;
};

// The same for IConstCount::GetCount reached from ICount.
class CCountForward
{
public:
    explicit CCountForward(Containers::ICount* target) : m_target(target) {}
    int GetCount() const { return m_target->GetCount(); }
    void SetCount(int count) { m_target->SetCount(count); }

private:
    Containers::ICount* m_target;
};

} // namespace detail

// The parameters that publish a model object's own switches and settings:
// capture-value wrappers over the object, each bracketing gestures itself.
template <class TObject, class TValue>
using TModelParamWrapper =
    TCaptureValueWrapper<TObject, Objects::IConstParamInfo, Objects::CParamInfo,
                         TValue, TValue>;

using CEnableParamWrapper = TModelParamWrapper<detail::CEnableForward, bool>;
using CReverseParamWrapper = TModelParamWrapper<IReverse, bool>;
using CRefreshTimeParamWrapper = TModelParamWrapper<Core::IRefreshTime, int>;
using CLinkDiffModeParamWrapper =
    TModelParamWrapper<Objects::CCaptureParamLink, bool>;
using CConnectionDiffModeParamWrapper =
    TModelParamWrapper<Objects::CCaptureParamConnection, bool>;
using CCurveRecorderPausedParamWrapper =
    TModelParamWrapper<Objects::CCurveFromParamOverTime, bool>;
using CSurfaceRecorderPausedParamWrapper =
    TModelParamWrapper<Objects::CCaptureSurfaceFromCurveOverTime, bool>;
using CCountParamWrapper = TModelParamWrapper<detail::CCountForward, int>;
using CConstCountParamWrapper =
    TConstCaptureValueWrapper<Containers::IConstCount, Objects::IConstParamInfo,
                              Objects::CParamInfo, int>;

using IModelParamWrapper =
    TICaptureObjectWrapper<double, Objects::IConstParamInfo>;
using IConstModelParamWrapper =
    TIConstCaptureObjectWrapper<double, Objects::IConstParamInfo>;

// Each creation function returns a new wrapper, owned by the caller, with a
// copy of `info` as its description. The object and the event sources are
// borrowed and must outlive the wrapper unless it is disconnected first;
// over a null object a wrapper reads its default and ignores writes.
// Without a value source a wrapper fires value-changed after every write,
// changed or not, and learns of no other change.

// Follows the object's enabled-changed event unless `followEvent` is false
// (the settings panes' switches, which only their own writes move).
IModelParamWrapper*
CreateEnableParamWrapper(Core::IEnable* object,
                         const Objects::IConstParamInfo& info,
                         bool followEvent = true);
IModelParamWrapper*
CreateReverseParamWrapper(IReverse* object,
                          const Objects::IConstParamInfo& info,
                          Core::IEventProvider* reversedChanged);
IModelParamWrapper*
CreateRefreshTimeParamWrapper(Core::IRefreshTime* object,
                              const Objects::IConstParamInfo& info);
IModelParamWrapper*
CreateDiffModeParamWrapper(Objects::CCaptureParamLink* link,
                           const Objects::IConstParamInfo& info);
IModelParamWrapper*
CreateDiffModeParamWrapper(Objects::CCaptureParamConnection* connection,
                           const Objects::IConstParamInfo& info);
// The recorders' "paused" switches, under the caller's description (the
// timer proxies' fixed-description companions are in PausedParamWrapper.h).
IModelParamWrapper*
CreatePausedParamWrapper(Objects::CCurveFromParamOverTime* recorder,
                         const Objects::IConstParamInfo& info);
IModelParamWrapper*
CreatePausedParamWrapper(Objects::CCaptureSurfaceFromCurveOverTime* recorder,
                         const Objects::IConstParamInfo& info);
// `countChanged` is the collection's change event.
IModelParamWrapper*
CreateCountParamWrapper(Containers::ICount* object,
                        const Objects::IConstParamInfo& info,
                        Core::IEventProvider* countChanged);
IConstModelParamWrapper*
CreateConstCountParamWrapper(Containers::IConstCount* object,
                             const Objects::IConstParamInfo& info,
                             Core::IEventProvider* countChanged);

} // namespace Morvo::DataModel
