/*
 * Joins the watchable action with a writable enabled state, adding no members.
 */
#pragma once

#include "core/events/IEnable.h"
#include "datamodel/binding/IConstAction.h"

namespace Morvo::DataModel
{

class IAction : public virtual IConstAction, public virtual Core::IEnable
{
};

} // namespace Morvo::DataModel
