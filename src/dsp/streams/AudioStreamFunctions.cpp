/*
 * Clears, copies, mixes, scales, crossfades and checks blocks of float samples held in streams
 * with a stride. Reach turns a requested frame count into one a stream can serve and Frame
 * addresses a single frame, so the strided loops share one rule for sizes. Copying reads both
 * streams' facts first and then picks the cheapest path that fits. Taking a writable pointer
 * clears a CAudioStream's silent flag, so the gain and mix paths do it after their early returns.
 * The contiguous finiteness checks and the bounding copy work on the samples' bits and share
 * MagnitudeStep.
 */
#include "dsp/streams/AudioStreamFunctions.h"

#include "dsp/streams/AudioStreamFacts.h"
#include "dsp/streams/IAudioStream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace Morvo::Audio::DSP
{

namespace
{
// The frames of `stream` that n may reach: a stride-0 stream repeats its one
// float, any other stops at its size.
int Reach(int stride, int size, int n)
{
    if (n <= 0)
        return 0;
    // Asking 64 frames of a size of 48 gives 48, and a negative size counts as 0. Stride 0 gives
    // all 64, so code that zeroes, scales, copies onto or mixes into such a stream caps the count
    // at 1 itself.
    return stride == 0 ? n : std::min(n, std::max(size, 0));
}

int Reach(const IAudioStream& stream, int n)
{
    return n <= 0 ? 0 : Reach(stream.GetStride(), stream.GetSize(), n);
}

float& Frame(float* data, int stride, int i)
{
    // Widened before the multiplication, so a large frame index times the stride cannot overflow
    // int.
    return data[static_cast<std::ptrdiff_t>(i) * stride];
}

float Frame(const float* data, int stride, int i)
{
    return data[static_cast<std::ptrdiff_t>(i) * stride];
}

void Zero(float* data, int stride, int count)
{
    if (stride == 0)
        count = std::min(count, 1);
    if (stride == 1)
        std::fill(data, data + count, 0.0f);
    else
        for (int i = 0; i < count; ++i)
            Frame(data, stride, i) = 0.0f;
}

// An underflowing product (all exponent bits zero) becomes +0.
float FlushTiny(float value)
{
    uint32_t bits;
    // Copying the bits avoids reading a float through an integer pointer, which the aliasing rules
    // forbid. The test also catches -0: 1.2e-38 times 0.5 lies below the smallest normal float and
    // comes back as 0.
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x7F800000u) == 0 ? 0.0f : value;
}

const IAudioStream* ChannelOrLast(const ConstAudioStreams& streams, int k)
{
    const int count = streams.GetCount();
    if (count <= 0)
        return nullptr;
    // With two channels, k = 3 gives channel 1. k must not be negative, since just the upper end
    // is clamped.
    return &streams.Get(std::min(k, count - 1));
}

float NextGain(float gain, float step)
{
    // The clamp lands on exactly 0 or 1 when a step overshoots, which lets the callers test the
    // end of a ramp with plain equality.
    const double next = static_cast<double>(gain) + static_cast<double>(step);
    return static_cast<float>(std::clamp(next, 0.0, 1.0));
}

// One output channel of a crossfade; a or b may be null for silence.
float CrossfadeChannel(const IAudioStream* a, const IAudioStream* b, IAudioStream& output, int n, float gain,
                       float step)
{
    float* o = output.GetData();
    const int os = output.GetStride();
    const float* aData = a ? a->GetConstData() : nullptr;
    const float* bData = b ? b->GetConstData() : nullptr;
    // An absent input gets stride 0 and is left out of the limits below, so it reads as silence
    // without shortening the fade. An input that has data but fewer frames does shorten it, and
    // the output's later frames keep their old samples.
    const int as = aData ? a->GetStride() : 0;
    const int bs = bData ? b->GetStride() : 0;
    int writable = o ? Reach(output, n) : 0;
    if (aData)
        writable = std::min(writable, Reach(*a, n));
    if (bData)
        writable = std::min(writable, Reach(*b, n));
    float g = gain;
    for (int i = 0; i < n; ++i)
    {
        if (i < writable)
        {
            // Both inputs are read before the write, so the output may be the same stream as an
            // input. A gain of 0 yields x for finite samples.
            const float x = aData ? Frame(aData, as, i) : 0.0f;
            const float y = bData ? Frame(bData, bs, i) : 0.0f;
            Frame(o, os, i) = (y - x) * g + x;
        }
        // The gain advances for all n frames, even those not written, so a short or absent channel
        // ends at the same gain as the others.
        g = NextGain(g, step);
    }
    return g;
}
} // namespace

void SilenceAudioStream(IAudioStream& stream)
{
    stream.Silence();
}

void ClearAudioStreams(AudioStreams& streams)
{
    const int count = streams.GetCount();
    for (int i = 0; i < count; ++i)
        SilenceAudioStream(streams.Get(i));
}

void ClearAudioStream(IAudioStream& stream, int n)
{
    const CAudioStreamFacts facts = ReadAudioStream(stream);
    // A full clear goes through the flag, and CAudioStream zeroes its frames when the flag turns
    // on. A partial clear below writes samples and leaves the stream flagged as not silent, since
    // the remaining frames may hold sound.
    if (n == facts.size)
    {
        stream.SetSilent(true);
        return;
    }
    if (!facts.data)
        return;
    const int count = Reach(facts.stride, facts.size, n);
    if (count > 0)
        Zero(WriteAudioStream(stream), facts.stride, count);
}

namespace
{
[[gnu::always_inline]] inline void CopyWithFacts(const CAudioStreamFacts& from, IAudioStream& destination,
                                                 const CAudioStreamFacts& to, int n)
{
    const float* s = from.data;
    const int ss = from.stride;
    const int ds = to.stride;
    if (CopyCoveringStream(from, destination, to, n))
        return;
    // Same first float and same stride mean that the frames are already in place, so neither
    // samples nor flag are touched.
    if (s == to.data && ss == ds)
        return;
    const int sourceSize = from.size;
    const int destinationSize = to.size;
    // The flag speaks for the whole destination, so it may stand in for the copy just when n is
    // exactly the destination's size. Otherwise the silent source's samples are copied like any
    // others.
    if (n <= sourceSize && n == destinationSize && from.silent)
    {
        destination.SetSilent(true);
        return;
    }
    float* d = WriteAudioStream(destination);
    if (!d || (d == s && ds == ss))
        return;
    // The count is bounded by the destination first, because a source without storage still zeroes
    // that many frames. The source's own reach is applied after that case.
    int count = Reach(ds, destinationSize, n);
    if (ds == 0)
        count = std::min(count, 1);
    if (!s)
    {
        Zero(d, ds, count);
        return;
    }
    count = std::min(count, Reach(ss, sourceSize, n));
    if (ss == 1 && ds == 1)
    {
        // memmove rather than memcpy, as the two views may cover overlapping parts of one buffer.
        std::memmove(d, s, sizeof(float) * static_cast<size_t>(std::max(count, 0)));
        return;
    }
    if (ss == 0 && ds == 1)
    {
        FillAudioFrames(d, *s, count);
        return;
    }
    for (int i = 0; i < count; ++i)
        std::memcpy(&Frame(d, ds, i), &s[static_cast<std::ptrdiff_t>(i) * ss], sizeof(float));
}

} // namespace

void CopyAudioStream(const IAudioStream& source, IAudioStream& destination, int n)
{
    if (&source == &destination)
        return;
    // Each property asked once: a chain copies several streams per block,
    // and at small blocks the calls cost as much as the copy.
    CopyWithFacts(ReadAudioStream(source), destination, ReadAudioStream(destination), n);
}

void CopyAudioStreamOf(const IAudioStream& source, const CAudioStreamFacts& from, IAudioStream& destination,
                       const CAudioStreamFacts& to, int n)
{
    if (&source != &destination)
        CopyWithFacts(from, destination, to, n);
}

void CopyAudioStreams(const ConstAudioStreams& source, AudioStreams& destination, int n)
{
    const int count = destination.GetCount();
    // One source and two destinations put source 0 in both. With no source at all the destinations
    // keep their content, unlike in CopyAudioStreamsAndClear.
    const int m = std::min(source.GetCount(), count);
    if (m <= 0)
        return;
    for (int k = 0; k < count; ++k)
        CopyAudioStream(source.Get(std::min(k, m - 1)), destination.Get(k), n);
}

void CopyAudioStreamsAndClear(const ConstAudioStreams& source, AudioStreams& destination, int n)
{
    const int m = std::min(source.GetCount(), destination.GetCount());
    for (int k = 0; k < m; ++k)
        CopyAudioStream(source.Get(k), destination.Get(k), n);
    for (int k = std::max(m, 0); k < destination.GetCount(); ++k)
        ClearAudioStream(destination.Get(k), n);
}

bool IsAudioStreamSilent(const IAudioStream& stream, float threshold)
{
    // The flag answers without a scan. Otherwise the scan stops at the first frame above the
    // threshold, so loud streams are cheap and quiet ones are read to the end.
    if (stream.IsSilent())
        return true;
    const float* data = stream.GetConstData();
    const int frames = stream.GetSize();
    if (!data || frames <= 0)
        return true;
    const int stride = stream.GetStride();
    if (stride == 0)
        return threshold > std::fabs(*data);
    for (int i = 0; i < frames; ++i)
        if (std::fabs(Frame(data, stride, i)) > threshold)
            return false;
    return true;
}

bool AreAudioStreamsSilent(const ConstAudioStreams& streams, float threshold)
{
    for (int i = 0; i < streams.GetCount(); ++i)
        if (!IsAudioStreamSilent(streams.Get(i), threshold))
            return false;
    return true;
}

bool AudioStreamsOverlap(const IAudioStream& a, const IAudioStream& b)
{
    if (a.GetSize() <= 0 || b.GetSize() <= 0)
        return false;
    if (&a == &b)
        return true;
    const float* aData = a.GetConstData();
    const float* bData = b.GetConstData();
    if (!aData || !bData)
        return false;
    auto range = [](const float* data, int frames, int stride)
    {
        const auto first = reinterpret_cast<uintptr_t>(data);
        const auto last =
            reinterpret_cast<uintptr_t>(&data[static_cast<std::ptrdiff_t>(frames - 1) * stride]);
        // The ends are sorted because a negative stride puts the last frame at the lower address.
        // Both ends are addresses of a frame's first byte, hence the inclusive comparison below.
        return std::make_pair(std::min(first, last), std::max(first, last));
    };
    const auto [aLow, aHigh] = range(aData, a.GetSize(), a.GetStride());
    const auto [bLow, bHigh] = range(bData, b.GetSize(), b.GetStride());
    return aLow <= bHigh && bLow <= aHigh;
}

bool CrossfadeAudioStreams(const ConstAudioStreams& a, const ConstAudioStreams& b, AudioStreams& output,
                           int n, float& gain, float step, int channelLimit)
{
    int channels = output.GetCount();
    if (channelLimit >= 0)
        channels = std::min(channels, channelLimit);
    float g = gain;
    // Each channel starts from the caller's gain, not from the previous channel's result, so all
    // channels fade in step. From 0.5 with a step of 0.125, four frames use 0.5, 0.625, 0.75 and
    // 0.875 and leave 1, which returns false; two frames leave 0.75 and return true. Without
    // channels the gain stays as it was.
    for (int k = 0; k < channels; ++k)
        g = CrossfadeChannel(ChannelOrLast(a, k), ChannelOrLast(b, k), output.Get(k), n, gain, step);
    gain = g;
    return gain != 0.0f && gain != 1.0f;
}

bool RampAudioStreams(const ConstAudioStreams& input, AudioStreams& output, int n, float& gain, float step)
{
    float g = gain;
    // The null first input makes each frame the input times the gain; a negative step therefore
    // fades the input out.
    for (int k = 0; k < output.GetCount(); ++k)
        g = CrossfadeChannel(nullptr, ChannelOrLast(input, k), output.Get(k), n, gain, step);
    gain = g;
    return gain != 0.0f && gain != 1.0f;
}

void ApplyGainToAudioStream(IAudioStream& stream, float gain, int n)
{
    // A fully covered silent stream keeps its flag this way, as GetData would clear it.
    if ((n == stream.GetSize() && stream.IsSilent()) || !stream.GetConstData())
        return;
    const int stride = stream.GetStride();
    int count = Reach(stream, n);
    // One float stands for all frames; without the cap a gain of 0.5 over 64 frames would be
    // applied to it 64 times.
    if (stride == 0)
        count = std::min(count, 1);
    float* data = stream.GetData();
    if (gain < 1.0f)
        for (int i = 0; i < count; ++i)
            Frame(data, stride, i) = FlushTiny(Frame(data, stride, i) * gain);
    else
        for (int i = 0; i < count; ++i)
            Frame(data, stride, i) *= gain;
}

void ApplyGainToAudioStreams(AudioStreams& streams, float gain, int n)
{
    for (int i = 0; i < streams.GetCount(); ++i)
        ApplyGainToAudioStream(streams.Get(i), gain, n);
}

void MixAudioStream(const IAudioStream& source, IAudioStream& destination, int n)
{
    // Returning before GetData leaves the destination's silent flag alone when there is nothing to
    // add.
    if (source.IsSilent() || !source.GetConstData() || !destination.GetConstData())
        return;
    const float* s = source.GetConstData();
    const int ss = source.GetStride();
    const int ds = destination.GetStride();
    int count = std::min(Reach(source, n), Reach(destination, n));
    // A stride-0 destination receives the source's first frame once, not the sum of all its
    // frames.
    if (ds == 0)
        count = std::min(count, 1);
    float* d = destination.GetData();
    for (int i = 0; i < count; ++i)
        Frame(d, ds, i) += Frame(s, ss, i);
}

void MixAudioStreams(const ConstAudioStreams& source, AudioStreams& destination, int n)
{
    const int m = std::min(source.GetCount(), destination.GetCount());
    if (m <= 0)
        return;
    for (int k = 0; k < destination.GetCount(); ++k)
        MixAudioStream(source.Get(std::min(k, m - 1)), destination.Get(k), n);
}

namespace
{
// Adding `step` to a sample's magnitude bits carries into the sign bit just
// when the magnitude is above 0x7fffffff - step: with the step of
// MagnitudeStep(limit), a NaN, an infinity or a finite sample beyond the
// limit. `Lanes` independent lanes and no branch, so that the compiler takes
// them a vector at a time; returns the carries of all n samples, or'd
// together.
template <int Lanes>
[[gnu::always_inline]] inline uint32_t MagnitudeCarries(const float* samples, int n, uint32_t step)
{
    constexpr uint32_t kMagnitude = 0x7fffffffu;
    uint32_t lanes[Lanes] = {};
    int i = 0;
    for (; i + Lanes <= n; i += Lanes)
        for (int k = 0; k < Lanes; ++k)
        {
            uint32_t bits;
            std::memcpy(&bits, samples + i + k, sizeof bits);
            // Or-ing keeps a carry from any earlier sample. The sum cannot wrap, as both terms are
            // at most 0x7fffffff.
            lanes[k] |= (bits & kMagnitude) + step;
        }
    uint32_t any = 0;
    for (; i < n; ++i)
    {
        uint32_t bits;
        std::memcpy(&bits, samples + i, sizeof bits);
        any |= (bits & kMagnitude) + step;
    }
    for (const uint32_t lane : lanes)
        any |= lane;
    return any;
}

#if defined(__x86_64__) || defined(__i386__)
// Two registers of eight: every block checks its input and its output.
[[gnu::target("avx2")]] uint32_t MagnitudeCarries256(const float* samples, int n, uint32_t step)
{
    return MagnitudeCarries<16>(samples, n, step);
}
#endif

bool AreMagnitudesBelowCarry(const float* samples, int n, uint32_t step)
{
#if defined(__x86_64__) || defined(__i386__)
    // The wide version may run just on processors that have AVX2, so the choice is made at run
    // time. Both versions give the same answer, and an n of 0 gives true.
    if (__builtin_cpu_supports("avx2"))
        return (MagnitudeCarries256(samples, n, step) & 0x80000000u) == 0;
#endif
    return (MagnitudeCarries<8>(samples, n, step) & 0x80000000u) == 0;
}

// The step that carries for magnitudes above `limit` (a finite float >= 0).
uint32_t MagnitudeStep(float limit)
{
    // Float magnitudes order like their bits read as integers. For a limit of 1.0, 0x3f800000, the
    // step is 0x407fffff: 1.0 sums to 0x7fffffff without a carry, and the next float up reaches
    // 0x80000000.
    return 0x7fffffffu - (std::bit_cast<uint32_t>(limit) & 0x7fffffffu);
}
} // namespace

bool AreSamplesFinite(const float* samples, int n)
{
    // With the largest finite float as the limit, what lies above it is exactly the infinities and
    // NaNs.
    return AreMagnitudesBelowCarry(samples, n, MagnitudeStep(std::numeric_limits<float>::max()));
}

bool AreSamplesFiniteWithin(const float* samples, int n, float limit)
{
    return AreMagnitudesBelowCarry(samples, n, MagnitudeStep(limit));
}

bool IsAudioStreamFinite(const IAudioStream& stream, int n)
{
    const CAudioStreamFacts facts = ReadAudioStream(stream);
    const float* data = facts.data;
    const int stride = facts.stride;
    const int count = data ? Reach(stride, facts.size, n) : 0;
    // A stream without storage arrives here with a count of 0, so the null pointer is not read and
    // the answer is true.
    if (stride == 0 || stride == 1)
        return AreSamplesFinite(data, stride == 0 ? std::min(count, 1) : count);
    for (int i = 0; i < count; ++i)
        if (!std::isfinite(Frame(data, stride, i)))
            return false;
    return true;
}

namespace
{
// A sample's bits as CopyFiniteSamplesWithin leaves them: +0 for a NaN or an
// infinity, the limit with the sample's sign beyond it, else the sample.
// Masks spread from the carries of MagnitudeCarries, without a branch.
inline uint32_t BoundedBits(uint32_t bits, uint32_t limitBits, uint32_t step)
{
    constexpr uint32_t kMagnitude = 0x7fffffffu;
    constexpr uint32_t kFiniteStep = 0x00800000u;
    const uint32_t magnitude = bits & kMagnitude;
    // The arithmetic shift spreads the top bit over the word, giving all ones or all zeros as a
    // mask.
    const uint32_t finite = ~static_cast<uint32_t>(static_cast<int32_t>(magnitude + kFiniteStep) >> 31);
    const uint32_t beyond = static_cast<uint32_t>(static_cast<int32_t>(magnitude + step) >> 31);
    const uint32_t held = (bits & ~beyond) | (((bits & ~kMagnitude) | limitBits) & beyond);
    // The finite mask comes last because infinities and NaNs also count as beyond the limit and
    // would otherwise end as the limit. With a limit of 1000, -2000 becomes -1000 and minus
    // infinity becomes +0.
    return held & finite;
}
} // namespace

void CopyFiniteSamples(const float* in, float* out, int n)
{
    CopyFiniteSamplesWithin(in, out, n, std::numeric_limits<float>::max());
}

void CopyFiniteSamplesWithin(const float* in, float* out, int n, float limit)
{
    const uint32_t limitBits = std::bit_cast<uint32_t>(limit) & 0x7fffffffu;
    const uint32_t step = MagnitudeStep(limit);
    // Eight at a time through a local block, branch-free, so that the
    // compiler takes them a vector at a time whatever the buffers overlap.
    int i = 0;
    for (; i + 8 <= n; i += 8)
    {
        uint32_t bits[8];
        // All eight samples are loaded before any is stored, so in and out may be the same buffer.
        std::memcpy(bits, in + i, sizeof bits);
        for (uint32_t& b : bits)
            b = BoundedBits(b, limitBits, step);
        std::memcpy(out + i, bits, sizeof bits);
    }
    for (; i < n; ++i)
    {
        uint32_t bits;
        std::memcpy(&bits, in + i, sizeof bits);
        bits = BoundedBits(bits, limitBits, step);
        std::memcpy(out + i, &bits, sizeof bits);
    }
}

} // namespace Morvo::Audio::DSP
