#pragma once

#include "core/containers/TDynamicVector.h"
#include "core/strings/SaturatingToInt.h"
#include "dsp/algorithm/TFFT.h"
#include "math/functions/FunctionsLibrary.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>

namespace Morvo::Audio::DSP::Algorithm
{

// The spectrum of one signal from overlapping Hann-windowed frames: F frames
// of N_f samples, staggered so that one completes every N_f / F samples; each
// completed frame updates a smoothed power per bin, which UpdateTables turns
// into an instant and a falling maximum table in dB. Setup allocates when the
// frame size, frame count or bin count changes; AddSample, AddSilence, Skip
// and UpdateTables never allocate. TSample is the fed sample type, TValue the
// transform's, TTable a lookup table of dB over frequency.
template <class TSample, class TValue, class TTable>
class TFFTAnalyzer
{
public:
    struct CFFTLocalData
    {
        Core::TDynamicVector<TValue> buffer;
        // Negative: the frame starts after that many samples.
        int32_t position = -1;
        // Zeros written in a row, at most a frame: a whole frame of them
        // means the buffer holds nothing else. Whoever writes the buffer
        // directly sets this to 0.
        int32_t zerosInRow = 0;
    };

    TFFTAnalyzer() : instant(0, nullptr, 0, 0), maximum(0, nullptr, 0, 0) {}

    // Sizes the frames, the window and the tables for the sample rate, frame
    // size and bins up to `topFrequency`; lengths in samples set how fast the
    // power rises (attack) and falls (release) by 20 dB. A new frame size
    // restarts the frames and the maximum from the instant table.
    void Setup(double sampleRate, int frameSize, double attackLength, double releaseLength, int framesCount,
               double topFrequency)
    {
        if (framesCount <= 0)
            framesCount = 1;
        const bool newSize = frameSize != m_frameSize;
        if (newSize || framesCount != frames.GetCount())
        {
            m_frameSize = frameSize;
            newData = true;
            frames.SetCount(framesCount, true);
            for (int j = 0; j < framesCount; ++j)
            {
                frames[j].buffer.SetCount(frameSize, true);
                frames[j].position = -static_cast<int32_t>(static_cast<int64_t>(frameSize) * j / framesCount);
                frames[j].zerosInRow = 0;
            }
            m_fft.SetCount(frameSize);
            if (m_window.GetCount() != frameSize)
                BuildWindow(frameSize);
        }

        const int bins = CoreUtilities::SaturatingToInt(frameSize * topFrequency / sampleRate + 0.5, 0) + 1;
        if (bins != instant.GetCount())
        {
            newData = true;
            const double xMax = sampleRate / (frameSize - 1) * bins;
            for (TTable* table : {&instant, &maximum})
            {
                table->SetCount(bins);
                table->SetMin(0);
                table->SetMax(xMax);
                FillStorage(*table, floor);
            }
            m_tablesAtFloor = false;
            power.SetCount(bins, true);
            for (float& p : power)
                p = 0.0f;
        }

        const double lnTen = 2.302585092994045684;
        releaseCoefficient =
            releaseLength == 0.0 ? 0.0f
                                 : static_cast<float>(std::exp(-lnTen * frameSize / (framesCount * releaseLength * 0.5)));
        attackCoefficient =
            attackLength == 0.0 ? 0.0f
                                : static_cast<float>(std::exp(-lnTen * frameSize / (framesCount * attackLength * 0.5)));
        m_releaseLength = releaseLength;

        if (newSize)
        {
            Reset();
            CopyInstantToMax();
        }
    }

    void AddSample(TSample x)
    {
        if (samplesSinceUpdate < INT_MAX)
            ++samplesSinceUpdate;
        for (int j = 0; j < frames.GetCount(); ++j)
        {
            CFFTLocalData& frame = frames[j];
            if (frame.position >= 0)
            {
                frame.buffer[frame.position] = static_cast<TValue>(x) * m_window[frame.position];
                frame.zerosInRow = 0;
            }
            if (++frame.position >= m_frameSize)
            {
                frame.position = 0;
                newData = true;
                Transform(frame.buffer.GetData());
            }
        }
    }

    // `count` silent samples without transforms: started frames take zeros.
    void Skip(int count)
    {
        if (count <= 0)
            return;
        samplesSinceUpdate = samplesSinceUpdate > INT_MAX - count ? INT_MAX : samplesSinceUpdate + count;
        // In runs rather than sample by sample: a frame not yet started only
        // counts up to its start, a started one takes zeros up to its end.
        for (int j = 0; j < frames.GetCount(); ++j)
        {
            CFFTLocalData& frame = frames[j];
            int position = frame.position;
            for (int left = count; left > 0;)
            {
                if (position < 0)
                {
                    const int run = std::min(left, -position);
                    position += run;
                    left -= run;
                    continue;
                }
                const int run = std::clamp(m_frameSize - position, 1, left);
                WriteZeros(frame, position, run);
                position += run;
                left -= run;
                if (position >= m_frameSize)
                    position = 0;
            }
            frame.position = position;
        }
    }

    // The same as `count` calls of AddSample(0), in runs: a frame that has
    // seen only zeros for a whole frame transforms to no power at all, so
    // its transform is left out.
    void AddSilence(int count)
    {
        if (count <= 0)
            return;
        if (!m_windowKeepsZeros)
        {
            for (int i = 0; i < count; ++i)
                AddSample(TSample(0));
            return;
        }
        samplesSinceUpdate = samplesSinceUpdate > INT_MAX - count ? INT_MAX : samplesSinceUpdate + count;
        const int framesCount = frames.GetCount();
        for (int left = count; left > 0;)
        {
            // Up to the next frame to complete: transforms keep the order
            // in which sample by sample would run them.
            int run = left;
            for (int j = 0; j < framesCount; ++j)
            {
                const int position = frames[j].position;
                const int64_t toEnd = static_cast<int64_t>(m_frameSize) - position;
                run = static_cast<int>(std::min<int64_t>(run, toEnd));
            }
            for (int j = 0; j < framesCount; ++j)
            {
                CFFTLocalData& frame = frames[j];
                int step = run;
                if (frame.position < 0)
                {
                    const int wait = std::min(step, -frame.position);
                    frame.position += wait;
                    step -= wait;
                }
                if (step <= 0)
                    continue;
                WriteZeros(frame, frame.position, step);
                frame.position += step;
                if (frame.position < m_frameSize)
                    continue;
                frame.position = 0;
                newData = true;
                if (frame.zerosInRow >= m_frameSize)
                {
                    // Powers that are all +0 stay so: a switched-off
                    // analyser spends its silence here.
                    if (!PowersSilent())
                        SmoothPowers(nullptr);
                    continue;
                }
                Transform(frame.buffer.GetData());
                frame.zerosInRow = 0;
            }
            left -= run;
        }
    }

    // Silence changes nothing but the frames' places and the count since the
    // last update: every frame started on a buffer of zeros, every power +0,
    // a window that keeps zeros +0. Silence then needs no pass over the
    // frames' samples or the powers (AddSilenceAtRest, SkipAtRest).
    bool IsAtRest() const { return m_windowKeepsZeros && FramesHoldZeros() && PowersSilent(); }
    // Every frame started on a buffer of zeros: Skip then only moves them
    // (SkipAtRest), whatever the powers.
    bool FramesHoldZeros() const
    {
        if (m_frameSize <= 0)
            return false;
        for (int j = 0; j < frames.GetCount(); ++j)
            if (frames[j].position < 0 || frames[j].zerosInRow < m_frameSize)
                return false;
        return true;
    }

    // AddSilence(count) at rest, in one step: new data where a frame
    // completes.
    void AddSilenceAtRest(int count)
    {
        if (count <= 0)
            return;
        if (MoveAtRest(count))
            newData = true;
    }

    // Skip(count) on frames that hold zeros, for any count.
    void SkipAtRest(int64_t count)
    {
        if (count > 0)
            MoveAtRest(count);
    }

    // Power to 0, frames restarted late by the start offset; tables stay.
    void Reset()
    {
        for (float& p : power)
            p = 0.0f;
        const int framesCount = frames.GetCount();
        const int64_t offset = static_cast<int64_t>(m_frameSize * startOffset);
        for (int j = 0; j < framesCount; ++j)
        {
            frames[j].position =
                -static_cast<int32_t>(offset + static_cast<int64_t>(m_frameSize) * j / framesCount);
            // The zeros in a row no longer end where the next one goes.
            if (frames[j].zerosInRow < m_frameSize)
                frames[j].zerosInRow = 0;
        }
        samplesSinceUpdate = 0;
        newData = true;
    }

    void CopyInstantToMax()
    {
        CopyStorage(instant, maximum);
        m_tablesAtFloor = false;
        newData = true;
    }

    // Recomputes both tables from the power: bins under the threshold read
    // the floor; the maximum falls by the fall rate per sample since the last
    // update, never below the instant value. False where the tables were
    // left as they were, already holding what recomputing would write:
    // silent powers over tables at the floor, as a switched-off analyser
    // has them. Without `quick` they are always recomputed; with
    // `powersSilent` the caller knows every power is +0 (IsAtRest), which
    // is then not looked over again.
    bool UpdateTables(bool quick = true, bool powersSilent = false)
    {
        if (quick && TablesAtRest(powersSilent))
        {
            samplesSinceUpdate = 0;
            return false;
        }
        const int bins = instant.GetCount();
        const double floorPower = Math::FunctionsLibrary::FromdB(2.0 * floor);
        double threshold = floorPower;
        if (absoluteThresholdOn)
            threshold = std::max(threshold, absoluteThreshold);
        if (relativeThresholdOn)
        {
            float loudest = 0.0f;
            for (int k = 0; k < power.GetCount(); ++k)
                loudest = std::max(loudest, power[k]);
            const double x = std::max(loudest, static_cast<float>(floorPower));
            const double relative = Math::FunctionsLibrary::FromdB(
                (Math::FunctionsLibrary::TodB(x) - 2.0 * floor) * relativeThreshold + 2.0 * floor);
            threshold = std::max(threshold, relative);
        }
        const double fall = fallRate * samplesSinceUpdate;
        double* instantValues = instant.GetSamples();
        double* maximumValues = maximum.GetSamples();
        const uint64_t floorBits = std::bit_cast<uint64_t>(floor);
        uint64_t offFloor = 0;
        for (int k = 0; k < bins; ++k)
        {
            const double p = power[k];
            const double u = p >= threshold ? 0.5 * Math::FunctionsLibrary::TodB(p) : floor;
            const double m = std::max(u, maximumValues[k] - fall);
            maximumValues[k] = m;
            instantValues[k] = u;
            offFloor |= (std::bit_cast<uint64_t>(u) ^ floorBits) | (std::bit_cast<uint64_t>(m) ^ floorBits);
        }
        instant.UpdateGuards();
        maximum.UpdateGuards();
        samplesSinceUpdate = 0;
        m_tablesAtFloor = offFloor == 0 && maximum.GetCount() == bins;
        m_tablesFloor = floor;
        m_floorPowerPositive = floorPower > 0.0;
        return true;
    }

    // Ten release lengths (or the maximum's fall) over |floor| dB, plus two
    // frames.
    int GetTailLength() const
    {
        const double range = std::fabs(floor);
        const int decay = CoreUtilities::SaturatingToInt(range * 0.05 * m_releaseLength, 0);
        const int fall = fallRate > 1e-5 ? CoreUtilities::SaturatingToInt(range / fallRate, 0) : 0;
        return CoreUtilities::SaturatingToInt(static_cast<double>(std::max(decay, fall)) + 2.0 * m_frameSize, 0);
    }

    int GetFrameSize() const { return m_frameSize; }

    double startOffset = 0.0;
    Core::TDynamicVector<float> power;
    TTable instant;
    TTable maximum;
    float attackCoefficient = 0.0f;
    float releaseCoefficient = 0.0f;
    double floor = -120.0;
    // A power ratio.
    double absoluteThreshold = 0.0;
    // 0..1 of the way from the floor to the loudest bin, in dB.
    double relativeThreshold = 0.0;
    // dB per sample.
    double fallRate = 0.0;
    bool absoluteThresholdOn = false;
    bool relativeThresholdOn = false;
    bool newData = false;
    int32_t samplesSinceUpdate = 0;
    Core::TDynamicVector<CFFTLocalData> frames;

private:
    // The frames' places and the count `count` (> 0) silent samples on; true
    // when a frame completes on the way.
    bool MoveAtRest(int64_t count)
    {
        samplesSinceUpdate = count > int64_t{INT_MAX} - samplesSinceUpdate
                                 ? INT_MAX
                                 : static_cast<int32_t>(samplesSinceUpdate + count);
        // Blocks are mostly shorter than a frame, and a frame at rest is
        // within one: no division then.
        const int64_t turn = count < m_frameSize ? count : count % m_frameSize;
        bool completed = false;
        for (int j = 0; j < frames.GetCount(); ++j)
        {
            CFFTLocalData& frame = frames[j];
            completed = completed || count >= m_frameSize - frame.position;
            const int64_t moved = frame.position + turn;
            frame.position = static_cast<int32_t>(frame.position >= 0 ? (moved >= m_frameSize ? moved - m_frameSize : moved)
                                                                      : moved % m_frameSize);
        }
        return completed;
    }

    // Every power is +0: SmoothPowers(nullptr) leaves them so.
    bool PowersSilent() const
    {
        const float* p = power.GetData();
        const int count = power.GetCount();
        // In stretches without an exit, which the compiler turns into
        // vectors.
        constexpr int kStretch = 64;
        int k = 0;
        for (; k + kStretch <= count; k += kStretch)
        {
            uint32_t bits = 0;
            for (int i = 0; i < kStretch; ++i)
                bits |= std::bit_cast<uint32_t>(p[k + i]);
            if (bits != 0)
                return false;
        }
        uint32_t bits = 0;
        for (; k < count; ++k)
            bits |= std::bit_cast<uint32_t>(p[k]);
        return bits == 0;
    }

    // Whether UpdateTables would write what the tables hold: with silent
    // powers and a threshold above 0 every bin reads the floor, and a
    // maximum at the floor stays there unless it would rise.
    bool TablesAtRest(bool powersSilent) const
    {
        const double fall = fallRate * samplesSinceUpdate;
        return m_tablesAtFloor && std::bit_cast<uint64_t>(m_tablesFloor) == std::bit_cast<uint64_t>(floor) &&
               !(fall < 0.0) && m_floorPowerPositive && (powersSilent || PowersSilent());
    }

    void BuildWindow(int size)
    {
        m_window.SetCount(size, true);
        m_windowNormaliser = 0.0;
        m_windowKeepsZeros = true;
        for (int i = 0; i < size; ++i)
        {
            m_window[i] = 0.5 - 0.5 * std::cos(6.283185307179586 * i / (size - 1));
            m_windowNormaliser += 1.0;
            // A zero sample is then stored as +0 whatever the window says.
            if (std::isnan(m_window[i]) || std::signbit(m_window[i]))
                m_windowKeepsZeros = false;
        }
    }

    // `run` zeros from `position` on, within the frame; a buffer known to be
    // all zeros is left as it is.
    void WriteZeros(CFFTLocalData& frame, int position, int run)
    {
        if (frame.zerosInRow >= m_frameSize)
            return;
        std::fill_n(frame.buffer.GetData() + position, run, TValue(0));
        frame.zerosInRow = static_cast<int32_t>(std::min<int64_t>(m_frameSize, int64_t{frame.zerosInRow} + run));
    }

    void Transform(TValue* a)
    {
        m_fft.Forward(a);
        SmoothPowers(a);
    }

    // The transformed frame `a` into the smoothed powers; without a frame,
    // the powers of a silent one: the transform of zeros squares to +0 in
    // every bin.
    void SmoothPowers(const TValue* a)
    {
        const int half = m_frameSize / 2;
        const int bins = std::min(half + 1, power.GetCount());
        const double scale = 4.0 / (m_windowNormaliser * m_windowNormaliser);
        for (int k = 0; k < bins; ++k)
        {
            const double e = !a        ? 0.0
                             : k == 0    ? Squared(a[0])
                             : k == half ? Squared(a[1])
                                         : Squared(a[2 * k]) + Squared(a[2 * k + 1]);
            const double p = e * scale;
            const float previous = power[k];
            const float c = previous > p ? releaseCoefficient : attackCoefficient;
            float smoothed = static_cast<float>((previous - p) * c + p);
            if ((std::bit_cast<uint32_t>(smoothed) & 0x7F800000u) == 0)
                smoothed = 0.0f;
            power[k] = smoothed;
        }
    }

    static double Squared(TValue v)
    {
        const float narrowed = static_cast<float>(v);
        return static_cast<double>(narrowed * narrowed);
    }

    static void FillStorage(TTable& table, double value)
    {
        double* samples = table.GetSamples();
        for (int k = 0; k < table.GetCount(); ++k)
            samples[k] = value;
        table.UpdateGuards();
    }

    static void CopyStorage(const TTable& from, TTable& to)
    {
        const int count = std::min(from.GetCount(), to.GetCount());
        const double* source = from.GetSamples();
        double* target = to.GetSamples();
        for (int k = 0; k < count; ++k)
            target[k] = source[k];
        to.UpdateGuards();
    }

    double m_releaseLength = 0.0;
    int32_t m_frameSize = 0;
    TFFT<TValue> m_fft;
    Core::TDynamicVector<TValue> m_window;
    double m_windowNormaliser = 0.0;
    // Every window value is +0 or above: a zero sample stays +0.
    bool m_windowKeepsZeros = true;
    // Every value of both tables has the bits of m_tablesFloor, as the last
    // UpdateTables wrote them; only Setup and CopyInstantToMax write them
    // besides.
    bool m_tablesAtFloor = false;
    double m_tablesFloor = 0.0;
    // The floor's power, as that update found it, is above 0: a threshold
    // then sends silent powers to the floor.
    bool m_floorPowerPositive = false;
};

} // namespace Morvo::Audio::DSP::Algorithm
