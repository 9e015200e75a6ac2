/*
 * Builds curve and surface descriptions and checks what function stands in as their default. Until
 * a function is set or taken over, the default is a constant equal to the default value of the
 * last axis, y for curves and z for surfaces, and it follows changes of that axis. Copy,
 * assignment and construction from the interface fix the function as it is at that moment, while
 * the class's own copy constructor keeps it following unless a custom one was set. A
 * NotificationCounter on the event provider shows how many notifications each call sends.
 */
#include "DescriptionTestSupport.h"

#include "dsp/descriptions/CCurveInfo.h"
#include "dsp/descriptions/CSurfaceInfo.h"
#include "math/functions/CConstantBinaryFunction.h"
#include "math/functions/CConstantFunction.h"
#include "math/functions/IBinaryFunction.h"

#include <gtest/gtest.h>

using namespace Morvo::DataModel::Objects;
using DspTests::NotificationCounter;
using Morvo::Math::CConstantBinaryFunction;
using Morvo::Math::CConstantFunction;

namespace
{
CParamInfo Axis(double defaultValue, const char* name = "axis")
{
    // The range of -100 to 100 holds the defaults used below, such as -6 and 12, so only the
    // default differs from axis to axis.
    return CParamInfo(2, -100, 100, defaultValue, name, "u", nullptr);
}
} // namespace

TEST(CCurveInfoTest, DefaultIsAConstantOfTheYDefaultRebuiltOnAxisChanges)
{
    CCurveInfo curve("Response", nullptr, Axis(0, "x"), Axis(-6, "y"), nullptr);
    EXPECT_EQ(curve.GetComment(), nullptr);
    const auto* first = dynamic_cast<const CConstantFunction*>(&curve.GetDefaultFunction());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetValue(), -6.0);
    // Asking twice returns the same object, so a caller may compare addresses between changes. The
    // pointer is not used again after the axis change below.
    EXPECT_EQ(&curve.GetDefaultFunction(), first);

    NotificationCounter counter(curve.GetEventProvider());
    // The y default goes from -6 to 0, so the constant answers 0 at 123 as at any other position.
    curve.SetYParamInfo(Axis(0, "y"));
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(curve.GetDefaultFunction().Evaluate(123.0), 0.0);
    EXPECT_STREQ(curve.GetYParamInfo().GetName(), "y");

    curve.SetXParamInfo(Axis(1, "x2"));
    EXPECT_EQ(counter.count, 2);
    EXPECT_STREQ(curve.GetXParamInfo().GetName(), "x2");
}

TEST(CCurveInfoTest, CopyFreezesTheDefaultAndTheCopyConstructorClonesOnlyACustomOne)
{
    CCurveInfo source("Response", "gain", Axis(0), Axis(-6), nullptr);
    NotificationCounter sourceCounter(source.GetEventProvider());

    CCurveInfo copied;
    NotificationCounter counter(copied.GetEventProvider());
    copied.Copy(source);
    // Copy takes name, comment, axes and function but sends one notification for the whole.
    EXPECT_EQ(counter.count, 1);
    EXPECT_STREQ(copied.GetName(), "Response");
    EXPECT_STREQ(copied.GetComment(), "gain");
    copied.SetYParamInfo(Axis(12));
    EXPECT_EQ(counter.count, 2);
    // The y default is now 12, yet the function still answers the -6 it had when copied.
    EXPECT_EQ(copied.GetDefaultFunction().Evaluate(0), -6.0);
    EXPECT_EQ(sourceCounter.count, 0);

    // The cast selects the constructor that takes the interface; without it the class's own copy
    // constructor would run, which behaves differently.
    CCurveInfo fromInterface(static_cast<const IConstCurveInfo&>(source));
    fromInterface.SetYParamInfo(Axis(12));
    EXPECT_EQ(fromInterface.GetDefaultFunction().Evaluate(0), -6.0);

    // The class's own copy constructor keeps following the axis.
    CCurveInfo plainCopy(source);
    plainCopy.SetYParamInfo(Axis(12));
    EXPECT_EQ(plainCopy.GetDefaultFunction().Evaluate(0), 12.0);

    CCurveInfo custom("c", nullptr, Axis(0), Axis(0), nullptr);
    // The temporary dies at the end of this statement, so the curve has to hold its own copy for
    // the later reads of 3.
    custom.SetDefaultFunction(CConstantFunction(3.0), false);
    CCurveInfo customCopy(custom);
    EXPECT_EQ(customCopy.GetDefaultFunction().Evaluate(0), 3.0);
    EXPECT_NE(&customCopy.GetDefaultFunction(), &custom.GetDefaultFunction());
}

TEST(CCurveInfoTest, SelfCopyAndStoredTextsPassedBack)
{
    CCurveInfo curve("Response", "gain", Axis(0), Axis(-6), nullptr);
    NotificationCounter counter(curve.GetEventProvider());
    // Each setter gets a pointer or reference to what the object already holds, so it must copy
    // before it frees. Equal content still notifies, which gives three.
    curve.SetName(curve.GetName());
    curve.SetComment(curve.GetComment());
    curve.SetDefaultFunction(curve.GetDefaultFunction());
    EXPECT_EQ(counter.count, 3);
    curve.Copy(curve);
    EXPECT_EQ(counter.count, 4);
    EXPECT_STREQ(curve.GetName(), "Response");
    EXPECT_STREQ(curve.GetComment(), "gain");
    EXPECT_EQ(curve.GetDefaultFunction().Evaluate(0), -6.0);
    curve.SetName(nullptr);
    EXPECT_EQ(curve.GetName(), nullptr);
}

TEST(CSurfaceInfoTest, DefaultIsAConstantOfTheZDefaultAndCopyFreezesIt)
{
    CSurfaceInfo surface("Map", nullptr, Axis(1), Axis(2), Axis(3));
    EXPECT_EQ(surface.GetDefaultFunction().Evaluate(0, 0), 3.0);
    NotificationCounter counter(surface.GetEventProvider());
    // Only the z axis feeds the constant: it goes from 3 to 4, and the x default of 5 leaves no
    // trace.
    surface.SetZParamInfo(Axis(4));
    surface.SetXParamInfo(Axis(5));
    EXPECT_EQ(counter.count, 2);
    EXPECT_EQ(surface.GetDefaultFunction().Evaluate(0, 0), 4.0);

    CSurfaceInfo copied;
    copied = surface;
    copied.SetZParamInfo(Axis(9));
    EXPECT_EQ(copied.GetDefaultFunction().Evaluate(0, 0), 4.0);

    // Unlike the same call on a curve, this one sends no notification, so the count stays at 2.
    surface.SetDefaultFunction(CConstantBinaryFunction(7.0));
    EXPECT_EQ(counter.count, 2);
    CSurfaceInfo plainCopy(surface);
    EXPECT_EQ(plainCopy.GetDefaultFunction().Evaluate(1, 1), 7.0);
    surface.Copy(surface);
    EXPECT_EQ(surface.GetDefaultFunction().Evaluate(1, 1), 7.0);
    surface.SetName(surface.GetName());
    EXPECT_STREQ(surface.GetName(), "Map");
}
