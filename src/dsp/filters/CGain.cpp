#include "dsp/filters/CGain.h"

#include "core/containers/TCollection.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/descriptions/CParamValueToText.h"
#include "dsp/filters/BlockProductInfo.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/properties/IConstFilterPropertiesVariations.h"
#include "dsp/streams/AudioStreamFacts.h"
#include "dsp/streams/IAudioStream.h"
#include "math/functions/FunctionsLibrary.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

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

// Whether scaling by exactly 1 changes a sample: it does for -0 and
// subnormals (stored as +0) and may for infinities and NaNs (a NaN may
// come back quieted).
bool ChangesAtUnity(float x)
{
    const uint32_t bits = std::bit_cast<uint32_t>(x);
    const uint32_t magnitude = bits & 0x7FFFFFFFu;
    return bits != 0u && (magnitude < 0x00800000u || magnitude >= 0x7F800000u);
}

// The same classes for the classifying instruction: QNaN, -0, +inf, -inf,
// subnormal, SNaN.
constexpr int kChangingAtUnity = 0x01 | 0x04 | 0x08 | 0x10 | 0x20 | 0x80;

// ChangesAtUnity over groups of 16; returns how many samples it looked at.
[[gnu::target("avx512f,avx512dq")]] int FindChangesAtUnity16(const float* data, int n, bool& changes)
{
    __mmask16 found = 0;
    int i = 0;
    for (; i + 16 <= n; i += 16)
        found |= _mm512_fpclass_ps_mask(_mm512_loadu_ps(data + i), kChangingAtUnity);
    changes = found != 0;
    return i;
}

// Eight samples' bits with the sign shifted out, less 2^24: below
// 0xFE000000 for normal finite samples, at or above it for the others,
// whose exponents wrap or stay at the top.
[[gnu::target("avx2"), gnu::always_inline]] inline __m256i UnityKey(const float* data)
{
    const __m256i bits = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(data));
    return _mm256_sub_epi32(_mm256_slli_epi32(bits, 1), _mm256_set1_epi32(0x01000000));
}

// ChangesAtUnity over groups of 8 by the largest UnityKey. Zeros count as
// changing, which costs only the pass the check would have saved. A shift,
// a subtraction and a maximum per group: cheaper than the pass's product,
// flush and store.
[[gnu::target("avx2")]] int FindChangesAtUnity8(const float* data, int n, bool& changes)
{
    // Four groups a step, so that the loop's own count does not outweigh
    // the check.
    __m256i highest = _mm256_setzero_si256();
    __m256i other = _mm256_setzero_si256();
    int i = 0;
    for (; i + 32 <= n; i += 32)
    {
        highest = _mm256_max_epu32(highest, _mm256_max_epu32(UnityKey(data + i), UnityKey(data + i + 8)));
        other = _mm256_max_epu32(other, _mm256_max_epu32(UnityKey(data + i + 16), UnityKey(data + i + 24)));
    }
    for (; i + 8 <= n; i += 8)
        highest = _mm256_max_epu32(highest, UnityKey(data + i));
    highest = _mm256_max_epu32(highest, other);
    const __m256i limit = _mm256_set1_epi32(static_cast<int>(0xFE000000u));
    changes = _mm256_movemask_epi8(_mm256_cmpeq_epi32(_mm256_max_epu32(highest, limit), highest)) != 0;
    return i;
}

// Whether n contiguous samples are known to stay as they are when scaled
// by exactly 1. Without a vector check it would cost about what the pass
// it saves does.
bool UnchangedAtUnity(const float* data, int n)
{
    bool changes = false;
    int i = 0;
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512dq"))
        i = FindChangesAtUnity16(data, n, changes);
    else if (__builtin_cpu_supports("avx2"))
        i = FindChangesAtUnity8(data, n, changes);
    else
        return false;
    for (; i < n && !changes; ++i)
        changes = ChangesAtUnity(data[i]);
    return !changes;
}
#else
int ScaleWide(const float*, float*, int, float)
{
    return 0;
}

bool UnchangedAtUnity(const float*, int)
{
    return false;
}
#endif

// Flushed(in[i] * gains[i]) for n contiguous samples, four at a time: the
// same per-sample operations as the scalar tail.
void ScaleByGains(const float* in, float* out, const float* gains, int n)
{
    int i = 0;
    for (; i + 4 <= n; i += 4)
    {
        Floats4 x;
        Floats4 g;
        std::memcpy(&x, in + i, sizeof x);
        std::memcpy(&g, gains + i, sizeof g);
        x *= g;
        const Bits4 bits = __builtin_bit_cast(Bits4, x);
        const Bits4 zero = (bits & 0x7F800000u) == 0u;
        x = __builtin_bit_cast(Floats4, bits & ~zero);
        std::memcpy(out + i, &x, sizeof x);
    }
    for (; i < n; ++i)
        out[i] = Flushed(in[i] * gains[i]);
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
    TakeGain();
}

CGain::CGain(const CGain& other)
    : IFilter(), CBaseCoreDSPFilter(other),
      m_frameLoop(other.m_frameLoop), m_gain{other.m_gain[0], other.m_gain[1]},
      m_gainResponse(other.m_gainResponse), m_processInfo(other.m_processInfo)
{
    m_curveValues.SetPointer(0, &m_gainResponse);
    m_curveValues.SetPointer(1, &m_phaseResponse);
    TakeGain();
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
    TakeGain();
}

void CGain::OnInitialize(const CProcessSettings&)
{
    m_frameLoop.SetChannelCounts(m_inputsCount, m_outputsCount);
}

void CGain::DoProcess(const CProcessBlock& block)
{
    if (!ProcessWholeChannels(block))
        m_frameLoop.Process(*this, *this, block);
    // A ramp leaves the gain where its last step put it.
    TakeGain();
}

// Without a ramp every sample gets the same gain, so channels can run one
// after another instead of frame by frame; the results are the frame
// loop's. Streams sharing storage across channels stay with the frame loop.
bool CGain::ProcessWholeChannels(const CProcessBlock& block)
{
    const IConstFilterPropertiesVariations* variations = block.propertiesVariations;
    const int inputs = m_frameLoop.GetInputsCount();
    const int outputs = m_frameLoop.GetOutputsCount();
    // One order of ramp is taken here too: the gain steps as the frame loop
    // steps it.
    const int orders = variations ? std::min(variations->GetVariations(kParamsKind).GetCount(),
                                             static_cast<int>(GetVariationOrdersCount()))
                                  : 0;
    if (!block.inputs || !block.outputs || block.inputs->GetCount() < inputs ||
        block.outputs->GetCount() < outputs || outputs > kMaxWholeChannels)
        return false;

    // Only the first `outputs` entries are used and each is set once below:
    // clearing them first became string stores, which showed in profiles.
    const float* in[kMaxWholeChannels];
    int inStride[kMaxWholeChannels];
    float* out[kMaxWholeChannels];
    int outStride[kMaxWholeChannels];
    // Each stream is asked once for each of its properties: with six gains
    // in a chain the calls showed in profiles.
    int frames = block.samplesCount;
    const auto bound = [&frames](const IAudioStream& stream, const float* data, int stride)
    {
        if (data && stride != 0)
            frames = std::min(frames, stream.GetSize());
    };
    // In a chain a member's output streams are its input streams: their
    // strides and sizes are not asked twice.
    const IAudioStream* inStream[kMaxWholeChannels];
    // A chain's map or the host adapter's views give their streams, and
    // those their properties, without a call each.
    const CStreamsReader inReader(*block.inputs);
    const CStreamsReader outReader(*block.outputs);
    for (int i = 0; i < inputs; ++i)
    {
        const IAudioStream& stream = inReader.Get(i);
        const CAudioStreamFacts facts = ReadAudioStream(stream);
        const float* data = facts.data;
        const int stride = facts.stride;
        if (data && stride != 0)
            frames = std::min(frames, facts.size);
        if (i < outputs)
        {
            inStream[i] = &stream;
            in[i] = data;
            inStride[i] = stride;
        }
    }
    for (int i = 0; i < outputs; ++i)
    {
        IAudioStream& stream = outReader.Get(i);
        out[i] = WriteAudioStream(stream);
        // Outputs without an input of their own get silence.
        if (i >= inputs)
        {
            in[i] = nullptr;
            inStride[i] = 0;
        }
        else if (inStream[i] == &stream)
        {
            outStride[i] = inStride[i];
            // Its size bounded the frames already when its data was there.
            if (!in[i])
                bound(stream, out[i], outStride[i]);
            continue;
        }
        const CAudioStreamFacts facts = ReadAudioStream(stream);
        outStride[i] = facts.stride;
        if (out[i] && facts.stride != 0)
            frames = std::min(frames, facts.size);
    }
    if (frames <= 0)
        return false;
    const CStreamsLayout& last = m_checkedLayout;
    bool checked = last.channels == outputs && last.frames == frames;
    for (int c = 0; c < outputs && checked; ++c)
        checked = last.in[c] == in[c] && last.out[c] == out[c] && last.inStride[c] == inStride[c] &&
                  last.outStride[c] == outStride[c];
    if (!checked && !SharesNoStorage(in, inStride, out, outStride, outputs, frames))
        return false;

    if (variations)
        UpdateProperties(variations->GetCurrentProperties());
    if (orders > 0)
    {
        SetParamsAt(variations->GetVariations(kParamsKind).Get(0), 1);
        ScaleRamped(in, inStride, out, outStride, outputs, frames);
        UpdateProperties(variations->GetNextProperties());
        return true;
    }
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
            if (gain == 1.0f && in[c] == out[c] && UnchangedAtUnity(in[c], frames))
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

bool CGain::SharesNoStorage(const float* const* in, const int* inStride, float* const* out,
                            const int* outStride, int channels, int frames)
{
    for (int o = 0; o < channels; ++o)
    {
        if (outStride[o] < 0 || inStride[o] < 0)
            return false;
        for (int i = 0; i < channels; ++i)
        {
            // In place on its own channel is fine; any other sharing is not.
            const bool inPlace = i == o && out[o] == in[i] && outStride[o] == inStride[i];
            if (!inPlace && out[o] && in[i] && Overlap(out[o], outStride[o], in[i], inStride[i], frames))
                return false;
            if (i != o && out[o] && out[i] && Overlap(out[o], outStride[o], out[i], outStride[i], frames))
                return false;
        }
    }
    CStreamsLayout& last = m_checkedLayout;
    for (int c = 0; c < channels; ++c)
    {
        last.in[c] = in[c];
        last.inStride[c] = inStride[c];
        last.out[c] = out[c];
        last.outStride[c] = outStride[c];
    }
    last.channels = channels;
    last.frames = frames;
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

void CGain::ScaleRamped(const float* const* in, const int* inStride, float* const* out, const int* outStride,
                        int channels, int frames)
{
    // Each frame's gain, a piece of the block at a time.
    constexpr int kPiece = 256;
    float gains[kPiece];
    for (int first = 0; first < frames; first += kPiece)
    {
        const int count = std::min(kPiece, frames - first);
        // ApplyVariation's product, kept in a register.
        float gain = m_gain[0];
        const float factor = m_gain[1];
        for (int f = 0; f < count; ++f)
        {
            gains[f] = gain;
            gain *= factor;
        }
        m_gain[0] = gain;
        for (int c = 0; c < channels; ++c)
        {
            if (!out[c])
                continue;
            if (in[c] && inStride[c] == 1 && outStride[c] == 1)
            {
                ScaleByGains(in[c] + first, out[c] + first, gains, count);
                continue;
            }
            for (int f = 0; f < count; ++f)
            {
                const std::ptrdiff_t frame = first + f;
                const float x = in[c] ? in[c][frame * inStride[c]] : 0.0f;
                out[c][frame * outStride[c]] = Flushed(x * gains[f]);
            }
        }
    }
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
