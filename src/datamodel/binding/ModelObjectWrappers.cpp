/*
 * Builds the parameter wrappers through which a model object's switches, period and counts are
 * read and written as doubles. MakeWrapper serves the objects whose getter and setter can be bound
 * directly. Enabled state and writable counts bind to a small forward object kept inside the
 * wrapper, and WithInfo then copies the description in. The value source handed over decides
 * whether a change made outside the wrapper is noticed.
 */
#include "datamodel/binding/ModelObjectWrappers.h"

#include "datamodel/links/CCaptureParamConnection.h"
#include "datamodel/links/CCaptureParamLink.h"
#include "datamodel/objects/CCaptureSurfaceFromCurveOverTime.h"
#include "datamodel/objects/CCurveFromParamOverTime.h"

namespace Morvo::DataModel
{

namespace
{

using Objects::IConstParamInfo;

// The forwards live in their wrappers: a base made before the wrapper's
// own, so that the wrapper is built over a complete object.
struct CEnableForwardHolder
{
    explicit CEnableForwardHolder(Core::IEnable* target) : forward(target) {}
    detail::CEnableForward forward;
};

// Bases are built in the order listed, so the holder must stay first. The forward also outlives
// the wrapper base on destruction.
class COwningEnableParamWrapper final : private CEnableForwardHolder,
                                        public CEnableParamWrapper
{
public:
    // A null object must reach the wrapper as null. The address of forward is never null, so
    // passing it regardless would hide the missing target and the first read would dereference it.
    COwningEnableParamWrapper(Core::IEnable* object,
                              Core::IEventProvider* valueSource)
        : CEnableForwardHolder(object),
          CEnableParamWrapper(object ? &forward : nullptr,
                              &detail::CEnableForward::IsEnabled,
                              &detail::CEnableForward::SetEnabled, nullptr,
                              nullptr, valueSource, nullptr, nullptr)
    {
    }
};

struct CCountForwardHolder
{
    explicit CCountForwardHolder(Containers::ICount* target) : forward(target)
    {
    }
    detail::CCountForward forward;
};

class COwningCountParamWrapper final : private CCountForwardHolder,
                                       public CCountParamWrapper
{
public:
    // Follows the same null rule as the enable wrapper. With no capture members given, a gesture
    // on the count is not passed on to the object.
    COwningCountParamWrapper(Containers::ICount* object,
                             Core::IEventProvider* valueSource)
        : CCountForwardHolder(object),
          CCountParamWrapper(object ? &forward : nullptr,
                             &detail::CCountForward::GetCount,
                             &detail::CCountForward::SetCount, nullptr, nullptr,
                             valueSource, nullptr, nullptr)
    {
    }
};

// Returns the pointer in its own type, so one helper serves both the writable and the read-only
// wrappers. The description is filled in before the caller gets the wrapper, and info may be a
// temporary.
template <class TWrapper>
TWrapper* WithInfo(TWrapper* wrapper, const IConstParamInfo& info)
{
    wrapper->GetWrapperInfo().Copy(info);
    return wrapper;
}

// TObject is deduced from the object, the getter and the setter alike, so all three must name the
// same class. A getter inherited from a base has the base's member pointer type and would not
// match, which is why IEnable and ICount go through forwards. TValue must likewise be the same in
// the getter's result and the setter's parameter.
template <class TObject, class TValue>
IModelParamWrapper* MakeWrapper(TObject* object, const IConstParamInfo& info,
                                TValue (TObject::*getter)() const,
                                void (TObject::*setter)(TValue),
                                Core::IEventProvider* valueSource)
{
    return CreateCaptureValueWrapper<TObject, IConstParamInfo,
                                     Objects::CParamInfo, TValue, TValue>(
        object, info, getter, setter, nullptr, nullptr, valueSource, nullptr,
        nullptr);
}

} // namespace

IModelParamWrapper* CreateEnableParamWrapper(Core::IEnable* object,
                                             const IConstParamInfo& info,
                                             bool followEvent)
{
    // The object is tested before it is asked for its event, because null is allowed here.
    Core::IEventProvider* source =
        object && followEvent ? &object->GetEnabledChangedEvent() : nullptr;
    return WithInfo(new COwningEnableParamWrapper(object, source), info);
}

// The object's own GetReversedChangedEvent is not consulted: with a null reversedChanged,
// reversals made elsewhere go unnoticed.
IModelParamWrapper*
CreateReverseParamWrapper(IReverse* object, const IConstParamInfo& info,
                          Core::IEventProvider* reversedChanged)
{
    return MakeWrapper(object, info, &IReverse::IsReversed,
                       &IReverse::SetReversed, reversedChanged);
}

// There is no value source, so moving the period from 50 to 20 directly on the object fires
// nothing here.
IModelParamWrapper* CreateRefreshTimeParamWrapper(Core::IRefreshTime* object,
                                                  const IConstParamInfo& info)
{
    return MakeWrapper(object, info, &Core::IRefreshTime::GetRefreshTime,
                       &Core::IRefreshTime::SetRefreshTime, nullptr);
}

IModelParamWrapper* CreateDiffModeParamWrapper(Objects::CCaptureParamLink* link,
                                               const IConstParamInfo& info)
{
    return MakeWrapper(link, info, &Objects::CCaptureParamLink::IsDiffMode,
                       &Objects::CCaptureParamLink::SetDiffMode, nullptr);
}

// The overloads differ only in pointer type, so a null argument needs a typed pointer; a bare
// nullptr would be ambiguous.
IModelParamWrapper*
CreateDiffModeParamWrapper(Objects::CCaptureParamConnection* connection,
                           const IConstParamInfo& info)
{
    return MakeWrapper(connection, info,
                       &Objects::CCaptureParamConnection::IsDiffMode,
                       &Objects::CCaptureParamConnection::SetDiffMode, nullptr);
}

IModelParamWrapper*
CreatePausedParamWrapper(Objects::CCurveFromParamOverTime* recorder,
                         const IConstParamInfo& info)
{
    return MakeWrapper(recorder, info,
                       &Objects::CCurveFromParamOverTime::IsPaused,
                       &Objects::CCurveFromParamOverTime::SetPaused, nullptr);
}

IModelParamWrapper*
CreatePausedParamWrapper(Objects::CCaptureSurfaceFromCurveOverTime* recorder,
                         const IConstParamInfo& info)
{
    return MakeWrapper(
        recorder, info, &Objects::CCaptureSurfaceFromCurveOverTime::IsPaused,
        &Objects::CCaptureSurfaceFromCurveOverTime::SetPaused, nullptr);
}

IModelParamWrapper* CreateCountParamWrapper(Containers::ICount* object,
                                            const IConstParamInfo& info,
                                            Core::IEventProvider* countChanged)
{
    return WithInfo(new COwningCountParamWrapper(object, countChanged), info);
}

// IConstCount declares GetCount itself, so it is bound directly, without a forward.
IConstModelParamWrapper*
CreateConstCountParamWrapper(Containers::IConstCount* object,
                             const IConstParamInfo& info,
                             Core::IEventProvider* countChanged)
{
    return WithInfo(
        new CConstCountParamWrapper(object, &Containers::IConstCount::GetCount,
                                    countChanged, nullptr, nullptr),
        info);
}

} // namespace Morvo::DataModel
