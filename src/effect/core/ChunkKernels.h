#pragma once

#include "effect/FlushDenormal.h"

#include <bit>
#include <cmath>
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
// For the conversion builtin of the wider versions.
#include <immintrin.h>
#endif

// Loops of the chunked core over unit-stride arrays, two doubles at a time
// (SSE2, the baseline). Each lane computes exactly what the scalar tail
// computes, so results do not depend on where a run starts or ends.
namespace PluginsFilters::ChunkKernels
{

typedef double Double2 __attribute__((vector_size(16)));
typedef long long Long2 __attribute__((vector_size(16)));
typedef float Float2 __attribute__((vector_size(8)));
typedef float Float4 __attribute__((vector_size(16)));
typedef double Double4 __attribute__((vector_size(32)));
typedef float Float8 __attribute__((vector_size(32)));
typedef int Int8 __attribute__((vector_size(32)));

// FlushDenormal clears biased exponents 0 and 1, magnitudes below 2^-1021;
// a NaN compares false and is kept, as there.
inline constexpr double kDoubleFlushBelow = 0x1p-1021;
// The output clears float zeros and subnormals: magnitudes below 2^-126.
inline constexpr float kFloatFlushBelow = 0x1p-126f;

inline Double2 Load(const double* p)
{
    Double2 v;
    __builtin_memcpy(&v, p, sizeof v);
    return v;
}

inline void Store(double* p, Double2 v) { __builtin_memcpy(p, &v, sizeof v); }

inline Double2 LoadWidened(const float* p)
{
    Float2 v;
    __builtin_memcpy(&v, p, sizeof v);
    return __builtin_convertvector(v, Double2);
}

// fabs: the sign bit cleared, of -0 and NaN too.
inline Double2 Abs(Double2 v) { return reinterpret_cast<Double2>(reinterpret_cast<Long2>(v) & 0x7FFFFFFFFFFFFFFFLL); }

inline Double2 Flush(Double2 v)
{
    return v > -kDoubleFlushBelow && v < kDoubleFlushBelow ? Double2{} : v;
}

inline Float4 FlushOutput(Float4 v) { return v > -kFloatFlushBelow && v < kFloatFlushBelow ? Float4{} : v; }

inline float FlushOutput(float sample)
{
    return (std::bit_cast<std::uint32_t>(sample) & 0x7F800000u) == 0 ? 0.0f : sample;
}

// out[s] = in[s] as double.
inline void Widen(const float* in, double* out, int count)
{
    int s = 0;
    for (; s + 2 <= count; s += 2)
        Store(out + s, LoadWidened(in + s));
    for (; s < count; ++s)
        out[s] = static_cast<double>(in[s]);
}

// sum[s] += |in[s]|, in double.
inline void AddMagnitudes(const float* in, double* sum, int count)
{
    int s = 0;
    for (; s + 2 <= count; s += 2)
        Store(sum + s, Load(sum + s) + Abs(LoadWidened(in + s)));
    for (; s < count; ++s)
        sum[s] += std::fabs(static_cast<double>(in[s]));
}

// v[s] = |v[s] × scale|.
inline void ScaleMagnitudes(double* v, double scale, int count)
{
    int s = 0;
    for (; s + 2 <= count; s += 2)
        Store(v + s, Abs(Load(v + s) * scale));
    for (; s < count; ++s)
        v[s] = std::fabs(v[s] * scale);
}

// sum[s] += x[s].
inline void Add(const double* x, double* sum, int count)
{
    int s = 0;
    for (; s + 2 <= count; s += 2)
        Store(sum + s, Load(sum + s) + Load(x + s));
    for (; s < count; ++s)
        sum[s] += x[s];
}

// out[s] = float(v[s] × scale).
inline void ScaleToFloat(const double* v, double scale, float* out, int count)
{
    int s = 0;
    for (; s + 2 <= count; s += 2)
    {
        const Float2 f = __builtin_convertvector(Load(v + s) * scale, Float2);
        __builtin_memcpy(out + s, &f, sizeof f);
    }
    for (; s < count; ++s)
        out[s] = static_cast<float>(v[s] * scale);
}

// pairs[s] = {first[s], second[s]}.
inline void Interleave(const double* first, const double* second, Double2* pairs, int count)
{
    int s = 0;
    for (; s + 2 <= count; s += 2)
    {
        const Double2 a = Load(first + s);
        const Double2 b = Load(second + s);
        pairs[s] = __builtin_shufflevector(a, b, 0, 2);
        pairs[s + 1] = __builtin_shufflevector(a, b, 1, 3);
    }
    for (; s < count; ++s)
        pairs[s] = Double2{first[s], second[s]};
}

// first[s] = pairs[s][0], second[s] = pairs[s][1].
inline void Deinterleave(const Double2* pairs, double* first, double* second, int count)
{
    int s = 0;
    for (; s + 2 <= count; s += 2)
    {
        Store(first + s, __builtin_shufflevector(pairs[s], pairs[s + 1], 0, 2));
        Store(second + s, __builtin_shufflevector(pairs[s], pairs[s + 1], 1, 3));
    }
    for (; s < count; ++s)
    {
        first[s] = pairs[s][0];
        second[s] = pairs[s][1];
    }
}

// Deinterleave, with the pairs also stored as floats, frame by frame, in
// `values`; true when those are bit for bit the floats of `compared`.
inline bool DeinterleaveToFloats(const Double2* pairs, double* first, double* second, float* values,
                                 const float* compared, int count)
{
    typedef int Int4 __attribute__((vector_size(16)));
    Int4 differ{};
    int s = 0;
    for (; s + 2 <= count; s += 2)
    {
        Store(first + s, __builtin_shufflevector(pairs[s], pairs[s + 1], 0, 2));
        Store(second + s, __builtin_shufflevector(pairs[s], pairs[s + 1], 1, 3));
        const Float4 converted =
            __builtin_shufflevector(__builtin_convertvector(pairs[s], Float2),
                                    __builtin_convertvector(pairs[s + 1], Float2), 0, 1, 2, 3);
        __builtin_memcpy(values + 2 * s, &converted, sizeof converted);
        Int4 now;
        Int4 before;
        __builtin_memcpy(&now, &converted, sizeof now);
        __builtin_memcpy(&before, compared + 2 * s, sizeof before);
        differ |= now ^ before;
    }
    std::uint32_t tail = 0;
    for (; s < count; ++s)
    {
        first[s] = pairs[s][0];
        second[s] = pairs[s][1];
        for (int lane = 0; lane < 2; ++lane)
        {
            const float value = static_cast<float>(pairs[s][lane]);
            values[2 * s + lane] = value;
            tail |= std::bit_cast<std::uint32_t>(value) ^ std::bit_cast<std::uint32_t>(compared[2 * s + lane]);
        }
    }
    return (static_cast<std::uint32_t>(differ[0] | differ[1] | differ[2] | differ[3]) | tail) == 0;
}

// Four pairs as eight floats, frame by frame, into `values`; the bits that
// differ from `compared` gathered into `differ`. For callers built for AVX2.
[[gnu::always_inline]] inline void StoreFloatsComparing(const Double2* pairs, float* values, const float* compared,
                                                        Int8& differ)
{
    Double4 low;
    Double4 high;
    __builtin_memcpy(&low, pairs, sizeof low);
    __builtin_memcpy(&high, pairs + 2, sizeof high);
    const Float8 converted = __builtin_shufflevector(__builtin_convertvector(low, Float4),
                                                     __builtin_convertvector(high, Float4), 0, 1, 2, 3, 4, 5, 6, 7);
    __builtin_memcpy(values, &converted, sizeof converted);
    Int8 now;
    Int8 before;
    __builtin_memcpy(&now, &converted, sizeof now);
    __builtin_memcpy(&before, compared, sizeof before);
    differ |= now ^ before;
}

// DeinterleaveToFloats four pairs at a time in wide registers, the rest as
// there: for callers built for AVX2.
[[gnu::always_inline]] inline bool DeinterleaveToFloatsWide(const Double2* pairs, double* first, double* second,
                                                            float* values, const float* compared, int count)
{
    Int8 differ{};
    int s = 0;
    for (; s + 4 <= count; s += 4)
    {
        Double4 low;
        Double4 high;
        __builtin_memcpy(&low, pairs + s, sizeof low);
        __builtin_memcpy(&high, pairs + s + 2, sizeof high);
        const Double4 firsts = __builtin_shufflevector(low, high, 0, 2, 4, 6);
        const Double4 seconds = __builtin_shufflevector(low, high, 1, 3, 5, 7);
        __builtin_memcpy(first + s, &firsts, sizeof firsts);
        __builtin_memcpy(second + s, &seconds, sizeof seconds);
        StoreFloatsComparing(pairs + s, values + 2 * s, compared + 2 * s, differ);
    }
    const bool restSame =
        DeinterleaveToFloats(pairs + s, first + s, second + s, values + 2 * s, compared + 2 * s, count - s);
    int any = 0;
    for (int lane = 0; lane < 8; ++lane)
        any |= differ[lane];
    return any == 0 && restSame;
}

// Where the stereo chunk's reads go: the dry samples as doubles, the wet
// samples as the pairs the curve takes, the input values as floats frame
// by frame, the waveform and the detector values.
struct CStereoGather
{
    const float* left;
    const float* right;
    const float* sideLeft;
    const float* sideRight;
    double scale;
    double* dryLeft;
    double* dryRight;
    Double2* wet;
    float* values;
    float* waveform;
    double* detector;
};

// Frame s of GatherStereo: the input values are the samples as they came,
// the waveform is (0 + l + r) × scale, the detector value
// |(|sl| + |sr|) × scale| (0 + |sl| is |sl|: never -0).
inline void GatherStereoFrame(const CStereoGather& g, int s)
{
    const double l = static_cast<double>(g.left[s]);
    const double r = static_cast<double>(g.right[s]);
    g.dryLeft[s] = l;
    g.dryRight[s] = r;
    g.wet[s] = Double2{l, r};
    g.values[2 * s] = g.left[s];
    g.values[2 * s + 1] = g.right[s];
    g.waveform[s] = static_cast<float>((0.0 + l + r) * g.scale);
    const double sum = std::fabs(static_cast<double>(g.sideLeft[s])) + std::fabs(static_cast<double>(g.sideRight[s]));
    g.detector[s] = std::fabs(sum * g.scale);
}

inline void GatherStereo(const CStereoGather& g, int count)
{
    for (int s = 0; s < count; ++s)
        GatherStereoFrame(g, s);
}

#if defined(__x86_64__) || defined(__i386__)
#pragma GCC push_options
#pragma GCC target("avx2")
// Four floats to four doubles in one conversion: GCC splits a converted
// vector of four floats in two.
[[gnu::always_inline]] inline Double4 WidenFloats(Float4 v)
{
#if defined(__clang__)
    return __builtin_convertvector(v, Double4);
#else
    return __builtin_ia32_cvtps2pd256(v);
#endif
}

// GatherStereo four frames at a time in wide registers, the rest as there:
// for callers built for AVX2. None of it waits for an earlier frame.
[[gnu::always_inline]] inline void GatherStereoWide(const CStereoGather& g, int count)
{
    typedef int Int4 __attribute__((vector_size(16)));
    typedef long long Long4 __attribute__((vector_size(32)));
    // In locals: the stores could otherwise alias the pointers in `g`.
    const float* const inLeft = g.left;
    const float* const inRight = g.right;
    const float* const inSideLeft = g.sideLeft;
    const float* const inSideRight = g.sideRight;
    double* const dryLeft = g.dryLeft;
    double* const dryRight = g.dryRight;
    Double2* const wet = g.wet;
    float* const values = g.values;
    float* const waveforms = g.waveform;
    double* const detectors = g.detector;
    const Double4 scale = Double4{} + g.scale;
    int s = 0;
    for (; s + 4 <= count; s += 4)
    {
        Float4 left;
        Float4 right;
        Float4 sideLeft;
        Float4 sideRight;
        __builtin_memcpy(&left, inLeft + s, sizeof left);
        __builtin_memcpy(&right, inRight + s, sizeof right);
        __builtin_memcpy(&sideLeft, inSideLeft + s, sizeof sideLeft);
        __builtin_memcpy(&sideRight, inSideRight + s, sizeof sideRight);
        const Double4 l = WidenFloats(left);
        const Double4 r = WidenFloats(right);
        __builtin_memcpy(dryLeft + s, &l, sizeof l);
        __builtin_memcpy(dryRight + s, &r, sizeof r);
        const Float4 valuesLow = __builtin_shufflevector(left, right, 0, 4, 1, 5);
        const Float4 valuesHigh = __builtin_shufflevector(left, right, 2, 6, 3, 7);
        __builtin_memcpy(values + 2 * s, &valuesLow, sizeof valuesLow);
        __builtin_memcpy(values + 2 * s + 4, &valuesHigh, sizeof valuesHigh);
        const Double4 low = WidenFloats(valuesLow);
        const Double4 high = WidenFloats(valuesHigh);
        __builtin_memcpy(wet + s, &low, sizeof low);
        __builtin_memcpy(wet + s + 2, &high, sizeof high);
        const Float4 waveform = __builtin_convertvector((Double4{} + l + r) * scale, Float4);
        __builtin_memcpy(waveforms + s, &waveform, sizeof waveform);
        const Float4 magnitudeLeft = reinterpret_cast<Float4>(reinterpret_cast<Int4>(sideLeft) & 0x7FFFFFFF);
        const Float4 magnitudeRight = reinterpret_cast<Float4>(reinterpret_cast<Int4>(sideRight) & 0x7FFFFFFF);
        const Double4 sum =
            (WidenFloats(magnitudeLeft) + WidenFloats(magnitudeRight)) * scale;
        const Double4 detector = reinterpret_cast<Double4>(reinterpret_cast<Long4>(sum) & 0x7FFFFFFFFFFFFFFFLL);
        __builtin_memcpy(detectors + s, &detector, sizeof detector);
    }
    for (; s < count; ++s)
        GatherStereoFrame(g, s);
}
#pragma GCC pop_options
#endif

// The flushed wet sample mixed with the dry one, stored as a flushed float.
// Four at a time in one wide register: for callers built for AVX2.
[[gnu::always_inline]] inline void MixToOutputWide(const double* wet, const double* dry, double mix, float* out,
                                                   int count)
{
    int s = 0;
    for (; s + 4 <= count; s += 4)
    {
        Double4 w;
        Double4 d;
        __builtin_memcpy(&w, wet + s, sizeof w);
        __builtin_memcpy(&d, dry + s, sizeof d);
        w = w > -kDoubleFlushBelow && w < kDoubleFlushBelow ? Double4{} : w;
        const Float4 flushed = FlushOutput(__builtin_convertvector(d + (w - d) * mix, Float4));
        __builtin_memcpy(out + s, &flushed, sizeof flushed);
    }
    for (; s < count; ++s)
    {
        const double x = FlushDenormal(wet[s]);
        out[s] = FlushOutput(static_cast<float>(dry[s] + (x - dry[s]) * mix));
    }
}

// MixToOutputWide with each frame's own mix.
[[gnu::always_inline]] inline void MixRampToOutputWide(const double* wet, const double* dry, const double* mix,
                                                       float* out, int count)
{
    int s = 0;
    for (; s + 4 <= count; s += 4)
    {
        Double4 w;
        Double4 d;
        Double4 m;
        __builtin_memcpy(&w, wet + s, sizeof w);
        __builtin_memcpy(&d, dry + s, sizeof d);
        __builtin_memcpy(&m, mix + s, sizeof m);
        w = w > -kDoubleFlushBelow && w < kDoubleFlushBelow ? Double4{} : w;
        const Float4 flushed = FlushOutput(__builtin_convertvector(d + (w - d) * m, Float4));
        __builtin_memcpy(out + s, &flushed, sizeof flushed);
    }
    for (; s < count; ++s)
    {
        const double x = FlushDenormal(wet[s]);
        out[s] = FlushOutput(static_cast<float>(dry[s] + (x - dry[s]) * mix[s]));
    }
}

#if defined(__x86_64__) || defined(__i386__)
#pragma GCC push_options
#pragma GCC target("avx2")
// DeinterleaveToFloatsWide and MixToOutputWide of both channels in one
// pass, for a stereo chunk whose wet samples are wanted only as outputs:
// the pairs as floats frame by frame in `values` (true when bit for bit
// those of `compared`), each channel's flushed wet sample mixed with its dry
// one into `left` and `right`. At a full mix (mix 1) the product by 1 is
// left out: it changes no value. For callers built for AVX2.
template <bool FullMix>
[[gnu::always_inline]] inline bool MixPairsToOutputWide(const Double2* pairs, const double* dryLeft,
                                                        const double* dryRight, double mix, float* left,
                                                        float* right, float* values, const float* compared,
                                                        int count)
{
    typedef long long Long4 __attribute__((vector_size(32)));
    typedef int Int4 __attribute__((vector_size(16)));
    // The flushes as in MixToOutputWide, each through the magnitude: one
    // comparison, not two.
    const auto mixed = [mix](Double4 w, Double4 d) __attribute__((always_inline))
    {
        const Double4 size = reinterpret_cast<Double4>(reinterpret_cast<Long4>(w) & 0x7FFFFFFFFFFFFFFFLL);
        w = size < kDoubleFlushBelow ? Double4{} : w;
        const Float4 y = __builtin_convertvector(FullMix ? d + (w - d) : d + (w - d) * mix, Float4);
        const Float4 ySize = reinterpret_cast<Float4>(reinterpret_cast<Int4>(y) & 0x7FFFFFFF);
        return ySize < kFloatFlushBelow ? Float4{} : y;
    };
    Int8 differ{};
    int s = 0;
    for (; s + 4 <= count; s += 4)
    {
        Double4 low;
        Double4 high;
        __builtin_memcpy(&low, pairs + s, sizeof low);
        __builtin_memcpy(&high, pairs + s + 2, sizeof high);
        StoreFloatsComparing(pairs + s, values + 2 * s, compared + 2 * s, differ);
        Double4 dl;
        Double4 dr;
        __builtin_memcpy(&dl, dryLeft + s, sizeof dl);
        __builtin_memcpy(&dr, dryRight + s, sizeof dr);
        const Float4 l = mixed(__builtin_shufflevector(low, high, 0, 2, 4, 6), dl);
        const Float4 r = mixed(__builtin_shufflevector(low, high, 1, 3, 5, 7), dr);
        __builtin_memcpy(left + s, &l, sizeof l);
        __builtin_memcpy(right + s, &r, sizeof r);
    }
    std::uint32_t tail = 0;
    for (; s < count; ++s)
        for (int lane = 0; lane < 2; ++lane)
        {
            const double w = pairs[s][lane];
            const float value = static_cast<float>(w);
            values[2 * s + lane] = value;
            tail |= std::bit_cast<std::uint32_t>(value) ^ std::bit_cast<std::uint32_t>(compared[2 * s + lane]);
            const double d = (lane == 0 ? dryLeft : dryRight)[s];
            const double x = FlushDenormal(w);
            (lane == 0 ? left : right)[s] = FlushOutput(static_cast<float>(d + (x - d) * mix));
        }
    int any = 0;
    for (int lane = 0; lane < 8; ++lane)
        any |= differ[lane];
    return any == 0 && tail == 0;
}
#pragma GCC pop_options
#endif

// As MixRampToOutputWide, two lanes at a time.
inline void MixRampToOutput(const double* wet, const double* dry, const double* mix, float* out, int count)
{
    int s = 0;
    for (; s + 2 <= count; s += 2)
    {
        const Double2 d = Load(dry + s);
        const Double2 y = d + (Flush(Load(wet + s)) - d) * Load(mix + s);
        const Float2 flushed = __builtin_convertvector(y, Float2);
        out[s] = FlushOutput(flushed[0]);
        out[s + 1] = FlushOutput(flushed[1]);
    }
    for (; s < count; ++s)
    {
        const double x = FlushDenormal(wet[s]);
        out[s] = FlushOutput(static_cast<float>(dry[s] + (x - dry[s]) * mix[s]));
    }
}

// As MixToOutputWide, two lanes at a time.
inline void MixToOutput(const double* wet, const double* dry, double mix, float* out, int count)
{
    int s = 0;
    for (; s + 4 <= count; s += 4)
    {
        const Double2 d0 = Load(dry + s);
        const Double2 d1 = Load(dry + s + 2);
        const Double2 y0 = d0 + (Flush(Load(wet + s)) - d0) * mix;
        const Double2 y1 = d1 + (Flush(Load(wet + s + 2)) - d1) * mix;
        const Float4 y = __builtin_shufflevector(__builtin_convertvector(y0, Float2),
                                                 __builtin_convertvector(y1, Float2), 0, 1, 2, 3);
        const Float4 flushed = FlushOutput(y);
        __builtin_memcpy(out + s, &flushed, sizeof flushed);
    }
    for (; s < count; ++s)
    {
        const double x = FlushDenormal(wet[s]);
        out[s] = FlushOutput(static_cast<float>(dry[s] + (x - dry[s]) * mix));
    }
}

} // namespace PluginsFilters::ChunkKernels
