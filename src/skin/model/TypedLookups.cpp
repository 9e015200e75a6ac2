/*
 * Turns an identifier from the skin into a typed interface pointer and explains in the message log
 * why that failed. Each typed lookup goes through one template, which fetches the object by id,
 * asks it for the interface and tells two failures apart: no such object, or an object of another
 * kind. The caller's report flag decides whether a failure is logged; the result is null in both
 * cases. The macros keep the kind names and the lookups in step with the interfaces.
 */
#include "core/events/IEventProvider.h"
#include "core/log/IMessageLog.h"
#include "datamodel/binding/IConstAction.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "skin/model/ICollection.h"
#include "skin/model/IObjectsGroup.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"

#include <string>

namespace Morvo::AppEngine
{

namespace
{

// The kind of object a lookup names in its messages.
template <class T>
struct TLookupKind;

// The primary template has no body, so a typed lookup for an interface without an entry below
// fails to compile instead of logging a nameless kind.
#define MORVO_LOOKUP_KIND(Interface, Text)                                                                   \
    template <>                                                                                              \
    struct TLookupKind<Interface>                                                                            \
    {                                                                                                        \
        static constexpr const char* Name = Text;                                                            \
    };

// These words go into the middle of the wrong-kind message, so they are lower case and carry no
// article.
MORVO_LOOKUP_KIND(DataModel::ICaptureParam, "parameter")
MORVO_LOOKUP_KIND(DataModel::ICaptureCurve, "curve")
MORVO_LOOKUP_KIND(DataModel::ICaptureSurface, "surface")
MORVO_LOOKUP_KIND(DataModel::ICaptureString, "string")
MORVO_LOOKUP_KIND(DataModel::ICaptureCustomProperty, "custom property")
MORVO_LOOKUP_KIND(DataModel::IConstCaptureParam, "read only parameter")
MORVO_LOOKUP_KIND(DataModel::IConstCaptureCurve, "read only curve")
MORVO_LOOKUP_KIND(DataModel::IConstCaptureSurface, "read only surface")
MORVO_LOOKUP_KIND(DataModel::IConstCaptureString, "read only string")
MORVO_LOOKUP_KIND(DataModel::IConstCaptureCustomProperty, "read only custom property")
MORVO_LOOKUP_KIND(DataModel::ICollection, "collection")
MORVO_LOOKUP_KIND(DataModel::IConstCollection, "read only collection")
MORVO_LOOKUP_KIND(DataModel::IObjectsGroup, "group")
MORVO_LOOKUP_KIND(DataModel::IConstAction, "action")
MORVO_LOOKUP_KIND(Core::IEventProvider, "event")
MORVO_LOOKUP_KIND(DataModel::Objects::IConstParamInfo, "parameter info")

#undef MORVO_LOOKUP_KIND

} // namespace

// For the id "gain" the log gets "gain: Unknown identifier (object does not exist)." A null id is
// replaced by an empty text, because std::string cannot be built from null.
void IConstSkinDynamicObjectsDictionary::ReportMissing(const char* id) const
{
    // The dictionary may have no log; the message is then dropped and the lookup still returns
    // null.
    if (Core::IMessageLog* log = GetMessageLog())
    {
        const std::string text = std::string(id ? id : "") + ": Unknown identifier (object does not exist).";
        log->Log(Core::IMessageLog::kError, text.c_str(), 0);
    }
}

// Used when the id exists but names something else: asking for "gain" as a curve logs "gain:
// Unknown curve identifier (wrong object type)."
void IConstSkinDynamicObjectsDictionary::ReportWrongKind(const char* id, const char* kind) const
{
    if (Core::IMessageLog* log = GetMessageLog())
    {
        const std::string text =
            std::string(id ? id : "") + ": Unknown " + kind + " identifier (wrong object type).";
        log->Log(Core::IMessageLog::kError, text.c_str(), 0);
    }
}

// Interfaces are filed under their type ids as pointers to themselves.
template <class T>
T* IConstSkinDynamicObjectsDictionary::GetTypedObject(const char* id, bool report) const
{
    // The object is fetched without regard to its kind, which is what lets a misspelt id be told
    // from a wrong use of an existing one.
    Runtime::IDynamicObject* object = GetObject(id);
    if (!object)
    {
        // With report false the caller can probe for an object without leaving an error in the
        // log.
        if (report)
            ReportMissing(id);
        return nullptr;
    }
    // The id and the cast must name the same T, since reinterpret_cast neither checks nor adjusts
    // the pointer. A read-only lookup finds a writable object only if that object also files the
    // read-only interface.
    T* result = reinterpret_cast<T*>(object->GetInterface(Runtime::TTypeTexts<T>::Id));
    if (!result && report)
        ReportWrongKind(id, TLookupKind<T>::Name);
    return result;
}

// The template is defined in this source file, so these members are what instantiates it for each
// interface. A new kind needs its name in the table above, a line below and a declaration in the
// class.
#define MORVO_TYPED_LOOKUP(Name, Interface)                                                                  \
    Interface* IConstSkinDynamicObjectsDictionary::Name(const char* id, bool report) const                   \
    {                                                                                                        \
        return GetTypedObject<Interface>(id, report);                                                        \
    }

// Name and interface must match the class declaration, and TConnectLookup takes the addresses of
// many of these members, so they share one signature.
MORVO_TYPED_LOOKUP(GetParam, DataModel::ICaptureParam)
MORVO_TYPED_LOOKUP(GetCurve, DataModel::ICaptureCurve)
MORVO_TYPED_LOOKUP(GetSurface, DataModel::ICaptureSurface)
MORVO_TYPED_LOOKUP(GetString, DataModel::ICaptureString)
MORVO_TYPED_LOOKUP(GetCustomProperty, DataModel::ICaptureCustomProperty)
MORVO_TYPED_LOOKUP(GetConstParam, DataModel::IConstCaptureParam)
MORVO_TYPED_LOOKUP(GetConstCurve, DataModel::IConstCaptureCurve)
MORVO_TYPED_LOOKUP(GetConstSurface, DataModel::IConstCaptureSurface)
MORVO_TYPED_LOOKUP(GetConstString, DataModel::IConstCaptureString)
MORVO_TYPED_LOOKUP(GetConstCustomProperty, DataModel::IConstCaptureCustomProperty)
MORVO_TYPED_LOOKUP(GetCollection, DataModel::ICollection)
MORVO_TYPED_LOOKUP(GetConstCollection, DataModel::IConstCollection)
MORVO_TYPED_LOOKUP(GetGroup, DataModel::IObjectsGroup)
MORVO_TYPED_LOOKUP(GetAction, DataModel::IConstAction)
MORVO_TYPED_LOOKUP(GetEvent, Core::IEventProvider)
MORVO_TYPED_LOOKUP(GetParamInfo, DataModel::Objects::IConstParamInfo)

#undef MORVO_TYPED_LOOKUP

Runtime::IDynamicObject* IConstSkinDynamicObjectsDictionary::GetDynamicObject(const char* id,
                                                                              bool report) const
{
    // Any kind will do here, so there is no interface to ask for and a missing object is the only
    // failure to report.
    Runtime::IDynamicObject* object = GetObject(id);
    if (!object && report)
        ReportMissing(id);
    return object;
}

} // namespace Morvo::AppEngine
