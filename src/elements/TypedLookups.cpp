/*
 * Turns a textual object id into a typed pointer to that model object, or null. The public lookups
 * differ only in the interface they name: each runs the same template, which fetches the object,
 * asks it for the interface by type id and logs one error line when either step fails. The label
 * shapes only the message, not the search.
 */
#include "elements/TypedLookups.h"

#include "core/log/IMessageLog.h"
#include "core/runtime/IDynamicObject.h"
#include "datamodel/binding/IConstAction.h"
#include "skin/reader/IAppModelConnect.h"

#include <string>

namespace Morvo::AppEngine
{

namespace
{

// Model objects file each interface under its type id as a pointer to
// itself.
template <class T>
T* LookupInterface(IAppModelConnect& model, const char* id, Core::IMessageLog* log, const char* label)
{
    Runtime::IDynamicObject* object = model.GetObject(id);
    if (!object)
    {
        LogUnknownObject(log, id);
        return nullptr;
    }
    // T both names the type id asked for and is the type cast to. The cast itself checks nothing,
    // so the two have to stay the same type.
    auto* result = reinterpret_cast<T*>(object->GetInterface(Runtime::TTypeTexts<T>::Id));
    if (!result && log)
    {
        // Id "gain" with label "writable string" logs "gain: Unknown writable string identifier
        // (wrong object type)."; a null id or label counts as empty text, because std::string
        // cannot be built from null.
        const std::string text = std::string(id ? id : "") + ": Unknown " + (label ? label : "") +
                                 " identifier (wrong object type).";
        log->Log(Core::IMessageLog::kError, text.c_str(), 0);
    }
    return result;
}

} // namespace

void LogUnknownObject(Core::IMessageLog* log, const char* id)
{
    if (!log)
        return;
    const std::string text = std::string(id ? id : "") + ": Unknown identifier (object does not exist).";
    log->Log(Core::IMessageLog::kError, text.c_str(), 0);
}

DataModel::ICaptureParam* LookupWritableParam(IAppModelConnect& model, const char* id, Core::IMessageLog* log,
                                              const char* label)
{
    return LookupInterface<DataModel::ICaptureParam>(model, id, log, label);
}

DataModel::ICaptureString* LookupWritableString(IAppModelConnect& model, const char* id,
                                                Core::IMessageLog* log, const char* label)
{
    return LookupInterface<DataModel::ICaptureString>(model, id, log, label);
}

DataModel::IConstCaptureParam* LookupConstParam(IAppModelConnect& model, const char* id,
                                                Core::IMessageLog* log, const char* label)
{
    return LookupInterface<DataModel::IConstCaptureParam>(model, id, log, label);
}

DataModel::IConstCaptureString* LookupConstString(IAppModelConnect& model, const char* id,
                                                  Core::IMessageLog* log, const char* label)
{
    return LookupInterface<DataModel::IConstCaptureString>(model, id, log, label);
}

DataModel::IConstAction* LookupAction(IAppModelConnect& model, const char* id, Core::IMessageLog* log,
                                      const char* label)
{
    return LookupInterface<DataModel::IConstAction>(model, id, log, label);
}

} // namespace Morvo::AppEngine
