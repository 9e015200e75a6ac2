/*
 * Checks how the values of model objects are written to named entries of a record and read back
 * from them. The fixture fills one skin model with objects of the different kinds; the tests find
 * them by id and pass them to WriteObjectValue and ReadObjectValue, mostly with an XML record in
 * between. A missing entry is not a failure: the stream decides whether the object keeps its value
 * or falls back to its default. Groups write their members into a nested child, and a missing
 * child is treated differently from a missing plain value.
 */
#include "skin/model/ObjectValueRecords.h"

#include "core/log/CMemMessageLog.h"
#include "core/serialization/CIncrementalMemDataObject.h"
#include "core/serialization/CXmlDataObject.h"
#include "datamodel/binding/CAction.h"
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureCustomProperty.h"
#include "datamodel/objects/CCaptureParam.h"
#include "datamodel/objects/CCaptureString.h"
#include "datamodel/objects/CCaptureSurface.h"
#include "math/functions/CConstantBinaryFunction.h"
#include "math/functions/CConstantFunction.h"
#include "skin/model/CObjectsGroup.h"
#include "skin/model/CSkinModel.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace ValueRecordTests
{
namespace
{

namespace M = Morvo;
namespace O = M::DataModel::Objects;
using M::AppEngine::ReadObjectValue;
using M::AppEngine::WriteObjectValue;
using M::Serialization::CXmlDataObject;

// GetText hands out an array that the caller must free. The returned string copies it before the
// owner goes out of scope, and a null text becomes an empty string, since std::string cannot be
// built from null.
std::string RecordText(const CXmlDataObject& record)
{
    char* text = nullptr;
    EXPECT_TRUE(record.GetText(text));
    const std::unique_ptr<char[]> owned(text);
    return text ? text : "";
}

// A type-tagged entry naming a class nobody registered.
struct UnknownClassRecord : M::Serialization::ISerialize
{
    bool SerializeTo(M::Serialization::IWriteDataStream& stream) const override
    {
        // The entry claims to hold an object, so it is the type id and not a null flag that keeps
        // the reader from getting one.
        return stream.WriteBool("isNull", false) &&
               stream.WriteString("type", "{00000000-0000-0000-0000-000000000000}");
    }
};

// One object of each kind: a parameter p (0..1, default 0.5), a read-only
// parameter r, a string s (default "def"), a curve c, surfaces s1 and s2, a
// custom property cp, an action and groups.
class ObjectValueRecordsTest : public ::testing::Test
{
protected:
    ObjectValueRecordsTest()
    {
        // The fixture keeps plain pointers to the objects it hands to the model and has no delete
        // for them. Treat the pointers as unusable once the model has been cleared.
        m_param = new O::CCaptureParam;
        m_param->GetParamInfo().SetMax(1.0);
        m_param->GetParamInfo().SetDefault(0.5);
        m_model.AddObject("p", m_param, nullptr, 1);
        auto* readOnly = new O::CCaptureParam;
        readOnly->GetParamInfo().SetMax(1.0);
        readOnly->SetValue(0.25);
        // The cast chooses the interface under which the model files the object. The same class is
        // thus writable as p and read-only as r.
        m_model.AddObject("r", static_cast<M::AppEngine::ParamKind::Const*>(readOnly), nullptr, 1);
        m_string = new O::CCaptureString;
        m_string->GetStringInfo().SetDefault("def");
        m_model.AddObject("s", static_cast<M::AppEngine::StringKind::Writable*>(m_string), nullptr, 1);
        m_curve = new O::CCaptureCurve;
        m_model.AddObject("c", static_cast<M::AppEngine::CurveKind::Writable*>(m_curve), nullptr, 1);
        m_surface = new O::CCaptureSurface;
        m_model.AddObject("s1", static_cast<M::AppEngine::SurfaceKind::Writable*>(m_surface), nullptr, 1);
        m_other = new O::CCaptureSurface;
        m_model.AddObject("s2", static_cast<M::AppEngine::SurfaceKind::Writable*>(m_other), nullptr, 1);
        m_model.AddObject(
            "cp", static_cast<M::AppEngine::CustomPropertyKind::Writable*>(new O::CCaptureCustomProperty),
            nullptr, 1);
        m_model.AddObject("act", static_cast<M::DataModel::IConstAction*>(new O::CAction), nullptr, 1);
    }
    ~ObjectValueRecordsTest() override { m_model.Clear(); }

    M::AppEngine::CObjectsGroup* AddGroup(const char* id)
    {
        auto* group = new M::AppEngine::CObjectsGroup;
        m_model.AddObject(id, static_cast<M::DataModel::IObjectsGroup*>(group), nullptr, 1);
        // The group is tied to the same objects that Object() searches, so its members should come
        // from this model.
        group->FollowRemovals(&m_model.GetObjects());
        return group;
    }
    M::Runtime::IDynamicObject* Object(const char* id) { return m_model.GetObjects().GetObject(id); }

    // Declared before the model, which is given its address, so that the log is destroyed after
    // the model.
    M::CoreUtilities::CMemMessageLog m_log;
    M::AppEngine::CSkinModel m_model{nullptr, nullptr, &m_log};
    O::CCaptureParam* m_param;
    O::CCaptureString* m_string;
    O::CCaptureCurve* m_curve;
    O::CCaptureSurface* m_surface;
    O::CCaptureSurface* m_other;
};

TEST_F(ObjectValueRecordsTest, TypeIdsFollowTheKinds)
{
    // The writable p and the read-only r expect the same id: it names the kind of value, not
    // whether the value can be set.
    const std::pair<const char*, const char*> cases[] = {
        {"p", "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}"},  {"r", "{99671D9A-E4F3-4fd8-BCCD-6F28E23A6B3F}"},
        {"s", "{30196F3F-B5D5-4571-930A-83D3F0E32D16}"},  {"c", "{AAFF14E1-90D5-4e7b-96A5-FB6FE8A42F04}"},
        {"s1", "{72BCFC64-1048-4321-BA13-3A56808BD2F3}"}, {"cp", "{3DBC9638-F75F-40c4-866D-74377031ECC8}"},
        {"g", "{0779F8E6-34E0-4DA5-9307-ECC37BE0FA8A}"},
    };
    AddGroup("g");
    for (const auto& [id, typeId] : cases)
        EXPECT_STREQ(M::AppEngine::GetObjectValueTypeId(Object(id)), typeId) << id;
    EXPECT_EQ(M::AppEngine::GetObjectValueTypeId(Object("act")), nullptr);
    EXPECT_EQ(M::AppEngine::GetObjectValueTypeId(nullptr), nullptr);

    // An object without a value type id has no record form, so both directions refuse it.
    CXmlDataObject record("Root", 0);
    EXPECT_FALSE(WriteObjectValue(record, "act", Object("act")));
    EXPECT_FALSE(ReadObjectValue(record, "act", Object("act")));
}

TEST_F(ObjectValueRecordsTest, ReadOnlyParameterIsWrittenButNotRead)
{
    CXmlDataObject record("Root", 0);
    ASSERT_TRUE(WriteObjectValue(record, "r", Object("r")));
    double stored = 0.0;
    EXPECT_TRUE(record.ReadDouble("r", stored));
    EXPECT_EQ(stored, 0.25);
    // A second record holds a different value, 0.75, so a read that got through by mistake would
    // show up in the parameter, which has to stay at 0.25.
    CXmlDataObject other("Root", 0);
    other.WriteDouble("r", 0.75);
    EXPECT_FALSE(ReadObjectValue(other, "r", Object("r")));
    EXPECT_EQ(m_model.GetObjects().GetConstParam("r")->GetValue(), 0.25);
}

TEST_F(ObjectValueRecordsTest, ValuesRoundTrip)
{
    m_param->SetValue(0.75);
    m_string->SetValue("text");
    m_curve->SetValue(M::Math::CConstantFunction(0.3));
    m_surface->SetValue(M::Math::CConstantBinaryFunction(0.7));
    CXmlDataObject record("Root", 0);
    for (const char* id : {"p", "s", "c"})
        ASSERT_TRUE(WriteObjectValue(record, id, Object(id))) << id;
    // The surface goes out from s1 under a name that is no object id and comes back into s2. The
    // caller alone chooses the entry name, and the record is not bound to the object that wrote
    // it.
    ASSERT_TRUE(WriteObjectValue(record, "surface", Object("s1")));

    // Overwrites the sources so that the values checked below can only come from the record.
    m_param->SetValue(0.0);
    m_string->SetValue("");
    m_curve->SetValue(M::Math::CConstantFunction(0.0));
    for (const char* id : {"p", "s", "c"})
        ASSERT_TRUE(ReadObjectValue(record, id, Object(id))) << id;
    ASSERT_TRUE(ReadObjectValue(record, "surface", Object("s2")));
    // The comparisons are exact. 0.3 and 0.7 have no finite binary form, so the record must keep
    // enough digits to give back the very same doubles.
    EXPECT_EQ(m_param->GetValue(), 0.75);
    EXPECT_STREQ(m_string->GetValue(), "text");
    EXPECT_EQ(m_curve->GetValue().Evaluate(5.0), 0.3);
    EXPECT_EQ(m_other->GetValue().Evaluate(1.0, -2.0), 0.7);
}

TEST_F(ObjectValueRecordsTest, MissingEntriesGiveDefaultsUnlessIncremental)
{
    const M::Serialization::CIncrementalMemDataObject incremental(nullptr, true, nullptr);
    const CXmlDataObject complete("Root", 0);
    // Neither stream has any entry, yet the reads succeed on both. The incremental one leaves
    // 0.75, "text" and 0.3 in place; the complete one puts 0.5, "def" and 0 there instead.
    for (const M::Serialization::IReadDataStream* stream :
         std::initializer_list<const M::Serialization::IReadDataStream*>{&incremental, &complete})
    {
        // Set again on each turn, because the turn before may have replaced the values with
        // defaults.
        m_param->SetValue(0.75);
        m_string->SetValue("text");
        m_curve->SetValue(M::Math::CConstantFunction(0.3));
        for (const char* id : {"p", "s", "c", "s1", "cp"})
            EXPECT_TRUE(ReadObjectValue(*stream, id, Object(id))) << id;
        const bool kept = stream->IsIncremental();
        EXPECT_EQ(m_param->GetValue(), kept ? 0.75 : 0.5);
        EXPECT_STREQ(m_string->GetValue(), kept ? "text" : "def");
        EXPECT_EQ(m_curve->GetValue().Evaluate(5.0), kept ? 0.3 : 0.0) << "the y axis default is 0";
    }
}

TEST_F(ObjectValueRecordsTest, UnknownClassReadsAsMissing)
{
    m_curve->SetValue(M::Math::CConstantFunction(0.3));
    CXmlDataObject record("Root", 0);
    record.WriteObject("c", UnknownClassRecord());
    // The entry exists but its object cannot be created. The read still reports success and the
    // curve drops from 0.3 to 0, just as if the complete record had no such entry.
    EXPECT_TRUE(ReadObjectValue(record, "c", Object("c")));
    EXPECT_EQ(m_curve->GetValue().Evaluate(1.0), 0.0);
}

TEST_F(ObjectValueRecordsTest, GroupsNestOneChildPerLevelUnderTheirNames)
{
    M::AppEngine::CObjectsGroup* outer = AddGroup("outer");
    M::AppEngine::CObjectsGroup* inner = AddGroup("inner");
    // The names given here, not the model ids, become the entry names: p is stored as "alias" and
    // s, one level deeper, as "text".
    ASSERT_TRUE(outer->AddObject("alias", Object("p")));
    ASSERT_TRUE(outer->AddObject("nested", Object("inner")));
    ASSERT_TRUE(inner->AddObject("text", Object("s")));
    m_param->SetValue(0.75);
    m_string->SetValue("text");

    CXmlDataObject record("Root", 0);
    ASSERT_TRUE(WriteObjectValue(record, "outer", Object("outer")));
    const std::string text = RecordText(record);
    // The search text stops after 0.75 without a closing quote, so any further digits the writer
    // adds do not matter.
    EXPECT_NE(text.find("<outer alias=\"0.75"), std::string::npos) << text;
    EXPECT_NE(text.find("<nested text=\"text\"/></outer>"), std::string::npos) << text;

    m_param->SetValue(0.0);
    m_string->SetValue("");
    // One read of the outer group has to reach both members, p directly and s through the inner
    // group.
    ASSERT_TRUE(ReadObjectValue(record, "outer", Object("outer")));
    EXPECT_EQ(m_param->GetValue(), 0.75);
    EXPECT_STREQ(m_string->GetValue(), "text");
}

TEST_F(ObjectValueRecordsTest, EmptyGroupRoundTrips)
{
    AddGroup("g");
    CXmlDataObject record("Root", 0);
    ASSERT_TRUE(WriteObjectValue(record, "g", Object("g")));
    // Even without members the group leaves an element behind. That keeps an empty group distinct
    // from a missing one, which resets its members.
    EXPECT_NE(RecordText(record).find("<g/>"), std::string::npos);
    EXPECT_TRUE(ReadObjectValue(record, "g", Object("g")));
}

TEST_F(ObjectValueRecordsTest, MissingGroupChildResetsTheMembersEvenIncrementally)
{
    M::AppEngine::CObjectsGroup* group = AddGroup("g");
    ASSERT_TRUE(group->AddObject("p", Object("p")));
    ASSERT_TRUE(group->AddObject("act", Object("act")));
    const M::Serialization::CIncrementalMemDataObject incremental(nullptr, true, nullptr);
    m_param->SetValue(0.75);
    // The stream is incremental and has no child "g". Read on its own, p would keep 0.75, but as a
    // member of the missing group it goes back to its default of 0.5.
    EXPECT_TRUE(ReadObjectValue(incremental, "g", Object("g")));
    EXPECT_EQ(m_param->GetValue(), 0.5);

    // A present child keeps what it read, though the action member fails.
    CXmlDataObject record("Root", 0);
    m_param->SetValue(0.75);
    // One failing member makes the whole write return false, but it does not undo the others: the
    // entry for p is in the record, as the read below shows.
    EXPECT_FALSE(WriteObjectValue(record, "g", Object("g"))) << "the action has no record";
    m_param->SetValue(0.0);
    EXPECT_TRUE(ReadObjectValue(record, "g", Object("g")));
    EXPECT_EQ(m_param->GetValue(), 0.75);
}

} // namespace
} // namespace ValueRecordTests
