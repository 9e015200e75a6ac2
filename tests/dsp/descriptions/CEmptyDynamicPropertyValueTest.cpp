/*
 * Checks the identity, creation and serialization of a property value that carries no data. The
 * object factory makes it from a pair of class id and interface id, and the typed record stores a
 * null flag, the class id and a content child. Reading goes the other way: the deserializer takes
 * the class id from the record, has the factory create the object if the slot is empty, and then
 * reads the content child. A failed read leaves an empty slot empty.
 */
#include "core/runtime/CObjectsFactory.h"
#include "core/runtime/TObjectFactory.h"
#include "core/serialization/CMemDataObject.h"
#include "core/serialization/CTypeSerializer.h"
#include "core/serialization/TRuntimeDeSerializer.h"
#include "core/strings/CCharString.h"
#include "dsp/descriptions/CEmptyDynamicPropertyValue.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvo::DataModel::Objects;
using namespace Morvo::Serialization;
using Morvo::Runtime::CreateObject;

namespace
{
// The class id names the concrete type and the interface id names what a caller wants to hold it
// as. The factory takes them in that order, and swapping or repeating them yields nothing.
constexpr const char* kClassId = "{161949FE-1A10-44e5-80F6-0B946CA65F5B}";
constexpr const char* kInterfaceId = "{DED55871-A4C3-4ccf-856E-9EBFB0637FD9}";

// Writes nothing: an empty child object.
struct EmptyContent : ISerialize
{
    // Returning true reports success, so the child exists in the record although it has no values.
    bool SerializeTo(IWriteDataStream&) const override { return true; }
};
} // namespace

TEST(CEmptyDynamicPropertyValueTest, AnswersOnlyItsOwnClassAndEqualsOnlyEmptyValues)
{
    CEmptyDynamicPropertyValue value;
    EXPECT_STREQ(value.GetTypeId(), kClassId);
    EXPECT_EQ(value.GetInterface(kClassId), &value);
    EXPECT_EQ(static_cast<const CEmptyDynamicPropertyValue&>(value).GetInterface(kClassId), &value);
    // GetInterface knows the class id alone; even the interface id that the factory accepts gives
    // null here.
    EXPECT_EQ(value.GetInterface(kInterfaceId), nullptr);
    EXPECT_EQ(value.GetInterface(nullptr), nullptr);
    std::unique_ptr<IDynamicPropertyValue> clone(value.Clone());
    EXPECT_TRUE(value.Equals(*clone));
}

TEST(CEmptyDynamicPropertyValueTest, FactoryCreatesOnlyForItsPair)
{
    struct Case
    {
        const char* classId;
        const char* interfaceId;
        bool created;
    };
    // One row matches and the others each spoil one half of the pair. The last row has the right
    // class id in lower case, so ids are compared with regard to case.
    const Case cases[] = {
        {kClassId, kInterfaceId, true},
        {kClassId, kClassId, false},
        {kClassId, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}", false},
        {"{72E2E475-5248-41cb-BBE2-9E1F1E4BAF30}", kInterfaceId, false},
        {"{161949fe-1a10-44e5-80f6-0b946ca65f5b}", kInterfaceId, false},
    };
    for (const Case& c : cases)
    {
        // The unique_ptr frees the object of the matching row and holds null for the rest.
        std::unique_ptr<IDynamicPropertyValue> object(
            static_cast<IDynamicPropertyValue*>(CreateObject(c.classId, c.interfaceId)));
        EXPECT_EQ(object != nullptr, c.created) << c.classId << " " << c.interfaceId;
    }
    auto* factory = Morvo::Runtime::TObjectFactory<CEmptyDynamicPropertyValue, IDynamicPropertyValue>::GetInstance();
    // Create takes an interface id, so the class's own id is refused.
    EXPECT_EQ(factory->Create(kClassId), nullptr);
}

TEST(CEmptyDynamicPropertyValueTest, RoundTripsThroughTheTypedRecord)
{
    CEmptyDynamicPropertyValue value;
    CMemDataObject record;
    ASSERT_TRUE(CTypeSerializer(&value).SerializeTo(record));
    // Starts as true so that a read which leaves the variable alone would fail the check below.
    bool isNull = true;
    EXPECT_TRUE(record.ReadBool("isNull", isNull));
    EXPECT_FALSE(isNull);
    char* type = nullptr;
    ASSERT_TRUE(record.ReadNewString("type", type));
    EXPECT_STREQ(type, kClassId);
    // ReadNewString hands over an array that the caller must release with delete[].
    delete[] type;
    Morvo::Core::CCharString key;
    // The content is stored under a key made from the class id: 60 characters, where the id itself
    // has 38. Together with isNull and type it makes the three entries counted below.
    MakeTypedContentKey(key, kClassId);
    EXPECT_EQ(key.GetLength(), 60);
    EXPECT_TRUE(record.HasValue(key));
    EXPECT_EQ(record.GetCount(), 3);

    // Into an empty slot: created through the factory.
    IDynamicPropertyValue* slot = nullptr;
    ASSERT_TRUE(TRuntimeDeSerializer<IDynamicPropertyValue>(&slot).DeSerializeFrom(record));
    // The new object belongs to the caller, so it is taken over before the next check can leave
    // the test.
    std::unique_ptr<IDynamicPropertyValue> created(slot);
    ASSERT_NE(slot, nullptr);
    EXPECT_TRUE(slot->Equals(value));

    // Into a slot holding one: kept.
    IDynamicPropertyValue* held = slot;
    ASSERT_TRUE(TRuntimeDeSerializer<IDynamicPropertyValue>(&slot).DeSerializeFrom(record));
    // The address is unchanged, so created still owns the object in the slot. A replacement would
    // leave it with a stale pointer.
    EXPECT_EQ(slot, held);
}

TEST(CEmptyDynamicPropertyValueTest, ReadsAChildNamedContent)
{
    CMemDataObject record;
    record.WriteBool("isNull", false);
    record.WriteString("type", kClassId);
    // The plain name "content" is accepted in place of the key derived from the class id.
    record.WriteObject("content", EmptyContent());
    IDynamicPropertyValue* slot = nullptr;
    ASSERT_TRUE(TRuntimeDeSerializer<IDynamicPropertyValue>(&slot).DeSerializeFrom(record));
    std::unique_ptr<IDynamicPropertyValue> created(slot);
    EXPECT_NE(slot, nullptr);

    // Without its content child the read fails and keeps no new object.
    CMemDataObject bare;
    bare.WriteBool("isNull", false);
    bare.WriteString("type", kClassId);
    IDynamicPropertyValue* empty = nullptr;
    EXPECT_FALSE(TRuntimeDeSerializer<IDynamicPropertyValue>(&empty).DeSerializeFrom(bare));
    EXPECT_EQ(empty, nullptr);

    // An unregistered class fails with an empty slot.
    CMemDataObject unknown;
    unknown.WriteBool("isNull", false);
    unknown.WriteString("type", "{00000000-0000-0000-0000-000000000000}");
    unknown.WriteObject("content", EmptyContent());
    // The slot is still null from the failed read before, so this case starts empty as well.
    EXPECT_FALSE(TRuntimeDeSerializer<IDynamicPropertyValue>(&empty).DeSerializeFrom(unknown));
    EXPECT_EQ(empty, nullptr);
}
