/*
 * Tests the templates that store named values, containers and typed objects in a CMemDataObject
 * and read them back. A typed object is stored as an isNull flag, a type id and its content.
 * Reading it reuses an object of the same class in the target slot or creates a new one by class
 * id. TRuntimeDeSerializer leaves a replaced object to the caller, whereas
 * TSerializableNamedTypedPointer releases it. The fixture checks after each test that no shape is
 * left alive, so a test must delete whatever it still holds.
 */
#include "core/runtime/TObjectFactory.h"
#include "core/serialization/CMemDataObject.h"
#include "core/serialization/CTypeSerializer.h"
#include "core/serialization/ITypeSerializable.h"
#include "core/serialization/TRuntimeDeSerializer.h"
#include "core/serialization/TSerializableNamedTypedPointer.h"
#include "core/serialization/TSerializableNamedValue.h"
#include "core/serialization/TStdContainerSerializer.h"
#include "core/serialization/TVectorSerializer.h"
#include "core/strings/CCharString.h"

#include "core/containers/Array.h"
#include "core/containers/TDynamicVector.h"

#include <gtest/gtest.h>

#include <list>
#include <memory>
#include <string>

using namespace Morvo::Serialization;

namespace
{
// A typed test object with one stored number; counts live instances.
struct IShape : virtual ITypeSerializable
{
    static constexpr const char* InterfaceId = "{6C0E4F11-2B7D-4a3e-9C1A-0D5E8F7A6B01}";
    // Shared by all derived classes and not reset between tests, so a shape leaked in one test
    // also makes later ones fail.
    static inline int live = 0;
    IShape() { ++live; }
    // Has to count as well: an implicit copy constructor would not, and the destructor of each
    // clone would then push live below zero.
    IShape(const IShape&) : ITypeSerializable() { ++live; }
    ~IShape() override { --live; }
    virtual IShape* Clone() const = 0;
    int size = 0;
    bool SerializeTo(IWriteDataStream& stream) const override { return stream.WriteInt("size", size); }
    bool DeSerializeFrom(const IReadDataStream& stream) override { return stream.ReadInt("size", size); }
};

struct CCircle : IShape
{
    static constexpr const char* ClassId = "{6C0E4F11-2B7D-4a3e-9C1A-0D5E8F7A6B10}";
    const char* GetTypeId() const override { return ClassId; }
    IShape* Clone() const override { return new CCircle(*this); }
};

struct CSquare : IShape
{
    static constexpr const char* ClassId = "{6C0E4F11-2B7D-4a3e-9C1A-0D5E8F7A6B11}";
    const char* GetTypeId() const override { return ClassId; }
    IShape* Clone() const override { return new CSquare(*this); }
};

// A typed object without a class id.
struct CNameless : IShape
{
    // Writing such an object succeeds; only reading it back fails, as the "no class id" case
    // shows.
    const char* GetTypeId() const override { return nullptr; }
    IShape* Clone() const override { return new CNameless(*this); }
};

// Registered under IShape nowhere: stands for a class this build lacks.
const char kUnknownClass[] = "{6C0E4F11-2B7D-4a3e-9C1A-0D5E8F7A6B99}";

// Reports that it holds only changes, which lets a reader take a missing entry as unchanged
// instead of as an error.
struct IncrementalStream : CMemDataObject
{
    bool IsIncremental() const override { return true; }
};

struct SerializationTemplatesTest : testing::Test
{
    // Runs when the locals of the test body are already destroyed, so objects on the stack do not
    // count here.
    void TearDown() override { EXPECT_EQ(IShape::live, 0); }
};

// Writes `object` as a typed object into a fresh stream.
CMemDataObject Typed(const IShape* object)
{
    CMemDataObject stream;
    // EXPECT and not ASSERT, because a failing ASSERT returns without a value and this function
    // has to return the stream. A null object is valid input and is stored as a null entry.
    EXPECT_TRUE(CTypeSerializer(object).SerializeTo(stream));
    return stream;
}
} // namespace

// The readers create circles and squares from nothing but a class id, so both classes have to be
// known under IShape. No test names these templates; the explicit instantiation brings in their
// members, static data included.
template struct Morvo::Runtime::TStaticFactory<CCircle, IShape>;
template struct Morvo::Runtime::TStaticFactory<CSquare, IShape>;

TEST_F(SerializationTemplatesTest, ContentKeyIsTheBase64OfContentAndClassId)
{
    Morvo::Core::CCharString key;
    MakeTypedContentKey(key, "{EC7456EE-AA8C-421c-B49E-3E5CA6519665}");
    EXPECT_EQ(key, "Y29udGVudHtFQzc0NTZFRS1BQThDLTQyMWMtQjQ5RS0zRTVDQTY1MTk2NjV9");
    // "content" has 7 characters and the id with its braces 38. These 45 bytes make 15 groups of
    // three, so 15 * 4 = 60 characters and no padding.
    EXPECT_EQ(key.GetLength(), 60);
}

TEST_F(SerializationTemplatesTest, TypedObjectsReadBackByTheTable)
{
    CCircle circle;
    circle.size = 5;
    CNameless nameless;
    // Holds the object under the literal key "content" and not under the key made from the class
    // id; the reader has to accept both.
    CMemDataObject plainContent;
    plainContent.WriteBool("isNull", false);
    plainContent.WriteString("type", CCircle::ClassId);
    plainContent.WriteObject("content", circle);
    CMemDataObject unknown;
    unknown.WriteBool("isNull", false);
    unknown.WriteString("type", kUnknownClass);

    enum Held
    {
        None,
        SameClass,
        OtherClass
    };
    struct Case
    {
        const char* label;
        CMemDataObject stream;
        Held held;
        bool result;
        bool keepsHeld;     // the held object is still the target
        bool createsCircle; // the target is a new circle of size 5
    };
    Case cases[] = {
        {"null object", Typed(nullptr), SameClass, true, false, false},
        {"same class read in place", Typed(&circle), SameClass, true, true, false},
        {"other class created", Typed(&circle), OtherClass, true, false, true},
        {"empty target created", Typed(&circle), None, true, false, true},
        {"plain content key", plainContent, None, true, false, true},
        {"unregistered class", unknown, SameClass, false, false, false},
        {"no class id", Typed(&nameless), SameClass, false, true, false},
    };
    for (Case& c : cases)
    {
        // held keeps the first object for the whole pass, while target is the raw pointer that the
        // reader may change. An object taken out of target is thus still freed, and only a new one
        // needs the delete at the end of the loop.
        std::unique_ptr<IShape> held(c.held == SameClass    ? static_cast<IShape*>(new CCircle)
                                     : c.held == OtherClass ? static_cast<IShape*>(new CSquare)
                                                            : nullptr);
        IShape* target = held.get();
        int observed = 0;
        // The callback reports newly created objects only; reading in place or ending with null
        // must not call it.
        TRuntimeDeSerializer<IShape> reader(&target, [&](IShape*) { ++observed; });
        EXPECT_EQ(reader.DeSerializeFrom(c.stream), c.result) << c.label;
        // The second operand keeps two null pointers from counting as a kept object.
        EXPECT_EQ(target == held.get() && target, c.keepsHeld) << c.label;
        if (c.keepsHeld && c.result)
        {
            EXPECT_EQ(target->size, 5) << c.label;
        }
        if (c.createsCircle)
        {
            ASSERT_NE(target, nullptr) << c.label;
            EXPECT_STREQ(target->GetTypeId(), CCircle::ClassId) << c.label;
            EXPECT_EQ(target->size, 5) << c.label;
            EXPECT_EQ(observed, 1) << c.label;
        }
        else
        {
            EXPECT_EQ(observed, 0) << c.label;
        }
        if (target != held.get())
            delete target;
    }
}

TEST_F(SerializationTemplatesTest, MissingTypeReadsInPlaceOnlyInIncrementalStreams)
{
    // Holds content but neither isNull nor type. The reader then goes by the class of the object
    // already in the slot, so the content key must be made from that class id.
    IncrementalStream changes;
    CMemDataObject content;
    content.WriteInt("size", 9);
    Morvo::Core::CCharString key;
    MakeTypedContentKey(key, CCircle::ClassId);
    changes.WriteObject(key, CMemDataObjectWriter(&content));

    CCircle circle;
    IShape* target = &circle;
    EXPECT_TRUE(TRuntimeDeSerializer<IShape>(&target).DeSerializeFrom(changes));
    EXPECT_EQ(circle.size, 9);

    // Without an object in the slot there is no class to go by, so the same stream fails.
    IShape* empty = nullptr;
    EXPECT_FALSE(TRuntimeDeSerializer<IShape>(&empty).DeSerializeFrom(changes));

    // In a complete stream a missing type is an error, and the object in the slot stays as it was.
    CMemDataObject complete;
    complete.WriteBool("isNull", false);
    EXPECT_FALSE(TRuntimeDeSerializer<IShape>(&target).DeSerializeFrom(complete));
    EXPECT_EQ(target, &circle);
}

TEST_F(SerializationTemplatesTest, NamedTypedPointerReleasesTheObjectItReplaces)
{
    CSquare square;
    square.size = 2;
    TSerializableNamedTypedPointer<IShape> stored("curve", &square);
    CMemDataObject stream;
    ASSERT_TRUE(stored.SerializeTo(stream));
    // square is a local object, so it is taken out of the pointer before anything could release
    // it.
    stored.SetObject(nullptr);

    // Reading a square over a circle: the circle is released.
    TSerializableNamedTypedPointer<IShape> element("old", new CCircle);
    EXPECT_TRUE(element.DeSerializeFrom(stream));
    EXPECT_STREQ(element.GetName(), "curve");
    ASSERT_NE(element.GetObject(), nullptr);
    EXPECT_STREQ(element.GetObject()->GetTypeId(), CSquare::ClassId);
    EXPECT_EQ(IShape::live, 2); // the local square and the new one

    // An unregistered class leaves no object and releases the held one.
    CMemDataObject unknownValue;
    unknownValue.WriteBool("isNull", false);
    unknownValue.WriteString("type", kUnknownClass);
    // A named element is stored as its name and a nested value, so isNull and type sit one level
    // below the name.
    CMemDataObject unknown;
    unknown.WriteString("name", "curve");
    unknown.WriteObject("value", CMemDataObjectWriter(&unknownValue));
    EXPECT_FALSE(element.DeSerializeFrom(unknown));
    EXPECT_EQ(element.GetObject(), nullptr);
    EXPECT_EQ(IShape::live, 1);

    // Copies never share an object.
    TSerializableNamedTypedPointer<IShape> original("c", new CCircle);
    TSerializableNamedTypedPointer<IShape> copy(original);
    EXPECT_NE(copy.GetObject(), original.GetObject());
    // Each of the two holds a circle of its own, so both have to be released to bring live back to
    // 0.
    copy.ReleaseObjects();
    original.ReleaseObjects();
}

TEST_F(SerializationTemplatesTest, NamedValuesRoundTrip)
{
    CMemDataObject stream;
    TSerializableNamedValue<double>("gain", 0.5).SerializeTo(stream);
    // Starts without a name; reading has to supply the name as well as the value.
    TSerializableNamedValue<double> gain;
    EXPECT_TRUE(gain.DeSerializeFrom(stream));
    EXPECT_STREQ(gain.GetName(), "gain");
    EXPECT_EQ(gain.GetValue(), 0.5);

    CMemDataObject textStream;
    TSerializableNamedValue<char*>("label", "Drive").SerializeTo(textStream);
    TSerializableNamedValue<char*> label;
    EXPECT_TRUE(label.DeSerializeFrom(textStream));
    EXPECT_EQ(label.GetValue(), "Drive");

    // An empty incremental stream cannot fill an element that was never set, so count fails. label
    // was read before, so it succeeds and keeps its text.
    TSerializableNamedValue<int> count;
    EXPECT_FALSE(count.DeSerializeFrom(IncrementalStream()));
    EXPECT_TRUE(label.DeSerializeFrom(IncrementalStream()));
    EXPECT_EQ(label.GetValue(), "Drive");
}

namespace
{
using Values = std::list<TSerializableNamedValue<int>>;

// Element i is named "v<i>" and holds i * 10: MakeValues(3) gives v0 = 0, v1 = 10 and v2 = 20.
Values MakeValues(int count)
{
    Values values;
    for (int i = 0; i < count; ++i)
        values.emplace_back(("v" + std::to_string(i)).c_str(), i * 10);
    return values;
}

// Stores `count` named ints under prefix "p".
CMemDataObject StoredList(int count)
{
    // The keys come from the prefix and the position, not from the element names: three elements
    // give pCount = 3 and the objects p0, p1 and p2.
    const Values values = MakeValues(count);
    CMemDataObject stream;
    EXPECT_TRUE(TStdContainerSerializer<Values>(&values, "p").SerializeTo(stream));
    return stream;
}
} // namespace

TEST_F(SerializationTemplatesTest, ListsReadIntoLongerAndShorterLists)
{
    CMemDataObject stored = StoredList(3);
    int count = 0;
    EXPECT_TRUE(stored.ReadInt("pCount", count));
    EXPECT_EQ(count, 3);
    EXPECT_TRUE(stored.HasValue("p2"));

    // With three elements stored, a list of 5 has to drop two, a list of 1 reads one in place and
    // appends two, and an empty list appends all three.
    for (int initial : {5, 1, 0})
    {
        Values values = MakeValues(initial);
        // No stored value is -1, so an element that was not read would show.
        for (auto& value : values)
            value.GetValue() = -1;
        EXPECT_TRUE(
            (TStdContainerDeSerializer<TSerializableNamedValue<int>>(&values, "p").DeSerializeFrom(stored)));
        ASSERT_EQ(values.size(), 3u) << initial;
        EXPECT_EQ(values.back().GetValue(), 20) << initial;
    }
}

TEST_F(SerializationTemplatesTest, ListWithoutCountOrWithBadCounts)
{
    Values values = MakeValues(2);
    TStdContainerDeSerializer<TSerializableNamedValue<int>> reader(&values, "p");

    // A complete stream must carry the count; without it the reader fails before it changes the
    // list.
    CMemDataObject noCount = StoredList(2);
    noCount.RemoveValue("pCount");
    EXPECT_FALSE(reader.DeSerializeFrom(noCount));
    EXPECT_EQ(values.size(), 2u);

    // In an incremental stream a missing count means that the length has not changed.
    IncrementalStream changes;
    TSerializableNamedValue<int>("v0", 77).SerializeTo(changes); // unrelated top-level keys
    EXPECT_TRUE(reader.DeSerializeFrom(changes));
    EXPECT_EQ(values.size(), 2u);

    // A negative count and 1073741824, with only two elements stored, must both be refused before
    // the list is shortened or extended.
    for (int bad : {-1, 1 << 30})
    {
        CMemDataObject stored = StoredList(2);
        stored.WriteInt("pCount", bad);
        EXPECT_FALSE(reader.DeSerializeFrom(stored)) << bad;
        EXPECT_EQ(values.size(), 2u) << bad;
    }
}

TEST_F(SerializationTemplatesTest, FailedNewElementStopsAppendingInCompleteStreams)
{
    // The count still says 6. p0 and p1 are read in place and p2 is appended; p3 is missing, so
    // its new element is not kept, and p4 and p5 are not appended although they are stored.
    CMemDataObject stored = StoredList(6);
    stored.RemoveValue("p3");
    Values values = MakeValues(2);
    EXPECT_FALSE(
        (TStdContainerDeSerializer<TSerializableNamedValue<int>>(&values, "p").DeSerializeFrom(stored)));
    EXPECT_EQ(values.size(), 3u); // p0..p2; p3 failed, nothing after it
}

TEST_F(SerializationTemplatesTest, TypedPointerListsReleaseWhatLeavesThem)
{
    using Pointers = std::list<TSerializableNamedTypedPointer<IShape>>;
    Pointers source;
    source.emplace_back("a", new CCircle);
    source.emplace_back("b", new CSquare);
    CMemDataObject stream;
    ASSERT_TRUE(TStdContainerSerializer<Pointers>(&source, "c").SerializeTo(stream));

    // Three squares meet a stored circle and square: the first is replaced, the second can be read
    // in place and the third leaves the list. The check of live after the test fails if a square
    // that went was not released.
    Pointers target;
    target.emplace_back("x", new CSquare);
    target.emplace_back("y", new CSquare);
    target.emplace_back("z", new CSquare);
    EXPECT_TRUE((TStdContainerDeSerializer<TSerializableNamedTypedPointer<IShape>>(&target, "c")
                     .DeSerializeFrom(stream)));
    ASSERT_EQ(target.size(), 2u);
    EXPECT_STREQ(target.front().GetObject()->GetTypeId(), CCircle::ClassId);

    // The objects still held by both lists are released by hand, so that live returns to 0.
    for (auto& element : source)
        element.ReleaseObjects();
    for (auto& element : target)
        element.ReleaseObjects();
}

TEST_F(SerializationTemplatesTest, VectorsTakeTheStoredCount)
{
    using Doubles = Morvo::Core::TDynamicVector<double>;
    Doubles source(3);
    source[0] = 0.5;
    source[1] = -1.0;
    source[2] = 8.0;
    CMemDataObject stream;
    ASSERT_TRUE(TVectorSerializer<Doubles>(&source, "d").SerializeTo(stream));

    // The dynamic reader takes its size from dCount: five elements shrink to three, and the empty
    // array below grows to three.
    Doubles longer(5);
    EXPECT_TRUE(TDynamicVectorDeSerializer<Doubles>(&longer, "d").DeSerializeFrom(stream));
    ASSERT_EQ(longer.GetCount(), 3);
    EXPECT_EQ(longer[2], 8.0);

    Morvo::Core::Array<double> array;
    EXPECT_TRUE(TDynamicVectorDeSerializer<Morvo::Core::Array<double>>(&array, "d").DeSerializeFrom(stream));
    EXPECT_EQ(array.GetCount(), 3);

    Doubles fixed(4); // more elements than stored: the fourth is missing
    EXPECT_FALSE(TVectorDeSerializer<Doubles>(&fixed, "d").DeSerializeFrom(stream));
    // The elements before the missing one have been read although the call as a whole fails.
    EXPECT_EQ(fixed[1], -1.0);

    // From here on the stream is damaged step by step, so the reads that need the true count have
    // to come first. A refused count leaves the three elements in place.
    stream.WriteInt("dCount", -3);
    EXPECT_FALSE(TDynamicVectorDeSerializer<Doubles>(&longer, "d").DeSerializeFrom(stream));
    EXPECT_EQ(longer.GetCount(), 3);

    // A count the stored elements do not back fails before it is allocated.
    stream.WriteInt("dCount", 1 << 20);
    Doubles claimed;
    EXPECT_FALSE(TDynamicVectorDeSerializer<Doubles>(&claimed, "d").DeSerializeFrom(stream));
    // Only three elements back the claimed 1048576. The reader may have made some room before it
    // found the fourth missing, and 64 is the most this test allows.
    EXPECT_LE(claimed.GetCount(), 64);

    stream.RemoveValue("dCount");
    EXPECT_FALSE(TDynamicVectorDeSerializer<Doubles>(&longer, "d").DeSerializeFrom(stream));
}

TEST_F(SerializationTemplatesTest, LongVectorsAreReadWhole)
{
    using Doubles = Morvo::Core::TDynamicVector<double>;
    // Far more than the 64 elements allowed above for an unbacked count, so a reader that makes
    // room in steps has to go on past its first one.
    Doubles source(1000);
    for (int i = 0; i < source.GetCount(); ++i)
        source[i] = i * 0.25;
    // Multiples of 0.25 in this range are exact in binary, so the values can be compared for
    // equality.
    CMemDataObject stream;
    ASSERT_TRUE(TVectorSerializer<Doubles>(&source, "d").SerializeTo(stream));

    Doubles target(7);
    EXPECT_TRUE(TDynamicVectorDeSerializer<Doubles>(&target, "d").DeSerializeFrom(stream));
    ASSERT_EQ(target.GetCount(), 1000);
    for (int i = 0; i < target.GetCount(); ++i)
        ASSERT_EQ(target[i], i * 0.25) << i;
}

TEST_F(SerializationTemplatesTest, VectorsOfTypedObjectsRoundTrip)
{
    CCircle circle;
    circle.size = 3;
    // The elements are serialisers that refer to objects, not the objects themselves; one made
    // from nullptr stores a null entry.
    Morvo::Core::TDynamicVector<CTypeSerializer> writers(2);
    writers[0] = CTypeSerializer(&circle);
    writers[1] = CTypeSerializer(nullptr);
    CMemDataObject stream;
    ASSERT_TRUE(TVectorSerializer<decltype(writers)>(&writers, "f").SerializeTo(stream));

    IShape* slots[2] = {nullptr, new CSquare};
    // Each reader keeps the address of its slot, so slots must outlive readers. The reader of
    // fixed size fits here, because an added element would have no slot to fill.
    Morvo::Core::TDynamicVector<TRuntimeDeSerializer<IShape>> readers(2);
    readers[0] = TRuntimeDeSerializer<IShape>(&slots[0]);
    readers[1] = TRuntimeDeSerializer<IShape>(&slots[1]);
    // The stored null sets slots[1] to null without deleting the square, so this pointer is kept
    // to delete it at the end.
    IShape* replaced = slots[1];
    EXPECT_TRUE(TVectorDeSerializer<decltype(readers)>(&readers, "f").DeSerializeFrom(stream));
    ASSERT_NE(slots[0], nullptr);
    EXPECT_EQ(slots[0]->size, 3);
    EXPECT_EQ(slots[1], nullptr);
    delete slots[0];
    delete replaced;
}
