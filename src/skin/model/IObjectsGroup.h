#pragma once

#include "core/events/IDisconnect.h"
#include "core/events/IValueChangedEventProvider.h"
#include "core/runtime/IDynamicObject.h"
#include "core/runtime/TTypeInfo.h"
#include "dsp/descriptions/IConstObjectInfo.h"

namespace Morvo::AppEngine
{
class IConstSkinDynamicObjectsDictionary;
}

namespace Morvo::DataModel
{

// Model objects gathered under one id and watched as one: the value-changed
// event fires after any member's value changed. Disconnect lets every
// member go without deleting it.
class IConstObjectsGroup : public virtual Core::IDisconnect, public virtual Core::IValueChangedEventProvider
{
public:
    virtual const IConstObjectInfo& GetInfo() const = 0;
    virtual const IConstObjectInfo& GetInfo() = 0;
    // The members under their names in the group.
    virtual const AppEngine::IConstSkinDynamicObjectsDictionary& GetContent() const = 0;
};

class IObjectsGroup : public virtual IConstObjectsGroup
{
public:
    // False when the name is taken; the object stays its owner's.
    virtual bool AddObject(const char* name, Runtime::IDynamicObject* object) = 0;
    using IConstObjectsGroup::GetContent;
    // For lookups that change the members.
    virtual AppEngine::IConstSkinDynamicObjectsDictionary& GetContent() = 0;
};

} // namespace Morvo::DataModel

namespace Morvo::Runtime
{

template <>
struct TTypeTexts<DataModel::IObjectsGroup>
{
    static constexpr const char* Name = "IObjectsGroup";
    static constexpr const char* Id = "{12663D68-42B5-49C5-B0FD-980E2E9CC844}";
};

template <>
struct TTypeTexts<DataModel::IConstObjectsGroup>
{
    static constexpr const char* Name = "IConstObjectsGroup";
    static constexpr const char* Id = "{0779F8E6-34E0-4DA5-9307-ECC37BE0FA8A}";
};

} // namespace Morvo::Runtime
