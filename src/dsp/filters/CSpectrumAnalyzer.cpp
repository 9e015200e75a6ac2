/*
 * Feeds blocks of audio into one analyser per input, or a single analyser for the mean of the
 * channels when merging, and publishes an instant and a maximum spectrum curve per channel.
 * PreProcess applies parameter changes and passes samples to the analysers; UpdateOutputObjects
 * then has them build tables, and SyncOutputs copies those into the curves and marks them dirty.
 * Long silence is only counted: m_appliedTo records how much of the silence counter the analysers
 * have taken, and CatchUp applies the difference. CatchUp must therefore run before analyser state
 * or settings are read or changed.
 */
#include "dsp/filters/CSpectrumAnalyzer.h"

#include "core/containers/TCollection.h"
#include "core/strings/SaturatingToInt.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/filters/BlockProductInfo.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/streams/IAudioStream.h"
#include "math/functions/FunctionsLibrary.h"
#include "math/random/CRandomGenerator.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace Morvo::Audio::DSP::Filters
{

using DataModel::Objects::CCurveInfo;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstCurveInfo;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::kParamInteger;
using DataModel::Objects::kParamReal;

namespace
{
// Indices into m_params. UpdateParameters copies incoming values by position, so the order must
// stay that of the items in AnalyzerParameters.
enum
{
    kPrecision,
    kSpeed,
    kAttack,
    kRelease,
    kPeakReset,
    kAbsThreshold,
    kRelThreshold
};

// Frames of more than this many samples are not analysed: at 10 steps of
// "Precision" this covers sample rates up to about 2.8 MHz.
constexpr int kMaxFrameSize = 1 << 20;
// More overlapping frames than this add nothing a display can show.
constexpr int kMaxFramesCount = 32;

// Built on the first call and shared by all instances; the reference stays valid because the
// collection is a function-local static.
const CoreUtilities::TCollection<CParamInfo, IConstParamInfo>& AnalyzerParameters()
{
    static const CoreUtilities::TCollection<CParamInfo, IConstParamInfo> parameters = []
    {
        const CParamInfo items[] = {
            CParamInfo(kParamInteger, 1.0, 10.0, 7.0, "Precision", "",
                       "Precision of the audio to frequencies transform."),
            CParamInfo(kParamReal, 0.0, 200.0, 100.0, "Speed", "%", ""),
            CParamInfo(kParamReal, 0.0, 5000.0, 0.0, "Attack", "ms", ""),
            CParamInfo(kParamReal, 0.0, 5000.0, 300.0, "Release", "ms", ""),
            CParamInfo(kParamReal, 0.0, 60.0, 0.0, "Peak Reset", "dB/s", ""),
            CParamInfo(kParamReal, -120.0, 0.0, -120.0, "Abs Threshold", "dB", ""),
            CParamInfo(kParamReal, 0.0, 100.0, 0.0, "Rel Threshold", "%", ""),
        };
        // The collection gets a bare array, so the count of 7 has to follow the list above.
        return CoreUtilities::TCollection<CParamInfo, IConstParamInfo>(7, items);
    }();
    return parameters;
}

// The power of two nearest t, the lower one at the midpoint; at least 4, so
// that the window and the transform always have a frame to work on.
int FrameSizeFor(int t)
{
    // The loop finds the smallest power of two not below t, and the midpoint test picks it or its
    // half. For t = 3072, p is 4096 and the midpoint is (4096 + 2048) / 2 = 3072, so the result is
    // 2048; t = 3073 gives 4096. The arithmetic is 64-bit because p reaches 2^31 for t above 2^30,
    // which an int cannot hold.
    int64_t p = 1;
    while (p < t)
        p <<= 1;
    // For t below 2 the size comes out as 0 or 1, and the clamp lifts it to 4.
    if (t < 2)
        p = t <= 0 ? 1 : 2;
    const int64_t size = t > (p + p / 2) / 2 ? p : p / 2;
    return static_cast<int>(std::clamp<int64_t>(size, 4, kMaxFrameSize));
}

// Every frame of the stream reads +0: no storage, or one +0 for all frames.
bool ReadsPositiveZeros(const IAudioStream& stream)
{
    // The bits are compared because -0.0f == 0.0f holds, while only +0 may be replaced by
    // AddSilence. A stream with a nonzero stride is not scanned: even if it is full of zeros it
    // counts as sound and goes through sample by sample.
    const float* data = stream.GetConstData();
    return !data || (stream.GetStride() == 0 && std::bit_cast<uint32_t>(data[0]) == 0u);
}
} // namespace

CSpectrumAnalyzer::CSpectrumAnalyzer() : CSpectrumAnalyzer(CSettings()) {}

// A single channel has nothing to merge, so merging is switched off for it. Flags and curve values
// come in pairs: 2 * c is the instant curve of channel c and 2 * c + 1 its maximum curve. The
// curve descriptions below, LinkCurves and SyncOutputs all rely on this order.
CSpectrumAnalyzer::CSpectrumAnalyzer(const CSettings& settings)
    : m_processInfo(std::max(settings.channelsCount, 0), 0),
      m_analyzers(
          settings.mergeChannels && settings.channelsCount != 1 ? 1 : std::max(settings.channelsCount, 0)),
      m_curveValues(2 * std::max(settings.channelsCount, 0)),
      m_curveFlags(2 * std::max(settings.channelsCount, 0)), m_instant(std::max(settings.channelsCount, 0)),
      m_maximum(std::max(settings.channelsCount, 0)), m_updated(std::max(settings.channelsCount, 0)),
      m_tablesChanged(std::max(settings.channelsCount, 0)), m_minFrequency(settings.minFrequency),
      m_maxFrequency(settings.maxFrequency), m_floor(settings.floor),
      m_merging(settings.mergeChannels && settings.channelsCount != 1),
      m_randomOffset(settings.startOffset < 0.0), m_startOffset(std::min(settings.startOffset, 1.0))
{
    m_plainSilence = true;
    m_silenceInOneStep = true;
    const int channels = std::max(settings.channelsCount, 0);
    // The curves hold none of the tables yet.
    for (int i = 0; i < m_tablesChanged.GetCount(); ++i)
        m_tablesChanged[i] = true;
    if (m_merging)
    {
        // Read positions serve only the merged path. The gain turns the sum into a mean, 0.25 for
        // four channels, and stays 1 for none to avoid dividing by zero.
        m_readPositions.SetCount(channels);
        m_mergeGain = channels > 0 ? 1.0f / static_cast<float>(channels) : 1.0f;
    }
    // A negative offset in the settings asks for a random one. It counts as 0 here until
    // LinkCurves draws the real value.
    for (int i = 0; i < m_analyzers.GetCount(); ++i)
        m_analyzers[i].startOffset = std::max(m_startOffset, 0.0);
    SetParamsInfo(AnalyzerParameters());

    const CParamInfo instantX(kParamReal, m_minFrequency, m_maxFrequency, m_minFrequency, "Frequency", "Hz", "");
    const CParamInfo maximumX(kParamReal, 10.0, 22000.0, 10.0, "Frequency", "Hz", "");
    const CParamInfo y(kParamReal, m_floor, 0.0, m_floor, "Gain", "dB", "");
    std::vector<CCurveInfo> curves;
    for (int c = 0; c < channels; ++c)
    {
        // One channel gets plain names; with two, the first curves are "Instant Spectrum(1)" and
        // "Max Spectrum(1)".
        const std::string suffix = channels == 1 ? "" : "(" + std::to_string(c + 1) + ")";
        curves.emplace_back(("Instant Spectrum" + suffix).c_str(), "", instantX, y, nullptr);
        curves.emplace_back(("Max Spectrum" + suffix).c_str(), "", maximumX, y, nullptr);
    }
    SetOutputCurvesInfo(CoreUtilities::TCollection<CCurveInfo, IConstCurveInfo>(static_cast<int>(curves.size()),
                                                                                 curves.data()));
    LinkCurves();
    RefreshSilenceReach();
}

// m_curveValues takes only its size from the source, since its pointers lead into the source's
// tables. LinkCurves points them at this object's own m_instant and m_maximum.
CSpectrumAnalyzer::CSpectrumAnalyzer(const CSpectrumAnalyzer& other)
    : IFilter(), CBaseCoreDSPFilter(other), m_processInfo(other.m_processInfo), m_analyzers(other.m_analyzers),
      m_curveValues(other.m_curveValues.GetCount()), m_curveFlags(other.m_curveFlags), m_instant(other.m_instant),
      m_maximum(other.m_maximum), m_updated(other.m_updated), m_tablesChanged(other.m_tablesChanged),
      m_minFrequency(other.m_minFrequency),
      m_maxFrequency(other.m_maxFrequency), m_floor(other.m_floor), m_merging(other.m_merging),
      m_readPositions(other.m_readPositions), m_mergeGain(other.m_mergeGain), m_randomOffset(other.m_randomOffset),
      m_startOffset(other.m_startOffset)
{
    std::copy(std::begin(other.m_params), std::end(other.m_params), std::begin(m_params));
    m_silenceReachesAll = other.m_silenceReachesAll;
    // The silence the source left to CatchUp.
    m_appliedTo = other.m_appliedTo;
    // Copied before CatchUp, which reads it to choose between one step and skipping frame by
    // frame. The pending silence goes into this copy's analysers; the source keeps its own still
    // pending.
    m_silenceSettled = other.m_silenceSettled;
    CatchUp();
    m_silenceSettled = false;
    LinkCurves();
}

// Points the curve pairs at the tables, sending channels without an analyser of their own to table
// 0. With three merged channels, curves 0, 2 and 4 all show m_instant[0], and curves 1, 3 and 5
// show m_maximum[0]. Both the main constructor and the copy constructor end up here.
void CSpectrumAnalyzer::LinkCurves()
{
    const int analyzers = m_analyzers.GetCount();
    for (int c = 0; c < m_instant.GetCount(); ++c)
    {
        const int source = c < analyzers ? c : 0;
        m_curveValues.SetPointer(2 * c, &m_instant[source]);
        m_curveValues.SetPointer(2 * c + 1, &m_maximum[source]);
    }
    for (int i = 0; i < analyzers; ++i)
    {
        if (m_analyzers[i].floor != kAnalysisFloor)
        {
            m_analyzers[i].floor = kAnalysisFloor;
            m_analyzers[i].newData = true;
        }
    }
    // One draw is shared by all analysers, so the channels keep the same offset. A copy draws
    // again and so gets an offset of its own.
    if (m_randomOffset)
    {
        Math::CRandomGenerator random;
        m_startOffset = random.GetDouble(0.0, 1.0);
        for (int i = 0; i < analyzers; ++i)
            m_analyzers[i].startOffset = m_startOffset;
    }
    RefreshTailLength();
}

const IConstFilterProductInfo& CSpectrumAnalyzer::GetProductInfo() const
{
    static const CFilterProductInfo info(kBlocksManufacturer, "Spectrum Analyzer", "1.0", kBlocksCopyright,
                                         "Spectrum Analyzer", CFilterProductInfo::kUnclassified, "");
    return info;
}

// Matches the early return in PreProcess: with fewer inputs than analysers and no merging, a block
// is not analysed at all, so the silent shortcuts must not feed it either.
void CSpectrumAnalyzer::RefreshSilenceReach()
{
    m_silenceReachesAll = m_merging || GetIOConfiguration().GetInputs().GetCount() >= m_analyzers.GetCount();
}

// The first analyser can speak for all, since Configure gives them the same set-up.
void CSpectrumAnalyzer::RefreshTailLength()
{
    m_tailLength = m_analyzers.GetCount() == 0 ? 0 : m_analyzers[0].GetTailLength();
}

// Pending silence belongs to the old settings, so it is applied before the values change. NaN
// entries and parameters beyond the end of a shorter list keep their previous values.
void CSpectrumAnalyzer::UpdateParameters(const Containers::IConstValueVector<double>& values)
{
    if (m_sampleRate == 0.0)
        return;
    CatchUp();
    for (int i = 0; i < std::min(values.GetCount(), kParamsCount); ++i)
        if (!std::isnan(values.GetValue(i)))
            m_params[i] = values.GetValue(i);
    Configure();
}

void CSpectrumAnalyzer::Configure()
{
    const double sr = m_sampleRate;
    if (sr == 0.0)
        return;
    // Outside 1..10 the frame size would leave any useful (or allocatable)
    // size.
    const int precision = std::clamp(CoreUtilities::SaturatingToInt(m_params[kPrecision], 7), 1, 10);
    // The size scales with the sample rate, so a precision step covers a similar stretch of time
    // at different rates. Precision 7 means 2^11 = 2048 samples at 44100 Hz; at 96000 Hz t is
    // 4458, which FrameSizeFor turns into 4096.
    const int t = CoreUtilities::SaturatingToInt(std::ldexp(1.0, precision + 4) * sr / 44100.0 + 0.5, 0);
    const int frameSize = FrameSizeFor(t);
    const double attackLength = m_params[kAttack] * 0.001 * sr;
    const double releaseLength = m_params[kRelease] * 0.001 * sr;
    const double speed = m_params[kSpeed];
    // Longer frames and higher speed call for more frames, with at least one. At 44100 Hz and
    // speed 100 the factor is 10.5: a frame of 2048 gives 0.49, raised to 1, while a frame of
    // 16384 gives 3.9, rounded to 4.
    const int framesCount = std::clamp(
        CoreUtilities::SaturatingToInt(std::max(frameSize * (1.0 + speed * 19.0 * 0.005) / sr, 1.0) + 0.5, 1), 1,
        kMaxFramesCount);
    // Decibels per second become decibels per sample.
    const double fallRate = m_params[kPeakReset] / sr;
    // Doubling the decibels squares the linear factor, so -60 dB is converted as -120.
    const double absolute = Math::FunctionsLibrary::FromdB(2.0 * m_params[kAbsThreshold]);
    const double relative = m_params[kRelThreshold] * 0.01;

    for (int i = 0; i < m_analyzers.GetCount(); ++i)
    {
        Analyzer& analyzer = m_analyzers[i];
        analyzer.Setup(sr, frameSize, attackLength, releaseLength, framesCount, 22000.0);
        // New data is flagged only for a real difference, so setting the same thresholds again
        // does not by itself announce new curves.
        if (analyzer.absoluteThreshold != absolute || analyzer.relativeThreshold != relative ||
            !analyzer.absoluteThresholdOn || !analyzer.relativeThresholdOn)
            analyzer.newData = true;
        analyzer.absoluteThreshold = absolute;
        analyzer.relativeThreshold = relative;
        analyzer.absoluteThresholdOn = true;
        analyzer.relativeThresholdOn = true;
        analyzer.fallRate = fallRate;
    }
    RefreshTailLength();
    // Settled silence may stay passed over while the frames hold zeros.
    m_resting = false;
    for (int i = 0; i < m_analyzers.GetCount(); ++i)
        m_silenceSettled = m_silenceSettled && m_analyzers[i].FramesHoldZeros();
}

// Takes a silent block that the analysers skip instead of processing. m_appliedTo is set to what
// the counter will read once the base has counted the block, 1512 for a count of 1000 and a block
// of 512, so that the next CatchUp does not apply it twice.
void CSpectrumAnalyzer::OnSilence(int samplesCount)
{
    // The base calls it awake and unsettled, before it counts the block.
    m_mayBeAsleep = false;
    CatchUp();
    m_appliedTo = CountedAfter(samplesCount);
    bool zeros = true;
    for (int i = 0; i < m_analyzers.GetCount(); ++i)
        zeros = zeros && m_analyzers[i].FramesHoldZeros();
    if (!zeros)
    {
        // Frames still holding sound have to move on by the real number of samples, so nothing may
        // be left pending yet.
        for (int i = 0; i < m_analyzers.GetCount(); ++i)
            m_analyzers[i].Skip(samplesCount);
        return;
    }
    for (int i = 0; i < m_analyzers.GetCount(); ++i)
        m_analyzers[i].SkipAtRest(samplesCount);
    // More silence past the tail only moves the frames: CatchUp does that
    // when anything needs them, and the silent paths leave this out.
    m_silenceSettled = true;
    // While this is set, ProcessSilence leaves out its own shortcut and goes through the base.
    m_mayBeAsleep = true;
}

// Brings the analysers up to the silence counter. With 1512 applied and 5000 counted, 3488 zeros
// are due. Afterwards both numbers agree, so a second call does nothing; a counter that has gone
// back is simply adopted.
void CSpectrumAnalyzer::CatchUp()
{
    const int64_t counted = GetSilenceCounter();
    if (counted > m_appliedTo)
    {
        const int64_t left = counted - m_appliedTo;
        for (int i = 0; i < m_analyzers.GetCount(); ++i)
        {
            Analyzer& analyzer = m_analyzers[i];
            if (m_silenceSettled)
            {
                analyzer.SkipAtRest(left);
                continue;
            }
            // Counted asleep after its state changed: skipped frame by frame
            // until the frames hold zeros, then in one step.
            int64_t rest = left;
            // Running at most one frame length at a time lets the loop notice soon that the frames
            // hold zeros, and keeps the run within an int. Without a frame size the run is limited
            // only by that range.
            const int step = analyzer.GetFrameSize() > 0 ? analyzer.GetFrameSize() : INT_MAX;
            while (rest > 0 && !analyzer.FramesHoldZeros())
            {
                const int run = static_cast<int>(std::min<int64_t>(rest, step));
                analyzer.Skip(run);
                rest -= run;
            }
            analyzer.SkipAtRest(rest);
        }
    }
    m_appliedTo = counted;
}

// Only a positive answer is cached, so analysers not yet at rest are asked again next time. A
// change that may end the rest has to clear m_resting, as Configure does.
bool CSpectrumAnalyzer::AtRest()
{
    if (m_resting)
        return true;
    bool resting = true;
    for (int i = 0; i < m_analyzers.GetCount() && resting; ++i)
        resting = m_analyzers[i].IsAtRest();
    m_resting = resting;
    return resting;
}

int64_t CSpectrumAnalyzer::CountedAfter(int n) const
{
    // As the base counts: saturating, blocks of no frames left out.
    const int64_t counted = GetSilenceCounter();
    // The range is tested before adding, because signed overflow is undefined. A count that would
    // overflow stays where it is.
    return n > 0 && counted <= std::numeric_limits<int64_t>::max() - n ? counted + n : counted;
}

void CSpectrumAnalyzer::Process(const CProcessBlock& block)
{
    CatchUp();
    ForgetRest();
    m_mayBeAsleep = false;
    // The base zeroes the count.
    m_appliedTo = 0;
    CBaseCoreDSPFilter::Process(block);
}

// Within the tail, or with a negative tail length, the block can be taken here without the base if
// the analysers are at rest. Property variations rule this out, since their changes would not be
// applied. Past the tail the base decides.
bool CSpectrumAnalyzer::ProcessSilence(const CProcessBlock& block)
{
    if (!block.outputs)
        return false;
    CatchUp();
    const int tail = GetTailLength();
    if (tail < 0 || GetSilenceCounter() < tail)
    {
        // The base would process this block: it is no silence passed over.
        m_silenceSettled = false;
        if (!m_mayBeAsleep && !block.propertiesVariations && TakeSilenceAtRest(block.samplesCount))
            return true;
    }
    m_mayBeAsleep = false;
    return CBaseCoreDSPFilter::ProcessSilence(block);
}

// On false no samples have been taken and the counter is unchanged, so the caller can still run
// the block the ordinary way.
bool CSpectrumAnalyzer::TakeSilenceAtRest(int n)
{
    if (n <= 0 || !m_silenceReachesAll || !AtRest())
        return false;
    // All the base's silent block comes to at rest: n zeros into each
    // analyser, counted.
    for (int i = 0; i < m_analyzers.GetCount(); ++i)
        m_analyzers[i].AddSilenceAtRest(n);
    // The base does not see this block, so its counter is advanced here. Moving m_appliedTo along
    // with it marks the block as already taken.
    m_silenceCounter = CountedAfter(n);
    m_appliedTo = m_silenceCounter;
    return true;
}

bool CSpectrumAnalyzer::PassSilenceWithinTail(int samplesCount)
{
    // The base woke it: what it slept is counted.
    m_mayBeAsleep = false;
    // Most blocks: nothing slept to catch up with, the analysers known at
    // rest. TakeSilenceAtRest's work without asking again.
    if (m_resting && m_silenceReachesAll && samplesCount > 0 && GetSilenceCounter() == m_appliedTo)
    {
        m_silenceSettled = false;
        for (int i = 0; i < m_analyzers.GetCount(); ++i)
            m_analyzers[i].AddSilenceAtRest(samplesCount);
        m_silenceCounter = CountedAfter(samplesCount);
        m_appliedTo = m_silenceCounter;
        return true;
    }
    CatchUp();
    // Cleared only after CatchUp, which needs the old value to pick its route through the pending
    // silence.
    m_silenceSettled = false;
    return TakeSilenceAtRest(samplesCount);
}

void CSpectrumAnalyzer::UpdateOutputObjects()
{
    CatchUp();
    // OnInitialize can resize the analysers to the number of inputs, while the flags and tables
    // keep their size from construction. The smaller count keeps both indices in range.
    const int count = std::min(m_analyzers.GetCount(), m_updated.GetCount());
    for (int i = 0; i < count; ++i)
    {
        Analyzer& analyzer = m_analyzers[i];
        if (!analyzer.newData)
            continue;
        // The flag is cleared before the tables are built. m_tablesChanged is only ever raised
        // here, so a change survives several updates until SyncOutputs copies it.
        analyzer.newData = false;
        // Announced even where left as they were: views redraw on the news.
        if (analyzer.UpdateTables(true, m_resting))
            m_tablesChanged[i] = true;
        m_updated[i] = true;
    }
}

void CSpectrumAnalyzer::SyncOutputs()
{
    const int count = std::min(m_analyzers.GetCount(), m_updated.GetCount());
    for (int i = 0; i < count; ++i)
    {
        if (!m_updated[i])
            continue;
        m_updated[i] = false;
        // Unchanged tables are not copied again, but the curves are still marked dirty below.
        if (m_tablesChanged[i])
        {
            m_tablesChanged[i] = false;
            m_instant[i].GetTable() = m_analyzers[i].instant;
            m_maximum[i].GetTable() = m_analyzers[i].maximum;
        }
        m_curveFlags.Get(2 * i).SetDirty();
        m_curveFlags.Get(2 * i + 1).SetDirty();
    }
    if (!m_merging)
        return;
    // Merged channels all show the tables of channel 0, so its dirty flags are passed on. With
    // three channels, flag 0 spreads to 2 and 4, and flag 1 to 3 and 5.
    const int channels = m_instant.GetCount();
    for (int k = 0; k < 2 && channels > 0; ++k)
        if (m_curveFlags.Get(k).IsDirty())
            for (int c = 1; c < channels; ++c)
                m_curveFlags.Get(2 * c + k).SetDirty();
}

// Without merging, the number of analysers follows the inputs. The curve pointers stay valid,
// because they lead to m_instant and m_maximum, which are not resized here.
void CSpectrumAnalyzer::OnInitialize(const CProcessSettings&)
{
    CatchUp();
    ForgetRest();
    m_mayBeAsleep = false;
    RefreshSilenceReach();
    if (m_merging)
        return;
    const int before = m_analyzers.GetCount();
    m_analyzers.SetCount(m_inputsCount);
    for (int i = before; i < m_analyzers.GetCount(); ++i)
    {
        m_analyzers[i].floor = kAnalysisFloor;
        m_analyzers[i].startOffset = std::max(m_startOffset, 0.0);
    }
    // Added analysers take the current set-up at once.
    if (m_analyzers.GetCount() > before)
        Configure();
    RefreshTailLength();
    RefreshSilenceReach();
}

// Pending silence is settled first and the applied count set to the counter, so no silence from
// before the reset is replayed into the cleared analysers.
void CSpectrumAnalyzer::OnReset()
{
    // Awake: Reset and Initialize wake it.
    CatchUp();
    ForgetRest();
    m_mayBeAsleep = false;
    m_appliedTo = GetSilenceCounter();
    for (int i = 0; i < m_analyzers.GetCount(); ++i)
        m_analyzers[i].Reset();
}

// The applied count is set first because a parameter change runs CatchUp, which would otherwise
// add this block as silence before it is analysed. The whole block is analysed with the properties
// from its start; those for its end take effect afterwards.
void CSpectrumAnalyzer::PreProcess(Containers::IVector<IAudioStream>& inputs, Containers::IVector<IAudioStream>&,
                                   int samplesCount, const IConstFilterPropertiesVariations* variations)
{
    // The base counted this block already, silent or not (from 0); the
    // analysers take it here.
    m_appliedTo = GetSilenceCounter();
    if (inputs.GetCount() < m_analyzers.GetCount() && !m_merging)
    {
        // The host commits after the block: a change not applied now would
        // be lost.
        if (variations)
            UpdateProperties(variations->GetNextProperties());
        return;
    }
    if (variations)
        UpdateProperties(variations->GetCurrentProperties());
    Analyse(inputs, samplesCount);
    if (variations)
        UpdateProperties(variations->GetNextProperties());
}

void CSpectrumAnalyzer::Analyse(Containers::IVector<IAudioStream>& inputs, int samplesCount)
{
    const int analyzers = m_analyzers.GetCount();
    if (m_merging)
    {
        if (analyzers == 0)
            return;
        const int channels = std::min(m_readPositions.GetCount(), inputs.GetCount());
        // The shortest stream with a nonzero stride limits the block. Missing storage and constant
        // streams set no limit, as they can supply any number of frames.
        int frames = samplesCount;
        for (int c = 0; c < channels; ++c)
        {
            const IAudioStream& stream = inputs.Get(c);
            if (stream.GetConstData() && stream.GetStride() != 0)
                frames = std::min(frames, stream.GetSize());
            m_readPositions[c] = 0;
        }
        Analyzer& analyzer = m_analyzers[0];
        // The sum of +0s is +0 throughout.
        bool silent = true;
        for (int c = 0; c < channels; ++c)
            silent = silent && ReadsPositiveZeros(inputs.Get(c));
        if (silent)
        {
            // Silent streams have set no limit above, so this is the full block. It also covers
            // the case of no channels.
            analyzer.AddSilence(frames);
            return;
        }
        for (int f = 0; f < frames; ++f)
        {
            float sum = 0.0f;
            for (int c = 0; c < channels; ++c)
            {
                const IAudioStream& stream = inputs.Get(c);
                const float* data = stream.GetConstData();
                if (!data)
                    continue;
                // Each channel advances by its own stride, so interleaved data with stride 2 is
                // read at 0, 2, 4. Channels without storage add nothing, yet still count in the
                // mean, as m_mergeGain is fixed at construction.
                sum += data[m_readPositions[c]];
                m_readPositions[c] += stream.GetStride();
            }
            analyzer.AddSample(sum * m_mergeGain);
        }
        return;
    }
    for (int i = 0; i < analyzers; ++i)
    {
        // PreProcess has already made sure that there is an input for each analyser.
        const IAudioStream& stream = inputs.Get(i);
        Analyzer& analyzer = m_analyzers[i];
        if (ReadsPositiveZeros(stream))
        {
            analyzer.AddSilence(samplesCount);
            continue;
        }
        const float* data = stream.GetConstData();
        const int stride = stream.GetStride();
        // With stride 0 the one stored sample is repeated for the whole block; otherwise reading
        // stops at the end of a stream shorter than the block.
        const int frames = stride != 0 ? std::min(samplesCount, stream.GetSize()) : samplesCount;
        for (int f = 0, position = 0; f < frames; ++f, position += stride)
            analyzer.AddSample(data[position]);
    }
}

} // namespace Morvo::Audio::DSP::Filters
