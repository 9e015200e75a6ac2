#pragma once

#include "core/runtime/RegisteredIds.h"
#include "core/serialization/IDynamicPropertyValue.h"

namespace Morvo::DataModel::Objects
{

// The value of a custom property that holds nothing: the default value of
// every custom-property description. Stored as its class id alone.
class CEmptyDynamicPropertyValue : public virtual IDynamicPropertyValue
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CEmptyDynamicPropertyValue;

    // Itself for its own class id only.
    const Runtime::IDynamicObject* GetInterface(const char* typeId) const override;
    Runtime::IDynamicObject* GetInterface(const char* typeId) override;
    const char* GetTypeId() const override { return ClassId; }
    bool SerializeTo(Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Serialization::IReadDataStream&) override { return true; }

    IDynamicPropertyValue* Clone() const override { return new CEmptyDynamicPropertyValue; }
    // True only for another empty value.
    bool Equals(const IDynamicPropertyValue& other) const override;
};

} // namespace Morvo::DataModel::Objects
