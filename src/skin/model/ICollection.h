#pragma once

#include "core/containers/IConstCount.h"
#include "core/events/IDisconnect.h"
#include "core/events/IEventProvider.h"
#include "core/events/TIArgEventProvider.h"
#include "core/runtime/TTypeInfo.h"

namespace Morvo::DataModel
{

// A skin collection: a count of items built from one recorded piece of
// skin. Disconnect disconnects every item.
class IConstCollection : public virtual Containers::IConstCount, public virtual Core::IDisconnect
{
public:
    // Listeners get the new count before any item changes.
    virtual Core::TIArgEventProvider<int>& GetCountChangingEvent() = 0;
    // Fired after the items changed.
    virtual Core::IEventProvider& GetCountChangedEvent() = 0;
    virtual bool PreCompile() = 0;
};

class ICollection : public virtual IConstCollection, public virtual Containers::ICount
{
};

} // namespace Morvo::DataModel

namespace Morvo::Runtime
{

template <>
struct TTypeTexts<DataModel::ICollection>
{
    static constexpr const char* Name = "ICollection";
    static constexpr const char* Id = "{933F7F5A-E9E7-41f1-BD26-D139A3175F33}";
};

template <>
struct TTypeTexts<DataModel::IConstCollection>
{
    static constexpr const char* Name = "IConstCollection";
    static constexpr const char* Id = "{678763D0-382C-4946-A1B9-5F13ACD72127}";
};

} // namespace Morvo::Runtime
