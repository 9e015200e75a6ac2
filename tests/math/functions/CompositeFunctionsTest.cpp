/*
 * Tests the nodes that build a function or constant out of others: combinations, compositions and
 * proxies, which either own their members or borrow them. The kNodes table describes each class
 * once, and the table tests run creation, round trips, cloning and damaged input over it through
 * the type-erased calls in Ops. The remaining tests follow single nodes to see when a read updates
 * a member in place, when it clones or replaces it, and who releases it. Borrowed and shared
 * members must come through a read unchanged.
 */
#include "math/functions/CBinaryFunctionComposition.h"
#include "math/functions/CBinaryFunctionProxy.h"
#include "math/functions/CBinaryFunctionsCombination.h"
#include "math/functions/CConstantComposition.h"
#include "math/functions/CConstantsCombination.h"
#include "math/functions/CFunctionProxy.h"
#include "math/functions/CFunctionsCombination.h"
#include "math/functions/TOwnershipWithCloneTypeDeSerializer.h"

#include "CompositeTestSupport.h"
#include "core/runtime/CObjectsFactory.h"
#include "math/functions/CConstant.h"
#include "math/functions/CConstantFunction.h"
#include "math/functions/TBinaryFunction.h"
#include "math/functions/TFunction.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using namespace Morvo::Math;
using namespace CompositeTestSupport;
using Morvo::Core::TOwnershipWithClone;
using Morvo::Serialization::CMemDataObject;
using Morvo::Serialization::CMemDataObjectWriter;
using Morvo::Serialization::CTypeSerializer;
using Morvo::Serialization::ITypeSerializable;

namespace
{
// Returns a clone because the owning nodes delete their members; handing them the shared instance
// would destroy an object that other code still uses. The caller has to pass the clone to an
// owner.
template <BinaryLibraryFunction F>
IBinaryFunction* Binary()
{
    return TBinaryFunction<F>::GetInstance()->Clone();
}

// The result has to go to an owner, as with Binary.
template <UnaryLibraryFunction F>
IFunction* Unary()
{
    return TFunction<F>::GetInstance()->Clone();
}

// What the table tests do with a node, through the node's own interface.
struct Ops
{
    // A single number stands for the whole node, so two nodes count as equal when their probes
    // agree.
    double (*probe)(const ITypeSerializable&);
    std::unique_ptr<ITypeSerializable> (*roundTrip)(const ITypeSerializable&);
    std::unique_ptr<ITypeSerializable> (*clone)(const ITypeSerializable&);
    std::unique_ptr<ITypeSerializable> (*create)(const char* classId);
};

// One set of calls for each interface I. The casts go to a reference, so a node listed under the
// wrong interface throws instead of being probed through a null pointer.
template <class I>
const Ops kOps = {
    [](const ITypeSerializable& node) { return Probe(dynamic_cast<const I&>(node)); },
    [](const ITypeSerializable& node) -> std::unique_ptr<ITypeSerializable>
    { return RoundTrip<I>(dynamic_cast<const I&>(node)); },
    [](const ITypeSerializable& node) -> std::unique_ptr<ITypeSerializable>
    { return std::unique_ptr<ITypeSerializable>(dynamic_cast<const I&>(node).Clone()); },
    [](const char* classId) -> std::unique_ptr<ITypeSerializable>
    {
        return std::unique_ptr<ITypeSerializable>(
            static_cast<I*>(Morvo::Runtime::CreateObject(classId, I::InterfaceId)));
    },
};

// One row for each node class. The two probes have to differ, or a test could not tell default
// members from configured ones.
struct NodeCase
{
    const char* classId;
    const Ops& ops;
    // The keys under which the node stores its members; the tests for damaged data overwrite all
    // of them at once.
    std::vector<const char*> keys;
    double defaultProbe;                                // made by the factory or read from nothing
    std::unique_ptr<ITypeSerializable> (*configured)(); // an owning node of other members
    double configuredProbe;
};

using Node = std::unique_ptr<ITypeSerializable>;
// Has to stay above kNodes: objects in one source file are initialized in order, and the rows copy
// this vector, so the other way round they would copy it before it exists.
const std::vector<const char*> kCombinationKeys = {"func1", "func2", "combineFunction"};

// The numbers fit a probe at x = 3 for functions and at the pair 2 and 4 for binary functions. An
// identity then gives 3, and so does an average of 2 and 4.
const NodeCase kNodes[] = {
    {CConstantsCombination::ClassId, kOps<IConstant>, kCombinationKeys, 0.0,
     []
     {
         // Evaluates to 5 - 2 = 3; swapped operands would give -3. The final true hands the
         // members to the node.
         return Node(new CConstantsCombination(new CConstant(5), new CConstant(2),
                                               Binary<&FunctionsLibrary::Difference>(), true));
     },
     3.0},
    {CFunctionsCombination::ClassId, kOps<IFunction>, kCombinationKeys, 3.0,
     []
     {
         // At x = 3 this is 3 * 3 - 1 = 8.
         return Node(new CFunctionsCombination(Unary<&FunctionsLibrary::Square>(), new CConstantFunction(1),
                                               Binary<&FunctionsLibrary::Difference>(), true));
     },
     8.0},
    {CBinaryFunctionsCombination::ClassId, kOps<IBinaryFunction>, kCombinationKeys, 3.0,
     []
     {
         // X and Y pick out the two arguments, so the combination computes 2 to the power of 4 =
         // 16.
         return Node(new CBinaryFunctionsCombination(Binary<&FunctionsLibrary::X>(),
                                                     Binary<&FunctionsLibrary::Y>(),
                                                     Binary<&FunctionsLibrary::Power>(), true));
     },
     16.0},
    {CConstantComposition::ClassId,
     kOps<IConstant>,
     {"function", "constFunction"},
     0.0,
     []
     { return Node(new CConstantComposition(Unary<&FunctionsLibrary::Square>(), new CConstant(3), true)); },
     9.0},
    {CBinaryFunctionComposition::ClassId,
     kOps<IBinaryFunction>,
     {"function", "binaryFunction"},
     3.0,
     []
     {
         // The binary function runs first and the unary one takes its result: -(2 + 4) = -6.
         return Node(new CBinaryFunctionComposition(Unary<&FunctionsLibrary::Negate>(),
                                                    Binary<&FunctionsLibrary::Sum>(), true));
     },
     -6.0},
    {CFunctionProxy::ClassId,
     kOps<IFunction>,
     {"value"},
     3.0,
     [] { return Node(new CFunctionProxy(Unary<&FunctionsLibrary::Square>(), true)); },
     9.0},
    {CBinaryFunctionProxy::ClassId,
     kOps<IBinaryFunction>,
     {"value"},
     3.0,
     [] { return Node(new CBinaryFunctionProxy(Binary<&FunctionsLibrary::Power>(), true)); },
     16.0},
};

// A stream holding `item` under each of the node's keys.
CMemDataObject EveryKey(const NodeCase& node, const CMemDataObject& item)
{
    // The same item goes under each key, so no member of the node can be read normally and hide a
    // failure in another.
    CMemDataObject stream;
    for (const char* key : node.keys)
        stream.WriteObject(key, CMemDataObjectWriter(&item));
    return stream;
}

CMemDataObject Item(const ITypeSerializable* object)
{
    // The type serializer stores the null flag and class of an object along with its content, so a
    // null pointer gives a valid item that says null.
    CMemDataObject item;
    CTypeSerializer(object).SerializeTo(item);
    return item;
}

CMemDataObject UnknownClassItem()
{
    // The item says it is not null, so a reader gets past the null case and has to fail when it
    // tries to make an object of the named class.
    CMemDataObject item;
    item.WriteBool("isNull", false);
    item.WriteString("type", "{00000000-0000-0000-0000-000000000000}");
    return item;
}

// The tests below compare CTracedFunction::live and CTracedFunction::calls with absolute numbers,
// so both have to start empty in each test.
struct CompositeFunctionsTest : TracedTest
{
};
} // namespace

TEST_F(CompositeFunctionsTest, FactoriesMakeNodesThatEvaluateToTheirDefaults)
{
    for (const NodeCase& c : kNodes)
    {
        const Node node = c.ops.create(c.classId);
        ASSERT_NE(node, nullptr) << c.classId;
        EXPECT_STREQ(node->GetTypeId(), c.classId);
        EXPECT_EQ(c.ops.probe(*node), c.defaultProbe) << c.classId;
    }
}

TEST_F(CompositeFunctionsTest, TypedRoundTripsAndClonesKeepClassAndMembers)
{
    for (const NodeCase& c : kNodes)
    {
        const Node node = c.configured();
        EXPECT_EQ(c.ops.probe(*node), c.configuredProbe) << c.classId;
        // The clone below is taken from the node that was read, not from the original, so it also
        // covers copying members that the reader made.
        const Node read = c.ops.roundTrip(*node);
        ASSERT_NE(read, nullptr) << c.classId;
        EXPECT_STREQ(read->GetTypeId(), c.classId);
        EXPECT_EQ(c.ops.probe(*read), c.configuredProbe) << c.classId;
        const Node clone = c.ops.clone(*read);
        EXPECT_EQ(c.ops.probe(*clone), c.configuredProbe) << c.classId;
    }
}

TEST_F(CompositeFunctionsTest, UnreadableKeysGiveTheirDefaultsAndFail)
{
    const CMemDataObject unknown = UnknownClassItem();
    for (const NodeCase& c : kNodes)
    {
        // A factory node and an owning configured node take different paths, since only the second
        // has members of its own to release. The list elements are const, so the loop has to
        // borrow them by reference.
        for (const Node& node : {c.ops.create(c.classId), c.configured()})
        {
            // An empty plain stream fails the read, yet the node stays usable because each missing
            // member is replaced by its default.
            EXPECT_FALSE(node->DeSerializeFrom(CMemDataObject())) << c.classId;
            EXPECT_EQ(c.ops.probe(*node), c.defaultProbe) << c.classId;
        }
        const Node node = c.configured();
        // An item that is present but cannot be turned into an object ends the same way as a
        // missing key: failure and default members.
        EXPECT_FALSE(node->DeSerializeFrom(EveryKey(c, unknown))) << c.classId;
        EXPECT_EQ(c.ops.probe(*node), c.defaultProbe) << c.classId;
    }
}

// Stored nulls come only from damaged data: the node takes its defaults
// instead of evaluating a null member, and never releases a shared default.
TEST_F(CompositeFunctionsTest, StoredNullMembersGiveTheirDefaults)
{
    const CMemDataObject null = Item(nullptr);
    for (const NodeCase& c : kNodes)
    {
        for (const Node& node : {c.ops.create(c.classId), c.configured()})
        {
            // Unlike a missing key, a stored null lets the read succeed, although the members end
            // up the same.
            EXPECT_TRUE(node->DeSerializeFrom(EveryKey(c, null))) << c.classId;
            EXPECT_EQ(c.ops.probe(*node), c.defaultProbe) << c.classId;
            // Cloning after the read shows that the members in place can be copied. The node and
            // its clone are then destroyed, which would go wrong if either released a shared
            // default.
            const Node clone = c.ops.clone(*node);
            EXPECT_EQ(c.ops.probe(*clone), c.defaultProbe) << c.classId;
        }
    }
}

TEST_F(CompositeFunctionsTest, CombinationEvaluatesFunc1ThenFunc2AndKeepsOperandOrder)
{
    // The arguments are an id, a factor and an offset. For x = 2, f gives 12 and g gives 2, so the
    // difference is 10; in the other order it would be -10.
    const CTracedFunction f(1, 1, 10), g(2, 1, 0);
    const CFunctionsCombination combination(
        &f, &g, TBinaryFunction<&FunctionsLibrary::Difference>::GetInstance(), false);
    EXPECT_EQ(combination.Evaluate(2.0), 10.0); // f(x) - g(x)
    const std::vector<std::pair<int, double>> expected = {{1, 2.0}, {2, 2.0}};
    // The trace records id and argument of each call, so it fixes that func1 runs before func2 and
    // that both get the same x.
    EXPECT_EQ(CTracedFunction::calls, expected);
}

TEST_F(CompositeFunctionsTest, FactoryConstantsCombinationReadFromNothingOwnsNewMembers)
{
    CConstantsCombination combination;
    // A default node borrows one shared constant for both operands. Reading into it directly would
    // change every other user of that constant.
    const IConstant* shared = combination.GetFunction1();
    EXPECT_EQ(combination.GetFunction2(), shared);
    EXPECT_FALSE(combination.IsOwning());

    // Even a read that finds nothing replaces the shared members with new ones, a separate object
    // for each operand, and the node becomes their owner.
    EXPECT_FALSE(combination.DeSerializeFrom(CMemDataObject()));
    EXPECT_TRUE(combination.IsOwning());
    EXPECT_NE(combination.GetFunction1(), shared);
    EXPECT_NE(combination.GetFunction1(), combination.GetFunction2());
    EXPECT_NE(combination.GetCombineFunction(), TBinaryFunction<&FunctionsLibrary::Average>::GetInstance());
    EXPECT_EQ(combination.GetValue(), 0.0);
    // The shared constant can still be called and still holds 0, so the read neither released nor
    // changed it.
    EXPECT_EQ(shared->GetValue(), 0.0);
}

TEST_F(CompositeFunctionsTest, ReadUpdatesOwnedMembersOfTheStoredClassInPlace)
{
    // The raw pointer is kept only to recognize the object later; the combination owns and deletes
    // it.
    auto* func1 = new CConstantFunction(1);
    CFunctionsCombination owning(func1, Unary<&FunctionsLibrary::Identity>(),
                                 Binary<&FunctionsLibrary::Sum>(), true);
    const CConstantFunction seven(7);
    // The stored node borrows its members from this scope and from the shared instances, so it is
    // given false and must not delete them.
    const CFunctionsCombination stored(&seven, TFunction<&FunctionsLibrary::Square>::GetInstance(),
                                       TBinaryFunction<&FunctionsLibrary::Sum>::GetInstance(), false);
    EXPECT_TRUE(owning.DeSerializeFrom(Stored(stored)));
    // The stored class matches the held one, so func1 keeps its address and only its value
    // changes. The identity has to make way for a square, and 7 + 3 * 3 = 16.
    EXPECT_EQ(owning.GetFunction1(), func1);
    EXPECT_EQ(func1->GetValue(), 7.0);
    EXPECT_EQ(owning.Evaluate(3.0), 16.0);

    auto* held = new CConstantFunction(1);
    CFunctionProxy proxy(held, true);
    // Without a second argument the proxy only borrows, which is needed here because `seven` is a
    // local object.
    const CFunctionProxy storedProxy(&seven);
    EXPECT_TRUE(proxy.DeSerializeFrom(Stored(storedProxy)));
    EXPECT_EQ(proxy.GetFunction(), held);
    EXPECT_EQ(proxy.Evaluate(0.0), 7.0);
}

TEST_F(CompositeFunctionsTest, ReadNeverChangesBorrowedMembers)
{
    CConstantFunction borrowed(1);
    const CTracedFunction traced(0, 2, 0);
    const CConstantFunction seven(7);

    // Incremental: the borrowed members are cloned first, and missing keys
    // keep the clones.
    CFunctionsCombination combination(&borrowed, &traced,
                                      TBinaryFunction<&FunctionsLibrary::Sum>::GetInstance(), false);
    IncrementalStream incremental;
    incremental.WriteObject("func1", CTypeSerializer(&seven));
    // Writing 7 into the held constant would alter the caller's object, so the node takes clones
    // before it applies the change.
    EXPECT_TRUE(combination.DeSerializeFrom(incremental));
    EXPECT_TRUE(combination.IsOwning());
    EXPECT_NE(combination.GetFunction2(), &traced);
    // The constant is now 7 and the cloned traced function gives 2 * 1, so the sum is 9, while the
    // caller's constant still holds 1.
    EXPECT_EQ(combination.Evaluate(1.0), 9.0);
    EXPECT_EQ(borrowed.GetValue(), 1.0);
    // The two instances are the local one and its clone in the combination.
    EXPECT_EQ(CTracedFunction::live, 2);

    // Plain: a stored item of the held class gives a new object.
    CFunctionProxy proxy(&borrowed, false);
    // The classes match, but the proxy does not own its member, so the update in place used for
    // owned members is not allowed here.
    EXPECT_TRUE(proxy.DeSerializeFrom(Stored(CFunctionProxy(&seven))));
    EXPECT_NE(proxy.GetFunction(), &borrowed);
    EXPECT_TRUE(proxy.IsOwning());
    EXPECT_EQ(proxy.Evaluate(0.0), 7.0);
    EXPECT_EQ(borrowed.GetValue(), 1.0);
}

TEST_F(CompositeFunctionsTest, HolderReaderUpdatesAnIncrementalItemIntoAClone)
{
    CConstantFunction borrowed(1);
    TOwnershipWithClone<const IFunction> holder(&borrowed, false);
    IncrementalStream valuesOnly; // an item that only carries changed values
    Morvo::Core::CCharString key;
    // The key is built from the class id, so the content is found only when the held object is of
    // that class. The item itself carries neither a null flag nor a type.
    Morvo::Serialization::MakeTypedContentKey(key, CConstantFunction::ClassId);
    valuesOnly.WriteObject(key, CConstantFunction(4));

    // The reader works on the holder itself and is used for three reads in a row, so each read
    // starts from what the one before left there.
    TOwnershipWithCloneTypeDeSerializer<IFunction> reader(holder);
    // With no type in the item, the reader has to go by the object it holds. That one is borrowed,
    // so it is cloned first and the clone takes the value 4.
    EXPECT_TRUE(reader.DeSerializeFrom(valuesOnly));
    EXPECT_NE(holder.Get(), &borrowed);
    EXPECT_TRUE(holder.IsOwned());
    EXPECT_EQ(holder->Evaluate(0.0), 4.0);
    EXPECT_EQ(borrowed.GetValue(), 1.0);

    // Now owned, the same item updates the object in place.
    const IFunction* owned = holder.Get();
    valuesOnly.WriteObject(key, CConstantFunction(5));
    EXPECT_TRUE(reader.DeSerializeFrom(valuesOnly));
    EXPECT_EQ(holder.Get(), owned);
    EXPECT_EQ(holder->Evaluate(0.0), 5.0);

    // A failed read leaves the holder as it was.
    EXPECT_FALSE(reader.DeSerializeFrom(UnknownClassItem()));
    EXPECT_EQ(holder.Get(), owned);

    // The tester only looks at an item and reports what it found. Neither flag is present here,
    // which is what marks an item that carries changed values alone.
    Morvo::Math::CTypeDeSerializerTester tester;
    EXPECT_TRUE(tester.DeSerializeFrom(valuesOnly));
    EXPECT_TRUE(tester.IsTested());
    EXPECT_TRUE(tester.IsIncremental());
    EXPECT_FALSE(tester.IsNullFound());
    EXPECT_FALSE(tester.IsTypeFound());
}

TEST_F(CompositeFunctionsTest, IncrementalReadsKeepMembersOfMissingKeys)
{
    CBinaryFunctionComposition binary(Unary<&FunctionsLibrary::Negate>(), Binary<&FunctionsLibrary::Sum>(),
                                      true);
    // An empty incremental stream changes nothing and counts as success, so the result is still
    // -(2 + 4) = -6.
    EXPECT_TRUE(binary.DeSerializeFrom(IncrementalStream()));
    EXPECT_EQ(binary.Evaluate(2.0, 4.0), -6.0);

    // A constant composition reports a missing key even then.
    CConstantComposition constant(Unary<&FunctionsLibrary::Square>(), new CConstant(3), true);
    IncrementalStream functionOnly;
    functionOnly.WriteObject("function",
                             CTypeSerializer(TFunction<&FunctionsLibrary::Negate>::GetInstance()));
    // The failure does not undo the read: the function is already the new Negate, the constant 3
    // was kept, and together they give -3.
    EXPECT_FALSE(constant.DeSerializeFrom(functionOnly));
    EXPECT_EQ(constant.GetValue(), -3.0);

    CBinaryFunctionProxy proxy(Binary<&FunctionsLibrary::Power>(), true);
    EXPECT_TRUE(proxy.DeSerializeFrom(IncrementalStream()));
    EXPECT_EQ(proxy.Evaluate(2.0, 4.0), 16.0);
}

TEST_F(CompositeFunctionsTest, CopiesOwnClonesOfBorrowedMembers)
{
    const CTracedFunction traced(0, 2, 0);
    const CConstant three(3);
    const CConstantComposition composition(&traced, &three, false);
    // The source only borrows its members, but the copy clones them, so it can outlive both. Its
    // value is 2 * 3 = 6.
    const CConstantComposition copy(composition);
    EXPECT_NE(copy.GetFunction(), &traced);
    EXPECT_NE(copy.GetConstFunction(), &three);
    EXPECT_EQ(copy.GetValue(), 6.0);
    EXPECT_EQ(CTracedFunction::live, 2);

    const CFunctionProxy proxy(&traced);
    const CFunctionProxy proxyCopy(proxy);
    // The copy owns its clone although the original proxy owned nothing.
    EXPECT_TRUE(proxyCopy.IsOwning());
    EXPECT_NE(proxyCopy.GetFunction(), &traced);
    EXPECT_EQ(proxyCopy.Evaluate(1.5), 3.0);

    // Both operands are the same object here; the copy still makes a clone for each of them, so
    // releasing them does not delete one object twice.
    const CFunctionsCombination combination(&traced, &traced,
                                            TBinaryFunction<&FunctionsLibrary::Sum>::GetInstance(), false);
    const CFunctionsCombination combinationCopy(combination);
    EXPECT_TRUE(combinationCopy.IsOwning());
    EXPECT_EQ(combinationCopy.Evaluate(1.0), 4.0);
    // The local function, one clone each in the composition copy and the proxy copy, and two in
    // the combination copy make five.
    EXPECT_EQ(CTracedFunction::live, 5);
}

TEST_F(CompositeFunctionsTest, ProxyFunctionCanBeReplacedUnderItsOwnershipRules)
{
    CFunctionProxy proxy;
    EXPECT_EQ(proxy.Evaluate(2.5), 2.5);
    EXPECT_FALSE(proxy.IsOwning());

    // The proxy takes over the new object and doubles the argument: 2 * 2.5 = 5.
    proxy.SetFunction(new CTracedFunction(0, 2, 0), true);
    EXPECT_EQ(proxy.Evaluate(2.5), 5.0);
    // The true is ignored along with the null pointer: the proxy falls back to the shared identity
    // and must not own it, or it would delete it later.
    proxy.SetFunction(nullptr, true); // back to the identity, the owned one released
    EXPECT_EQ(CTracedFunction::live, 0);
    EXPECT_EQ(proxy.GetFunction(), TFunction<&FunctionsLibrary::Identity>::GetInstance());
    EXPECT_FALSE(proxy.IsOwning());

    // With one argument the proxy borrows, so the shared product outlives it; 2 * 4 = 8.
    CBinaryFunctionProxy binary(TBinaryFunction<&FunctionsLibrary::Product>::GetInstance());
    EXPECT_EQ(binary.Evaluate(2.0, 4.0), 8.0);
}
