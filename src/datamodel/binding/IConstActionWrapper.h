#pragma once

#include "core/events/IDisconnect.h"
#include "datamodel/binding/IAction.h"

namespace Morvo::DataModel
{

// An action bound to a command it may own; Disconnect lets the command go.
class IConstActionWrapper : public virtual IAction, public virtual Core::IDisconnect
{
};

} // namespace Morvo::DataModel
