/*
 * Checks what a control tells the host about its parameter: step counts, names and value texts cut
 * to a given length, and the way back from typed text to a host value. Expected short texts are
 * computed with the same ShortenText the core library offers, so these tests fix which text is
 * shortened and when, not how the shortening is done. Host values span the whole int32_t range,
 * whose ends stand for the limits of the control's setting.
 */
#include "AdapterFixture.h"

#include "core/strings/CCharString.h"
#include "core/strings/ShortenText.h"

#include <climits>
#include <cstring>
#include <string>

using namespace MorvoExt::RTASPlugin;
using namespace RTASTests;

namespace
{

using CRTASPluginControlTest = AdapterFixture;

std::string Shortened(const char* text, int length)
{
    Morvo::Core::CCharString result;
    Morvo::CoreUtilities::ShortenText(result, text, length, nullptr, false);
    return result.GetString();
}

} // namespace

TEST_F(CRTASPluginControlTest, StepsAndContinuityFollowTheValueType)
{
    struct Case
    {
        int control;
        int32_t steps;
        bool continuous;
    };
    // Controls 2 and 7, an input and an output, are continuous and both report 1024 steps; the
    // four discrete ones report smaller counts of their own.
    for (const Case& c : {Case{1, 2, false}, Case{6, 2, false}, Case{5, 11, false}, Case{4, 32, false},
                          Case{2, 1024, true}, Case{7, 1024, true}}) {
        SCOPED_TRACE(c.control);
        EXPECT_EQ(process.Control(c.control).GetNumSteps(), c.steps);
        EXPECT_EQ(process.Control(c.control).IsContinuous(), c.continuous);
        EXPECT_TRUE(process.Control(c.control).IsAutomatable());
        EXPECT_TRUE(process.Control(c.control).AcceptsCharacter('%'));
    }
}

TEST_F(CRTASPluginControlTest, NamesShortenToTheLengthAndMarkOutputsWhenThereIsRoom)
{
    struct Case
    {
        int control;
        int32_t length;
        std::string expected;
    };
    // The output mark depends on the requested length, not on whether it would fit: "OUT:Level"
    // has 9 characters, yet at length 12 the name is still plain. From 13 on the mark is put in
    // front first and the whole is shortened.
    const Case cases[] = {
        {3, 4, Shortened("Frequency", 4)},
        {3, 12, "Frequency"},
        {3, 13, "Frequency"},
        {3, 16, "Frequency"},
        {8, 4, Shortened("Gain Reduction", 4)},
        {8, 12, Shortened("Gain Reduction", 12)},
        {8, 13, Shortened("OUT:Gain Reduction", 13)},
        {8, 16, Shortened("OUT:Gain Reduction", 16)},
        {7, 12, "Level"},
        {7, 13, "OUT:Level"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.control << " at " << c.length);
        char buffer[32];
        // Filled with a known character so that a write beyond the permitted end leaves a trace.
        std::memset(buffer, 'x', sizeof buffer);
        process.Control(c.control).GetNameOfLength(c.length, buffer);
        EXPECT_EQ(buffer, c.expected);
        EXPECT_LE(std::strlen(buffer), size_t(c.length));
        // The text may use indices 0 to length - 1 and the terminator index length, so the byte
        // after that must be untouched.
        EXPECT_EQ(buffer[c.length + 1], 'x');
    }
    // The table takes its expectations from ShortenText, so this makes sure separately that the
    // mark survives the shortening at all.
    EXPECT_EQ(Shortened("OUT:Gain Reduction", 16).rfind("OUT:", 0), 0u);
    char buffer[4] = "abc";
    // With length 0 there is still a terminator to write, which replaces the old text in the
    // buffer.
    process.Control(2).GetNameOfLength(0, buffer);
    EXPECT_STREQ(buffer, "");
    // A null buffer has to be accepted without a write; the test passes here by not crashing.
    process.Control(2).GetNameOfLength(8, nullptr);
}

TEST_F(CRTASPluginControlTest, ValueTextsCarryTheUnitWhenThereIsOne)
{
    char buffer[32];
    process.Control(2).GetValueText(16, Input(1).ToHostValue(2.5), buffer);
    EXPECT_STREQ(buffer, "2.50 dB");
    process.Control(5).GetValueText(16, Input(4).ToHostValue(3.0), buffer);
    EXPECT_STREQ(buffer, "3");
    // The unit is added before the text is shortened, so at length 4 it is the full "2.50 dB" that
    // gets cut.
    process.Control(2).GetValueText(4, Input(1).ToHostValue(2.5), buffer);
    EXPECT_EQ(std::string(buffer), Shortened("2.50 dB", 4));
}

TEST_F(CRTASPluginControlTest, TextToHostValueSaysWhyItFailed)
{
    CRTASPluginControl& drive = process.Control(2);
    int32_t L = 12345;
    EXPECT_EQ(drive.HostValueFromText("6.0", &L), RTASKit::ETextResult::kParsed);
    EXPECT_EQ(L, Input(1).ToHostValue(6.0));
    // Number and range are judged apart: 11 is a proper number above the maximum of 10, so the
    // result says out of range and L is set to the nearer end.
    EXPECT_EQ(drive.HostValueFromText("11", &L), RTASKit::ETextResult::kOutOfRange);
    EXPECT_EQ(L, INT32_MAX);
    EXPECT_EQ(drive.HostValueFromText("-1", &L), RTASKit::ETextResult::kOutOfRange);
    EXPECT_EQ(L, INT32_MIN);
    // "1e400" is too large for a double and counts as unparsable, not as out of range. "5 Hz"
    // fails because only the parameter's own unit may follow the number.
    for (const char* bad : {"abc", "nan", "inf", "-inf", "1e400", "", " ", "5junk", "5 dBx", "5 Hz"}) {
        L = 777;
        EXPECT_EQ(drive.HostValueFromText(bad, &L), RTASKit::ETextResult::kUnparsable) << bad;
        // Unparsable text must leave the output alone, so the caller's earlier value survives.
        EXPECT_EQ(L, 777) << bad;
    }
    EXPECT_EQ(drive.HostValueFromText(nullptr, &L), RTASKit::ETextResult::kUnparsable);
    // A value text with the parameter's own unit comes back as the value.
    EXPECT_EQ(drive.HostValueFromText("2.50 dB", &L), RTASKit::ETextResult::kParsed);
    EXPECT_EQ(L, Input(1).ToHostValue(2.5));
    EXPECT_EQ(drive.HostValueFromText(" 2.5dB ", &L), RTASKit::ETextResult::kParsed);
    EXPECT_EQ(L, Input(1).ToHostValue(2.5));

    // 6.0 was accepted above; lowering the maximum of the setting, not of the parameter, is enough
    // to reject it.
    inputSettings->At(1).SetMax(5.0);
    EXPECT_EQ(drive.HostValueFromText("6.0", &L), RTASKit::ETextResult::kOutOfRange)
        << "the control setting bounds the control";
    EXPECT_EQ(L, INT32_MAX);
}

TEST_F(CRTASPluginControlTest, HostValuesMoveTheControlsParameterValue)
{
    CRTASPluginControl& drive = process.Control(2);
    EXPECT_EQ(drive.GetParamValue(), 2.0);
    EXPECT_EQ(drive.GetControlValueAsHost(), Input(1).ToHostValue(2.0));
    drive.SetControlValueFromHost(0);
    // 0 lies in the middle of 0 to 10. The int32_t range has no exact centre, so the result is
    // compared with a tolerance.
    EXPECT_NEAR(drive.GetParamValue(), 5.0, 1e-6);
    drive.SetFromParamValue(10.0);
    EXPECT_EQ(drive.GetValue(), INT32_MAX);
    EXPECT_EQ(drive.GetControlValueAsHost(), INT32_MAX);
    EXPECT_EQ(drive.ReservedQueryA() + drive.ReservedQueryB(), 0);
}
