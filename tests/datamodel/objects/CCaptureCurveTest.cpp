/*
 * Checks who owns the function inside a capture curve or surface by counting live instances of
 * test functions. The writable forms clone what SetValue is given, while the read-only forms hold
 * the pointer passed to their constructor and delete it if the second argument is true. Holders
 * sit in inner scopes so that the counts read afterwards show what their destructors freed.
 */
#include "datamodel/objects/CCaptureCurve.h"
#include "datamodel/objects/CCaptureSurface.h"

#include "DataModelTestSupport.h"

#include <gtest/gtest.h>

using namespace Morvo::DataModel::Objects;
using DataModelTests::CountingBinaryFunction;
using DataModelTests::CountingFunction;
using DataModelTests::EventLog;

TEST(CCaptureCurveTest, NewObjectsHoldTheIdentityAndTheAverage)
{
    CCaptureCurve curve;
    EXPECT_DOUBLE_EQ(curve.GetValue().Evaluate(0.3), 0.3);
    CCaptureSurface surface;
    EXPECT_DOUBLE_EQ(surface.GetValue().Evaluate(0.2, 0.6), 0.4);
    EXPECT_STREQ(curve.GetInfo().GetName(), "");
    EXPECT_STREQ(surface.GetInfo().GetComment(), "");

    // The shared instances are never handed out, only clones.
    CConstCaptureCurve readOnly(nullptr, false);
    EXPECT_NE(&readOnly.GetValue(), &curve.GetValue());
    EXPECT_DOUBLE_EQ(readOnly.GetValue().Evaluate(-2.0), -2.0);
}

TEST(CCaptureCurveTest, SetValueKeepsAClonePerCallAndFiresEveryTime)
{
    {
        CountingFunction f(2.0);
        CCaptureCurve curve;
        EventLog log;
        log.Watch(curve.GetValueChangedEvent(), "changed");

        curve.SetValue(f);
        curve.SetValue(f);
        EXPECT_EQ(log.entries.size(), 2u);
        EXPECT_NE(&curve.GetValue(), &f);
        EXPECT_EQ(CountingFunction::live, 2); // f and one clone: the first went

        f.slope = 5.0;
        EXPECT_DOUBLE_EQ(curve.GetValue().Evaluate(1.0), 2.0);

        // The clone has to be taken before the old function is deleted, since here the argument is
        // that very function.
        curve.SetValue(curve.GetValue()); // its own function passed back
        EXPECT_DOUBLE_EQ(curve.GetValue().Evaluate(1.0), 2.0);
        EXPECT_EQ(CountingFunction::live, 2);
    }
    EXPECT_EQ(CountingFunction::live, 0);
}

TEST(CCaptureCurveTest, ALentFunctionIsReadLiveAndNeverDeleted)
{
    CountingFunction lent(1.0);
    {
        CConstCaptureCurve curve(&lent, false);
        EventLog log;
        log.Watch(curve.GetValueChangedEvent(), "changed");
        // The curve holds the pointer, so the new slope shows at the next read, 3 * 2 = 6, but
        // nothing tells the curve to fire.
        lent.slope = 3.0;
        EXPECT_DOUBLE_EQ(curve.GetValue().Evaluate(2.0), 6.0);
        EXPECT_TRUE(log.entries.empty());
    }
    EXPECT_EQ(CountingFunction::live, 1);
    {
        CConstCaptureCurve owner(new CountingFunction(1.0), true);
        EXPECT_EQ(CountingFunction::live, 2);
    }
    EXPECT_EQ(CountingFunction::live, 1);
}

TEST(CCaptureSurfaceTest, OwnershipFollowsTheCurve)
{
    CountingBinaryFunction lent(1.0);
    {
        CCaptureSurface surface;
        surface.SetValue(lent);
        surface.SetValue(lent);
        EXPECT_EQ(CountingBinaryFunction::live, 2);
        lent.slope = 4.0;
        // The clone was taken at slope 1 and still gives 2; the borrower below reads the lent
        // function itself at slope 4 and gives 5.
        EXPECT_DOUBLE_EQ(surface.GetValue().Evaluate(1.0, 1.0), 2.0);

        CConstCaptureSurface borrower(&lent, false);
        EXPECT_DOUBLE_EQ(borrower.GetValue().Evaluate(1.0, 1.0), 5.0);
        CConstCaptureSurface owner(new CountingBinaryFunction, true);
        // Three are alive: lent, the second clone in surface and the one owner took over. The last
        // two go with the scope.
        EXPECT_EQ(CountingBinaryFunction::live, 3);
    }
    EXPECT_EQ(CountingBinaryFunction::live, 1);
}
