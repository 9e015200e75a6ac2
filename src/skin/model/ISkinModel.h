#pragma once

#include "core/events/IDestroy.h"
#include "core/events/IEnable.h"
#include "core/events/TDestroyAdapter.h"
#include "core/serialization/ISerializable.h"
#include "datamodel/CaptureInterfaces.h"
#include "datamodel/TICaptureObjectProxy.h"
#include "datamodel/binding/TICaptureObjectWrapper.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"

namespace Morvo::System
{
class ITimerProvider;
class IThreadInvoker;
} // namespace Morvo::System

namespace Morvo::DataModel
{
class IConstAction;
class IConstActionWrapper;
class IConstCollection;
class ICollection;
class IConstObjectsGroup;
class IObjectsGroup;
class IDisconnectAndPause;
namespace Objects
{
class CCaptureParam;
}
} // namespace Morvo::DataModel

namespace Morvo::AppEngine
{

class CModelState;
class IAppScriptEngine;
class IAppScriptEngineFactory;
class ISkinModelExposure;

// The proxy, timer-proxy and wrapper interfaces of one capture kind, as the
// model takes them.
template <class X, class I>
struct TModelKind
{
    using Const = DataModel::TIConstCaptureObject<X, I>;
    using Writable = DataModel::TICaptureObject<X, I>;
    using ConstWrapper = DataModel::TIConstCaptureObjectWrapper<X, I>;
    using Wrapper = DataModel::TICaptureObjectWrapper<X, I>;
    using ConstProxy = DataModel::TIConstCaptureObjectProxy<Const>;
    using Proxy = DataModel::TICaptureObjectProxy<Const, Writable>;
    using ConstTimerProxy = DataModel::TIConstCaptureObjectTimerProxy<Const>;
    using TimerProxy = DataModel::TICaptureObjectTimerProxy<Const, Writable>;
};

using ParamKind = TModelKind<double, DataModel::Objects::IConstParamInfo>;
using CurveKind = TModelKind<const Math::IFunction&, DataModel::Objects::IConstCurveInfo>;
using StringKind = TModelKind<const char*, DataModel::Objects::IConstStringInfo>;
using SurfaceKind = TModelKind<const Math::IBinaryFunction&, DataModel::Objects::IConstSurfaceInfo>;
using CustomPropertyKind = TModelKind<const DataModel::Objects::IDynamicPropertyValue&,
                                      DataModel::Objects::IConstCustomPropertyInfo>;

// The object model of one skin: every model object registered under its id
// with its property sub-objects, owned, kept in step with the model's
// enabled state. AddObject takes an id (copied), the object, an exposure
// that filters what is registered (null: everything) and an ownership flag
// (1 hands the object to the model, which keeps it until Clear even when
// its id is refused). Serialising the model writes and reads the values of
// its persistent objects.
class ISkinModel : public virtual Serialization::ISerializable, public virtual Core::IEnable
{
public:
    virtual const char* GetName() const = 0;
    virtual void SetName(const char* name) = 0;

    virtual DataModel::ICaptureParam* GetNotFoundParam() = 0;
    virtual DataModel::ICaptureCurve* GetNotFoundCurve() = 0;
    virtual DataModel::ICaptureString* GetNotFoundString() = 0;
    virtual DataModel::ICaptureSurface* GetNotFoundSurface() = 0;
    virtual DataModel::IConstAction* GetNotFoundAction() = 0;

    virtual System::ITimerProvider* GetTimerProvider() const = 0;
    virtual System::IThreadInvoker* GetThreadInvoker() const = 0;

    // Returns the previous factory.
    virtual IAppScriptEngineFactory* SetScriptEngineFactory(IAppScriptEngineFactory* factory) = 0;
    // Created from the factory on first call; null without a factory or when
    // it gave none (the next call tries again).
    virtual IAppScriptEngine* GetScriptEngine() = 0;
    virtual IAppScriptEngine* GetScriptEngineIfCreated() const = 0;

    // Fills the state from the persistent objects, replacing its content.
    virtual void SaveState(CModelState& state) = 0;
    // Applies the state to the persistent objects with the model disabled
    // meanwhile (links catch up once, when it is enabled again).
    virtual void LoadState(CModelState& state, bool incremental) = 0;

#define MORVO_ADD_OBJECT(Type)                                                                               \
    virtual bool AddObject(const char* id, Type* object, ISkinModelExposure* exposure, int ownership) = 0;

    MORVO_ADD_OBJECT(DataModel::Objects::CCaptureParam)
    MORVO_ADD_OBJECT(ParamKind::Wrapper)
    MORVO_ADD_OBJECT(ParamKind::Proxy)
    MORVO_ADD_OBJECT(ParamKind::TimerProxy)
    MORVO_ADD_OBJECT(ParamKind::Const)
    MORVO_ADD_OBJECT(ParamKind::ConstWrapper)
    MORVO_ADD_OBJECT(ParamKind::ConstProxy)
    MORVO_ADD_OBJECT(ParamKind::ConstTimerProxy)
    MORVO_ADD_OBJECT(CurveKind::Writable)
    MORVO_ADD_OBJECT(CurveKind::Proxy)
    MORVO_ADD_OBJECT(CurveKind::TimerProxy)
    MORVO_ADD_OBJECT(CurveKind::Const)
    MORVO_ADD_OBJECT(CurveKind::ConstWrapper)
    MORVO_ADD_OBJECT(CurveKind::ConstProxy)
    MORVO_ADD_OBJECT(CurveKind::ConstTimerProxy)
    MORVO_ADD_OBJECT(StringKind::Writable)
    MORVO_ADD_OBJECT(StringKind::Wrapper)
    MORVO_ADD_OBJECT(StringKind::Proxy)
    MORVO_ADD_OBJECT(StringKind::TimerProxy)
    MORVO_ADD_OBJECT(StringKind::Const)
    MORVO_ADD_OBJECT(StringKind::ConstWrapper)
    MORVO_ADD_OBJECT(StringKind::ConstProxy)
    MORVO_ADD_OBJECT(StringKind::ConstTimerProxy)
    MORVO_ADD_OBJECT(SurfaceKind::Writable)
    MORVO_ADD_OBJECT(SurfaceKind::Proxy)
    MORVO_ADD_OBJECT(SurfaceKind::TimerProxy)
    MORVO_ADD_OBJECT(SurfaceKind::Const)
    MORVO_ADD_OBJECT(SurfaceKind::ConstWrapper)
    MORVO_ADD_OBJECT(SurfaceKind::ConstProxy)
    MORVO_ADD_OBJECT(SurfaceKind::ConstTimerProxy)
    MORVO_ADD_OBJECT(CustomPropertyKind::Writable)
    MORVO_ADD_OBJECT(CustomPropertyKind::Proxy)
    MORVO_ADD_OBJECT(CustomPropertyKind::TimerProxy)
    MORVO_ADD_OBJECT(CustomPropertyKind::Const)
    MORVO_ADD_OBJECT(CustomPropertyKind::ConstProxy)
    MORVO_ADD_OBJECT(CustomPropertyKind::ConstTimerProxy)
    MORVO_ADD_OBJECT(DataModel::IConstAction)
    MORVO_ADD_OBJECT(DataModel::IConstActionWrapper)
    MORVO_ADD_OBJECT(DataModel::IConstCollection)
    MORVO_ADD_OBJECT(DataModel::ICollection)
    // Registered at once whatever the exposure says; an owned event goes
    // with its dictionary entry.
    MORVO_ADD_OBJECT(Core::IEventProvider)
    MORVO_ADD_OBJECT(DataModel::IObjectsGroup)
    MORVO_ADD_OBJECT(DataModel::IConstObjectsGroup)

#undef MORVO_ADD_OBJECT

    // A link, paused at once when the model is disabled.
    virtual void AddLink(DataModel::IDisconnectAndPause* link, int ownership) = 0;
    virtual void AddDisconnect(Core::IDisconnect* object, int ownership) = 0;
    // Removes every registration of `object`, releasing nothing.
    virtual Core::IDisconnect* RemoveDisconnect(Core::IDisconnect* object) = 0;
    // The model releases adopted objects at Clear, the last adopted first.
    virtual void AdoptObject(Core::IDestroy* object) = 0;

    virtual ISkinModelExposure* GetReferencedObjects() = 0;
    virtual ISkinModelExposure* GetExposedObjects() = 0;
    virtual void EnableProxyUpdates(bool enable) = 0;

    // With a null object the id is looked up among the objects.
    virtual bool AddPersistentObject(const char* id, Runtime::IDynamicObject* object, bool notify) = 0;
    virtual bool AddExposedObject(const char* id, Runtime::IDynamicObject* object) = 0;
    virtual const IConstSkinDynamicObjectsDictionary& GetExposedObjectsDictionary() const = 0;
    virtual IConstSkinDynamicObjectsDictionary& GetExposedObjectsDictionary() = 0;
    virtual const IConstSkinDynamicObjectsDictionary& GetPersistentObjects() const = 0;
    virtual IConstSkinDynamicObjectsDictionary& GetPersistentObjects() = 0;
    virtual const ISkinDynamicObjectsDictionary& GetObjects() const = 0;
    virtual ISkinDynamicObjectsDictionary& GetObjects() = 0;
    virtual void RemoveObject(const char* id) = 0;

    virtual Core::IEventProvider& GetPersistentChangedEvent() = 0;
    virtual Core::IEventProvider& GetPersistentNotifyEvent() = 0;
};

// Hands any object to the model, released with it.
template <class T>
void AdoptObject(ISkinModel& model, T* object)
{
    model.AdoptObject(new CoreUtilities::TDestroyAdapter<T>(object));
}

} // namespace Morvo::AppEngine
