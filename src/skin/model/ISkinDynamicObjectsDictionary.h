#pragma once

#include "core/events/TIArgEventProvider.h"
#include "core/runtime/IDynamicObjectsDictionary.h"
#include "datamodel/CaptureInterfaces.h"

namespace Morvo::Core
{
class IEventProvider;
class IMessageLog;
} // namespace Morvo::Core

namespace Morvo::DataModel
{
class IConstAction;
class ICollection;
class IConstCollection;
class IObjectsGroup;
} // namespace Morvo::DataModel

namespace Morvo::AppEngine
{

// The dictionary of a skin's model objects, with arrival and departure
// events, a message log for refused ids and the typed lookups through which
// skin code finds an object of one kind without casting.
class IConstSkinDynamicObjectsDictionary : public virtual Runtime::IConstDynamicObjectsDictionary
{
public:
    // What both events pass: valid during the notification only, owned by
    // neither the listener nor the event.
    struct Entry
    {
        const char* id;
        Runtime::IDynamicObject* object;
    };
    using EntryEvent = Core::TIArgEventProvider<Entry&>;

    // Returns the previous log.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
    virtual Core::IMessageLog* GetMessageLog() const = 0;
    // Fired after an entry was added, so listeners can already look it up.
    virtual EntryEvent& GetObjectAddedEvent() const = 0;
    // Fired while the leaving entry can still be looked up.
    virtual EntryEvent& GetObjectRemovedEvent() const = 0;

    // Each lookup finds the object by id and asks it for one interface.
    // A missing id or an object of another kind gives null and, with
    // `report` and a log, one error naming the id (and the kind).
    DataModel::ICaptureParam* GetParam(const char* id, bool report = true) const;
    DataModel::ICaptureCurve* GetCurve(const char* id, bool report = true) const;
    DataModel::ICaptureSurface* GetSurface(const char* id, bool report = true) const;
    DataModel::ICaptureString* GetString(const char* id, bool report = true) const;
    DataModel::ICaptureCustomProperty* GetCustomProperty(const char* id, bool report = true) const;
    DataModel::IConstCaptureParam* GetConstParam(const char* id, bool report = true) const;
    DataModel::IConstCaptureCurve* GetConstCurve(const char* id, bool report = true) const;
    DataModel::IConstCaptureSurface* GetConstSurface(const char* id, bool report = true) const;
    DataModel::IConstCaptureString* GetConstString(const char* id, bool report = true) const;
    DataModel::IConstCaptureCustomProperty* GetConstCustomProperty(const char* id, bool report = true) const;
    DataModel::ICollection* GetCollection(const char* id, bool report = true) const;
    DataModel::IConstCollection* GetConstCollection(const char* id, bool report = true) const;
    DataModel::IObjectsGroup* GetGroup(const char* id, bool report = true) const;
    DataModel::IConstAction* GetAction(const char* id, bool report = true) const;
    Core::IEventProvider* GetEvent(const char* id, bool report = true) const;
    DataModel::Objects::IConstParamInfo* GetParamInfo(const char* id, bool report = true) const;
    // The object itself, whatever its kind; only a missing id is reported.
    Runtime::IDynamicObject* GetDynamicObject(const char* id, bool report = true) const;

private:
    // The one lookup behind all of the above: interface T is asked for under
    // its type record's id and named by its kind in the wrong-kind message.
    template <class T>
    T* GetTypedObject(const char* id, bool report) const;
    void ReportMissing(const char* id) const;
    void ReportWrongKind(const char* id, const char* kind) const;
};

class ISkinDynamicObjectsDictionary : public virtual IConstSkinDynamicObjectsDictionary,
                                      public virtual Runtime::IDynamicObjectsDictionary
{
};

} // namespace Morvo::AppEngine
