/*
 * Checks a state object that copies a model's values into lists by kind, writes and reads those
 * lists as a record, and puts them back into a model. Fill gathers the values from a dictionary of
 * objects, SerializeTo and DeSerializeFrom move them through a data stream, and Apply writes them
 * to the objects with matching names. Groups hold a whole state of their own, so the format is
 * recursive. The later tests go through the skin model itself, which keeps such a state of its
 * persistent objects in a child record.
 */
#include "skin/model/CModelState.h"

#include "ModelTestSupport.h"

#include "core/serialization/CIncrementalMemDataObject.h"
#include "core/serialization/CMemDataObject.h"
#include "core/serialization/CXmlDataObject.h"
#include "core/serialization/TStdContainerSerializer.h"
#include "datamodel/objects/CCaptureCustomProperty.h"
#include "datamodel/objects/CCaptureParam.h"
#include "skin/model/CObjectsGroup.h"
#include "skin/model/CSkinCollection.h"
#include "skin/model/CSkinModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace ModelStateTests
{
namespace
{

namespace M = Morvo;
namespace O = M::DataModel::Objects;
using M::AppEngine::CModelState;
using M::Serialization::CXmlDataObject;

// GetText hands over a character array that the caller must free, hence the owning pointer. EXPECT
// is used because the fatal ASSERT macros do not compile in a function that returns a value.
std::string StateXml(const M::Serialization::ISerialize& object)
{
    CXmlDataObject record("Root", M::Serialization::kXmlModeAttributes);
    EXPECT_TRUE(object.SerializeTo(record));
    char* text = nullptr;
    EXPECT_TRUE(record.GetText(text));
    const std::unique_ptr<char[]> owned(text);
    return text ? text : "";
}

const std::string kXmlHead = R"(<?xml version="1.0" encoding="UTF-8"?>)";

// Reads a record as an undo snapshot would: every level incremental.
class IncrementalView : public M::Serialization::IReadDataStream
{
public:
    // Keeps a reference, so the wrapped stream must outlive the view.
    explicit IncrementalView(const M::Serialization::IReadDataStream& inner) : m_inner(inner) {}
    bool IsIncremental() const override { return true; }
    bool ReadObject(const char* name, M::Serialization::IDeSerialize& target) const override
    {
        // The inner stream calls its target with the child's plain stream. The adapter steps in
        // and wraps that child in a view too. Without it only the top level would report itself as
        // incremental. The child's view is a temporary, valid for the duration of the call.
        struct SAdapter : M::Serialization::IDeSerialize
        {
            explicit SAdapter(M::Serialization::IDeSerialize& t) : target(t) {}
            bool DeSerializeFrom(const M::Serialization::IReadDataStream& stream) override
            {
                return target.DeSerializeFrom(IncrementalView(stream));
            }
            M::Serialization::IDeSerialize& target;
        } adapter(target);
        return m_inner.ReadObject(name, adapter);
    }
    // From here on the calls go straight to the inner stream. Just IsIncremental and the nested
    // objects differ.
    bool ReadNewData(const char* name, char*& data, int& count) const override
    {
        return m_inner.ReadNewData(name, data, count);
    }
    bool ReadNewData(const char* name, char*& data, unsigned int& count) const override
    {
        return m_inner.ReadNewData(name, data, count);
    }
    bool ReadNewString(const char* name, char*& text) const override
    {
        return m_inner.ReadNewString(name, text);
    }
    bool ReadDouble(const char* name, double& value) const override
    {
        return m_inner.ReadDouble(name, value);
    }
    bool ReadFloat(const char* name, float& value) const override { return m_inner.ReadFloat(name, value); }
    bool ReadInt64(const char* name, int64_t& value) const override { return m_inner.ReadInt64(name, value); }
    bool ReadInt(const char* name, int& value) const override { return m_inner.ReadInt(name, value); }
    bool ReadBool(const char* name, bool& value) const override { return m_inner.ReadBool(name, value); }
    bool ReadData(const char* name, void* buffer, unsigned int& size) const override
    {
        return m_inner.ReadData(name, buffer, size);
    }
    const M::Containers::IConstNamedAttributes* GetAttributes() const override
    {
        return m_inner.GetAttributes();
    }

private:
    const M::Serialization::IReadDataStream& m_inner;
};

// Callers pass the dereferenced result straight into DeSerializeFrom. The temporary pointer lives
// to the end of that full expression, so the record stays valid during the read. A text that
// cannot be loaded fails the test, but the record is still returned.
std::unique_ptr<CXmlDataObject> ParseXml(const std::string& text)
{
    auto record = std::make_unique<CXmlDataObject>("Root", M::Serialization::kXmlModeAttributes);
    EXPECT_TRUE(record->LoadFromText(text.c_str(), text.size())) << record->GetLoadError();
    return record;
}

// A model whose objects a test adds; the dictionary logs to m_log.
class CModelStateTest : public ::testing::Test
{
protected:
    // The body of the destructor runs before the members go, so the objects leave the model while
    // the model and its log are both intact.
    ~CModelStateTest() override { m_model.Clear(); }

    // The maximum is set before the value, since a parameter holds its value to its range. The
    // model owns the parameter, so the returned pointer is good while the model keeps the object.
    O::CCaptureParam* AddParam(const char* id, double value, double defaultValue = 0.0)
    {
        auto* param = new O::CCaptureParam;
        param->GetParamInfo().SetMax(10.0);
        param->GetParamInfo().SetDefault(defaultValue);
        param->SetValue(value);
        m_model.AddObject(id, param, nullptr, 1);
        return param;
    }
    M::AppEngine::CObjectsGroup* AddGroup(M::AppEngine::CObjectsGroup* parent, const char* id)
    {
        auto* group = new M::AppEngine::CObjectsGroup;
        m_model.AddObject(id, static_cast<M::DataModel::IObjectsGroup*>(group), nullptr, 1);
        // A nested group is in the model's dictionary as well as in its parent, under the same id
        // in both. The parent is given the pointer that the dictionary holds.
        if (parent)
            parent->AddObject(id, m_model.GetObjects().GetObject(id));
        return group;
    }
    M::AppEngine::CSkinCollection* AddCollection(const char* id)
    {
        auto* collection = new M::AppEngine::CSkinCollection(id);
        m_model.AddObject(id, static_cast<M::DataModel::ICollection*>(collection), nullptr, 1);
        return collection;
    }
    // Keeps the order of the list, so that a test can check the sorting.
    std::vector<std::string> Names(const CModelState::TValues<double>& list)
    {
        std::vector<std::string> names;
        for (const auto& entry : list)
            names.emplace_back(entry.GetName());
        return names;
    }

    // Declared before the model that writes to it, so it is destroyed after the model.
    M::CoreUtilities::CMemMessageLog m_log;
    M::AppEngine::CSkinModel m_model{nullptr, nullptr, &m_log};
};

TEST_F(CModelStateTest, WritesTheWorkedExampleExactly)
{
    O::CCaptureParam* drive = AddParam("drive", 0.25);
    M::AppEngine::CObjectsGroup* all = AddGroup(nullptr, "all");
    // The group lists the parameter under a name of its own. The same 0.25 is therefore written
    // twice, as "drive" at the top and as "d" inside the group.
    ASSERT_TRUE(all->AddObject("d", m_model.GetObjects().GetObject("drive")));
    (void)drive;
    // The state below is filled from the persistent objects, so an object that is not registered
    // here would be missing from the text.
    m_model.AddPersistentObject("drive", nullptr, false);
    m_model.AddPersistentObject("all", nullptr, false);
    CModelState state;
    state.Fill(m_model.GetPersistentObjects());
    // The five lists between params and groups are empty at both levels, so the expected text uses
    // this piece twice. The order of the lists is part of the format.
    const std::string empty = R"(<curves cCount="0"/><surfaces sCount="0"/><strings sCount="0"/>)"
                              R"(<collectionCounts cCount="0"/><properties pCount="0"/>)";
    // The group's value is a complete state with its own version and its own empty list of groups.
    EXPECT_EQ(StateXml(state),
              kXmlHead + R"(<Root version="4"><params pCount="1"><p0 name="drive" value="0.25"/></params>)" +
                  empty +
                  R"(<groups gCount="1"><g0 name="all"><value version="4"><params pCount="1">)"
                  R"(<p0 name="d" value="0.25"/></params>)" +
                  empty + R"(<groups gCount="0"/></value></g0></groups></Root>)");
}

TEST_F(CModelStateTest, EmptyModelWritesSevenEmptyListsAndNamesSortAsUnsignedBytes)
{
    // Empty lists are written with a count of 0 and not left out.
    CModelState empty;
    empty.Fill(m_model.GetObjects());
    EXPECT_EQ(StateXml(empty),
              kXmlHead + R"(<Root version="4"><params pCount="0"/><curves cCount="0"/>)"
                         R"(<surfaces sCount="0"/><strings sCount="0"/><collectionCounts cCount="0"/>)"
                         R"(<properties pCount="0"/><groups gCount="0"/></Root>)");
    // The third kind of name starts with byte 0xC3, which is 195 unsigned and sorts after 'b' at
    // 98. Compared as signed characters it would be -61 and come first.
    for (const char* id : {"b", "\xC3\xA9", "a", "ab"})
    {
        AddParam(id, 1.0);
        m_model.AddPersistentObject(id, nullptr, false);
    }
    CModelState state;
    state.Fill(m_model.GetPersistentObjects());
    EXPECT_EQ(Names(state.GetParams()), (std::vector<std::string>{"a", "ab", "b", "\xC3\xA9"}));
    // The number in the tag is the position after sorting: "a" was added third but is written as
    // p0.
    EXPECT_NE(StateXml(state).find(R"(<p0 name="a" value="1"/><p1 name="ab")"), std::string::npos);
}

TEST_F(CModelStateTest, AppliesCountsBeforeValuesAndResetsOnlyWhenComplete)
{
    M::AppEngine::CSkinCollection* list = AddCollection("list");
    list->SetCount(3);
    O::CCaptureParam* gain = AddParam("gain", 4.0, 1.0);
    O::CCaptureParam* unnamed = AddParam("other", 7.0, 2.0);
    // Saving a collection means saving its size, under the collection's id followed by ".count".
    CModelState state;
    state.Fill(m_model.GetObjects());
    ASSERT_EQ(state.GetCollectionCounts().size(), 1u);
    EXPECT_STREQ(state.GetCollectionCounts().front().GetName(), "list.count");
    EXPECT_EQ(state.GetCollectionCounts().front().GetValue(), 3);

    // The record names gain and the size of the list but not "other", so the two calls of Apply
    // below can differ on it.
    const std::string stored = R"(<Root version="4"><params pCount="1"><p0 name="gain" value="5"/></params>)"
                               R"(<curves cCount="0"/><surfaces sCount="0"/><strings sCount="0"/>)"
                               R"(<collectionCounts cCount="2"><c0 name="list.count" value="5"/>)"
                               R"(<c1 name="ab" value="9"/></collectionCounts>)"
                               R"(<properties pCount="0"/><groups gCount="0"/></Root>)";
    CModelState read;
    ASSERT_TRUE(read.DeSerializeFrom(*ParseXml(stored)));
    // The count reaches the collection before the first value is set.
    int countWhenGainSet = -1;
    // Reads the size of the collection at the moment gain changes from 4 to 5. It sees 5 if the
    // counts were applied first, and would see the old 3 if the values were.
    struct SCountProbe : M::Core::ICommand
    {
        M::AppEngine::CSkinCollection* list;
        int* seen;
        void Execute() override { *seen = list->GetCount(); }
    } probe;
    probe.list = list;
    probe.seen = &countWhenGainSet;
    gain->GetValueChangedEvent()->AddListener(&probe);
    // With true, objects that the state does not name keep their values, so "other" stays at 7.
    read.Apply(m_model.GetObjects(), true);
    // The probe is a local object while the event lives on with the parameter, so it has to be
    // unregistered.
    gain->GetValueChangedEvent()->RemoveListener(&probe);
    EXPECT_EQ(countWhenGainSet, 5);
    EXPECT_EQ(gain->GetValue(), 5.0);
    EXPECT_EQ(unnamed->GetValue(), 7.0);

    // With false, objects that the state does not name go back to their defaults: "other" falls
    // from 7 to 2. The list is named, so it keeps 5.
    read.Apply(m_model.GetObjects(), false);
    EXPECT_EQ(unnamed->GetValue(), 2.0);
    EXPECT_EQ(list->GetCount(), 5);
    // "ab" is too short to name a count: skipped without a lookup.
    EXPECT_TRUE(SkinModelTests::Texts(m_log).empty());
}

TEST_F(CModelStateTest, ReadOnlyCustomPropertyIsSavedButNotApplied)
{
    auto* property = new O::CCaptureCustomProperty;
    // The cast registers the property by its read-only face, which is enough for Fill but not for
    // Apply.
    m_model.AddObject("cp", static_cast<M::AppEngine::CustomPropertyKind::Const*>(property), nullptr, 1);
    CModelState state;
    state.Fill(m_model.GetObjects());
    ASSERT_EQ(state.GetProperties().size(), 1u);
    ASSERT_NE(state.GetProperties().front().GetObject(), nullptr);
    // Apply needs the writable face. It does not find one, logs the message and leaves the
    // property as it is.
    state.Apply(m_model.GetObjects(), true);
    EXPECT_EQ(SkinModelTests::Texts(m_log),
              std::vector<std::string>{"cp: Unknown custom property identifier (wrong object type)."});
}

TEST_F(CModelStateTest, VersionTwoLeavesLaterListsAlone)
{
    AddParam("p", 1.0);
    AddGroup(nullptr, "g");
    auto* property = new O::CCaptureCustomProperty;
    m_model.AddObject("cp", static_cast<M::AppEngine::CustomPropertyKind::Writable*>(property), nullptr, 1);
    CModelState state;
    // Fills the lists first, so that it shows which of them the record empties.
    state.Fill(m_model.GetObjects());
    // The record does contain empty lists of properties and groups, yet both keep their entry. The
    // version number decides what is read, not the presence of a list.
    ASSERT_TRUE(state.DeSerializeFrom(*ParseXml(
        R"(<Root version="2"><params pCount="0"/><curves cCount="0"/><surfaces sCount="0"/>)"
        R"(<strings sCount="0"/><collectionCounts cCount="0"/><properties pCount="0"/><groups gCount="0"/></Root>)")));
    EXPECT_TRUE(state.GetParams().empty());
    EXPECT_EQ(state.GetProperties().size(), 1u);
    EXPECT_EQ(state.GetGroups().size(), 1u);
}

TEST_F(CModelStateTest, NestedGroupsRoundTripAndCopiesOutliveTheirSource)
{
    AddParam("x", 3.0);
    M::AppEngine::CObjectsGroup* outer = AddGroup(nullptr, "outer");
    M::AppEngine::CObjectsGroup* inner = AddGroup(outer, "inner");
    ASSERT_TRUE(inner->AddObject("x", m_model.GetObjects().GetObject("x")));
    auto* property = new O::CCaptureCustomProperty;
    m_model.AddObject("cp", static_cast<M::AppEngine::CustomPropertyKind::Writable*>(property), nullptr, 1);
    // Lives on the heap so that it can be destroyed before the copies are used. A copy that shared
    // nested states or property objects with its source would then be left with dead ones.
    std::unique_ptr<CModelState> source = std::make_unique<CModelState>();
    source->Fill(m_model.GetObjects());
    const std::string written = StateXml(*source);
    CModelState copy(*source);
    CModelState assigned;
    assigned = *source;
    source.reset();
    EXPECT_EQ(StateXml(copy), written);
    EXPECT_EQ(StateXml(assigned), written);

    CModelState read;
    ASSERT_TRUE(read.DeSerializeFrom(*ParseXml(written)));
    // Writing the read state again and comparing the text covers all the lists and levels at once.
    EXPECT_EQ(StateXml(read), written);
    // The model's dictionary holds both groups, so both stand at the top level, and sorting puts
    // "outer" last.
    const CModelState& outerState = read.GetGroups().back().GetValue();
    ASSERT_EQ(outerState.GetGroups().size(), 1u);
    EXPECT_STREQ(outerState.GetGroups().front().GetName(), "inner");
}

TEST_F(CModelStateTest, RefusesGroupsNestedTooDeepAndCorruptCounts)
{
    // Groups 40 deep, built in memory: an XML document that deep is refused
    // before the state sees it.
    struct SDeepGroups : M::Serialization::ISerialize
    {
        // Levels still to be written below this one. The three nested writers follow the shape of
        // a record: a state, its list of groups, and an entry that holds the next state.
        int levels;
        bool SerializeTo(M::Serialization::IWriteDataStream& stream) const override
        {
            struct SList : M::Serialization::ISerialize
            {
                int levels;
                bool SerializeTo(M::Serialization::IWriteDataStream& list) const override
                {
                    struct SEntry : M::Serialization::ISerialize
                    {
                        int levels;
                        bool SerializeTo(M::Serialization::IWriteDataStream& entry) const override
                        {
                            SDeepGroups inner;
                            inner.levels = levels;
                            return entry.WriteString("name", "g") && entry.WriteObject("value", inner);
                        }
                    } entry;
                    // At level 0 this gives -1, which is not used, because the list then writes no
                    // entry.
                    entry.levels = levels - 1;
                    // Ends the recursion. With levels at 1 the list holds one entry, whose state
                    // has levels at 0 and writes a count of 0 and nothing more.
                    return list.WriteInt("gCount", levels > 0 ? 1 : 0) &&
                           (levels == 0 || list.WriteObject("g0", entry));
                }
            } list;
            list.levels = levels;
            return stream.WriteInt("version", 4) && stream.WriteObject("groups", list);
        }
    } deep;
    deep.levels = 40;
    M::Serialization::CMemDataObject record;
    // Writing the 40 levels succeeds, so the refusal below comes from the reading side.
    ASSERT_TRUE(deep.SerializeTo(record));
    CModelState state;
    EXPECT_FALSE(state.DeSerializeFrom(record));

    CModelState corrupt;
    // One count is negative and the other claims two billion entries that are not there. Reading
    // must fail, and the list of params is still empty afterwards.
    EXPECT_FALSE(corrupt.DeSerializeFrom(
        *ParseXml(R"(<Root version="4"><params pCount="-1"/><curves cCount="2000000000"/></Root>)")));
    EXPECT_TRUE(corrupt.GetParams().empty());
}

// The skin model's own record: the child "state" of its persistent values.
class SkinModelStateTest : public CModelStateTest
{
protected:
    // Both defaults are 0.5, different from the values 1 and 2, so a reset can be told from a
    // restored value. Both parameters are persistent, which makes them part of the model's record.
    SkinModelStateTest()
    {
        m_a = AddParam("a", 1.0, 0.5);
        m_b = AddParam("b", 2.0, 0.5);
        m_model.AddPersistentObject("a", nullptr, false);
        m_model.AddPersistentObject("b", nullptr, false);
    }

    // The model owns both parameters.
    O::CCaptureParam* m_a;
    O::CCaptureParam* m_b;
};

TEST_F(SkinModelStateTest, RestoresSavedValuesAndDefaultsWithoutState)
{
    CXmlDataObject record("Root", M::Serialization::kXmlModeAttributes);
    ASSERT_TRUE(m_model.SerializeTo(record));
    // Moves the value away from the saved 1, so that the load has something to restore.
    m_a->SetValue(5.0);
    EXPECT_TRUE(m_model.DeSerializeFrom(record));
    EXPECT_EQ(m_a->GetValue(), 1.0);

    // A record without a state makes the call return false, but the model is changed all the same:
    // the persistent parameters go to their defaults.
    EXPECT_FALSE(m_model.DeSerializeFrom(*ParseXml("<Root/>")));
    EXPECT_EQ(m_a->GetValue(), 0.5);
    EXPECT_EQ(m_b->GetValue(), 0.5);
}

TEST_F(SkinModelStateTest, IncrementalRecordKeepsWhatItDoesNotName)
{
    M::Serialization::CIncrementalMemDataObject snapshot(nullptr, true, nullptr);
    // Writes a state with nothing but the value of "a": no version, no other lists and no mention
    // of "b".
    struct SOnlyA : M::Serialization::ISerialize
    {
        bool SerializeTo(M::Serialization::IWriteDataStream& stream) const override
        {
            CModelState::TValues<double> params;
            params.emplace_back("a", 1.0);
            return stream.WriteObject(
                "params", M::Serialization::TStdContainerSerializer<decltype(params)>(&params, "p"));
        }
    };
    ASSERT_TRUE(snapshot.WriteObject("state", SOnlyA{}));
    m_a->SetValue(5.0);
    m_b->SetValue(7.0);
    // The view makes the record incremental at each level. That is why "b" keeps 7 here and does
    // not fall to its default of 0.5.
    EXPECT_TRUE(m_model.DeSerializeFrom(IncrementalView(snapshot)));
    EXPECT_EQ(m_a->GetValue(), 1.0);
    EXPECT_EQ(m_b->GetValue(), 7.0);
}

TEST_F(SkinModelStateTest, LoadBracketsAnEnabledModelOnly)
{
    int changes = 0;
    struct SCounter : M::Core::ICommand
    {
        int* changes;
        void Execute() override { ++*changes; }
    } counter;
    counter.changes = &changes;
    m_model.GetEnabledChangedEvent().AddListener(counter);
    CModelState state;
    m_model.SaveState(state);
    // The model is still disabled here, so loading raises no event and does not enable it.
    m_model.LoadState(state, false);
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(m_model.IsEnabled());
    m_model.SetEnabled(true);
    // SetEnabled has raised the event too, so the count starts again before the load.
    changes = 0;
    m_model.LoadState(state, false);
    // One change switches the model off for the load and one switches it on again.
    EXPECT_EQ(changes, 2);
    EXPECT_TRUE(m_model.IsEnabled());
    // The counter ends with this body, but the model is cleared later by the fixture and must not
    // hold a pointer to it by then.
    m_model.GetEnabledChangedEvent().RemoveListener(&counter);
}

TEST(SkinModelStateEmptyTest, WritesStateWithEmptyLists)
{
    // No invoker and no log are needed to write a state. The version sits on the child "state",
    // not on the root.
    M::AppEngine::CSkinModel model(nullptr, nullptr, nullptr);
    EXPECT_EQ(StateXml(model),
              kXmlHead + R"(<Root><state version="4"><params pCount="0"/><curves cCount="0"/>)"
                         R"(<surfaces sCount="0"/><strings sCount="0"/><collectionCounts cCount="0"/>)"
                         R"(<properties pCount="0"/><groups gCount="0"/></state></Root>)");
}

} // namespace
} // namespace ModelStateTests
