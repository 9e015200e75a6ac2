#include "audio/dsp/filters/CGain.h"

#include "audio/dsp/descriptions/CFilterProductInfo.h"
#include "audio/dsp/descriptions/CParamValueToText.h"
#include "audio/dsp/filters/BlockProductInfo.h"
#include "audio/dsp/processing/CProcessBlock.h"
#include "audio/dsp/properties/IConstFilterPropertiesVariations.h"
#include "audio/dsp/streams/IAudioStream.h"
#include "core/containers/TCollection.h"
#include "math/functions/FunctionsLibrary.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace Morvo::Audio::DSP::Filters
{

using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstCurveInfo;
using DataModel::Objects::kParamReal;
using Math::FunctionsLibrary::FromdB;

namespace
{
const CoreUtilities::TCollection<CCurveInfo, IConstCurveInfo>& ResponseCurves()
{
    static const CoreUtilities::TCollection<CCurveInfo, IConstCurveInfo> curves = []
    {
        const CParamInfo frequency(kParamReal, 20.0, 22000.0, 20.0, "Frequency", "Hz", "");
        const CParamInfo gain(kParamReal, FromdB(-40.0), FromdB(40.0), FromdB(0.0), "Gain", "dB", "");
        const CParamInfo phase(kParamReal, 0.0, 1.0, 0.0, "Phase", "", "");
        const CCurveInfo descriptions[] = {
            CCurveInfo("Frequency Response (Gain)", "", frequency, gain, nullptr),
            CCurveInfo("Frequency Response (Phase)", "", frequency, phase, nullptr),
        };
        return CoreUtilities::TCollection<CCurveInfo, IConstCurveInfo>(2, descriptions);
    }();
    return curves;
}

// Zero and subnormal results are stored as +0.
float Flushed(float x)
{
    return (std::bit_cast<uint32_t>(x) & 0x7F800000u) == 0 ? 0.0f : x;
}

// Vector widths spelled out: a size that depends on a template parameter
// is not honoured.
typedef float Floats4 __attribute__((vector_size(16)));
typedef uint32_t Bits4 __attribute__((vector_size(16)));
typedef float Floats8 __attribute__((vector_size(32)));
typedef uint32_t Bits8 __attribute__((vector_size(32)));
typedef float Floats16 __attribute__((vector_size(64)));
typedef uint32_t Bits16 __attribute__((vector_size(64)));
typedef int32_t Ints4 __attribute__((vector_size(16)));
typedef int32_t Ints16 __attribute__((vector_size(64)));

// Flushed(x * gain) for whole groups of contiguous samples, as many as a V
// holds; returns how many samples it did. The same per-sample operations at
// every width.
template <class V, class B>
struct TScale
{
    static constexpr int W = static_cast<int>(sizeof(V) / sizeof(float));

    [[gnu::always_inline]] static int Run(const float* in, float* out, int n, float gain)
    {
        int i = 0;
        for (; i + W <= n; i += W)
        {
            V x;
            std::memcpy(&x, in + i, sizeof x);
            x *= gain;
            // The builtin, as std::bit_cast would pass wide vectors by value.
            const B bits = __builtin_bit_cast(B, x);
            const B zero = (bits & 0x7F800000u) == 0u;
            x = __builtin_bit_cast(V, bits & ~zero);
            std::memcpy(out + i, &x, sizeof x);
        }
        return i;
    }
};

// Whether scaling by exactly 1 leaves samples as they are: it does not for
// -0 and subnormals (stored as +0) nor for infinities and NaNs (a NaN may
// come back quieted). Whole groups of 4; returns how many samples it looked
// at, `changes` collects what it found. Signed lanes and compares: they
// exist at every width.
int CheckUnity4(const float* data, int n, bool& changes)
{
    Ints4 found = {};
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Ints4 bits;
        std::memcpy(&bits, data + i, sizeof bits);
        const Ints4 magnitude = bits & 0x7FFFFFFF;
        found |= ((magnitude < 0x00800000) | (magnitude >= 0x7F800000)) & (bits != 0);
    }
    changes = changes || found[0] || found[1] || found[2] || found[3];
    return i;
}

// The same test for one sample.
bool ChangesAtUnity(float x)
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const uint32_t magnitude = bits & 0x7FFFFFFFu;
    return bits != 0u && (magnitude < 0x00800000u || magnitude >= 0x7F800000u);
}

#if defined(__x86_64__) || defined(__i386__)
[[gnu::target("avx512f")]] int Scale512(const float* in, float* out, int n, float gain)
{
    return TScale<Floats16, Bits16>::Run(in, out, n, gain);
}

[[gnu::target("avx2")]] int Scale256(const float* in, float* out, int n, float gain)
{
    return TScale<Floats8, Bits8>::Run(in, out, n, gain);
}

int ScaleWide(const float* in, float* out, int n, float gain)
{
    if (__builtin_cpu_supports("avx512f"))
        return Scale512(in, out, n, gain);
    if (__builtin_cpu_supports("avx2"))
        return Scale256(in, out, n, gain);
    return 0;
}

// CheckUnity4 sixteen wide. Written out rather than shared through a
// template: wide compares inlined from code built for the baseline came
// out lane by lane.
[[gnu::target("avx512f")]] int CheckUnity16(const float* data, int n, bool& changes)
{
    Ints16 found = {};
    int i = 0;
    for (; i + 16 <= n; i += 16)
    {
        Ints16 bits;
        std::memcpy(&bits, data + i, sizeof bits);
        const Ints16 magnitude = bits & 0x7FFFFFFF;
        found |= ((magnitude < 0x00800000) | (magnitude >= 0x7F800000)) & (bits != 0);
    }
    const Ints16 none = {};
    changes = changes || std::memcmp(&found, &none, sizeof found) != 0;
    return i;
}

int CheckUnityWide(const float* data, int n, bool& changes)
{
    if (__builtin_cpu_supports("avx512f"))
        return CheckUnity16(data, n, changes);
    return 0;
}
#else
int ScaleWide(const float*, float*, int, float)
{
    return 0;
}

int CheckUnityWide(const float*, int, bool&)
{
    return 0;
}
#endif

// Whether scaling n contiguous samples by exactly 1 in place would change
// any of them; if not, the pass can be left out.
bool ChangesAtUnity(const float* data, int n)
{
    bool changes = false;
    int i = CheckUnityWide(data, n, changes);
    i += CheckUnity4(data + i, n - i, changes);
    for (; i < n && !changes; ++i)
        changes = ChangesAtUnity(data[i]);
    return changes;
}

// Flushed(x * gain) for n contiguous samples, as wide as the processor
// allows, then four at a time.
void ScaleContiguous(const float* in, float* out, int n, float gain)
{
    int i = ScaleWide(in, out, n, gain);
    i += TScale<Floats4, Bits4>::Run(in + i, out + i, n - i, gain);
    for (; i < n; ++i)
        out[i] = Flushed(in[i] * gain);
}

// Whether n samples from a and n from b (strides apart, not negative)
// share storage.
bool Overlap(const float* a, int aStride, const float* b, int bStride, int n)
{
    const float* aEnd = a + static_cast<std::ptrdiff_t>(n - 1) * aStride + 1;
    const float* bEnd = b + static_cast<std::ptrdiff_t>(n - 1) * bStride + 1;
    return a < bEnd && b < aEnd;
}
} // namespace

CGain::CGain() : CGain(CSettings()) {}

CGain::CGain(const CSettings& settings)
    : m_frameLoop({settings.channelsCount, settings.channelsCount, 0}),
      m_processInfo(settings.channelsCount, settings.channelsCount)
{
    const CParamInfo gain(kParamReal, settings.minGain, settings.maxGain, 0.0, "Gain", "dB", "",
                          new DataModel::Objects::CParamValueToText(settings.valueFormat, false, "{value}"));
    SetParamsInfo(CoreUtilities::TCollection<CParamInfo, DataModel::Objects::IConstParamInfo>(1, &gain));
    SetOutputCurvesInfo(ResponseCurves());
    m_curveValues.SetPointer(0, &m_gainResponse);
    m_curveValues.SetPointer(1, &m_phaseResponse);
}

CGain::CGain(const CGain& other)
    : IFilter(), CBaseCoreDSPFilter(other),
      m_frameLoop(other.m_frameLoop), m_gain{other.m_gain[0], other.m_gain[1]},
      m_gainResponse(other.m_gainResponse), m_processInfo(other.m_processInfo)
{
    m_curveValues.SetPointer(0, &m_gainResponse);
    m_curveValues.SetPointer(1, &m_phaseResponse);
}

const IConstFilterProductInfo& CGain::GetProductInfo() const
{
    static const CFilterProductInfo info(kBlocksManufacturer, "Gain", "2.0", kBlocksCopyright, "",
                                         CFilterProductInfo::kUnclassified, "");
    return info;
}

void CGain::UpdateParameters(const Containers::IConstValueVector<double>& values)
{
    if (m_sampleRate == 0.0 || values.GetCount() != 1 || std::isnan(values.GetValue(0)))
        return;
    m_gain[0] = static_cast<float>(FromdB(values.GetValue(0)));
}

void CGain::OnInitialize(const CProcessSettings&)
{
    m_frameLoop.SetChannelCounts(m_inputsCount, m_outputsCount);
}

void CGain::DoProcess(const CProcessBlock& block)
{
    if (!ProcessWholeChannels(block))
        m_frameLoop.Process(*this, *this, block);
}

// Without a ramp every sample gets the same gain, so channels can run one
// after another instead of frame by frame; the results are the frame
// loop's. Streams sharing storage across channels stay with the frame loop.
bool CGain::ProcessWholeChannels(const CProcessBlock& block)
{
    const IConstFilterPropertiesVariations* variations = block.propertiesVariations;
    const int inputs = m_frameLoop.GetInputsCount();
    const int outputs = m_frameLoop.GetOutputsCount();
    if ((variations && variations->GetVariations(kParamsKind).GetCount() > 0) || !block.inputs ||
        !block.outputs || block.inputs->GetCount() < inputs || block.outputs->GetCount() < outputs ||
        outputs > kMaxWholeChannels)
        return false;

    // Only the first `outputs` entries are used; clearing all of them each
    // block showed in profiles.
    const float* in[kMaxWholeChannels];
    int inStride[kMaxWholeChannels];
    float* out[kMaxWholeChannels];
    int outStride[kMaxWholeChannels];
    for (int c = 0; c < outputs; ++c)
    {
        in[c] = nullptr;
        inStride[c] = 0;
    }
    int frames = block.samplesCount;
    const auto bound = [&frames](const IAudioStream& stream, bool hasData)
    {
        if (hasData && stream.GetStride() != 0)
            frames = std::min(frames, stream.GetSize());
    };
    for (int i = 0; i < inputs; ++i)
    {
        const IAudioStream& stream = block.inputs->Get(i);
        bound(stream, stream.GetConstData() != nullptr);
        if (i < outputs)
        {
            in[i] = stream.GetConstData();
            inStride[i] = stream.GetStride();
        }
    }
    for (int i = 0; i < outputs; ++i)
    {
        IAudioStream& stream = block.outputs->Get(i);
        out[i] = stream.GetData();
        outStride[i] = stream.GetStride();
        bound(stream, out[i] != nullptr);
    }
    if (frames <= 0)
        return false;
    for (int o = 0; o < outputs; ++o)
    {
        if (outStride[o] < 0 || inStride[o] < 0)
            return false;
        for (int i = 0; i < outputs; ++i)
        {
            // In place on its own channel is fine; any other sharing is not.
            const bool inPlace = i == o && out[o] == in[i] && outStride[o] == inStride[i];
            if (!inPlace && out[o] && in[i] && Overlap(out[o], outStride[o], in[i], inStride[i], frames))
                return false;
            if (i != o && out[o] && out[i] && Overlap(out[o], outStride[o], out[i], outStride[i], frames))
                return false;
        }
    }

    if (variations)
        UpdateProperties(variations->GetCurrentProperties());
    const float gain = m_gain[0];
    for (int c = 0; c < outputs; ++c)
    {
        if (!out[c])
            continue;
        if (!in[c])
        {
            const float silent = Flushed(0.0f * gain);
            for (int f = 0; f < frames; ++f)
                out[c][static_cast<std::ptrdiff_t>(f) * outStride[c]] = silent;
        }
        else if (inStride[c] == 1 && outStride[c] == 1)
        {
            // At unity in place only the samples the flush would change need
            // a store; mostly there are none.
            if (gain == 1.0f && in[c] == out[c] && !ChangesAtUnity(in[c], frames))
                continue;
            ScaleContiguous(in[c], out[c], frames, gain);
        }
        else
            for (int f = 0; f < frames; ++f)
                out[c][static_cast<std::ptrdiff_t>(f) * outStride[c]] =
                    Flushed(in[c][static_cast<std::ptrdiff_t>(f) * inStride[c]] * gain);
    }
    if (variations)
        UpdateProperties(variations->GetNextProperties());
    return true;
}

void CGain::SetParamsAt(const Containers::IConstValueVector<double>& values, int index)
{
    if (values.GetCount() != 1)
        return;
    const double value = values.GetValue(0);
    // A NaN step holds the gain instead of spreading NaN to every sample.
    if (std::isnan(value))
    {
        if (index > 0)
            m_gain[index] = 1.0f;
        return;
    }
    m_gain[index] = static_cast<float>(FromdB(value));
}

void CGain::ProcessFrame(float* frame)
{
    const float gain = m_gain[0];
    for (int i = 0; i < m_frameLoop.GetOutputsCount(); ++i)
        frame[i] = Flushed(frame[i] * gain);
}

void CGain::SyncOutputs()
{
    const double gain = m_gain[0];
    if (m_gainResponse.GetValue() != gain)
    {
        m_gainResponse.SetValue(gain);
        m_curveFlags.Get(0).SetDirty();
    }
    m_phaseResponse.SetValue(0.0);
}

} // namespace Morvo::Audio::DSP::Filters
