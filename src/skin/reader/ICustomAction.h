#pragma once

#include "core/containers/INamedAttributes.h"

namespace Morvo::Core
{
class IMessageLog;
}

namespace Morvo::AppEngine
{

class IAppModelConnect;

// An action of a type that the user-interface side registers by name with
// the model reader. Connect resolves the ids it names (true when all were
// found), Disconnect drops what was resolved.
class ICustomAction
{
public:
    // Returns the previous log; null silences the action.
    virtual Core::IMessageLog* SetMessageLog(Core::IMessageLog* log) = 0;
    virtual bool Connect(IAppModelConnect& model) = 0;
    virtual void Disconnect() = 0;
    virtual void Execute() = 0;
    virtual ~ICustomAction() = default;
};

// Makes the actions of one type from the attributes of their ACTION
// elements, reporting problems to the log it was given.
class ICustomActionFactory
{
public:
    virtual void SetMessageLog(Core::IMessageLog* log) = 0;
    // A new action that the caller owns, or null.
    virtual ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) = 0;
    virtual ~ICustomActionFactory() = default;
};

} // namespace Morvo::AppEngine
