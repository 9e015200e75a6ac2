/*
 * Holds named references to objects owned elsewhere and listens for value changes on each. The
 * content dictionary's own added and removed events attach and detach that listener, so every way
 * in or out of the content keeps it right. FollowRemovals ties the group to another dictionary,
 * whose removed objects are then dropped here too.
 */
#include "skin/model/CObjectsGroup.h"

#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Morvo::AppEngine
{

namespace
{

Core::IEventProvider* ValueChangedEventOf(Runtime::IDynamicObject* object)
{
    // Null means there is nothing to listen to: no object, or one that does not offer the provider
    // interface.
    if (!object)
        return nullptr;
    auto* provider = reinterpret_cast<Core::IValueChangedEventProvider*>(
        object->GetInterface(Runtime::TTypeTexts<Core::IValueChangedEventProvider>::Id));
    return provider ? provider->GetValueChangedEvent() : nullptr;
}

const DataModel::IConstObjectsGroup* GroupOf(const Runtime::IDynamicObject* object)
{
    if (!object)
        return nullptr;
    return reinterpret_cast<const DataModel::IConstObjectsGroup*>(
        object->GetInterface(Runtime::TTypeTexts<DataModel::IConstObjectsGroup>::Id));
}

} // namespace

CObjectsGroup::CObjectsGroup()
    : m_content(nullptr), m_onAdded(this, &CObjectsGroup::OnMemberAdded),
      m_onRemoved(this, &CObjectsGroup::OnMemberRemoved),
      m_onMemberChanged(this, &CObjectsGroup::OnMemberChanged),
      m_onFollowedRemoved(this, &CObjectsGroup::OnFollowedRemoved)
{
    m_content.GetObjectAddedEvent().AddListener(m_onAdded);
    m_content.GetObjectRemovedEvent().AddListener(m_onRemoved);
}

CObjectsGroup::~CObjectsGroup()
{
    // Clearing has to come while the removed listener is still attached, since OnMemberRemoved is
    // what takes this group's command off each member. In the other order members would keep a
    // reference to a destroyed command.
    m_content.Clear();
    m_content.GetObjectAddedEvent().RemoveListener(&m_onAdded);
    m_content.GetObjectRemovedEvent().RemoveListener(&m_onRemoved);
    FollowRemovals(nullptr);
}

bool CObjectsGroup::AddObject(const char* name, Runtime::IDynamicObject* object)
{
    if (!object)
        return false;
    // A group that is this one, or leads back to it, is refused, since it would close a cycle. If
    // A holds B, adding A to B fails.
    if (const DataModel::IConstObjectsGroup* group = GroupOf(object); group && Reaches(group))
        return false;
    // The 0 marks the object as not owned, so removing it here does not delete it.
    return m_content.Add(name, object, 0);
}

void CObjectsGroup::Connect(const char* name, Runtime::IDynamicObject& object)
{
    AddObject(name, &object);
}

void CObjectsGroup::Disconnect()
{
    m_content.Clear();
    FollowRemovals(nullptr);
}

void CObjectsGroup::FollowRemovals(const IConstSkinDynamicObjectsDictionary* objects)
{
    // The dictionary is borrowed and used again here to detach, so it must live until another one,
    // or null, is passed.
    if (m_followed)
        m_followed->GetObjectRemovedEvent().RemoveListener(&m_onFollowedRemoved);
    m_followed = objects;
    if (m_followed)
        m_followed->GetObjectRemovedEvent().AddListener(m_onFollowedRemoved);
}

void CObjectsGroup::OnMemberAdded(Entry& entry)
{
    if (Core::IEventProvider* event = ValueChangedEventOf(entry.object))
        event->AddListener(m_onMemberChanged);
}

void CObjectsGroup::OnMemberRemoved(Entry& entry)
{
    // This calls into the object, which must still exist when the removed event fires.
    if (Core::IEventProvider* event = ValueChangedEventOf(entry.object))
        event->RemoveListener(&m_onMemberChanged);
}

// The object may be filed under several names; the names are gathered first
// because the content must not change while an iterator of it is alive.
void CObjectsGroup::OnFollowedRemoved(Entry& entry)
{
    // Comparing by address finds every name of the object; the inner block ends both iterators
    // before the first Remove.
    std::vector<std::string> names;
    {
        const std::unique_ptr<Containers::IConstIterator<Runtime::IDynamicObject>> objects(
            m_content.CreateConstIterator());
        const std::unique_ptr<Containers::IConstValueIterator<const char*>> ids(m_content.CreateIdIterator());
        for (objects->First(), ids->First(); !objects->IsDone() && !ids->IsEnd();
             objects->Next(), ids->Next())
            if (objects->GetCurrent() == entry.object)
                names.emplace_back(ids->GetValue());
    }
    for (const std::string& name : names)
        m_content.Remove(name.c_str());
}

// The seen set also ends a cycle that some other kind of group may have
// formed.
bool CObjectsGroup::Reaches(const DataModel::IConstObjectsGroup* group) const
{
    const DataModel::IConstObjectsGroup* self = this;
    // Searches downwards from the candidate with an explicit stack, so deep nesting does not use
    // up the call stack. The candidate itself is tested first, which catches adding a group to
    // itself.
    std::vector<const DataModel::IConstObjectsGroup*> pending{group};
    std::unordered_set<const DataModel::IConstObjectsGroup*> seen;
    while (!pending.empty())
    {
        const DataModel::IConstObjectsGroup* current = pending.back();
        pending.pop_back();
        if (current == self)
            return true;
        if (!seen.insert(current).second)
            continue;
        const std::unique_ptr<Containers::IConstIterator<Runtime::IDynamicObject>> members(
            current->GetContent().CreateConstIterator());
        if (!members)
            continue;
        for (members->First(); !members->IsDone(); members->Next())
            if (const DataModel::IConstObjectsGroup* member = GroupOf(members->GetCurrent()))
                pending.push_back(member);
    }
    return false;
}

} // namespace Morvo::AppEngine
