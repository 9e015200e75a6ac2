#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/TCommand.h"
#include "dsp/descriptions/CObjectInfo.h"
#include "skin/model/CDynamicObjectsDictionary.h"
#include "skin/model/IObjectsGroup.h"

namespace Morvo::AppEngine
{

// Existing model objects gathered under one id ("GROUP"): the members are
// filed by name (an alias or their id) in a dictionary of the group's own,
// never owned, and the group's value-changed event fires after each value
// change of a member that has one.
//
// A group may follow the removals of the dictionary its members come from
// (FollowRemovals): a member whose object leaves it leaves the group too, so
// the group never holds a freed object. The followed dictionary is borrowed
// and must outlive the following, which ends at Disconnect and tear-down.
// One thread, no lock.
class CObjectsGroup : public virtual DataModel::IObjectsGroup
{
public:
    CObjectsGroup();
    CObjectsGroup(const CObjectsGroup&) = delete;
    CObjectsGroup& operator=(const CObjectsGroup&) = delete;
    // Lets every member go (unsubscribing from each), then stops following.
    ~CObjectsGroup() override;

    const DataModel::IConstObjectInfo& GetInfo() const override { return m_info; }
    const DataModel::IConstObjectInfo& GetInfo() override { return m_info; }
    // For the creator: name and comment.
    DataModel::CObjectInfo& GetObjectInfo() { return m_info; }

    const IConstSkinDynamicObjectsDictionary& GetContent() const override { return m_content; }
    IConstSkinDynamicObjectsDictionary& GetContent() override { return m_content; }

    // False, the group unchanged, for a null object, a taken name, the group
    // itself or a group that already holds this one (directly or through its
    // member groups): a cycle would make every walk of the members endless.
    bool AddObject(const char* name, Runtime::IDynamicObject* object) override;
    // AddObject in the form the deferred connect commands call.
    void Connect(const char* name, Runtime::IDynamicObject& object);

    // Every member leaves (not deleted) and the following stops.
    void Disconnect() override;
    Core::IEventProvider* GetValueChangedEvent() const override { return &m_changed; }

    // From now on a member whose object leaves `objects` leaves the group;
    // null stops following. Replaces an earlier dictionary.
    void FollowRemovals(const IConstSkinDynamicObjectsDictionary* objects);

private:
    using Entry = IConstSkinDynamicObjectsDictionary::Entry;
    using EntryCommand = Core::TArgCommand<CObjectsGroup, Entry&>;

    void OnMemberAdded(Entry& entry);
    void OnMemberRemoved(Entry& entry);
    void OnMemberChanged() { m_changed.Notify(); }
    void OnFollowedRemoved(Entry& entry);
    // Whether `group` is this group or holds it at any depth.
    bool Reaches(const DataModel::IConstObjectsGroup* group) const;

    DataModel::CObjectInfo m_info;
    CDynamicObjectsDictionary m_content;
    mutable Core::CEventProvider m_changed;
    EntryCommand m_onAdded;
    EntryCommand m_onRemoved;
    Core::TCommand<CObjectsGroup> m_onMemberChanged;
    const IConstSkinDynamicObjectsDictionary* m_followed = nullptr;
    EntryCommand m_onFollowedRemoved;
};

} // namespace Morvo::AppEngine
