#pragma once

#include "datamodel/CaptureInterfaces.h"

namespace Morvo::Core
{
class IMessageLog;
}

namespace Morvo::DataModel
{
class IConstAction;
}

namespace Morvo::AppEngine
{

class IAppModelConnect;

// Lookups of one interface of a model object by id, for custom actions.
// Null when the id names nothing or an object without that interface; the
// failure is logged as one error line, naming `label` for a wrong kind, when
// a log is given. The object stays the model's.

DataModel::ICaptureParam* LookupWritableParam(IAppModelConnect& model, const char* id, Core::IMessageLog* log,
                                              const char* label);
DataModel::ICaptureString* LookupWritableString(IAppModelConnect& model, const char* id,
                                                Core::IMessageLog* log, const char* label);
DataModel::IConstCaptureParam* LookupConstParam(IAppModelConnect& model, const char* id,
                                                Core::IMessageLog* log, const char* label);
DataModel::IConstCaptureString* LookupConstString(IAppModelConnect& model, const char* id,
                                                  Core::IMessageLog* log, const char* label);
DataModel::IConstAction* LookupAction(IAppModelConnect& model, const char* id, Core::IMessageLog* log,
                                      const char* label);

// The error line of an id that names no object.
void LogUnknownObject(Core::IMessageLog* log, const char* id);

} // namespace Morvo::AppEngine
