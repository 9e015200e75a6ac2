/*
 * Writes the shaping classes to streams and reads them back, checking the key names and their
 * order, that curves survive the trip exactly, and how far a read gets when a key is missing.
 * Objects are restored in two ways: by calling DeSerializeFrom on an existing object, or through a
 * type-tagged write from which the reader creates the object. Curves are compared by evaluating
 * them, so a parameter counts only through its effect on the output.
 */
#include "effect/shaping/CAsymWaveShapingFunction.h"
#include "effect/shaping/CTransferFunction.h"
#include "effect/shaping/CWaveShapingFunction.h"

#include "TestStreams.h"

#include "core/serialization/CMemDataObject.h"
#include "core/serialization/CTypeSerializer.h"
#include "core/serialization/TRuntimeDeSerializer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace PluginsFilters;
using Morvo::Math::IFunction;
using Morvo::Serialization::CMemDataObject;
using Morvo::Serialization::CTypeSerializer;
using Morvo::Serialization::TRuntimeDeSerializer;

namespace
{
// The scale moves the knees along x only. At 0.8 they lie at 0.16 and 0.56 instead of 0.2 and 0.7,
// with the same heights.
void Shape(CWaveShapingFunction& f, double scale)
{
    f.SetShape(0.2 * scale, 0.1, 0.7 * scale, 0.8, 0.6, 1, 0.95);
}

// The two halves differ, and rectify and maxValue are off their defaults, so swapped halves or a
// value that was not read would show in the output.
CTransferFunction Shaped()
{
    CTransferFunction f;
    Shape(f.GetResponseCurve().GetPositiveFunction(), 1.0);
    Shape(f.GetResponseCurve().GetNegativeFunction(), 0.8);
    f.SetRectify(-0.25);
    f.SetMaxValue(64);
    return f;
}

void ExpectSameCurve(const IFunction& expected, const IFunction& actual)
{
    // 1/128 is exact in binary, so x collects no rounding error and the loop ends on 1.5 itself.
    // The comparison has no tolerance: stored doubles must come back unchanged.
    for (double x = -1.5; x <= 1.5; x += 1.0 / 128)
        EXPECT_EQ(actual.Evaluate(x), expected.Evaluate(x)) << "x = " << x;
}

// The stream appends to names through a reference, so the vector has to be declared before it and
// outlive it. A nested object shows up as its key with "{", its own keys, then "}".
std::vector<std::string> WrittenNames(const Morvo::Serialization::ISerialize& object)
{
    std::vector<std::string> names;
    EffectTests::RecordingStream stream(names);
    EXPECT_TRUE(object.SerializeTo(stream));
    return names;
}
} // namespace

TEST(ShapingSerializationTest, KeysAreWrittenInOrderWithNestedCurvesUntagged)
{
    // The sequence is compared as well as the names, so moving a write within SerializeTo fails
    // here.
    const std::vector<std::string> curve = {"upKnee",  "downKnee", "xUp",   "yUp",      "upRatio",
                                            "midRatio", "xDown",    "yDown", "downRatio"};
    EXPECT_EQ(WrittenNames(CWaveShapingFunction()), curve);

    std::vector<std::string> asym = {"positiveFunction{"};
    asym.insert(asym.end(), curve.begin(), curve.end());
    asym.push_back("}");
    asym.push_back("negativeFunction{");
    asym.insert(asym.end(), curve.begin(), curve.end());
    asym.push_back("}");
    EXPECT_EQ(WrittenNames(CAsymWaveShapingFunction()), asym);

    std::vector<std::string> transfer = {"responseCurve{"};
    transfer.insert(transfer.end(), asym.begin(), asym.end());
    transfer.insert(transfer.end(), {"}", "rectify", "maxValue"});
    EXPECT_EQ(WrittenNames(CTransferFunction()), transfer);
}

TEST(ShapingSerializationTest, EachClassRoundTripsThroughAMemoryStream)
{
    const CTransferFunction transfer = Shaped();
    // Clones give each source its own owner, including the positive half that otherwise lives
    // inside transfer.
    const std::unique_ptr<IFunction> sources[] = {
        std::unique_ptr<IFunction>(transfer.GetResponseCurve().GetPositiveFunction().Clone()),
        std::unique_ptr<IFunction>(transfer.GetResponseCurve().Clone()),
        std::unique_ptr<IFunction>(transfer.Clone()),
    };
    for (const auto& source : sources)
    {
        SCOPED_TRACE(source->GetTypeId());
        CMemDataObject stream;
        ASSERT_TRUE(source->SerializeTo(stream));
        // The object is requested by the InterfaceId of IFunction, so the cast must name that same
        // type.
        const std::unique_ptr<IFunction> target(static_cast<IFunction*>(
            Morvo::Runtime::CreateObject(source->GetTypeId(), IFunction::InterfaceId)));
        ASSERT_NE(target, nullptr);
        ASSERT_TRUE(target->DeSerializeFrom(stream));
        ExpectSameCurve(*source, *target);
    }
}

TEST(ShapingSerializationTest, TypeTaggedWriteRecreatesTheSameClass)
{
    const CTransferFunction transfer = Shaped();
    // These point into transfer, which must stay alive for the whole loop.
    const IFunction* sources[] = {&transfer.GetResponseCurve().GetNegativeFunction(), &transfer.GetResponseCurve(),
                                  &transfer};
    for (const IFunction* source : sources)
    {
        SCOPED_TRACE(source->GetTypeId());
        CMemDataObject stream;
        ASSERT_TRUE(CTypeSerializer(source).SerializeTo(stream));
        TRuntimeDeSerializer<IFunction> reader;
        ASSERT_TRUE(reader.DeSerializeFrom(stream));
        // The test takes ownership of the object the reader created.
        const std::unique_ptr<IFunction> created(reader.Get());
        ASSERT_NE(created, nullptr);
        // Equal curves alone would not reveal an object created as another class.
        EXPECT_STREQ(created->GetTypeId(), source->GetTypeId());
        ExpectSameCurve(*source, *created);
    }
}

TEST(ShapingSerializationTest, TransferFunctionReadsIntoTheClassItself)
{
    CMemDataObject stream;
    const CTransferFunction source = Shaped();
    ASSERT_TRUE(CTypeSerializer(&source).SerializeTo(stream));
    // Here the reader is typed on the concrete class and not on IFunction, which makes GetMaxValue
    // reachable without a cast.
    TRuntimeDeSerializer<CTransferFunction> reader;
    ASSERT_TRUE(reader.DeSerializeFrom(stream));
    const std::unique_ptr<CTransferFunction> created(reader.Get());
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->GetMaxValue(), 64.0);
    ExpectSameCurve(source, *created);
}

TEST(ShapingSerializationTest, MixIsNotStored)
{
    CTransferFunction source = Shaped();
    source.SetMix(0.25);
    CMemDataObject stream;
    ASSERT_TRUE(source.SerializeTo(stream));
    CTransferFunction target;
    // Three different values tell the outcomes apart: 0.25 would mean the mix was read, 1 that it
    // was reset, and 0.75 that it was left alone.
    target.SetMix(0.75);
    ASSERT_TRUE(target.DeSerializeFrom(stream));
    EXPECT_EQ(target.GetMix(), 0.75);
    EXPECT_FALSE(stream.HasValue("mix"));
}

TEST(ShapingSerializationTest, MissingKeyFailsAndKeepsWhatWasReadBeforeIt)
{
    CWaveShapingFunction source;
    Shape(source, 1.0);
    CMemDataObject stream;
    ASSERT_TRUE(source.SerializeTo(stream));
    // xUp is the third key, so upKnee and downKnee are read before the failure.
    stream.RemoveValue("xUp");

    CWaveShapingFunction target;
    // The values checked below differ from those of the source: xUp is 0.9 against 0.7, and
    // downRatio 0.3 / 0.1 = 3 against 0.1 / 0.2 = 0.5.
    target.SetShape(0.1, 0.3, 0.9, 0.5, 0, 1, 1);
    const CWaveShapingFunction before(target);
    EXPECT_FALSE(target.DeSerializeFrom(stream));
    EXPECT_EQ(target.GetUpKnee(), source.GetUpKnee());
    EXPECT_EQ(target.GetDownKnee(), source.GetDownKnee());
    EXPECT_EQ(target.GetXUp(), before.GetXUp());
    EXPECT_EQ(target.GetYUp(), before.GetYUp());
    // downRatio is still in the stream but comes last; its old value shows that reading stops at
    // the missing key instead of skipping it.
    EXPECT_EQ(target.GetDownRatio(), before.GetDownRatio());
}

TEST(ShapingSerializationTest, MissingNestedKeyFailsTheOuterRead)
{
    CMemDataObject stream;
    ASSERT_TRUE(Shaped().SerializeTo(stream));
    CMemDataObject curve = EffectTests::ReadChild(stream, "responseCurve");
    CMemDataObject negative = EffectTests::ReadChild(curve, "negativeFunction");
    negative.RemoveValue("downRatio");
    // Written back from the inside out: curve must hold the edited half before curve itself goes
    // into stream.
    EffectTests::WriteChild(curve, "negativeFunction", negative);
    EffectTests::WriteChild(stream, "responseCurve", curve);

    CTransferFunction target;
    EXPECT_FALSE(target.DeSerializeFrom(stream));
    // The positive half was read, the outer values were not.
    EXPECT_EQ(target.GetResponseCurve().GetPositiveFunction().GetXUp(), 0.7);
    // The source holds -0.25; 1 is the default, so the failed nested read ended the outer one
    // before rectify.
    EXPECT_EQ(target.GetRectify(), 1.0);

    CMemDataObject withoutMaxValue;
    ASSERT_TRUE(Shaped().SerializeTo(withoutMaxValue));
    // maxValue is the last key, so this read fails only after rectify has been taken over.
    withoutMaxValue.RemoveValue("maxValue");
    CTransferFunction second;
    EXPECT_FALSE(second.DeSerializeFrom(withoutMaxValue));
    EXPECT_EQ(second.GetRectify(), -0.25);
    EXPECT_EQ(second.GetMaxValue(), CTransferFunction::NoQuantization);
}
