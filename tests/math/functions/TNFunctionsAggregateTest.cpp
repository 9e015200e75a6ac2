/*
 * Exercises the aggregates that combine a list of functions into one: the four folding operations
 * and the composition. Most tests fill an aggregate, evaluate it at one x and compare with values
 * worked out by hand. An aggregate either borrows its members or owns them, and the ownership
 * tests follow this through CTracedFunction::live, a counter shared by all traced objects, so
 * every traced object in scope enters the expected number. The serialization tests then store an
 * aggregate and read it back, where ownership decides whether a member may be updated in place,
 * and the kind of stream decides what a missing or malformed list does.
 */
#include "math/functions/CFunctionsComposition.h"
#include "math/functions/TFunctionsOperation.h"

#include "CompositeTestSupport.h"
#include "core/containers/TDynamicVector.h"
#include "core/runtime/CObjectsFactory.h"
#include "core/serialization/CMemDataObject.h"
#include "math/functions/CConstantFunction.h"
#include "math/functions/TFunction.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

using namespace Morvo::Math;
using namespace CompositeTestSupport;
using Morvo::Serialization::CMemDataObject;
using Morvo::Serialization::CMemDataObjectWriter;

namespace
{
using Sum = TFunctionsOperation<&FunctionsLibrary::Sum>;
using Difference = TFunctionsOperation<&FunctionsLibrary::Difference>;
using Product = TFunctionsOperation<&FunctionsLibrary::Product>;
using Quotient = TFunctionsOperation<&FunctionsLibrary::Division>;

// The count has to be set first, because SetFunction ignores an index beyond it. The pointers are
// handed over as they are, so this suits aggregates that borrow: the members passed here are
// locals or shared instances that must outlive the aggregate and must not be deleted by it.
void Fill(TNFunctionsAggregate<IFunction>& aggregate, const std::vector<const IFunction*>& members)
{
    aggregate.SetCount(static_cast<int>(members.size()));
    for (size_t i = 0; i < members.size(); ++i)
        aggregate.SetFunction(static_cast<int>(i), members[i]);
}

// The cast gives null both for an empty slot and for a member of another class, so ask only for a
// slot known to hold a constant before using the result.
const CConstantFunction* ConstantAt(const TNFunctionsAggregate<IFunction>& aggregate, int index)
{
    return dynamic_cast<const CConstantFunction*>(aggregate.GetFunction(index));
}

// A stream holding "functions" with the given list content.
CMemDataObject WithFunctions(const CMemDataObject& list)
{
    CMemDataObject stream;
    stream.WriteObject("functions", CMemDataObjectWriter(&list));
    return stream;
}

struct FunctionsAggregateTest : TracedTest
{
};
} // namespace

// The first slot seeds the result and each later member is applied to it in turn. A null first
// slot seeds 0, while a null further on is skipped and leaves the result as it was.
TEST_F(FunctionsAggregateTest, OperationsFoldFromTheLeftSkippingNullMembers)
{
    const CConstantFunction f(6), g(3), h(2), zero(0);
    struct Case
    {
        std::vector<const IFunction*> members;
        double sum, difference, product, quotient;
    };
    const double inf = std::numeric_limits<double>::infinity();
    // Expected values run sum, difference, product, quotient. For 6, 3, 2 the left fold gives 6 -
    // 3 - 2 = 1 and 6 / 3 / 2 = 1. With null in front of 3 and 2 the fold starts at 0, hence 0 - 3
    // - 2 = -5 and a product of 0, not 6. With null between 6 and 3 the difference is still 6 - 3
    // = 3.
    const Case cases[] = {
        {{}, 0, 0, 0, 0},
        {{&f}, 6, 6, 6, 6},
        {{&f, &g, &h}, 11, 1, 36, 1},
        {{&g, &f}, 9, -3, 18, 0.5},
        {{nullptr, &g, &h}, 5, -5, 0, 0},
        {{&f, nullptr, &g}, 9, 3, 18, 2},
        {{nullptr, nullptr}, 0, 0, 0, 0},
        {{&f, &zero}, 6, 6, 0, inf},
    };
    for (const Case& c : cases)
    {
        Sum sum;
        Difference difference;
        Product product;
        Quotient quotient;
        Fill(sum, c.members);
        Fill(difference, c.members);
        Fill(product, c.members);
        Fill(quotient, c.members);
        // The loop variable must stay a reference: only then does this pointer difference give the
        // row number for the failure message.
        const auto row = &c - cases;
        EXPECT_EQ(sum.Evaluate(1.0), c.sum) << row;
        EXPECT_EQ(difference.Evaluate(1.0), c.difference) << row;
        EXPECT_EQ(product.Evaluate(1.0), c.product) << row;
        EXPECT_EQ(quotient.Evaluate(1.0), c.quotient) << row;
    }
    // 0 / 0 is NaN, which equals nothing, not even itself, so this case cannot be a row of the
    // table above.
    Quotient nan;
    Fill(nan, {&zero, &zero});
    EXPECT_TRUE(std::isnan(nan.Evaluate(1.0)));
}

TEST_F(FunctionsAggregateTest, EveryMemberIsEvaluatedOnceInIndexOrderAtTheSameX)
{
    // The arguments are an id, a factor and an offset. At x = 2 the three members give 2, 4 and 6,
    // which add up to 12.
    const CTracedFunction a(0, 1, 0), b(1, 2, 0), c(2, 3, 0);
    Sum sum;
    Fill(sum, {&a, nullptr, &b, &c});
    EXPECT_EQ(sum.Evaluate(2.0), 12.0);
    const std::vector<std::pair<int, double>> expected = {{0, 2.0}, {1, 2.0}, {2, 2.0}};
    // Comparing the whole list of id and x pairs catches a repeated call, a changed order and an
    // altered x alike. The null slot leaves no entry.
    EXPECT_EQ(CTracedFunction::calls, expected);
}

// A composition with no members, or with null ones only, returns its argument unchanged, unlike
// the folding operations, which give 0.
TEST_F(FunctionsAggregateTest, CompositionFeedsEachMemberTheResultOfThePreviousOne)
{
    const CTracedFunction twice(0, 2, 0), plusOne(1, 1, 1);
    CFunctionsComposition composition;
    EXPECT_EQ(composition.Evaluate(3.5), 3.5);
    Fill(composition, {nullptr, nullptr});
    EXPECT_EQ(composition.Evaluate(3.5), 3.5);

    Fill(composition, {&twice, &plusOne});
    // Twice 3 is 6, plus one is 7; the opposite order would give 8.
    EXPECT_EQ(composition.Evaluate(3.0), 7.0); // plusOne(twice(3)), not twice(plusOne(3))
    Fill(composition, {&twice, nullptr, &plusOne});
    EXPECT_EQ(composition.Evaluate(3.0), 7.0);
}

// Copying an aggregate clones its members and makes the copy an owner, even when the source only
// borrows. Otherwise the copy would depend on the lifetime of objects it has no hold on.
TEST_F(FunctionsAggregateTest, CopiesOwnClonesAndLeaveBorrowedMembersAlive)
{
    const CTracedFunction a(0, 1, 0), b(1, 2, 0);
    Sum borrowing(2, false);
    borrowing.SetFunction(0, &a);
    borrowing.SetFunction(1, &b);
    {
        const Sum copy(borrowing);
        EXPECT_TRUE(copy.IsOwning());
        EXPECT_NE(copy.GetFunction(0), &a);
        EXPECT_EQ(copy.Evaluate(1.0), 3.0);
        // Two originals plus the two clones held by the copy.
        EXPECT_EQ(CTracedFunction::live, 4);
        std::unique_ptr<IFunction> clone(copy.Clone());
        EXPECT_EQ(clone->Evaluate(1.0), 3.0);
        EXPECT_STREQ(clone->GetTypeId(), Sum::ClassId);
    }
    // Leaving the block destroys the clone and the copy together with their members; only a and b
    // remain.
    EXPECT_EQ(CTracedFunction::live, 2);
    EXPECT_FALSE(borrowing.IsOwning());
}

// Walks the live count through replacing, shrinking and growing. The borrowed object counts as one
// throughout, so three owned members make four.
TEST_F(FunctionsAggregateTest, SetCountAndSetFunctionReleaseOnlyOwnedMembers)
{
    const CTracedFunction borrowed(9, 1, 0);
    Product owning(3, true);
    owning.SetFunction(0, new CTracedFunction(0, 1, 0));
    owning.SetFunction(1, new CTracedFunction(1, 1, 0));
    owning.SetFunction(2, new CTracedFunction(2, 1, 0));
    // Releasing the old member before storing the new one would leave the slot pointing at a
    // destroyed object here, since both are the same.
    owning.SetFunction(2, owning.GetFunction(2)); // the same object: kept
    EXPECT_EQ(CTracedFunction::live, 4);
    owning.SetFunction(1, new CTracedFunction(3, 1, 0)); // the one it replaces is released
    EXPECT_EQ(CTracedFunction::live, 4);
    // An ignored call must not take ownership either: borrowed is a local object, and this
    // aggregate deletes what it holds.
    owning.SetFunction(3, &borrowed); // beyond the count: ignored
    owning.SetFunction(-1, &borrowed);
    EXPECT_EQ(owning.GetFunction(3), nullptr);

    owning.SetCount(2);
    EXPECT_EQ(CTracedFunction::live, 3);
    owning.SetCount(3);
    EXPECT_EQ(owning.GetCount(), 3);
    EXPECT_EQ(owning.GetFunction(2), nullptr); // a re-exposed slot is null, not stale
    // Slot 1 is released and slot 2 is already null, so member 0 and the borrowed object are left.
    owning.SetCount(1);
    EXPECT_EQ(CTracedFunction::live, 2);

    Product borrowing(2, false);
    borrowing.SetFunction(0, &borrowed);
    // A borrowing aggregate forgets its pointers when it shrinks but deletes nothing, so the live
    // count below is unchanged.
    borrowing.SetCount(0);
    borrowing.SetCount(1);
    EXPECT_EQ(borrowing.GetFunction(0), nullptr);
    EXPECT_EQ(CTracedFunction::live, 2);
}

TEST_F(FunctionsAggregateTest, AssignmentIsSafeFromItselfAndFromItsOwnMember)
{
    Difference difference(2, true);
    difference.SetFunction(0, new CTracedFunction(0, 5, 0));
    difference.SetFunction(1, new CTracedFunction(1, 1, 0));
    // Members must not be released before they have been cloned, or self-assignment would read
    // destroyed objects. The result stays 5x - x, which is 4 at x = 1.
    difference = difference;
    EXPECT_EQ(difference.Evaluate(1.0), 4.0);
    EXPECT_EQ(CTracedFunction::live, 2);

    // An owning composition whose member 0 is itself an aggregate.
    auto* inner = new Difference(difference);
    CFunctionsComposition outer(1, true);
    outer.SetFunction(0, inner);
    // The cast selects the assignment of the common base, as the source is a Difference and the
    // target a composition. Only the members are taken over: outer keeps composing. Since outer
    // owns the source, the clones must be complete before the old members go.
    static_cast<TNFunctionsAggregate<IFunction>&>(outer) = *inner; // the source is released by the assignment
    EXPECT_EQ(outer.GetCount(), 2);
    EXPECT_EQ(outer.Evaluate(1.0), 5.0); // x after 5x
    // Two members of difference and two of outer; inner and its own two are gone.
    EXPECT_EQ(CTracedFunction::live, 4);

    const CTracedFunction borrowed(2, 3, 0);
    Difference borrowing(1, false);
    borrowing.SetFunction(0, &borrowed);
    difference = borrowing; // own members released, borrowed ones cloned
    EXPECT_TRUE(difference.IsOwning());
    EXPECT_NE(difference.GetFunction(0), &borrowed);
    // The count was 4, borrowed made it 5, the two released members took it to 3 and the new clone
    // brings it back to 4.
    EXPECT_EQ(CTracedFunction::live, 4);
}

TEST_F(FunctionsAggregateTest, VectorOfOperationsCarriesElementsOverAsOwningCopies)
{
    const CTracedFunction a(0, 2, 0);
    Morvo::Core::TDynamicVector<Sum> sums(1);
    sums[0].SetCount(1);
    sums[0].SetFunction(0, &a);
    EXPECT_FALSE(sums[0].IsOwning());
    // Growing the vector carries element 0 over by copying, and a copied aggregate owns clones.
    // The element therefore stops referring to a and turns from borrowing to owning, while its
    // result stays 2 * 1.5 = 3.
    sums.SetCount(3, false);
    EXPECT_TRUE(sums[0].IsOwning());
    EXPECT_NE(sums[0].GetFunction(0), &a);
    EXPECT_EQ(sums[0].Evaluate(1.5), 3.0);
    EXPECT_EQ(sums[2].GetCount(), 0);
}

TEST_F(FunctionsAggregateTest, FactoriesMakeEmptyNonOwningAggregates)
{
    using namespace Morvo::Runtime;
    for (const char* classId : {ClassIds::FunctionsOperationSum, ClassIds::FunctionsOperationDifference,
                                ClassIds::FunctionsOperationProduct, ClassIds::FunctionsOperationDivision,
                                ClassIds::CFunctionsComposition})
    {
        // The cast has to name the same interface that was asked for in the call.
        std::unique_ptr<IFunction> made(
            static_cast<IFunction*>(CreateObject(classId, InterfaceIds::IFunction)));
        ASSERT_NE(made, nullptr) << classId;
        EXPECT_STREQ(made->GetTypeId(), classId);
        auto* aggregate = dynamic_cast<TNFunctionsAggregate<IFunction>*>(made.get());
        ASSERT_NE(aggregate, nullptr);
        EXPECT_EQ(aggregate->GetCount(), 0);
        EXPECT_FALSE(aggregate->IsOwning());
        // Asking for an interface the class does not offer gives null, not an object of the wrong
        // type.
        EXPECT_EQ(CreateObject(classId, InterfaceIds::IBinaryFunction), nullptr);
    }
}

// The null sits in the middle so that dropping it while storing or reading would change the count
// and shift the last member.
TEST_F(FunctionsAggregateTest, TypedRoundTripKeepsClassCountAndNullMembers)
{
    const CConstantFunction two(2);
    const std::vector<const IFunction*> members = {&two, nullptr,
                                                   TFunction<&FunctionsLibrary::Square>::GetInstance()};
    Sum sum;
    Difference difference;
    Product product;
    Quotient quotient;
    CFunctionsComposition composition;
    for (TNFunctionsAggregate<IFunction>* aggregate : std::initializer_list<TNFunctionsAggregate<IFunction>*>{
             &sum, &difference, &product, &quotient, &composition})
    {
        Fill(*aggregate, members);
        const std::unique_ptr<IFunction> read = RoundTrip<IFunction>(*aggregate);
        ASSERT_NE(read, nullptr);
        EXPECT_STREQ(read->GetTypeId(), aggregate->GetTypeId());
        auto* copy = dynamic_cast<TNFunctionsAggregate<IFunction>*>(read.get());
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(copy->GetCount(), 3);
        EXPECT_TRUE(copy->IsOwning());
        EXPECT_EQ(copy->GetFunction(1), nullptr);
        EXPECT_EQ(ConstantAt(*copy, 0)->GetValue(), 2.0);
        // At x = 3 the members give 2 and 9, so the sum is 11 and the difference -7, while the
        // composition squares the constant 2 to 4.
        EXPECT_EQ(read->Evaluate(3.0), aggregate->Evaluate(3.0)) << aggregate->GetTypeId();
    }
}

TEST_F(FunctionsAggregateTest, StoredLayoutIsAVectorOfTypedItems)
{
    const CConstantFunction two(2);
    Sum sum;
    Fill(sum, {nullptr, &two});
    const CMemDataObject stream = Stored(sum);
    struct ListReader : Morvo::Serialization::IDeSerialize
    {
        // The starting values are the opposite of what the test expects, so a read that succeeds
        // without writing anything is still noticed.
        int count = -1;
        bool firstIsNull = false, secondIsNull = true;
        bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream& list) override
        {
            // ReadObject passes the child stream to a reader object, so each item needs one of its
            // own. It holds a reference to put the flag straight into the outer field.
            struct NullFlag : Morvo::Serialization::IDeSerialize
            {
                bool& value;
                explicit NullFlag(bool& v) : value(v) {}
                bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream& item) override
                {
                    return item.ReadBool("isNull", value);
                }
            };
            NullFlag first(firstIsNull), second(secondIsNull);
            return list.ReadInt("itemCount", count) && list.ReadObject("item0", first) &&
                   list.ReadObject("item1", second);
        }
    } list;
    ASSERT_TRUE(stream.ReadObject("functions", list));
    EXPECT_EQ(list.count, 2);
    EXPECT_TRUE(list.firstIsNull);
    EXPECT_FALSE(list.secondIsNull);
}

// An owned member whose class matches the stored item is updated and keeps its address, so
// pointers to it stay valid. A member of another class is replaced.
TEST_F(FunctionsAggregateTest, ReadUpdatesOwnedMembersOfTheStoredClassInPlace)
{
    Sum owning(2, true);
    auto* member = new CConstantFunction(1);
    owning.SetFunction(0, member);
    owning.SetFunction(1, new CConstantFunction(1));

    const CConstantFunction five(5);
    Sum stored;
    Fill(stored, {&five, TFunction<&FunctionsLibrary::Identity>::GetInstance(), &five});
    EXPECT_TRUE(owning.DeSerializeFrom(Stored(stored)));
    EXPECT_EQ(owning.GetFunction(0), member);
    EXPECT_EQ(member->GetValue(), 5.0);
    EXPECT_EQ(owning.GetCount(), 3);
    // The constants give 5 each and the identity gives 2, so 5 + 2 + 5 = 12.
    EXPECT_EQ(owning.Evaluate(2.0), 12.0);

    // A shorter stored list drops the owned members beyond it.
    Sum shorter;
    Fill(shorter, {&five});
    EXPECT_TRUE(owning.DeSerializeFrom(Stored(shorter)));
    EXPECT_EQ(owning.GetCount(), 1);
    EXPECT_EQ(owning.GetFunction(0), member);
}

// Updating a borrowed member in place would alter an object that belongs to someone else. The read
// therefore puts owned objects in the slots, and the aggregate becomes an owner.
TEST_F(FunctionsAggregateTest, ReadNeverChangesBorrowedMembers)
{
    CConstantFunction borrowed(1);
    const CConstantFunction seven(7);
    Sum stored;
    Fill(stored, {&seven});

    Sum plain;
    Fill(plain, {&borrowed});
    EXPECT_TRUE(plain.DeSerializeFrom(Stored(stored)));
    EXPECT_NE(plain.GetFunction(0), &borrowed);
    EXPECT_TRUE(plain.IsOwning());
    EXPECT_EQ(plain.Evaluate(0.0), 7.0);

    // An incremental read works on clones of the borrowed members.
    const CTracedFunction traced(0, 1, 0);
    Sum incremental;
    Fill(incremental, {&borrowed, &traced});
    IncrementalStream stream;
    stored.SerializeTo(stream);
    EXPECT_TRUE(incremental.DeSerializeFrom(stream));
    EXPECT_TRUE(incremental.IsOwning());
    // The stored list has one item, and its count applies to an incremental read as well.
    EXPECT_EQ(incremental.GetCount(), 1);
    EXPECT_EQ(incremental.Evaluate(0.0), 7.0);
    EXPECT_EQ(borrowed.GetValue(), 1.0);
    EXPECT_EQ(CTracedFunction::live, 1); // the clone of `traced` fell off the end
}

// In an incremental stream an absent list means no change and counts as success. In a plain stream
// it is an error, and the old members are dropped so that no outdated state survives the failed
// read.
TEST_F(FunctionsAggregateTest, MissingListFailsAndEmptiesUnlessTheStreamIsIncremental)
{
    Sum sum(1, true);
    sum.SetFunction(0, new CConstantFunction(4));
    EXPECT_TRUE(sum.DeSerializeFrom(IncrementalStream()));
    EXPECT_EQ(sum.GetCount(), 1);
    EXPECT_EQ(sum.Evaluate(0.0), 4.0);

    EXPECT_FALSE(sum.DeSerializeFrom(CMemDataObject()));
    EXPECT_EQ(sum.GetCount(), 0);
    EXPECT_EQ(sum.Evaluate(0.0), 0.0);
}

TEST_F(FunctionsAggregateTest, MalformedListsAreRefusedWithoutLeaks)
{
    CMemDataObject unknownItem;
    unknownItem.WriteBool("isNull", false);
    unknownItem.WriteString("type", "{00000000-0000-0000-0000-000000000000}");
    const CConstantFunction three(3);

    // Each list breaks one rule: a count below zero, a count of 1073741824 with no items behind
    // it, an item without a count, an item that cannot be created after one that can, and a count
    // of two with a single item.
    CMemDataObject negative, absurd, noCount, unknownClass, missingItem;
    negative.WriteInt("itemCount", -1);
    absurd.WriteInt("itemCount", 1 << 30);
    noCount.WriteObject("item0", Morvo::Serialization::CTypeSerializer(&three));
    unknownClass.WriteInt("itemCount", 2);
    unknownClass.WriteObject("item0",
                             Morvo::Serialization::CTypeSerializer(&three)); // created, then released
    unknownClass.WriteObject("item1", CMemDataObjectWriter(&unknownItem));
    missingItem.WriteInt("itemCount", 2);
    missingItem.WriteObject("item0", Morvo::Serialization::CTypeSerializer(&three));

    for (const CMemDataObject* list : {&negative, &absurd, &noCount, &unknownClass, &missingItem})
    {
        const CMemDataObject stream = WithFunctions(*list);
        Sum sum(1, true);
        sum.SetFunction(0, new CConstantFunction(4));
        EXPECT_FALSE(sum.DeSerializeFrom(stream));
        // The constant set above is gone too: a refused list leaves the aggregate empty, not half
        // filled.
        EXPECT_EQ(sum.GetCount(), 0);

        // An incremental stream keeps the members as they were.
        IncrementalStream incremental;
        incremental.WriteObject("functions", CMemDataObjectWriter(list));
        Sum kept(1, true);
        // The raw pointer is kept only to compare addresses later. The owning aggregate deletes
        // the clone, so it must not be deleted here.
        const IFunction* identity = TFunction<&FunctionsLibrary::Identity>::GetInstance()->Clone();
        kept.SetFunction(0, identity);
        // The refused list still counts as a successful incremental read; the unchanged address
        // below shows that the member was not replaced.
        EXPECT_TRUE(kept.DeSerializeFrom(incremental));
        EXPECT_EQ(kept.GetCount(), 1);
        EXPECT_EQ(kept.GetFunction(0), identity);
    }
}
