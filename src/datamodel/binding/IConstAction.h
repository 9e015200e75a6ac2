#pragma once

#include "core/events/ICommand.h"
#include "core/events/IEnable.h"
#include "core/runtime/TTypeInfo.h"
#include "datamodel/binding/IConstActionInfo.h"

namespace Morvo::DataModel
{

// A named command the user interface can run and watch. Execute runs it;
// the running-changed event fires on entering and on leaving the running
// state, never for nested runs.
class IConstAction : public virtual Core::IConstEnable, public virtual Core::ICommand
{
public:
    virtual bool IsRunning() const = 0;
    virtual Core::IEventProvider& GetRunningChangedEvent() = 0;
    virtual const IConstActionInfo& GetInfo() const = 0;
};

} // namespace Morvo::DataModel

namespace Morvo::Runtime
{

// Compared by the skin's dynamic-objects dictionary when it looks up an
// action by id.
template <>
struct TTypeTexts<DataModel::IConstAction>
{
    static constexpr const char* Name = "IConstAction";
    static constexpr const char* Id = "{4C631B07-8FDD-4987-9124-736B79C0F3E0}";
};

} // namespace Morvo::Runtime
