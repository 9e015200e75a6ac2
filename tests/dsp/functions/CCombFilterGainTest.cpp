/*
 * Tests the gain curve of a comb filter that adds a delayed wet signal to a dry one. A helper sets
 * the four parameters, and the tests then check peaks and zeros of the curve, storage with
 * complete and incomplete records, and creation through the object factory.
 */
#include "core/runtime/CObjectsFactory.h"
#include "core/serialization/CIncrementalMemDataObject.h"
#include "core/serialization/CMemDataObject.h"
#include "dsp/functions/CCombFilterFrequencyResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

using Morvo::Audio::DSP::Functions::CCombFilterGain;
using Morvo::Math::IFunction;

namespace
{
CCombFilterGain Comb(double dry, double wet, double delay, double inverseRate)
{
    CCombFilterGain gain;
    gain.SetDry(dry);
    gain.SetWet(wet);
    gain.SetDelay(delay);
    gain.SetInverseSampleRate(inverseRate);
    return gain;
}
} // namespace

// The delay turns the phase by frequency * delay * inverse rate. At 441 Hz that is 441 * 100 /
// 44100 = 1 full turn, so equal parts add up to 2; at 220.5 Hz it is half a turn and they cancel.
// A negative wet part swaps the two, giving zero at 441 Hz.
TEST(CCombFilterGainTest, MagnitudePeaksAndNotches)
{
    const CCombFilterGain peak = Comb(1.0, 1.0, 100.0, 1.0 / 44100.0);
    EXPECT_NEAR(peak.Evaluate(441.0), 2.0, 1e-12);
    EXPECT_NEAR(peak.Evaluate(220.5), 0.0, 1e-7);
    const CCombFilterGain notch = Comb(1.0, -1.0, 100.0, 1.0 / 44100.0);
    EXPECT_EQ(notch.Evaluate(441.0), 0.0);
    EXPECT_TRUE(std::isnan(Comb(1.0, 1.0, std::numeric_limits<double>::infinity(), 1.0).Evaluate(1.0)));
}

TEST(CCombFilterGainTest, RoundTripsAndHandlesMissingValues)
{
    const CCombFilterGain source = Comb(0.5, -0.25, 123.0, 1.0 / 48000.0);
    Morvo::Serialization::CMemDataObject record;
    ASSERT_TRUE(source.SerializeTo(record));
    CCombFilterGain read;
    ASSERT_TRUE(read.DeSerializeFrom(record));
    EXPECT_EQ(read.GetDry(), 0.5);
    EXPECT_EQ(read.GetWet(), -0.25);
    EXPECT_EQ(read.GetDelay(), 123.0);
    EXPECT_EQ(read.GetInverseSampleRate(), 1.0 / 48000.0);

    // With a full record the missing value makes the read fail and resets wet to 0.0, but the
    // remaining values are still taken.
    record.RemoveValue("wet");
    CCombFilterGain plain = Comb(1.0, 0.7, 0.0, 0.0);
    EXPECT_FALSE(plain.DeSerializeFrom(record));
    EXPECT_EQ(plain.GetWet(), 0.0);
    EXPECT_EQ(plain.GetDelay(), 123.0);

    Morvo::Serialization::CIncrementalMemDataObject changes(nullptr, true, nullptr);
    changes.WriteDouble("dry", 0.5);
    changes.WriteDouble("delay", 7.0);
    changes.WriteDouble("invSampleRate", 0.001);
    CCombFilterGain kept = Comb(1.0, 0.7, 0.0, 0.0);
    // An incremental record without "wet" also reports failure here, but the 0.7 already held is
    // kept.
    EXPECT_FALSE(kept.DeSerializeFrom(changes));
    EXPECT_EQ(kept.GetWet(), 0.7);
    EXPECT_EQ(kept.GetDelay(), 7.0);
}

TEST(CCombFilterGainTest, IsCreatedByClassIdForIFunctionOnly)
{
    std::unique_ptr<IFunction> made(static_cast<IFunction*>(
        Morvo::Runtime::CreateObject(CCombFilterGain::ClassId, IFunction::InterfaceId)));
    ASSERT_NE(made, nullptr);
    EXPECT_STREQ(made->GetTypeId(), "{79A2BB67-F753-4ab1-AB12-B4F6B41116AD}");
    EXPECT_EQ(made->Evaluate(1000.0), 1.0);
    // The class id is not accepted as an interface id, even for the class itself.
    EXPECT_EQ(Morvo::Runtime::CreateObject(CCombFilterGain::ClassId, CCombFilterGain::ClassId), nullptr);
}
