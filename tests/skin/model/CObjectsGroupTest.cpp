/*
 * Puts named groups of objects through a live skin model: how a member's change reaches the
 * group's own event, which additions are refused, and how members leave when the model drops them.
 * The fixture owns one model; tests file parameters and groups in it by id, then pass the model's
 * dynamic objects to a group under names that belong to the group. A group learns of removals only
 * after it has been told to follow the model's dictionary, which the fixture does right after
 * filing it. Counting listeners live on the stack, so the tests detach them before returning.
 */
#include "skin/model/CObjectsGroup.h"

#include "core/log/CMemMessageLog.h"
#include "core/serialization/CXmlDataObject.h"
#include "datamodel/objects/CCaptureParam.h"
#include "skin/model/CSkinModel.h"
#include "skin/model/ObjectValueRecords.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>

namespace GroupTests
{
namespace
{

namespace M = Morvo;
using M::AppEngine::CObjectsGroup;
using M::DataModel::Objects::CCaptureParam;

struct GroupChangeCounter : M::Core::ICommand
{
    void Execute() override { ++count; }
    int count = 0;
};

std::set<std::string> MemberNames(const CObjectsGroup& group)
{
    // A set drops the order of iteration, so expectations compare names alone and an unexpected
    // extra member still fails the comparison.
    std::set<std::string> names;
    std::unique_ptr<M::Containers::IConstValueIterator<const char*>> it(
        group.GetContent().CreateIdIterator());
    for (it->First(); !it->IsEnd(); it->Next())
        names.insert(it->GetValue());
    return names;
}

// A model holding parameters and groups, each group following the model's
// removals as the GROUP element makes it.
class ObjectsGroupTest : public ::testing::Test
{
protected:
    // This body runs while both members are still alive; afterwards the model is destroyed before
    // the log whose address it was given.
    ~ObjectsGroupTest() override { m_model.Clear(); }

    CCaptureParam* AddParam(const char* id)
    {
        auto* param = new CCaptureParam;
        param->GetParamInfo().SetMax(1.0);
        // The 1 hands the parameter to the model, which keeps it until Clear. RemoveObject frees
        // only the dynamic object filed for it, so the returned pointer can still be used after a
        // removal.
        m_model.AddObject(id, param, nullptr, 1);
        return param;
    }
    CObjectsGroup* AddGroup(const char* id)
    {
        auto* group = new CObjectsGroup;
        m_model.AddObject(id, static_cast<M::DataModel::IObjectsGroup*>(group), nullptr, 1);
        // It has to be the model's own dictionary, since that is where the ids disappear when
        // RemoveObject is called.
        group->FollowRemovals(&m_model.GetObjects());
        return group;
    }
    M::Runtime::IDynamicObject* Object(const char* id) { return m_model.GetObjects().GetObject(id); }

    M::CoreUtilities::CMemMessageLog m_log;
    M::AppEngine::CSkinModel m_model{nullptr, nullptr, &m_log};
};

TEST_F(ObjectsGroupTest, EachMemberChangeFiresTheGroupOnce)
{
    CCaptureParam* a = AddParam("a");
    CCaptureParam* b = AddParam("b");
    CObjectsGroup* group = AddGroup("g");
    ASSERT_TRUE(group->AddObject("a", Object("a")));
    ASSERT_TRUE(group->AddObject("b", Object("b")));
    GroupChangeCounter counter;
    // Attached after both additions, so the count covers only the value changes made from here on.
    group->GetValueChangedEvent()->AddListener(counter);

    a->SetValue(0.5);
    EXPECT_EQ(counter.count, 1);
    b->SetValue(0.5);
    EXPECT_EQ(counter.count, 2);
    a->SetValue(0.5);
    EXPECT_EQ(counter.count, 2) << "no change, no event";
    group->GetValueChangedEvent()->RemoveListener(&counter);
}

TEST_F(ObjectsGroupTest, DisconnectEmptiesTheGroupAndTheMembersLiveOn)
{
    CCaptureParam* a = AddParam("a");
    CObjectsGroup* group = AddGroup("g");
    // The member name is independent of the model's id: the object filed as "a" is known to the
    // group as "alias".
    ASSERT_TRUE(group->AddObject("alias", Object("a")));
    GroupChangeCounter counter;
    group->GetValueChangedEvent()->AddListener(counter);

    group->Disconnect();
    EXPECT_TRUE(MemberNames(*group).empty());
    EXPECT_NE(Object("a"), nullptr);
    // A fresh parameter set to 1.0 does change, so a group still listening to its former member
    // would bring the count to 1.
    a->SetValue(1.0);
    EXPECT_EQ(counter.count, 0);
    group->GetValueChangedEvent()->RemoveListener(&counter);
}

TEST_F(ObjectsGroupTest, TakenNamesAndCyclesAreRefused)
{
    AddParam("a");
    CObjectsGroup* g = AddGroup("g");
    CObjectsGroup* h = AddGroup("h");
    CObjectsGroup* k = AddGroup("k");
    // Builds the chain k > h > g > a. The refusals below are tried against g, the group every
    // other one reaches.
    ASSERT_TRUE(g->AddObject("a", Object("a")));
    ASSERT_TRUE(h->AddObject("g", Object("g")));
    ASSERT_TRUE(k->AddObject("h", Object("h")));

    EXPECT_FALSE(g->AddObject("a", Object("h"))) << "taken name";
    EXPECT_FALSE(g->AddObject("self", Object("g")));
    EXPECT_FALSE(g->AddObject("h", Object("h"))) << "h holds g";
    EXPECT_FALSE(g->AddObject("k", Object("k"))) << "k holds g through h";
    EXPECT_FALSE(g->AddObject("null", nullptr));
    // Five refused additions have left no trace: the group still holds just its first member.
    EXPECT_EQ(MemberNames(*g), (std::set<std::string>{"a"}));
    EXPECT_TRUE(h->AddObject("a", Object("a"))) << "a shared member is no cycle";

    // Every walk of the members ends.
    M::Serialization::CXmlDataObject record("Root", 0);
    // Starting at k, the walk meets a twice, once directly under h and once under g, which a
    // shared member permits. A cycle would send it round without end.
    EXPECT_TRUE(M::AppEngine::WriteObjectValue(record, "k", Object("k")));
    EXPECT_TRUE(M::AppEngine::ReadObjectValue(record, "k", Object("k")));
}

TEST_F(ObjectsGroupTest, MemberRemovedFromTheModelLeavesTheGroup)
{
    CCaptureParam* a = AddParam("a");
    CCaptureParam* b = AddParam("b");
    CObjectsGroup* outer = AddGroup("outer");
    CObjectsGroup* inner = AddGroup("inner");
    // One object goes in under two names, so a single removal from the model has to take out both
    // x and y.
    ASSERT_TRUE(outer->AddObject("x", Object("a")));
    ASSERT_TRUE(outer->AddObject("y", Object("a")));
    ASSERT_TRUE(outer->AddObject("b", Object("b")));
    ASSERT_TRUE(outer->AddObject("inner", Object("inner")));
    ASSERT_TRUE(inner->AddObject("a", Object("a")));
    GroupChangeCounter counter;
    outer->GetValueChangedEvent()->AddListener(counter);

    // The dynamic objects of "a" and "inner" are freed here.
    m_model.RemoveObject("a");
    m_model.RemoveObject("inner");
    // The removal named the model id "a", not x or y, so entries must be matched by the object
    // they hold. Only b is left of the four members.
    EXPECT_EQ(MemberNames(*outer), (std::set<std::string>{"b"}));
    EXPECT_TRUE(MemberNames(*inner).empty());

    // The parameter itself is still alive here and does change, but outer no longer hears it; b
    // below shows that the remaining member is still connected.
    a->SetValue(1.0);
    EXPECT_EQ(counter.count, 0);
    b->SetValue(1.0);
    EXPECT_EQ(counter.count, 1);
    // Saving and loading visit the members again, so an entry left behind for a freed dynamic
    // object would be touched here.
    M::Serialization::CXmlDataObject record("Root", 0);
    EXPECT_TRUE(M::AppEngine::WriteObjectValue(record, "outer", Object("outer")));
    EXPECT_TRUE(M::AppEngine::ReadObjectValue(record, "outer", Object("outer")));
    outer->GetValueChangedEvent()->RemoveListener(&counter);
}

TEST_F(ObjectsGroupTest, FollowingEndsWithTearDown)
{
    AddParam("a");
    {
        // This group is never filed in the model and is destroyed at the closing brace, while the
        // dictionary it follows and its member live on. No Disconnect is called, so the destructor
        // alone has to undo both ties.
        CObjectsGroup gone;
        gone.FollowRemovals(&m_model.GetObjects());
        ASSERT_TRUE(gone.AddObject("a", Object("a")));
    }
    // A group still listening would run a freed command here (ASan).
    m_model.RemoveObject("a");
    EXPECT_EQ(Object("a"), nullptr);
}

TEST_F(ObjectsGroupTest, ModelClearWithNestedGroupsIsClean)
{
    AddParam("a");
    CObjectsGroup* outer = AddGroup("outer");
    CObjectsGroup* inner = AddGroup("inner");
    ASSERT_TRUE(inner->AddObject("a", Object("a")));
    ASSERT_TRUE(outer->AddObject("inner", Object("inner")));
    // One call takes down a parameter, the group holding it and the group holding that group. The
    // fixture's destructor then clears the model a second time, so Clear must also work on an
    // empty one.
    m_model.Clear();
    EXPECT_EQ(m_model.GetObjects().GetObject("outer"), nullptr);
}

} // namespace
} // namespace GroupTests
