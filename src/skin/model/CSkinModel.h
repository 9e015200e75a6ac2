/*
 * Holds a skin's dynamic objects by id in three dictionaries (objects, exposed and persistent) and
 * keeps the raw pointers of links, disconnectables, proxies and adopted objects beside them. The
 * typed AddObject overloads describe their object in a Registration, the common form that
 * AddModelObject takes. Saving and loading state touches the persistent dictionary alone, and
 * loading takes an enabled model through a disabled phase. References and pointers handed out by
 * the inline getters lead into the model itself, so callers must drop them before it is destroyed.
 */
#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "core/strings/CCharString.h"
#include "datamodel/binding/CAction.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "skin/model/CDynamicObjectsDictionary.h"
#include "skin/model/CSkinModelExposure.h"
#include "skin/model/ISkinModel.h"

#include <functional>
#include <vector>

namespace Morvo::DataModel
{
class IProxyValueUpdate;
}

namespace Morvo::AppEngine
{

// The object model of one loaded skin or model file. Runs on the thread that
// owns it. Adopted objects are released the last adopted first, so wrappers,
// muxes and links go before the objects they listen to.
class CSkinModel : public virtual ISkinModel
{
public:
    CSkinModel(System::ITimerProvider* timerProvider, System::IThreadInvoker* invoker,
               Core::IMessageLog* log);
    // A copy would hold the same raw pointers in m_adopted, m_links and m_disconnectables, so two
    // models would answer for one set of objects.
    CSkinModel(const CSkinModel&) = delete;
    CSkinModel& operator=(const CSkinModel&) = delete;
    ~CSkinModel() override;

    // The log of refused ids and failed lookups; returns the previous one.
    Core::IMessageLog* SetMessageLog(Core::IMessageLog* log);

    // Disables, stops following the persistent objects, disconnects every
    // disconnectable and link and forgets them (nothing is released).
    virtual void DisconnectAll();
    // Empties the model for a reload: disconnects, clears the dictionaries,
    // releases the adopted objects and forgets the script engine. The name,
    // the placeholders and the factory stay; the model is left disabled.
    virtual void Clear();

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChanged; }
    void SetEnabled(bool enable) override;

    const char* GetName() const override { return m_name.GetString(); }
    void SetName(const char* name) override { m_name = name; }

    // The five not-found getters return the address of a member, so the result is never null and a
    // failed lookup can be used like a real object. Callers that miss share one object per kind,
    // together with whatever state it holds, and must not delete it.
    DataModel::ICaptureParam* GetNotFoundParam() override { return &m_notFoundParam; }
    DataModel::ICaptureCurve* GetNotFoundCurve() override { return &m_notFoundCurve; }
    DataModel::ICaptureString* GetNotFoundString() override { return &m_notFoundString; }
    DataModel::ICaptureSurface* GetNotFoundSurface() override { return &m_notFoundSurface; }
    DataModel::IConstAction* GetNotFoundAction() override { return &m_notFoundAction; }

    System::ITimerProvider* GetTimerProvider() const override { return m_timerProvider; }
    System::IThreadInvoker* GetThreadInvoker() const override { return m_invoker; }

    IAppScriptEngineFactory* SetScriptEngineFactory(IAppScriptEngineFactory* factory) override;
    IAppScriptEngine* GetScriptEngine() override;
    // A plain read of the pointer: null as long as no engine exists, and asking creates none. It
    // suits callers that must not start scripting as a side effect.
    IAppScriptEngine* GetScriptEngineIfCreated() const override { return m_scriptEngine; }

    // Fills the state from m_persistent only; an object found just in m_objects or m_exposed is
    // not saved.
    void SaveState(CModelState& state) override;
    // An enabled model is disabled while the state is applied and enabled again afterwards; a
    // disabled one stays disabled throughout. DeSerializeFrom ends here even when its read fails:
    // a full read then applies a cleared state, while an incremental one applies the current
    // values, saved beforehand, with whatever the stream had already overwritten. Its result still
    // reports the failed read.
    void LoadState(CModelState& state, bool incremental) override;
    // The one child "state".
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // An incremental stream is read over the current values.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

// The overload is chosen at compile time from the pointer's static type, not from what the object
// really is. A bare nullptr is ambiguous, and a class deriving from several listed types may need
// a cast to say which kind it is registered as.
#define MORVO_ADD_OBJECT(Type)                                                                               \
    bool AddObject(const char* id, Type* object, ISkinModelExposure* exposure, int ownership) override;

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
    MORVO_ADD_OBJECT(Core::IEventProvider)
    MORVO_ADD_OBJECT(DataModel::IObjectsGroup)
    MORVO_ADD_OBJECT(DataModel::IConstObjectsGroup)

#undef MORVO_ADD_OBJECT

    void AddLink(DataModel::IDisconnectAndPause* link, int ownership) override;
    void AddDisconnect(Core::IDisconnect* object, int ownership) override;
    Core::IDisconnect* RemoveDisconnect(Core::IDisconnect* object) override;
    void AdoptObject(Core::IDestroy* object) override;

    ISkinModelExposure* GetReferencedObjects() override
    {
        // Points at a member, so it is never null; the set fills as paths are added and is
        // separate from m_exposedPaths.
        return &m_referencedPaths;
    }
    ISkinModelExposure* GetExposedObjects() override
    {
        return &m_exposedPaths;
    }
    void EnableProxyUpdates(bool enable) override;

    bool AddPersistentObject(const char* id, Runtime::IDynamicObject* object, bool notify) override;
    bool AddExposedObject(const char* id, Runtime::IDynamicObject* object) override;
    const IConstSkinDynamicObjectsDictionary& GetExposedObjectsDictionary() const override
    {
        return m_exposed;
    }
    IConstSkinDynamicObjectsDictionary& GetExposedObjectsDictionary() override
    {
        return m_exposed;
    }
    const IConstSkinDynamicObjectsDictionary& GetPersistentObjects() const override
    {
        return m_persistent;
    }
    // Even a mutable model gives out the IConst dictionary here and for the exposed objects, so
    // entries are added through AddPersistentObject and AddExposedObject. GetObjects differs: its
    // dictionary has an Add that callers use directly.
    IConstSkinDynamicObjectsDictionary& GetPersistentObjects() override
    {
        return m_persistent;
    }
    const ISkinDynamicObjectsDictionary& GetObjects() const override
    {
        return m_objects;
    }
    ISkinDynamicObjectsDictionary& GetObjects() override
    {
        return m_objects;
    }
    void RemoveObject(const char* id) override;

    Core::IEventProvider& GetPersistentChangedEvent() override
    {
        return m_persistentChanged;
    }
    Core::IEventProvider& GetPersistentNotifyEvent() override
    {
        return m_persistentNotify;
    }

private:
    // How one AddObject overload registers its object (see AddModelObject).
    struct Registration
    {
        // The four callables may be left empty, and calling an empty std::function throws
        // std::bad_function_call, so a step that an overload can omit must be tested before it is
        // run.
        std::function<Runtime::IDynamicObject*()> makeObject;
        std::function<bool()> registerInfo;
        std::function<Core::IDestroy*()> makeAdapter;
        std::function<bool()> registerFields;
        // These pointers default to null, so an overload sets just the roles its object really
        // has; null means the role is absent.
        Core::IValueChangedEventProvider* valueChanged = nullptr;
        Core::IDisconnect* disconnect = nullptr;
        DataModel::IProxyValueUpdate* proxy = nullptr;
        Core::IRefreshTime* refreshTime = nullptr;
        bool timerProxy = false;
    };

    bool AddModelObject(const char* id, ISkinModelExposure* exposure, int ownership, const Registration& how);
    // Takes the registration by value, so it can complete its own copy before passing it on
    // without changing the caller's.
    template <class K>
    bool AddCapture(const char* id, typename K::Const* object, typename K::Writable* writable,
                    ISkinModelExposure* exposure, int ownership, Registration how);

    // Follows (or stops following) the object's value or count changes with
    // the change command and, with `notify`, the notify command.
    void Follow(Runtime::IDynamicObject* object, bool notify);
    void Unfollow(Runtime::IDynamicObject* object);
    Core::IEventProvider* FollowedEvent(Runtime::IDynamicObject* object);

    // Carries no argument, so a listener learns that something persistent changed but not which
    // object; it has to look the values up again. The followed objects all share this one event.
    void FirePersistentChanged()
    {
        m_persistentChanged.Notify();
    }
    void FirePersistentNotify()
    {
        m_persistentNotify.Notify();
    }
    void ReleaseAdopted();

    // Raw pointers: destroying these four vectors releases nothing they point to. Releasing has to
    // be done explicitly, while the members that the objects may still use are alive.
    std::vector<DataModel::IDisconnectAndPause*> m_links;
    std::vector<Core::IDisconnect*> m_disconnectables;
    std::vector<DataModel::IProxyValueUpdate*> m_proxies;
    // Order matters: a mux is adopted before the wrapper that listens to it, so releasing from the
    // back takes the wrapper first.
    std::vector<Core::IDestroy*> m_adopted;
    // Members are constructed in declaration order, whatever the constructor's initializer list
    // says. The not-found objects come before m_timerProvider and m_invoker, so they must be built
    // from the constructor's parameters and not from those members.
    DataModel::Objects::CCaptureParam m_notFoundParam;
    DataModel::Objects::CCaptureCurve m_notFoundCurve;
    DataModel::Objects::CCaptureSurface m_notFoundSurface;
    DataModel::Objects::CCaptureString m_notFoundString;
    DataModel::Objects::CAction m_notFoundAction;
    System::ITimerProvider* m_timerProvider;
    System::IThreadInvoker* m_invoker;
    CDynamicObjectsDictionary m_persistent;
    CDynamicObjectsDictionary m_exposed;
    CDynamicObjectsDictionary m_objects;
    Core::CCharString m_name;
    Core::CEventProvider m_persistentNotify;
    Core::CEventProvider m_persistentChanged;
    Core::CEventProvider m_enabledChanged;
    // Both commands are declared after the dictionaries and events and are therefore destroyed
    // before them. An object still following a command at that point would be left with a dangling
    // listener, so unfollowing has to come first.
    Core::TCommand<CSkinModel> m_changeCommand;
    Core::TCommand<CSkinModel> m_notifyCommand;
    // A new model starts disabled and stays so until SetEnabled turns it on.
    bool m_enabled = false;
    CSkinModelExposure m_referencedPaths;
    CSkinModelExposure m_exposedPaths;
    IAppScriptEngineFactory* m_scriptEngineFactory = nullptr;
    IAppScriptEngine* m_scriptEngine = nullptr;
};

} // namespace Morvo::AppEngine
