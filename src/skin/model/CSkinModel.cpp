/*
 * Registers model objects of many kinds under ids and controls their updates, disconnection and
 * destruction. Each AddObject overload fills a Registration with the steps its kind needs, and
 * AddModelObject runs them in a fixed order. Objects that need later attention go into separate
 * lists: proxies to refresh, links to pause, objects to disconnect and adopted objects to delete.
 * Persistent objects are also followed through their change events. Tear-down has to go from
 * DisconnectAll to the dictionaries and only then to the adopted objects, since the earlier stages
 * still use the later ones.
 */
#include "skin/model/CSkinModel.h"

#include "core/events/TDestroyAdapter.h"
#include "datamodel/IProxyValueUpdate.h"
#include "datamodel/binding/IDisconnectAndPause.h"
#include "skin/model/CaptureSubObjects.h"
#include "skin/model/IAppScriptEngine.h"
#include "skin/model/ICollection.h"
#include "skin/model/IObjectsGroup.h"
#include "skin/model/ModelDynamicObjects.h"

#include <algorithm>
#include <memory>
#include <type_traits>

namespace Morvo::AppEngine
{

using CoreUtilities::TDestroyAdapter;
using DataModel::Objects::CParamInfo;

CSkinModel::CSkinModel(System::ITimerProvider* timerProvider, System::IThreadInvoker* invoker,
                       Core::IMessageLog* log)
    : m_timerProvider(timerProvider), m_invoker(invoker), m_objects(log),
      m_changeCommand(this, &CSkinModel::FirePersistentChanged),
      m_notifyCommand(this, &CSkinModel::FirePersistentNotify)
{
    // One description serves the parameter, both axes of the curve and all three axes of the
    // surface, so each not-found object shows "?" in the same way.
    const CParamInfo placeholder(DataModel::Objects::kParamReal, 0.0, 0.0, 0.0, "?", "?");

    m_notFoundParam.GetParamInfo().Copy(placeholder);
    m_notFoundParam.GetParamInfo().SetComment("Parameter not found");
    m_notFoundParam.SetValue(0.0);

    auto& curve = m_notFoundCurve.GetCurveInfo();
    curve.SetComment("Curve not found");
    curve.SetXParamInfo(placeholder);
    curve.SetYParamInfo(placeholder);
    curve.SetName("?");

    auto& surface = m_notFoundSurface.GetSurfaceInfo();
    surface.SetComment("Surface not found");
    surface.SetXParamInfo(placeholder);
    surface.SetYParamInfo(placeholder);
    surface.SetZParamInfo(placeholder);
    surface.SetName("?");

    m_notFoundString.GetStringInfo().SetComment("String not found");
    m_notFoundString.GetStringInfo().SetName("?");
    m_notFoundString.SetValue("?");

    m_notFoundAction.GetWritableInfo().SetName("?");
    m_notFoundAction.GetWritableInfo().SetComment("Action not found");
}

CSkinModel::~CSkinModel()
{
    // Clear disconnects as well, but by then the links, disconnectables and proxies are gone from
    // their lists and the model is already disabled, so those steps have nothing left to do.
    DisconnectAll();
    Clear();
}

Core::IMessageLog* CSkinModel::SetMessageLog(Core::IMessageLog* log)
{
    return m_objects.SetMessageLog(log);
}

void CSkinModel::SetEnabled(bool enable)
{
    // The event fires for real changes only, and DisconnectAll can ask for the disabled state
    // however often it is called.
    if (enable == m_enabled)
        return;
    if (enable)
    {
        // Proxies fetch their values before the links resume, so the links start from current
        // values. The flag and the event come last, when listeners find the model fully running.
        for (DataModel::IProxyValueUpdate* proxy : m_proxies)
            proxy->UpdateValue();
        for (DataModel::IDisconnectAndPause* link : m_links)
            link->Pause(false);
        m_enabled = true;
        m_enabledChanged.Notify();
    }
    else
    {
        // The reverse of enabling: listeners learn of the change, and already read the flag as
        // false, while the links still run. The links are paused afterwards.
        m_enabled = false;
        m_enabledChanged.Notify();
        for (DataModel::IDisconnectAndPause* link : m_links)
            link->Pause(true);
    }
}

IAppScriptEngineFactory* CSkinModel::SetScriptEngineFactory(IAppScriptEngineFactory* factory)
{
    // An engine that was already created stays in use, because GetScriptEngine asks the factory
    // only while it has no engine. A new factory therefore takes effect at once only before the
    // first use or after Clear.
    IAppScriptEngineFactory* previous = m_scriptEngineFactory;
    m_scriptEngineFactory = factory;
    return previous;
}

IAppScriptEngine* CSkinModel::GetScriptEngine()
{
    // The engine is created at the first request. Without a factory, or when Create gives null,
    // the result is null and the next call tries again.
    if (!m_scriptEngine && m_scriptEngineFactory)
    {
        m_scriptEngine = m_scriptEngineFactory->Create();
        // Ownership 1 makes the engine one of the adopted objects, so DisconnectAll disconnects it
        // and ReleaseAdopted deletes it; m_scriptEngine itself owns nothing.
        if (m_scriptEngine)
            AddDisconnect(m_scriptEngine, 1);
    }
    return m_scriptEngine;
}

// The five steps: the object itself (when exposed), its info sub-objects
// (each asking the exposure itself), adoption (even when refused), the other
// sub-objects and ".value_changed" (only when all went well so far), and the
// tracking lists (only for an object registered itself).
bool CSkinModel::AddModelObject(const char* id, ISkinModelExposure* exposure, int ownership,
                                const Registration& how)
{
    // A null exposure exposes everything. For an id that is not exposed, ok stays true, so the
    // sub-objects still get their turn and may be registered without their parent.
    const bool registeredItself = !exposure || exposure->IsExposed(id);
    bool ok = true;
    if (registeredItself)
        ok = m_objects.Add(id, how.makeObject(), 1);
    if (ok && how.registerInfo)
        ok = how.registerInfo();
    // Adoption comes before the return on failure because an object passed with ownership 1
    // belongs to the model whatever the result. A caller that gets false must not delete it.
    if (ownership == 1)
        AdoptObject(how.makeAdapter());
    if (!ok)
        return false;

    // A timer proxy is tracked as soon as the object and its info are in, so it stays tracked even
    // if a field or ".value_changed" is refused below.
    if (how.timerProxy && registeredItself)
        m_proxies.push_back(how.proxy);
    if (how.registerFields)
        ok = how.registerFields() && ok;
    // The call stands before the && so that the event is still registered when the fields failed,
    // while the result remains false.
    if (how.valueChanged)
        ok = RegisterValueChanged(*this, id, exposure, *how.valueChanged) && ok;

    // Other objects wait until every step has succeeded. Timer proxies are left out here because
    // they are already in the list, and a second entry would update them twice per walk.
    if (ok && registeredItself)
    {
        if (how.disconnect)
            m_disconnectables.push_back(how.disconnect);
        if (how.proxy && !how.timerProxy)
            m_proxies.push_back(how.proxy);
    }
    return ok;
}

namespace
{

template <class T>
Core::IDestroy* Adapter(T* object)
{
    return new TDestroyAdapter<T>(object);
}

} // namespace

// Capture objects of every kind: the object, its info and field sub-objects
// as the kind has them, then ".value_changed".
template <class K>
bool CSkinModel::AddCapture(const char* id, typename K::Const* object, typename K::Writable* writable,
                            ISkinModelExposure* exposure, int ownership, Registration how)
{
    // Copied out so that the lambda captures this pointer rather than the whole Registration in
    // which it is about to be stored.
    Core::IRefreshTime* refreshTime = how.refreshTime;
    // Runs only if AddModelObject finds the id exposed, so no capture object is built for one that
    // is not.
    how.makeObject = [=]
    {
        return MakeCaptureObject<K>(object, writable, refreshTime);
    };
    // A non-null pointer here is what makes AddModelObject register ".value_changed".
    how.valueChanged = object;

    using Info = std::remove_cvref_t<decltype(object->GetInfo())>;
    // The branch is chosen at compile time from the type GetInfo returns. A kind that matches none
    // of the four gets no info or fields here, just the object and its event.
    if constexpr (std::is_same_v<Info, DataModel::Objects::IConstParamInfo>)
    {
        how.registerInfo = [=, this]
        {
            return RegisterParamInfo(*this, id, exposure, object->GetInfo());
        };
        // A field step set by the caller is kept. The CCaptureParam overload relies on this to
        // register writable fields instead of these read-only ones.
        if (!how.registerFields)
            how.registerFields = [=, this]
            {
                return RegisterConstParamFields(*this, id, exposure, *object);
            };
    }
    else if constexpr (std::is_same_v<Info, DataModel::Objects::IConstCurveInfo>)
        how.registerInfo = [=, this]
        {
            return RegisterCurveInfos(*this, id, exposure, object->GetInfo());
        };
    else if constexpr (std::is_same_v<Info, DataModel::Objects::IConstSurfaceInfo>)
        how.registerInfo = [=, this]
        {
            return RegisterSurfaceInfos(*this, id, exposure, object->GetInfo());
        };
    else if constexpr (std::is_same_v<Info, DataModel::Objects::IConstStringInfo>)
        how.registerFields = [=, this]
        {
            // Strings use the field step rather than the info step, so their sub-objects are
            // registered after adoption.
            return RegisterStringFields(*this, id, exposure, *object);
        };

    return AddModelObject(id, exposure, ownership, how);
}

namespace
{

// Gives a function instead of an adapter, so nothing is allocated unless ownership is 1. T is the
// type the adapter holds the object as, which may be a base of the type that was passed in.
template <class T>
std::function<Core::IDestroy*()> AdoptAs(T* object)
{
    return [object]
    {
        return new TDestroyAdapter<T>(object);
    };
}

} // namespace

// Writable forms: the object is both faces of its kind.
#define MORVO_ADD_WRITABLE(K, Type, AdoptType, Extra)                                                        \
    bool CSkinModel::AddObject(const char* id, Type* object, ISkinModelExposure* exposure, int ownership)    \
    {                                                                                                        \
        Registration how;                                                                                    \
        how.makeAdapter = AdoptAs<AdoptType>(object);                                                        \
        Extra;                                                                                               \
        return AddCapture<K>(id, object, object, exposure, ownership, std::move(how));                       \
    }

// The read-only twin: the null writable pointer tells MakeCaptureObject that there is no writable
// face.
#define MORVO_ADD_CONST(K, Type, AdoptType, Extra)                                                           \
    bool CSkinModel::AddObject(const char* id, Type* object, ISkinModelExposure* exposure, int ownership)    \
    {                                                                                                        \
        Registration how;                                                                                    \
        how.makeAdapter = AdoptAs<AdoptType>(object);                                                        \
        Extra;                                                                                               \
        return AddCapture<K>(id, object, nullptr, exposure, ownership, std::move(how));                      \
    }

// These fragments are pasted in as Extra and use the names "how" and "object" of the function body
// around them, so renaming either there breaks them.
#define MORVO_DISCONNECT how.disconnect = object
#define MORVO_PROXY how.proxy = object
// One object plays two parts here: it is updated as a proxy and also passed as the refresh time to
// the capture object. The flag selects the earlier tracking in AddModelObject.
#define MORVO_TIMER_PROXY                                                                                    \
    how.proxy = object;                                                                                      \
    how.refreshTime = object;                                                                                \
    how.timerProxy = true
// Gives the Extra slot a valid statement that does nothing.
#define MORVO_NOTHING (void)0

// Each entry defines one AddObject overload. The first takes a ParamKind::Wrapper, adopts it as
// ParamKind::Writable and has it disconnected at tear-down. Timer proxies are adopted as their own
// type, not as Writable or Const. A new type needs an entry whose last argument names the list it
// belongs in.
MORVO_ADD_WRITABLE(ParamKind, ParamKind::Wrapper, ParamKind::Writable, MORVO_DISCONNECT)
MORVO_ADD_WRITABLE(ParamKind, ParamKind::Proxy, ParamKind::Writable, MORVO_PROXY)
MORVO_ADD_WRITABLE(ParamKind, ParamKind::TimerProxy, ParamKind::TimerProxy, MORVO_TIMER_PROXY)
MORVO_ADD_CONST(ParamKind, ParamKind::Const, ParamKind::Const, MORVO_NOTHING)
MORVO_ADD_CONST(ParamKind, ParamKind::ConstWrapper, ParamKind::Const, MORVO_DISCONNECT)
MORVO_ADD_CONST(ParamKind, ParamKind::ConstProxy, ParamKind::Const, MORVO_PROXY)
MORVO_ADD_CONST(ParamKind, ParamKind::ConstTimerProxy, ParamKind::ConstTimerProxy, MORVO_TIMER_PROXY)

MORVO_ADD_WRITABLE(CurveKind, CurveKind::Writable, CurveKind::Writable, MORVO_NOTHING)
MORVO_ADD_WRITABLE(CurveKind, CurveKind::Proxy, CurveKind::Writable, MORVO_PROXY)
MORVO_ADD_WRITABLE(CurveKind, CurveKind::TimerProxy, CurveKind::TimerProxy, MORVO_TIMER_PROXY)
MORVO_ADD_CONST(CurveKind, CurveKind::Const, CurveKind::Const, MORVO_NOTHING)
MORVO_ADD_CONST(CurveKind, CurveKind::ConstWrapper, CurveKind::Const, MORVO_DISCONNECT)
MORVO_ADD_CONST(CurveKind, CurveKind::ConstProxy, CurveKind::Const, MORVO_PROXY)
MORVO_ADD_CONST(CurveKind, CurveKind::ConstTimerProxy, CurveKind::ConstTimerProxy, MORVO_TIMER_PROXY)

MORVO_ADD_WRITABLE(StringKind, StringKind::Writable, StringKind::Writable, MORVO_NOTHING)
MORVO_ADD_WRITABLE(StringKind, StringKind::Wrapper, StringKind::Writable, MORVO_DISCONNECT)
MORVO_ADD_WRITABLE(StringKind, StringKind::Proxy, StringKind::Writable, MORVO_PROXY)
MORVO_ADD_WRITABLE(StringKind, StringKind::TimerProxy, StringKind::TimerProxy, MORVO_TIMER_PROXY)
MORVO_ADD_CONST(StringKind, StringKind::Const, StringKind::Const, MORVO_NOTHING)
MORVO_ADD_CONST(StringKind, StringKind::ConstWrapper, StringKind::Const, MORVO_DISCONNECT)
MORVO_ADD_CONST(StringKind, StringKind::ConstProxy, StringKind::Const, MORVO_PROXY)
MORVO_ADD_CONST(StringKind, StringKind::ConstTimerProxy, StringKind::ConstTimerProxy, MORVO_TIMER_PROXY)

MORVO_ADD_WRITABLE(SurfaceKind, SurfaceKind::Writable, SurfaceKind::Writable, MORVO_NOTHING)
MORVO_ADD_WRITABLE(SurfaceKind, SurfaceKind::Proxy, SurfaceKind::Writable, MORVO_PROXY)
MORVO_ADD_WRITABLE(SurfaceKind, SurfaceKind::TimerProxy, SurfaceKind::TimerProxy, MORVO_TIMER_PROXY)
MORVO_ADD_CONST(SurfaceKind, SurfaceKind::Const, SurfaceKind::Const, MORVO_NOTHING)
MORVO_ADD_CONST(SurfaceKind, SurfaceKind::ConstWrapper, SurfaceKind::Const, MORVO_DISCONNECT)
MORVO_ADD_CONST(SurfaceKind, SurfaceKind::ConstProxy, SurfaceKind::Const, MORVO_PROXY)
MORVO_ADD_CONST(SurfaceKind, SurfaceKind::ConstTimerProxy, SurfaceKind::ConstTimerProxy, MORVO_TIMER_PROXY)

MORVO_ADD_WRITABLE(CustomPropertyKind, CustomPropertyKind::Writable, CustomPropertyKind::Writable,
                   MORVO_NOTHING)
MORVO_ADD_WRITABLE(CustomPropertyKind, CustomPropertyKind::Proxy, CustomPropertyKind::Writable, MORVO_PROXY)
MORVO_ADD_WRITABLE(CustomPropertyKind, CustomPropertyKind::TimerProxy, CustomPropertyKind::TimerProxy,
                   MORVO_TIMER_PROXY)
MORVO_ADD_CONST(CustomPropertyKind, CustomPropertyKind::Const, CustomPropertyKind::Const, MORVO_NOTHING)
MORVO_ADD_CONST(CustomPropertyKind, CustomPropertyKind::ConstProxy, CustomPropertyKind::Const, MORVO_PROXY)
MORVO_ADD_CONST(CustomPropertyKind, CustomPropertyKind::ConstTimerProxy, CustomPropertyKind::ConstTimerProxy,
                MORVO_TIMER_PROXY)

#undef MORVO_ADD_WRITABLE
#undef MORVO_ADD_CONST
#undef MORVO_DISCONNECT
#undef MORVO_PROXY
#undef MORVO_TIMER_PROXY
#undef MORVO_NOTHING

// Only a plain parameter gets writable fields: the others give a read-only
// description.
bool CSkinModel::AddObject(const char* id, DataModel::Objects::CCaptureParam* param,
                           ISkinModelExposure* exposure, int ownership)
{
    Registration how;
    // The field step has to be set before AddCapture runs, which would otherwise fill in the
    // read-only one.
    how.makeAdapter = AdoptAs<DataModel::Objects::CCaptureParam>(param);
    how.registerFields = [=, this]
    {
        return RegisterParamFields(*this, id, exposure, *param);
    };
    return AddCapture<ParamKind>(id, param, param, exposure, ownership, std::move(how));
}

bool CSkinModel::AddObject(const char* id, DataModel::IConstAction* action, ISkinModelExposure* exposure,
                           int ownership)
{
    // Actions bypass AddCapture: they have fields but no info step and no value event, so no
    // ".value_changed" appears under their id.
    Registration how;
    how.makeObject = [action]
    {
        return MakeActionObject(action);
    };
    how.makeAdapter = AdoptAs<DataModel::IConstAction>(action);
    how.registerFields = [=, this]
    {
        return RegisterActionFields(*this, id, exposure, *action);
    };
    return AddModelObject(id, exposure, ownership, how);
}

bool CSkinModel::AddObject(const char* id, DataModel::IConstActionWrapper* action,
                           ISkinModelExposure* exposure, int ownership)
{
    // Converted once, so the model object, the adapter and the fields all use the same
    // IConstAction pointer. The wrapper's own type is needed only for the disconnect list.
    DataModel::IConstAction* asAction = action;
    Registration how;
    how.makeObject = [asAction]
    {
        return MakeActionObject(asAction);
    };
    how.makeAdapter = AdoptAs<DataModel::IConstAction>(asAction);
    how.registerFields = [=, this]
    {
        return RegisterActionFields(*this, id, exposure, *asAction);
    };
    how.disconnect = action;
    return AddModelObject(id, exposure, ownership, how);
}

bool CSkinModel::AddObject(const char* id, DataModel::IConstCollection* collection,
                           ISkinModelExposure* exposure, int ownership)
{
    Registration how;
    how.makeObject = [collection]
    {
        // The null second argument marks the collection as read-only; the overload for ICollection
        // passes the same pointer in both places.
        return MakeCollectionObject(collection, nullptr);
    };
    how.makeAdapter = AdoptAs<DataModel::IConstCollection>(collection);
    how.disconnect = collection;
    return AddModelObject(id, exposure, ownership, how);
}

bool CSkinModel::AddObject(const char* id, DataModel::ICollection* collection, ISkinModelExposure* exposure,
                           int ownership)
{
    Registration how;
    how.makeObject = [collection]
    {
        return MakeCollectionObject(collection, collection);
    };
    how.makeAdapter = AdoptAs<DataModel::ICollection>(collection);
    // Being in the disconnect list lets DisconnectAll reach the collection's items while the
    // objects they use still exist.
    how.disconnect = collection;
    return AddModelObject(id, exposure, ownership, how);
}

bool CSkinModel::AddObject(const char* id, Core::IEventProvider* event, ISkinModelExposure*, int ownership)
{
    // Events take a short path: the exposure is not asked, no sub-objects are made and no list is
    // touched. Ownership goes to the CEventObject instead of the adopted list, so an owned event
    // does not take part in the order of ReleaseAdopted.
    return m_objects.Add(id, new CEventObject(event, ownership == 1), 1);
}

bool CSkinModel::AddObject(const char* id, DataModel::IObjectsGroup* group, ISkinModelExposure* exposure,
                           int ownership)
{
    Registration how;
    how.makeObject = [group]
    {
        return MakeGroupObject(group, group);
    };
    how.makeAdapter = AdoptAs<DataModel::IObjectsGroup>(group);
    // Groups have no info or field step, but their value event is registered, so a change of a
    // member can be observed through the group's ".value_changed".
    how.valueChanged = group;
    how.disconnect = group;
    return AddModelObject(id, exposure, ownership, how);
}

bool CSkinModel::AddObject(const char* id, DataModel::IConstObjectsGroup* group, ISkinModelExposure* exposure,
                           int ownership)
{
    Registration how;
    how.makeObject = [group]
    {
        // The group cannot be changed through this object, since the writable pointer is null, yet
        // it is disconnected and adopted like a writable one.
        return MakeGroupObject(group, nullptr);
    };
    how.makeAdapter = AdoptAs<DataModel::IConstObjectsGroup>(group);
    how.valueChanged = group;
    how.disconnect = group;
    return AddModelObject(id, exposure, ownership, how);
}

void CSkinModel::AddLink(DataModel::IDisconnectAndPause* link, int ownership)
{
    // SetEnabled reaches only links already in the list, so one added to a disabled model has to
    // be paused here. It resumes with the others when the model is enabled.
    if (!m_enabled)
        link->Pause(true);
    m_links.push_back(link);
    if (ownership == 1)
        AdoptObject(new TDestroyAdapter<DataModel::IDisconnectAndPause>(link));
}

void CSkinModel::AddDisconnect(Core::IDisconnect* object, int ownership)
{
    m_disconnectables.push_back(object);
    if (ownership == 1)
        AdoptObject(new TDestroyAdapter<Core::IDisconnect>(object));
}

Core::IDisconnect* CSkinModel::RemoveDisconnect(Core::IDisconnect* object)
{
    // Removes every entry for the object, and does nothing if there is none. The adopted list is
    // left alone, so an object added with ownership 1 is still deleted by the model.
    std::erase(m_disconnectables, object);
    return object;
}

void CSkinModel::AdoptObject(Core::IDestroy* object)
{
    // The position decides when the object is deleted: an object must be adopted after those it
    // depends on, because ReleaseAdopted works from the back.
    m_adopted.push_back(object);
}

void CSkinModel::EnableProxyUpdates(bool enable)
{
    for (DataModel::IProxyValueUpdate* proxy : m_proxies)
    {
        // Updates are switched on before UpdateValue is called. This switch is separate from
        // SetEnabled and does not change the enabled flag.
        proxy->EnableUpdates(enable);
        // A value that arrived while updates were off is delivered now.
        if (enable)
            proxy->UpdateValue();
    }
}

// A capture object or group is followed through its value-changed event, a
// collection through its count-changed event.
Core::IEventProvider* CSkinModel::FollowedEvent(Runtime::IDynamicObject* object)
{
    if (!object)
        return nullptr;
    // GetInterface is asked by type id and its answer is cast to that same type, so the id and the
    // cast must always name one interface. The value event comes first and wins if an object
    // offers both.
    if (auto* value = reinterpret_cast<Core::IValueChangedEventProvider*>(
            object->GetInterface(Runtime::TTypeTexts<Core::IValueChangedEventProvider>::Id)))
        return value->GetValueChangedEvent();
    if (auto* collection = reinterpret_cast<DataModel::ICollection*>(
            object->GetInterface(Runtime::TTypeTexts<DataModel::ICollection>::Id)))
        return &collection->GetCountChangedEvent();
    return nullptr;
}

void CSkinModel::Follow(Runtime::IDynamicObject* object, bool notify)
{
    if (Core::IEventProvider* event = FollowedEvent(object))
    {
        // All followed objects share the same two commands. The change command is added for each
        // of them, the notify command only on request.
        event->AddListener(m_changeCommand);
        if (notify)
            event->AddListener(m_notifyCommand);
    }
}

void CSkinModel::Unfollow(Runtime::IDynamicObject* object)
{
    if (Core::IEventProvider* event = FollowedEvent(object))
    {
        // Both commands are removed because nothing records whether the object was followed with
        // notify.
        event->RemoveListener(&m_changeCommand);
        event->RemoveListener(&m_notifyCommand);
    }
}

bool CSkinModel::AddPersistentObject(const char* id, Runtime::IDynamicObject* object, bool notify)
{
    // A null object means the one already registered under this id; if there is none either, the
    // call fails.
    if (!object)
        object = m_objects.GetObject(id);
    if (!object)
        return false;
    // Listeners are added only after the id was accepted, so a refused call leaves no command on
    // the object's event.
    if (!m_persistent.Add(id, object, 0))
        return false;
    Follow(object, notify);
    return true;
}

bool CSkinModel::AddExposedObject(const char* id, Runtime::IDynamicObject* object)
{
    if (!object)
        object = m_objects.GetObject(id);
    if (!object)
        return false;
    // True says that an object was found; the answer of Add is not passed on.
    m_exposed.Add(id, object, 0);
    return true;
}

void CSkinModel::RemoveObject(const char* id)
{
    // The order matters: the event can be reached only while m_objects still has the object, and
    // the exposed and persistent entries go before the object's main entry, so neither outlasts
    // it.
    Unfollow(m_objects.GetObject(id));
    m_exposed.Remove(id);
    m_persistent.Remove(id);
    m_objects.Remove(id);
}

void CSkinModel::DisconnectAll()
{
    // Disabling first pauses the links, so changes caused by the disconnections below do not
    // travel through them. The model stays disabled afterwards, and links added later start paused
    // until SetEnabled(true).
    SetEnabled(false);
    {
        // Persistent objects are unfollowed before anything is disconnected, so tear-down changes
        // are not reported as persistent ones. The block ends the iterator before those calls
        // begin.
        std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> it(m_persistent.CreateIterator());
        for (it->First(); !it->IsDone(); it->Next())
            Unfollow(it->GetCurrent());
    }
    for (Core::IDisconnect* object : m_disconnectables)
        object->Disconnect();
    for (DataModel::IDisconnectAndPause* link : m_links)
        link->Disconnect();
    // The lists hold plain pointers, so they are emptied before Clear deletes the objects behind
    // them. Nothing is deleted here.
    m_links.clear();
    m_disconnectables.clear();
    m_proxies.clear();
}

// The last adopted goes first: whatever listens to an object was adopted
// after it and must leave its events while the object still exists.
void CSkinModel::ReleaseAdopted()
{
    while (!m_adopted.empty())
    {
        // Taken off the list before the delete, so a destructor that comes back to the model does
        // not find its own object there. Anything adopted meanwhile is deleted by a later round.
        Core::IDestroy* object = m_adopted.back();
        m_adopted.pop_back();
        delete object;
    }
}

void CSkinModel::Clear()
{
    DisconnectAll();
    // The exposed and persistent entries go before m_objects, and the adopted objects go last
    // because the entries in m_objects were built around pointers to them.
    m_exposed.Clear();
    m_persistent.Clear();
    m_objects.Clear();
    ReleaseAdopted();
    m_referencedPaths.Clear();
    m_exposedPaths.Clear();
    // The engine was deleted with the adopted objects. Without this reset GetScriptEngine would
    // return the dead pointer; now it creates a new engine, as the factory is kept.
    m_scriptEngine = nullptr;
}

} // namespace Morvo::AppEngine
