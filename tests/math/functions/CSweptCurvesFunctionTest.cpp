/*
 * Tests a ring of curves stamped with rising times and evaluated as f(x, y), where x is an offset
 * from the latest time and y goes to the curves around that moment. SetSize has to come before
 * AddCurve, and times before the oldest curve fall to the default function. Curves and the default
 * are held as clones, which CountedLine makes visible by counting live instances. The later tests
 * edit a serialized history through ReadChild and WriteChild and check what a complete, partial or
 * damaged stream leaves behind.
 */
#include "math/functions/CSweptCurvesFunction.h"

#include "TestStreams.h"

#include "core/runtime/CObjectsFactory.h"
#include "core/serialization/IWriteDataStream.h"
#include "math/functions/CConstantFunction.h"
#include "math/functions/TFunction.h"

#include <gtest/gtest.h>

#include <memory>

using namespace Morvo::Math;
using MathTests::IncrementalStream;
using Morvo::Serialization::CMemDataObject;

namespace
{
// y times a factor, counting its live instances.
class CountedLine : public virtual IFunction
{
public:
    // Shared by all instances, so the tests compare it with absolute numbers and each has to bring
    // it back to zero.
    static inline int s_live = 0;

    explicit CountedLine(double factor) : m_factor(factor) { ++s_live; }
    // The copy constructor has to count as well, since the destructor lowers the count for clones
    // too; a defaulted one would let the count drift below zero.
    CountedLine(const CountedLine& other) : m_factor(other.m_factor) { ++s_live; }
    ~CountedLine() override { --s_live; }

    double Evaluate(double y) const override { return m_factor * y; }
    IFunction* Clone() const override { return new CountedLine(*this); }
    const char* GetTypeId() const override { return nullptr; }
    bool SerializeTo(Morvo::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream&) override { return true; }

private:
    double m_factor;
};

// Four slots holding the curves y, 2y and 4y at times 1.0, 1.5 and 2.0.
CSweptCurvesFunction ThreeCurves()
{
    // The curves are the constants 10, 20 and 40, so a result shows which slots were used whatever
    // y is. The fourth slot stays empty, and the default is left at zero.
    CSweptCurvesFunction history;
    history.SetSize(4);
    EXPECT_TRUE(history.AddCurve(1.0, CConstantFunction(10)));
    EXPECT_TRUE(history.AddCurve(1.5, CConstantFunction(20)));
    EXPECT_TRUE(history.AddCurve(2.0, CConstantFunction(40)));
    return history;
}
} // namespace

TEST(CSweptCurvesFunctionTest, InterpolatesTheCurvesAroundTheTargetTime)
{
    CSweptCurvesFunction history;
    history.SetSize(4);
    const IFunction* identity = TFunction<&FunctionsLibrary::Identity>::GetInstance();
    EXPECT_TRUE(history.AddCurve(1.0, *identity));
    EXPECT_TRUE(history.AddCurve(1.5, CConstantFunction(20)));
    EXPECT_TRUE(history.AddCurve(2.0, CConstantFunction(40)));
    EXPECT_EQ(history.Evaluate(0, 3), 40.0);
    EXPECT_EQ(history.Evaluate(7, 3), 40.0);
    // The offset -0.25 means time 1.75, halfway between the curves at 1.5 and 2.0, so the result
    // is (20 + 40) / 2 = 30. Offsets of zero or more give the latest curve.
    EXPECT_EQ(history.Evaluate(-0.25, 3), 30.0);
    EXPECT_EQ(history.Evaluate(-0.75, 4), 12.0); // halfway from y = 4 to 20
    EXPECT_EQ(history.Evaluate(-1.0, 4), 4.0);
    // Time 0.8 lies before the oldest curve, so the zero default answers.
    EXPECT_EQ(history.Evaluate(-1.2, 4), 0.0);
    // Three curves over one second make two intervals, hence 2.0.
    EXPECT_EQ(history.GetPointsPerSecond(), 2.0);
}

TEST(CSweptCurvesFunctionTest, DefaultCurveIsZeroUntilSetAndIsAClone)
{
    CSweptCurvesFunction history;
    EXPECT_EQ(history.Evaluate(0, 5), 0.0);
    EXPECT_FALSE(history.AddCurve(1, CConstantFunction(1))); // unsized
    {
        const CountedLine line(3);
        history.SetDefaultFunction(line);
        // The two instances are the local line and the clone in the history. The clone has to
        // outlive this block, as the evaluation after it shows with 3 * 5 = 15.
        EXPECT_EQ(CountedLine::s_live, 2);
    }
    EXPECT_EQ(history.Evaluate(0, 5), 15.0);
    history.SetSize(2);
    history.AddCurve(1, CConstantFunction(8));
    // The only curve is at time 1, so time 0.5 is before the history and the default line answers.
    EXPECT_EQ(history.Evaluate(-0.5, 5), 15.0);
    history.SetDefaultFunction(CConstantFunction(1));
    // Setting a new default releases the clone of the previous one.
    EXPECT_EQ(CountedLine::s_live, 0);
}

TEST(CSweptCurvesFunctionTest, OwnsOneCloneOfEveryCurveItHolds)
{
    {
        CSweptCurvesFunction history;
        history.SetSize(2);
        const CountedLine line(2);
        // Five curves go into two slots, so each curve after the second has to release the one it
        // overwrites.
        for (int i = 1; i <= 5; ++i)
            EXPECT_TRUE(history.AddCurve(i, line));
        EXPECT_EQ(CountedLine::s_live, 3); // two slots and the caller's own
        // Time 5 is already the latest, so the curve is refused, and the unchanged count shows
        // that no clone is left over.
        EXPECT_FALSE(history.AddCurve(5, line));
        EXPECT_EQ(CountedLine::s_live, 3);
        {
            const CSweptCurvesFunction copy(history);
            std::unique_ptr<IBinaryFunction> clone(history.Clone());
            // The history, its copy and its clone hold two curves each, and the local line makes
            // seven.
            EXPECT_EQ(CountedLine::s_live, 7);
            // The clone keeps times 4 and 5; both curves are 2y, so any point between them gives 2
            // for y = 1.
            EXPECT_EQ(clone->Evaluate(-0.5, 1), 2.0);
        }
        EXPECT_EQ(CountedLine::s_live, 3);
        // Changing the size drops the curves held so far, which leaves only the local line.
        history.SetSize(8);
        EXPECT_EQ(CountedLine::s_live, 1);
        // One curve and one default are left in the history here, so its destructor has to release
        // both kinds of clone for the count to reach zero.
        history.AddCurve(1, line);
        history.SetDefaultFunction(line);
    }
    EXPECT_EQ(CountedLine::s_live, 0);
}

TEST(CSweptCurvesFunctionTest, FactoryObjectReadsTheStoredCurves)
{
    CSweptCurvesFunction source = ThreeCurves();
    source.SetDefaultFunction(CConstantFunction(-1));
    CMemDataObject stream;
    ASSERT_TRUE(source.SerializeTo(stream));
    const CMemDataObject values = MathTests::ReadChild(stream, "values");
    bool isNull = false;
    // Slot 3 never got a curve and is stored as an explicit null, so the reader can tell an empty
    // slot from a missing key.
    EXPECT_TRUE(MathTests::ReadChild(values, "value3").ReadBool("isNull", isNull));
    EXPECT_TRUE(isNull);

    std::unique_ptr<IBinaryFunction> made(static_cast<IBinaryFunction*>(Morvo::Runtime::CreateObject(
        Morvo::Runtime::ClassIds::CSweptCurvesFunction, IBinaryFunction::InterfaceId)));
    ASSERT_NE(made, nullptr);
    ASSERT_TRUE(made->DeSerializeFrom(stream));
    // The offsets cover the latest curve, a point between two curves, the oldest curve and a time
    // before the history, where the default -1 answers.
    for (double x : {0.0, -0.25, -1.0, -1.2})
        EXPECT_EQ(made->Evaluate(x, 0), source.Evaluate(x, 0)) << x;

    // Read again over the same curves, now with other values and classes.
    CSweptCurvesFunction changed;
    changed.SetSize(4);
    changed.AddCurve(1.0, *TFunction<&FunctionsLibrary::Identity>::GetInstance());
    changed.AddCurve(1.5, CConstantFunction(2));
    CMemDataObject second;
    ASSERT_TRUE(changed.SerializeTo(second));
    ASSERT_TRUE(made->DeSerializeFrom(second));
    // At y = 9 the latest curve is now the constant 2, and half a second earlier the identity
    // gives 9. Before that the default read from the second stream gives 0, not the earlier -1.
    EXPECT_EQ(made->Evaluate(0, 9), 2.0);
    EXPECT_EQ(made->Evaluate(-0.5, 9), 9.0);
    EXPECT_EQ(made->Evaluate(-0.6, 9), 0.0);
}

TEST(CSweptCurvesFunctionTest, MissingOrNullCurvesReadAsTheDefault)
{
    CMemDataObject stream;
    ThreeCurves().SerializeTo(stream);
    CMemDataObject values = MathTests::ReadChild(stream, "values");
    CMemDataObject null;
    null.WriteBool("isNull", true);
    // Slot 1 holds the curve for time 1.5, so its time and its place in the ring stay while the
    // curve is gone.
    MathTests::WriteChild(values, "value1", null);
    MathTests::WriteChild(stream, "values", values);
    MathTests::WriteChild(stream, "defaultValue", null);

    CSweptCurvesFunction history;
    history.SetDefaultFunction(CConstantFunction(5));
    EXPECT_TRUE(history.DeSerializeFrom(stream));
    // A stored null counts as read: the result is true, and the zero function replaces the 5 set
    // before.
    EXPECT_EQ(history.GetDefaultFunction()->Evaluate(1), 0.0);
    EXPECT_EQ(history.Evaluate(-0.5, 0), 0.0); // the retained slot without a curve
    EXPECT_EQ(history.Evaluate(-1, 0), 10.0);

    stream.RemoveValue("defaultValue");
    history.SetDefaultFunction(CConstantFunction(5));
    // A missing key also resets the default to zero in a plain stream, but unlike a stored null it
    // makes the read report failure.
    EXPECT_FALSE(history.DeSerializeFrom(stream));
    EXPECT_EQ(history.GetDefaultFunction()->Evaluate(1), 0.0);

    history.SetDefaultFunction(CConstantFunction(5));
    IncrementalStream incremental;
    incremental.WriteDouble("duration", 2);
    // In an incremental stream a missing key means unchanged, so the default 5 and the curves stay
    // and only the duration is taken.
    EXPECT_TRUE(history.DeSerializeFrom(incremental));
    EXPECT_EQ(history.GetDefaultFunction()->Evaluate(1), 5.0);
    EXPECT_EQ(history.GetDuration(), 2.0);
    EXPECT_EQ(history.Evaluate(-1, 0), 10.0);
}

TEST(CSweptCurvesFunctionTest, FailedCurveReadKeepsTheCurvesAndReleasesWhatItMade)
{
    CMemDataObject stream;
    ThreeCurves().SerializeTo(stream);
    CMemDataObject values = MathTests::ReadChild(stream, "values");
    // Slot 0 becomes another class (a new object is made), slot 2 an unknown one.
    CMemDataObject identity;
    identity.WriteBool("isNull", false);
    identity.WriteString("type", Morvo::Runtime::ClassIds::FunctionIdentity);
    identity.WriteObject("content", CMemDataObject());
    MathTests::WriteChild(values, "value0", identity);
    CMemDataObject unknown;
    unknown.WriteBool("isNull", false);
    unknown.WriteString("type", "{00000000-0000-0000-0000-000000000000}");
    MathTests::WriteChild(values, "value2", unknown);
    MathTests::WriteChild(stream, "values", values);

    CSweptCurvesFunction history = ThreeCurves();
    EXPECT_FALSE(history.DeSerializeFrom(stream));
    // Slot 0 was readable as the identity and would give 3 here. The old 10 shows that no slot is
    // replaced unless all of them can be read.
    EXPECT_EQ(history.Evaluate(-1, 3), 10.0);
    EXPECT_EQ(history.Evaluate(0, 3), 40.0);
}

TEST(CSweptCurvesFunctionTest, StoredSizesThatMakeNoRingClearTheHistory)
{
    CMemDataObject stream;
    ThreeCurves().SerializeTo(stream);
    // A mask of 7 belongs to eight slots while the stream holds four. Such sizes do not fit
    // together, so the history is emptied instead of being indexed past its arrays.
    stream.WriteInt("mask", 7);
    CSweptCurvesFunction history = ThreeCurves();
    history.SetDefaultFunction(CConstantFunction(5));
    EXPECT_FALSE(history.DeSerializeFrom(stream));
    EXPECT_EQ(history.GetSize(), 0);
    EXPECT_EQ(history.GetPointsCount(), 0);
    EXPECT_EQ(history.Evaluate(0, 1), 0.0);
    // The cleared history has no slots, so it refuses curves as a new one does until SetSize is
    // called.
    EXPECT_FALSE(history.AddCurve(10, CConstantFunction(1)));

    // Times missing from a non-incremental stream are emptied, which drops
    // the history too.
    CMemDataObject noTimes;
    ThreeCurves().SerializeTo(noTimes);
    noTimes.RemoveValue("times");
    CSweptCurvesFunction other = ThreeCurves();
    EXPECT_FALSE(other.DeSerializeFrom(noTimes));
    EXPECT_EQ(other.GetSize(), 0);
}

TEST(CSweptCurvesFunctionTest, StoredIndexesBeyondTheRingAreClamped)
{
    CMemDataObject stream;
    ThreeCurves().SerializeTo(stream);
    stream.WriteInt("currentIndex", 3);
    stream.WriteInt("pointsCount", 99);
    CSweptCurvesFunction history;
    // Index 3 is within the four slots and is kept, while the count 99 is cut to 4. The read
    // reports failure although the history stays usable.
    EXPECT_FALSE(history.DeSerializeFrom(stream));
    EXPECT_EQ(history.GetCurrentIndex(), 3);
    EXPECT_EQ(history.GetPointsCount(), 4);
    // Slot 3 holds no curve: it reads as the default.
    EXPECT_EQ(history.Evaluate(0, 1), 0.0);
    // The results are not compared; the calls make the search run over a full count with an empty
    // slot in the ring.
    for (double x : {-0.1, -0.5, -1.0, -3.0})
        history.Evaluate(x, 1);
}
