#pragma once

#include "core/serialization/IDeSerialize.h"
#include "core/serialization/ISerialize.h"

namespace Morvo::DataModel
{
class IConstObjectsGroup;
class IObjectsGroup;
} // namespace Morvo::DataModel

namespace Morvo::AppEngine
{

// A group's members as one record: each member's value record under its
// name in the group. Both are short-lived and borrow the group.

// The result is the AND of the members' writes (true for an empty group);
// a member of a kind without a value record makes it false, and the others
// are written all the same.
class CObjectsGroupContentSerializer : public virtual Serialization::ISerialize
{
public:
    explicit CObjectsGroupContentSerializer(const DataModel::IConstObjectsGroup& group) : m_group(group) {}

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;

private:
    const DataModel::IConstObjectsGroup& m_group;
};

// The AND of the members' reads. Setting a value runs its listeners, which
// may change the group: a member gone meanwhile is skipped.
class CObjectsGroupContentDeSerializer : public virtual Serialization::IDeSerialize
{
public:
    explicit CObjectsGroupContentDeSerializer(DataModel::IObjectsGroup& group) : m_group(group) {}

    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    // Whether DeSerializeFrom ran since construction: a stream that had no
    // child object for the group never calls it.
    bool WasReached() const { return m_reached; }

private:
    DataModel::IObjectsGroup& m_group;
    bool m_reached = false;
};

} // namespace Morvo::AppEngine
