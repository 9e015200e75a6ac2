/*
 * Checks the conversions between plain values, positions from 0 to 1 and the signed 32-bit values
 * of a host control, and then the bounded text copy. Positions are tested on the free functions,
 * plain values through the fixture's adapters, which apply the range of their setting. Input
 * beyond the range must stop at the nearer limit, and NaN must give the lowest host value.
 */
#include "AdapterFixture.h"

#include "hosts/rtas/HostValueConversions.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <limits>

using namespace MorvoExt::RTASPlugin;
using namespace RTASTests;

TEST(HostValueConversionsTest, PositionsSpanTheWholeInt32Range)
{
    EXPECT_EQ(PositionToHostValue(0.0), INT32_MIN);
    EXPECT_EQ(PositionToHostValue(0.5), 0);
    EXPECT_EQ(PositionToHostValue(1.0), INT32_MAX);
    EXPECT_EQ(PositionToHostValue(-3.0), INT32_MIN);
    EXPECT_EQ(PositionToHostValue(7.0), INT32_MAX);
    EXPECT_EQ(PositionToHostValue(std::numeric_limits<double>::quiet_NaN()), INT32_MIN);
    EXPECT_EQ(HostValueToPosition(INT32_MIN), 0.0);
    EXPECT_EQ(HostValueToPosition(INT32_MAX), 1.0);
    // This trip starts on the host side and must be exact: a double's 53-bit significand keeps
    // neighbours such as -1, 0 and 1 apart as positions.
    for (const int32_t L : {INT32_MIN, -1, 0, 1, 12345678, INT32_MAX})
        EXPECT_EQ(PositionToHostValue(HostValueToPosition(L)), L) << L;
}

TEST_F(AdapterFixture, ValuesRoundTripThroughTheHostValue)
{
    struct Case
    {
        const char* what;
        int input;
        double value;
    };
    inputSettings->At(1).SetMin(2.0);
    inputSettings->At(1).SetMax(8.0);
    const Case cases[] = {{"linear", 4, 0.0},   {"linear", 4, 7.0},     {"linear", 4, 10.0},
                          {"log", 2, 20.0},     {"log", 2, 440.0},      {"log", 2, 20000.0},
                          {"narrowed", 1, 2.0}, {"narrowed", 1, 5.125}, {"narrowed", 1, 8.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.what << " " << c.value);
        const CRTASParamAdapter& adapter = Input(c.input);
        // The tolerance grows with the value, to about 0.02 at 20000; the 1e-8 is what remains for
        // 0.0.
        EXPECT_NEAR(adapter.FromHostValue(adapter.ToHostValue(c.value)), c.value, 1e-6 * std::fabs(c.value) + 1e-8);
    }
    // The narrowed setting maps its ends to the ends of the host control.
    EXPECT_EQ(Input(1).ToHostValue(2.0), INT32_MIN);
    EXPECT_EQ(Input(1).ToHostValue(1.0), INT32_MIN);
    EXPECT_EQ(Input(1).ToHostValue(9.0), INT32_MAX);
    // Host value 0 is position 0.5, so the result is 2 + 0.5 * (8 - 2) = 5.
    EXPECT_NEAR(Input(1).FromHostValue(0), 5.0, 1e-6);
}

TEST_F(AdapterFixture, ANaNValueGivesTheHostValueOfPosition0)
{
    EXPECT_EQ(Input(1).ToHostValue(std::numeric_limits<double>::quiet_NaN()), INT32_MIN);
    EXPECT_EQ(Input(2).ToHostValue(std::numeric_limits<double>::quiet_NaN()), INT32_MIN);
}

TEST(HostValueConversionsTest, BoundedCopyKeepsInsideTheBuffer)
{
    char buffer[8];
    CopyTextBounded("abc", 5, nullptr);
    std::memset(buffer, 'x', sizeof buffer);
    CopyTextBounded(nullptr, 5, buffer);
    EXPECT_STREQ(buffer, "");
    std::memset(buffer, 'x', sizeof buffer);
    CopyTextBounded("abcde", 5, buffer);
    EXPECT_STREQ(buffer, "abcde");
    EXPECT_EQ(buffer[6], 'x');
    std::memset(buffer, 'x', sizeof buffer);
    // Six characters against a limit of 5 leave four, with the terminator at index 4; exactly
    // five, as above, stay whole with the terminator at index 5.
    CopyTextBounded("abcdef", 5, buffer);
    EXPECT_STREQ(buffer, "abcd");
    EXPECT_EQ(buffer[5], 'x');
    for (const int32_t length : {0, -4}) {
        std::memset(buffer, 'x', sizeof buffer);
        CopyTextBounded("abc", length, buffer);
        EXPECT_STREQ(buffer, "");
        EXPECT_EQ(buffer[1], 'x');
    }
}
