/*
 * Checks a two-way connection that keeps a pair of parameters in step. A value set on either side
 * is mapped through range, curve and reversal to the other, and captures are mirrored the same
 * way. The tests set the options first, then enable the connection, then write to one side and
 * read the other. Since each write could come back as a new change, several tests also count or
 * list the writes to show that the exchange settles.
 */
#include "datamodel/links/CCaptureParamConnection.h"
#include "datamodel/links/CCaptureParamLink.h"

#include "LinkTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using LinkTests::Configure;
using Morvo::DataModel::Objects::CCaptureParam;
using Morvo::DataModel::Objects::CCaptureParamConnection;
using Morvo::DataModel::Objects::EParamValueCurve;

namespace
{

// Two parameters over 0..1 and a connection between them, set up by the
// test before Enable.
struct ConnectionFixture
{
    void Enable()
    {
        // Both ends are set before enabling, so the connection becomes active only with its ranges
        // and options complete.
        connection.SetFirst(&first);
        connection.SetSecond(&second);
        connection.SetEnabled(true);
    }

    // The connection is declared after the parameters, so it is destroyed first, while both still
    // exist.
    CCaptureParam first, second;
    CCaptureParamConnection connection;
};

// Counts the value changes of a parameter.
struct WriteCounter
{
    explicit WriteCounter(CCaptureParam& param)
    {
        // The label is left empty because only the number of entries is used.
        recorder.Watch(param.GetValueChangedEvent(), [] { return std::string(); });
    }
    std::size_t Count() const { return recorder.entries.size(); }
    LinkTests::Recorder recorder;
};

TEST(CCaptureParamConnectionTest, CarriesBothWaysWithoutFurtherEcho)
{
    ConnectionFixture f;
    Configure(f.first, 0.0);
    Configure(f.second, 0.0);
    f.connection.SetConstraint(true);
    f.Enable();
    LinkTests::Recorder log;
    LinkTests::WatchTarget(log, f.first);
    f.first.SetValue(0.3);
    EXPECT_EQ(f.second.GetValue(), 0.3);
    f.second.SetValue(0.8);
    EXPECT_EQ(f.first.GetValue(), 0.8);
    // One entry is the test's own write and the other is carried over from the second. The
    // constraint brings 0.3 back unchanged, so it adds no third entry.
    EXPECT_EQ(log.entries, (std::vector<std::string>{"write 0.3", "write 0.8"}));
}

TEST(CCaptureParamConnectionTest, MappingEdgeCases)
{
    struct Case
    {
        const char* name;
        double firstMax, secondMax;
        bool normalized, reversed, constraint, diff;
        EParamValueCurve curve;
        double setFirst, expectSecond, setSecond, expectFirst;
    };
    const auto linear = Morvo::DataModel::Objects::kLinear;
    // Traced by row: 0.5 squared is 0.25, so 25 of 100, and back 49 of 100 has the root 0.7.
    // Reversed, 0.2 becomes 1 - 0.2 = 0.8 and returns as 0.2. With the constraint, 5 is cut to 1
    // in the second and the first follows to 1. In diff mode the first moves by 0.1, taking the
    // second from 0.2 to 0.3; the second then drops by 0.2, taking the first from 0.6 to 0.4.
    const Case cases[] = {
        {"square normalized", 1, 100, true, false, false, false, Morvo::DataModel::Objects::kSquare, 0.5, 25, 49,
         0.7},
        {"reversed normalized", 1, 1, true, true, false, false, linear, 0.2, 0.8, 0.8, 0.2},
        {"constraint carries the clamp back", 10, 1, false, false, true, false, linear, 5, 1, 0.5, 0.5},
        {"diff moves by the difference", 1, 1, false, false, false, true, linear, 0.6, 0.3, 0.1, 0.4},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ConnectionFixture f;
        Configure(f.first, 0.5, 0.0, c.firstMax);
        Configure(f.second, 0.2, 0.0, c.secondMax);
        f.connection.SetResponseCurve(c.curve);
        f.connection.SetNormalized(c.normalized);
        f.connection.SetReversed(c.reversed);
        f.connection.SetConstraint(c.constraint);
        f.connection.SetDiffMode(c.diff);
        f.Enable();
        f.first.SetValue(c.setFirst);
        EXPECT_NEAR(f.second.GetValue(), c.expectSecond, 1e-12);
        if (c.constraint)
        {
            // The 1.0 is the second's maximum in the one row that sets the constraint; another
            // such row would need its own expected value.
            EXPECT_EQ(f.first.GetValue(), 1.0);
        }
        f.second.SetValue(c.setSecond);
        EXPECT_NEAR(f.first.GetValue(), c.expectFirst, 1e-12);
    }

    // Without the constraint the first keeps what the second cannot take.
    ConnectionFixture f;
    Configure(f.first, 0.0, 0.0, 10.0);
    Configure(f.second, 0.0);
    f.Enable();
    f.first.SetValue(5.0);
    EXPECT_EQ(f.second.GetValue(), 1.0);
    EXPECT_EQ(f.first.GetValue(), 5.0);
}

TEST(CCaptureParamConnectionTest, SettersPauseAndDiffModeSwitch)
{
    ConnectionFixture f;
    Configure(f.first, 0.5);
    Configure(f.second, 0.2);
    f.connection.SetDiffMode(true);
    f.Enable();
    // Enabling in diff mode writes nothing, as no difference has occurred yet; an absolute run
    // would have given 0.5.
    EXPECT_NEAR(f.second.GetValue(), 0.2, 1e-15);
    f.first.SetValue(0.6);
    // Setting the mode it already has must not disturb the second, which stays at 0.2 + 0.1.
    f.connection.SetDiffMode(true);
    EXPECT_NEAR(f.second.GetValue(), 0.3, 1e-15);
    // Leaving diff mode maps the first's value absolutely again, so 0.3 jumps to 0.6.
    f.connection.SetDiffMode(false);
    EXPECT_EQ(f.second.GetValue(), 0.6);

    LinkTests::Recorder log;
    log.Watch(&f.connection.GetEnabledChangedEvent(),
              [&f] { return std::string(f.connection.IsEnabled() ? "enabled" : "disabled"); });
    // Pausing is reported through the enabled-changed event, and IsEnabled reads false inside that
    // listener.
    f.connection.Pause(true);
    f.first.SetValue(0.9);
    EXPECT_EQ(f.second.GetValue(), 0.6);
    // Setters look at the enabled flag only.
    f.connection.SetReversed(true);
    // The setter maps the first's current 0.9 even during the pause: 1 - 0.9 = 0.1.
    EXPECT_DOUBLE_EQ(f.second.GetValue(), 0.1);
    f.connection.SetReversed(false);
    f.connection.Pause(false);
    EXPECT_EQ(f.second.GetValue(), 0.9);
    EXPECT_EQ(log.entries, (std::vector<std::string>{"disabled", "enabled"}));

    // Disconnect stops the flow but leaves the flag set, so IsEnabled alone does not tell whether
    // values are still carried.
    f.connection.Disconnect();
    EXPECT_TRUE(f.connection.IsEnabled());
    f.first.SetValue(0.1);
    EXPECT_EQ(f.second.GetValue(), 0.9);
}

TEST(CCaptureParamConnectionTest, CapturesAreMirroredAndEnded)
{
    ConnectionFixture f;
    Configure(f.first, 0.0);
    Configure(f.second, 0.0);
    f.Enable();
    f.first.BeginCapture();
    EXPECT_TRUE(f.second.IsCapturing());
    f.first.EndCapture();
    EXPECT_FALSE(f.second.IsCapturing());
    f.first.BeginCapture();
    // Disabling in the middle of a capture has to end the mirrored one at once, because the
    // first's EndCapture below comes after the connection is off.
    f.connection.SetEnabled(false);
    EXPECT_FALSE(f.second.IsCapturing());
    f.first.EndCapture();

    // Only the second capturing: the first is made to capture too.
    f.second.BeginCapture();
    f.connection.SetEnabled(true);
    EXPECT_TRUE(f.first.IsCapturing());
    f.second.EndCapture();
    EXPECT_FALSE(f.first.IsCapturing());
}

TEST(CCaptureParamConnectionTest, EveryCurveRoundTripsBothWays)
{
    for (int code = 0; code <= 12; ++code)
        for (int variant = 0; variant < 4; ++variant)
        {
            // The lowest bit of the variant selects normalizing and the next one reversal, so 0 to
            // 3 cover all four combinations for each curve code.
            const bool normalized = variant & 1;
            const bool reversed = variant & 2;
            SCOPED_TRACE(::testing::Message() << "code " << code << " normalized " << normalized << " reversed "
                                              << reversed);
            ConnectionFixture f;
            // The normalized ranges have unequal offsets and widths, so a mistake in either shows.
            // With a straight curve, 1.7 lies at 3.7 / 8 = 0.4625 of the first range and lands on
            // 10 + 0.4625 * 20 = 19.25.
            Configure(f.first, 0.0, normalized ? -2.0 : 0.0, normalized ? 6.0 : 1.0);
            Configure(f.second, 0.0, normalized ? 10.0 : 0.0, normalized ? 30.0 : 1.0);
            f.connection.SetResponseCurve(static_cast<EParamValueCurve>(code));
            f.connection.SetNormalized(normalized);
            f.connection.SetReversed(reversed);
            f.Enable();
            const double x = normalized ? 1.7 : 0.37;
            f.first.SetValue(x);
            const double carried = f.second.GetValue();
            // The first is moved away before the carried value is written back. Otherwise it would
            // still hold x and the check would pass without the inverse curve being used.
            f.first.SetValue(normalized ? 5.0 : 0.9);
            f.second.SetValue(carried);
            EXPECT_NEAR(f.first.GetValue(), x, 1e-9);
        }
}

TEST(CCaptureParamConnectionTest, FeedbackSettlesWithBoundedWrites)
{
    ConnectionFixture f;
    Configure(f.first, 0.0);
    // The second's narrower range and the constraint make values travel back through the curve,
    // where rounding could keep both sides correcting each other.
    Configure(f.second, 0.0, 0.0, 0.5);
    f.connection.SetResponseCurve(Morvo::DataModel::Objects::kLog3);
    f.connection.SetConstraint(true);
    f.connection.SetNormalized(true);
    f.Enable();
    // Created after Enable, so writes made while setting up are not counted.
    WriteCounter firstWrites(f.first), secondWrites(f.second);
    for (double value : {0.1, 0.33, 0.77, 1.0})
        f.first.SetValue(value);
    // Four values are set, with at most four writes for each, counted over both parameters.
    EXPECT_LE(firstWrites.Count() + secondWrites.Count(), 4u * 4u);

    // A ring of three links, each adding a little: the running listeners
    // stop it within one round.
    CCaptureParam a, b, c;
    for (CCaptureParam* param : {&a, &b, &c})
        Configure(*param, 0.0, 0.0, 100.0);
    std::vector<std::unique_ptr<Morvo::DataModel::Objects::CCaptureParamLink>> ring;
    ring.push_back(std::make_unique<Morvo::DataModel::Objects::CCaptureParamLink>(&a, &b));
    ring.push_back(std::make_unique<Morvo::DataModel::Objects::CCaptureParamLink>(&b, &c));
    ring.push_back(std::make_unique<Morvo::DataModel::Objects::CCaptureParamLink>(&c, &a));
    for (auto& link : ring)
    {
        // Diff mode comes before enabling, so that closing the ring does not itself move a value.
        link->SetDiffMode(true);
        link->SetEnabled(true);
    }
    WriteCounter aWrites(a), bWrites(b), cWrites(c);
    a.SetValue(1.0);
    // Setting `a` to 1 adds 1 to `b`, then to `c`, and the last link may add once more to `a`.
    // That makes four writes at most; a second round would also push `c` past 1.
    EXPECT_LE(aWrites.Count() + bWrites.Count() + cWrites.Count(), 4u);
    EXPECT_EQ(c.GetValue(), 1.0);
    for (auto& link : ring)
        link->Disconnect();
}

} // namespace
