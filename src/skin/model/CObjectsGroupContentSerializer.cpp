/*
 * Stores and restores the values of a group's members, pairing each with the name the group files
 * it under. The writer walks the object and name iterators side by side and hands each pair to
 * WriteObjectValue. The reader works in two steps, copying the names first and only then setting
 * values through ReadObjectValue, because setting one may change the group.
 */
#include "skin/model/CObjectsGroupContentSerializer.h"

#include "skin/model/IObjectsGroup.h"
#include "skin/model/ISkinDynamicObjectsDictionary.h"
#include "skin/model/ObjectValueRecords.h"

#include <memory>
#include <string>
#include <vector>

namespace Morvo::AppEngine
{

bool CObjectsGroupContentSerializer::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    const IConstSkinDynamicObjectsDictionary& content = m_group.GetContent();
    const std::unique_ptr<Containers::IConstIterator<Runtime::IDynamicObject>> objects(
        content.CreateConstIterator());
    const std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(content.CreateIdIterator());
    if (!objects || !ids)
        return true;
    bool result = true;
    // The write stands left of the && so that a member that failed earlier does not keep the later
    // ones from being written.
    for (objects->First(), ids->First(); !objects->IsDone() && !ids->IsEnd(); objects->Next(), ids->Next())
        result = WriteObjectValue(stream, ids->GetValue(), objects->GetCurrent()) && result;
    return result;
}

// The names are taken first and each is looked up again before its read:
// a member's listeners may change the group (a collection shrinking under a
// count, say) while the content's iterators must not see changes.
bool CObjectsGroupContentDeSerializer::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // Set before any return, so a group that yields nothing to read counts as reached too.
    m_reached = true;
    IConstSkinDynamicObjectsDictionary& content = m_group.GetContent();
    std::vector<std::string> names;
    {
        const std::unique_ptr<Containers::IIterator<Runtime::IDynamicObject>> objects(
            content.CreateIterator());
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(content.CreateIdIterator());
        if (!objects || !ids)
            return true;
        for (objects->First(), ids->First(); !objects->IsDone() && !ids->IsEnd();
             objects->Next(), ids->Next())
            names.emplace_back(ids->GetValue());
    }
    bool result = true;
    for (const std::string& name : names)
        if (Runtime::IDynamicObject* member = content.GetObject(name.c_str()))
            result = ReadObjectValue(stream, name.c_str(), member) && result;
    return result;
}

} // namespace Morvo::AppEngine
