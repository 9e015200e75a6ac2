/*
 * Checks how a capture parameter clamps, stores and announces its value. SetValue clamps to the
 * range in the description, fires the changed event if the stored value differs, and then fires
 * the set event even if it does not. Changing the range clamps the held value again and fires
 * changed alone. A table covers the clamping edge cases, and the last test nests one SetValue
 * inside the notification of another.
 */
#include "datamodel/objects/CCaptureParam.h"

#include "DataModelTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Morvo::DataModel::Objects;
using DataModelTests::EventLog;
using Events = std::vector<std::string>;

namespace
{
const double kNaN = std::numeric_limits<double>::quiet_NaN();

void Watch(EventLog& log, CCaptureParam& param)
{
    log.Watch(param.GetValueChangedEvent(), "changed");
    log.Watch(param.GetValueSetEvent(), "set");
}

struct ClampCase
{
    const char* name;
    bool configure; // false: a new object
    double min;
    double max;
    double prior; // set before watching
    double argument;
    double stored;
    Events events;
};

// The maximum wins in an inverted range: 5 in 10..0 gives 0, as if raised to 10 and then cut to 0.
// A prior of 2 in 0..1 is held as 1, so setting 2 again is no change. -0.0 compares equal to 0.0,
// so the old zero stays with its sign.
const ClampCase kClampCases[] = {
    {"new object keeps 0", false, 0, 0, 0.0, 5.0, 0.0, {"set"}},
    {"above the maximum", true, 0, 1, 0.5, 2.0, 1.0, {"changed", "set"}},
    {"maximum again", true, 0, 1, 2.0, 2.0, 1.0, {"set"}},
    {"below the minimum", true, -1, 1, 0.5, -3.0, -1.0, {"changed", "set"}},
    {"inside", true, 0, 1, 0.5, 0.75, 0.75, {"changed", "set"}},
    {"-0.0 over 0.0", true, -1, 1, 0.0, -0.0, 0.0, {"set"}},
    {"inverted range gives the maximum", true, 10, 0, 0.0, 5.0, 0.0, {"set"}},
    {"inverted range, above both", true, 10, 0, 0.0, 20.0, 0.0, {"set"}},
    {"NaN keeps the value", true, 0, 1, 0.5, kNaN, 0.5, {"set"}},
    {"NaN on a new object", false, 0, 0, 0.0, kNaN, 0.0, {"set"}},
};
} // namespace

TEST(CCaptureParamTest, ANewObjectIsARealParameterWithAnEmptyRange)
{
    CCaptureParam param;
    const IConstParamInfo& info = param.GetInfo();
    EXPECT_EQ(&info, static_cast<const IConstParamInfo*>(&param.GetParamInfo()));
    EXPECT_EQ(info.GetType(), kParamReal);
    EXPECT_EQ(info.GetMin(), 0.0);
    EXPECT_EQ(info.GetMax(), 0.0);
    EXPECT_EQ(info.GetDefault(), 0.0);
    EXPECT_STREQ(info.GetName(), "");
    EXPECT_STREQ(info.GetUnit(), "");
    EXPECT_STREQ(info.GetComment(), "");
    EXPECT_EQ(param.GetValue(), 0.0);
    EXPECT_FALSE(param.IsCapturing());
}

TEST(CCaptureParamTest, SetValueClampsStoresAndFiresByTable)
{
    for (const ClampCase& c : kClampCases)
    {
        SCOPED_TRACE(c.name);
        CCaptureParam param;
        if (c.configure)
        {
            // The range comes before the prior value, which a new object would clamp to 0.
            param.GetParamInfo().SetMin(c.min);
            param.GetParamInfo().SetMax(c.max);
        }
        param.SetValue(c.prior);
        EventLog log;
        Watch(log, param);

        param.SetValue(c.argument);
        EXPECT_EQ(param.GetValue(), c.stored);
        // EXPECT_EQ takes -0.0 and 0.0 as equal, so the sign is compared on its own.
        EXPECT_EQ(std::signbit(param.GetValue()), std::signbit(c.stored));
        EXPECT_EQ(log.entries, c.events);

        // A second NaN must not count as a change either.
        param.SetValue(c.argument);
        EXPECT_EQ(param.GetValue(), c.stored);
    }
}

TEST(CCaptureParamTest, DescriptionChangesReclampWithValueChangedOnly)
{
    CCaptureParam param;
    EventLog log;
    Watch(log, param);

    param.GetParamInfo().SetMin(10.0); // the maximum 0 still wins
    EXPECT_EQ(param.GetValue(), 0.0);
    EXPECT_TRUE(log.entries.empty());

    param.GetParamInfo().SetMax(100.0);
    EXPECT_EQ(param.GetValue(), 10.0);
    EXPECT_EQ(log.entries, Events({"changed"}));

    log.entries.clear();
    param.GetParamInfo().SetMin(0.0);
    // The held 10 drops to the new maximum 1.
    param.GetParamInfo().SetMax(1.0);
    EXPECT_EQ(param.GetValue(), 1.0);
    param.SetValue(0.5);
    log.entries.clear();
    // 0.5 is cut to 0.25. No "set" follows, as that event belongs to SetValue calls.
    param.GetParamInfo().SetMax(0.25);
    EXPECT_EQ(param.GetValue(), 0.25);
    EXPECT_EQ(log.entries, Events({"changed"}));

    log.entries.clear();
    param.GetParamInfo().SetName("Drive"); // a change that leaves the range
    EXPECT_TRUE(log.entries.empty());
}

TEST(CCaptureParamTest, ANestedSetValueCompletesBeforeTheOuterNotificationGoesOn)
{
    CCaptureParam param;
    // With the initial 0..0 range both values would clamp to 0 and nothing would change.
    param.GetParamInfo().SetMax(1.0);
    EventLog log;
    std::vector<double> seen;
    bool nested = false;
    log.Watch(param.GetValueChangedEvent(), "first",
              [&]
              {
                  if (!nested)
                  {
                      nested = true;
                      param.SetValue(0.75);
                  }
              });
    log.Watch(param.GetValueChangedEvent(), "second", [&] { seen.push_back(param.GetValue()); });
    log.Watch(param.GetValueSetEvent(), "set", [&] { seen.push_back(param.GetValue()); });

    // Storing 0.25 runs "first", whose callback sets 0.75. That inner call runs "second" and
    // "set", and "first" is logged once its callback returns. The outer call does not run "second"
    // again but still fires its own "set", so seen gets three values, all 0.75.
    param.SetValue(0.25);

    // The nested call's notifications come first; the running listener is
    // not called again, and every listener reads the newest value.
    EXPECT_EQ(log.entries, Events({"second", "set", "first", "set"}));
    EXPECT_EQ(seen, std::vector<double>({0.75, 0.75, 0.75}));
    EXPECT_EQ(param.GetValue(), 0.75);
}
