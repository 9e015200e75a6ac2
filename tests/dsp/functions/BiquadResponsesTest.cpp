/*
 * Tests the frequency-response functions of second-order sections, first-order sections and the
 * cascade that multiplies them. Known low-pass coefficients give values that can be worked out by
 * hand for gain and phase. The other tests cover creation by class id and storage: a function is
 * written to a memory data object, the stored keys are removed or replaced, and the result is read
 * back both as a full record and as an incremental one.
 */
#include "core/runtime/CObjectsFactory.h"
#include "core/serialization/CMemDataObject.h"
#include "core/serialization/IDeSerialize.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/ISerialize.h"
#include "core/serialization/IWriteDataStream.h"
#include "dsp/functions/CBiquadFrequencyResponse.h"
#include "dsp/functions/CFilterCascadeGainResponse.h"
#include "dsp/functions/CMonoQuadFrequencyResponse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace Morvo::Audio::DSP::Functions;
using Morvo::Math::IFunction;
using Morvo::Serialization::CMemDataObject;

namespace
{
constexpr double kPi = 3.141592653589793;

// Same storage as its base, but it reports itself as incremental, so a reader takes an absent key
// to mean "unchanged" instead of "use the construction value".
class CIncrementalMemData : public CMemDataObject
{
public:
    bool IsIncremental() const override { return true; }
};

// A "biquads" child with any stored count and one section.
class CStoredSections : public Morvo::Serialization::ISerialize
{
public:
    explicit CStoredSections(int count) : m_count(count) {}
    bool SerializeTo(Morvo::Serialization::IWriteDataStream& stream) const override
    {
        return stream.WriteInt("filterCount", m_count) && stream.WriteObject("filter0", CBiquadGain());
    }

private:
    int m_count;
};

// What a stored "biquads" child holds.
struct CSectionsProbe : public Morvo::Serialization::IDeSerialize
{
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream& stream) override
    {
        CBiquadGain section;
        hasFilter1 = stream.ReadObject("filter1", section);
        return stream.ReadInt("filterCount", count);
    }
    int count = 0;
    bool hasFilter1 = false;
};

// The unity-DC low-pass section with Q = 1/sqrt(2) at w0.
template <class R>
R LowPassSection(double w0, double sampleRate)
{
    // alpha is sin(w0) / (2Q); with Q = 1/sqrt(2) the divisor 2Q is sqrt(2).
    const double alpha = std::sin(w0) / std::sqrt(2.0);
    R r;
    r.inputCoeff0 = (1.0 - std::cos(w0)) / (2.0 * (1.0 + alpha));
    r.inputCoeff1 = 2.0 * r.inputCoeff0;
    r.inputCoeff2 = r.inputCoeff0;
    r.outputCoeff1 = 2.0 * std::cos(w0) / (1.0 + alpha);
    r.outputCoeff2 = (alpha - 1.0) / (1.0 + alpha);
    r.invSampleRate = 1.0 / sampleRate;
    return r;
}
} // namespace

// A new second-order section passes the signal unchanged, while a new first-order one gives zero.
// The comparison is exact at all three frequencies.
TEST(BiquadResponsesTest, NewFunctionsReadTheirConstructionValues)
{
    struct Case
    {
        std::unique_ptr<IFunction> function;
        double expected;
    };
    Case cases[] = {{std::make_unique<CBiquadGain>(), 1.0},
                    {std::make_unique<CBiquadPhaseShift>(), 0.0},
                    {std::make_unique<CMonoQuadGain>(), 0.0},
                    {std::make_unique<CMonoQuadPhaseShift>(), 0.0},
                    {std::make_unique<CFilterCascadeGainResponse>(), 1.0}};
    for (const Case& c : cases)
        for (double x : {0.0, 100.0, 20000.0})
            EXPECT_EQ(c.function->Evaluate(x), c.expected) << c.function->GetTypeId() << " at " << x;
}

// At 48000 Hz the Nyquist frequency is 24000 Hz, so 30000 Hz lies beyond it. The phase at 24000 Hz
// is checked to be nonzero first, which shows that the later zero comes from the cut and not from
// the curve.
TEST(BiquadResponsesTest, MagnitudeHoldsItsNyquistValueWhilePhaseDropsToZero)
{
    auto gain = LowPassSection<CBiquadGain>(2.0 * kPi * 5000.0 / 48000.0, 48000.0);
    auto phase = LowPassSection<CBiquadPhaseShift>(2.0 * kPi * 5000.0 / 48000.0, 48000.0);
    EXPECT_EQ(gain.Evaluate(30000.0), gain.Evaluate(24000.0));
    EXPECT_NE(phase.Evaluate(24000.0), 0.0);
    EXPECT_EQ(phase.Evaluate(30000.0), 0.0);
}

TEST(BiquadResponsesTest, LowPassSectionAtItsCutOff)
{
    const double w0 = 2.0 * kPi * 1000.0 / 48000.0;
    const auto gain = LowPassSection<CBiquadGain>(w0, 48000.0);
    const auto phase = LowPassSection<CBiquadPhaseShift>(w0, 48000.0);
    EXPECT_NEAR(gain.Evaluate(0.0), 1.0, 1e-12);
    EXPECT_NEAR(gain.Evaluate(1000.0), 1.0 / std::sqrt(2.0), 1e-12);
    // The expected phases fit a lag counted in turns, minus 1. The quarter-turn lag at the cut-off
    // reads 0.25 - 1 = -0.75, nearly no lag at 1 Hz reads about -1, and nearly half a turn close
    // to Nyquist reads about -0.5.
    EXPECT_NEAR(phase.Evaluate(1000.0), -0.75, 1e-9);
    EXPECT_NEAR(phase.Evaluate(1.0), -1.0, 1e-3);
    EXPECT_NEAR(phase.Evaluate(23999.0), -0.5, 1e-3);
}

TEST(BiquadResponsesTest, CascadeMultipliesItsSectionsAndItsOddStage)
{
    CFilterCascadeGainResponse cascade;
    cascade.oddFilter.inputCoeff0 = 0.5;
    cascade.oddFilter.inputCoeff1 = 0.5;
    cascade.oddFilter.invSampleRate = 1.0 / 48000.0;
    // The odd stage has coefficients but is switched off, and there are no sections, so the empty
    // product 1 is left.
    EXPECT_EQ(cascade.Evaluate(1000.0), 1.0);
    cascade.useOddStage = true;
    EXPECT_EQ(cascade.Evaluate(1000.0), cascade.oddFilter.Evaluate(1000.0));

    cascade.biquads.SetCount(2, false);
    cascade.biquads[0] = LowPassSection<CBiquadGain>(0.2, 48000.0);
    cascade.biquads[1] = LowPassSection<CBiquadGain>(0.4, 48000.0);
    const double expected =
        cascade.oddFilter.Evaluate(3000.0) * cascade.biquads[0].Evaluate(3000.0) * cascade.biquads[1].Evaluate(3000.0);
    EXPECT_DOUBLE_EQ(cascade.Evaluate(3000.0), expected);
    std::unique_ptr<IFunction> copy(cascade.Clone());
    EXPECT_DOUBLE_EQ(copy->Evaluate(3000.0), expected);

    // The new rate has to reach the sections as well as the odd stage, each of which keeps its own
    // inverse rate.
    cascade.SetSampleRate(96000.0);
    EXPECT_EQ(cascade.biquads[1].invSampleRate, 1.0 / 96000.0);
    EXPECT_EQ(cascade.oddFilter.invSampleRate, 1.0 / 96000.0);
}

TEST(BiquadResponsesTest, NonFiniteCoefficientsEvaluateToNaN)
{
    CBiquadGain gain;
    gain.outputCoeff1 = std::nan("");
    gain.invSampleRate = 1.0 / 48000.0;
    EXPECT_TRUE(std::isnan(gain.Evaluate(1000.0)));
    CBiquadPhaseShift phase;
    phase.inputCoeff1 = INFINITY;
    // The phase may come out finite or NaN for an infinite coefficient, but never infinite.
    EXPECT_FALSE(std::isinf(phase.Evaluate(1000.0)));
}

TEST(BiquadResponsesTest, FactoriesAnswerOnlyTheirClassAsAFunction)
{
    const char* ids[] = {CBiquadGain::ClassId, CBiquadPhaseShift::ClassId, CMonoQuadGain::ClassId,
                         CMonoQuadPhaseShift::ClassId, CFilterCascadeGainResponse::ClassId};
    auto& factory = Morvo::Runtime::GetObjectsFactory();
    for (const char* id : ids)
    {
        // Create hands back an untyped pointer that the caller owns. The static_cast is valid
        // because the object was requested under IFunction's interface id.
        std::unique_ptr<IFunction> made(static_cast<IFunction*>(factory.Create(id, IFunction::InterfaceId)));
        ASSERT_NE(made, nullptr) << id;
        EXPECT_STREQ(made->GetTypeId(), id);
        EXPECT_EQ(factory.Create(id), nullptr);
        EXPECT_EQ(factory.Create(id, "{00000000-0000-0000-0000-000000000000}"), nullptr);
    }
    EXPECT_EQ(factory.Create(CBiquadGain::ClassId, CBiquadPhaseShift::ClassId), nullptr);
}

TEST(BiquadResponsesTest, CascadeRoundTripThroughMemoryData)
{
    CFilterCascadeGainResponse cascade;
    cascade.biquads.SetCount(2, false);
    cascade.biquads[0] = LowPassSection<CBiquadGain>(0.2, 48000.0);
    // A rate different from the first section's shows that the inverse rate is stored per section.
    cascade.biquads[1] = LowPassSection<CBiquadGain>(0.5, 44100.0);
    cascade.useOddStage = true;
    cascade.oddFilter.inputCoeff0 = 0.25;
    cascade.oddFilter.outputCoeff1 = 0.5;
    CMemDataObject data;
    ASSERT_TRUE(cascade.SerializeTo(data));

    CSectionsProbe sections;
    ASSERT_TRUE(data.ReadObject("biquads", sections));
    EXPECT_EQ(sections.count, 2);
    EXPECT_TRUE(sections.hasFilter1);

    CFilterCascadeGainResponse read;
    ASSERT_TRUE(read.DeSerializeFrom(data));
    ASSERT_EQ(read.biquads.GetCount(), 2);
    EXPECT_EQ(read.biquads[1].outputCoeff2, cascade.biquads[1].outputCoeff2);
    EXPECT_EQ(read.biquads[1].invSampleRate, 1.0 / 44100.0);
    EXPECT_TRUE(read.useOddStage);
    EXPECT_EQ(read.oddFilter.outputCoeff1, 0.5);
    EXPECT_EQ(read.Evaluate(5000.0), cascade.Evaluate(5000.0));
}

TEST(BiquadResponsesTest, MissingKeyTakesItsConstructionValueUnlessIncremental)
{
    CBiquadGain source;
    source.inputCoeff0 = 0.5;
    source.inputCoeff2 = 0.25;
    CMemDataObject full;
    source.SerializeTo(full);
    full.RemoveValue("inputCoeff0");
    CIncrementalMemData incremental;
    // Copied after the removal, so both records lack the same key and differ only in being
    // incremental.
    full.CopyTo(incremental);

    CBiquadGain target;
    target.inputCoeff0 = 3.0;
    // A full record reports the missing key as a failure, yet the reading goes on: inputCoeff0
    // falls back to 1.0 and inputCoeff2 still takes the stored 0.25.
    EXPECT_FALSE(target.DeSerializeFrom(full));
    EXPECT_EQ(target.inputCoeff0, 1.0);
    EXPECT_EQ(target.inputCoeff2, 0.25);

    target.inputCoeff0 = 3.0;
    EXPECT_TRUE(target.DeSerializeFrom(incremental));
    EXPECT_EQ(target.inputCoeff0, 3.0);

    CMonoQuadGain mono;
    mono.inputCoeff0 = 3.0;
    // The same record read by a first-order gain falls back to that class's own construction
    // value, 0.0.
    EXPECT_FALSE(mono.DeSerializeFrom(full));
    EXPECT_EQ(mono.inputCoeff0, 0.0);
}

// A bad count must be rejected before the section list is resized. After both failed reads the
// cascade still has its one section with inputCoeff1 = 0.5.
TEST(BiquadResponsesTest, StoredSectionCountOutsideTheCascadeRangeIsRefused)
{
    for (int stored : {-1, 1000000000, 257})
    {
        CFilterCascadeGainResponse cascade;
        cascade.biquads.SetCount(1, false);
        cascade.biquads[0].inputCoeff1 = 0.5;
        CMemDataObject data;
        cascade.SerializeTo(data);
        // Replaces the valid child just written, leaving the rest of the record intact, so the
        // count is the reason for the refusal.
        data.WriteObject("biquads", CStoredSections(stored));
        CIncrementalMemData incremental;
        data.CopyTo(incremental);

        EXPECT_FALSE(cascade.DeSerializeFrom(data)) << stored;
        EXPECT_FALSE(cascade.DeSerializeFrom(incremental)) << stored;
        ASSERT_EQ(cascade.biquads.GetCount(), 1) << stored;
        EXPECT_EQ(cascade.biquads[0].inputCoeff1, 0.5);
    }
}
