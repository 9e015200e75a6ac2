/*
 * Follows the level of each input channel sample by sample and publishes it in dB as peak, peak
 * hold, maximum and a clip flag. A meter that belongs to a group normally just stores its block
 * there, and the group meters the waiting blocks later; otherwise the block is metered here at
 * once. Channel states therefore lag behind the audio while blocks wait, and CatchUp must run
 * before states or settings are read or changed. Outputs are computed from the states in
 * UpdateOutputs, not while audio is processed.
 */
#include "dsp/filters/CPeakMeter.h"

#include "core/containers/TCollection.h"
#include "core/strings/SaturatingToInt.h"
#include "dsp/descriptions/CEnumToText.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/descriptions/CParamValueToText.h"
#include "dsp/filters/BlockProductInfo.h"
#include "dsp/filters/CPeakMeterGroup.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/streams/AudioStreamFacts.h"
#include "dsp/streams/IAudioStream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace Morvo::Audio::DSP::Filters
{

using CoreUtilities::SaturatingToInt;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::CParamValueToText;
using DataModel::Objects::IConstParamInfo;
using DataModel::Objects::kParamBoolean;
using DataModel::Objects::kParamReal;
using DataModel::Objects::kParamTrigger;
using ParamsList = CoreUtilities::TCollection<CParamInfo, IConstParamInfo>;

namespace
{
// UpdateOutputs and BuildOutputParams both rely on this count and on the same order within a
// channel: peak, hold, maximum, clipped.
constexpr int kOutputsPerChannel = 4;
constexpr double kLn10 = TChannelStates<CEnvelopeState>::kLn10;
// dB to the upper word of a double's bits, for the fast exponential.
const double kFastExpScale = 1048576.0 * kLn10 / (20.0 * std::log(2.0));

// The order must match the list in Params(), because these entries index the incoming values.
enum EParam
{
    kAttack,
    kHold,
    kRelease,
    kMeterHold,
    kHoldResetSpeed,
    kClipReset,
    kMaxPeakReset,
    kParamsCount
};

const ParamsList& Params()
{
    static const ParamsList params = []
    {
        auto ms = [](const char* name, double max, double defaultValue)
        {
            return CParamInfo(kParamReal, 0.0, max, defaultValue, name, "ms", nullptr,
                              new CParamValueToText("%.0f", false, "{value}"));
        };
        const CParamInfo list[kParamsCount] = {
            ms("Attack", 1000.0, 0.0),
            ms("Hold", 500.0, 0.0),
            ms("Release", 3000.0, 400.0),
            ms("Meter Hold", 3000.0, 1500.0),
            CParamInfo(kParamReal, 0.0, 60.0, 15.0, "Hold Reset Speed", "dB/s", nullptr,
                       new CParamValueToText("%.0f", false, "{value}")),
            CParamInfo(kParamTrigger, 0.0, 1.0, 0.0, "Clip Reset", nullptr,
                       "Resets the Clip Memory when value changes"),
            CParamInfo(kParamTrigger, 0.0, 1.0, 0.0, "Max Peak Reset", nullptr,
                       "Resets the Max Value Memory when value changes"),
        };
        return ParamsList(kParamsCount, list);
    }();
    return params;
}

ParamsList BuildOutputParams(const CPeakMeter::CSettings& settings)
{
    const int channels = std::max(settings.channelsCount, 0);
    std::vector<CParamInfo> list;
    list.reserve(static_cast<size_t>(channels) * kOutputsPerChannel);
    for (int c = 0; c < channels; ++c)
    {
        // A single channel gets plain names such as "Peak"; with two channels they become
        // "Peak(1)" and "Peak(2)".
        const std::string suffix = channels > 1 ? "(" + std::to_string(c + 1) + ")" : "";
        auto level = [&](const char* name, double max)
        {
            return CParamInfo(kParamReal, settings.floor, max, settings.floor, (name + suffix).c_str(), "dB",
                              nullptr, new CParamValueToText("%+.1f", false, "{value}"));
        };
        list.push_back(level("Peak", settings.ceiling));
        list.push_back(level("Peak Hold", settings.ceiling));
        list.push_back(level("Peak Max", settings.maxCeiling));
        list.push_back(CParamInfo(kParamBoolean, 0.0, 1.0, 0.0, ("Clipped" + suffix).c_str(), nullptr,
                                  nullptr, new DataModel::Objects::CEnumToText("No Clip;Clip", 0)));
    }
    return ParamsList(static_cast<int>(list.size()), list.data());
}

double Level(double v, double floor)
{
    // Zero has no logarithm, so it gives the floor directly. A level of 0.5 gives about -6.02 dB,
    // unless the floor is higher.
    return v <= 0.0 ? floor : std::max(20.0 * std::log10(v), floor);
}

double Clamp(double v, double lo, double hi)
{
    // The argument order matters for a NaN: both comparisons fail and the result is lo.
    return std::max(lo, std::min(v, hi));
}

// FlushTinyState as a branch that is almost never taken: the level need
// not wait for the test before the next sample.
double FlushTinyLevel(double value)
{
    // The limit is twice the smallest normal double, so subnormal values, which can be slow to
    // compute with, become 0.
    if (std::fabs(value) < 0x1p-1021) [[unlikely]]
        return 0.0;
    return value;
}

// The linear level of `floor` dB as the fast exponential gives it.
double SilenceThreshold(double floor)
{
    // Builds just the upper 32 bits of the double and leaves the lower 32 at zero, so the result
    // is a close approximation, not the exact level.
    const auto upper = static_cast<uint64_t>(
        static_cast<uint32_t>(SaturatingToInt(floor * kFastExpScale + 1072632447.0, 0)));
    return std::bit_cast<double>(upper << 32);
}

// One-pole coefficient for a length of `samples`; 0 jumps at once.
double Coefficient(double samples)
{
    // Applied once per sample, the factor multiplies up to exp(-kLn10) after `samples` samples,
    // whatever the length.
    return samples == 0.0 ? 0.0 : std::exp(-kLn10 / samples);
}
} // namespace

CPeakMeter::CPeakMeter() : CPeakMeter(CSettings()) {}

// The size of m_dBValues is read from m_dBInputs, so m_dBInputs must be declared first in the
// class. A negative channel count is raised to 0 for the buffers sized here.
CPeakMeter::CPeakMeter(const CSettings& settings)
    : m_processInfo(std::max(settings.channelsCount, 0), 0), m_peak(settings.channelsCount),
      m_hold(settings.channelsCount), m_floor(settings.floor), m_ceiling(settings.ceiling),
      m_maxCeiling(settings.maxCeiling), m_silenceThreshold(SilenceThreshold(settings.floor)),
      m_outputValues(std::max(settings.channelsCount, 0) * kOutputsPerChannel),
      // Level(0, floor) is the floor.
      m_dBInputs(static_cast<size_t>(std::max(settings.channelsCount, 0)) * kLevelsPerChannel, 0.0),
      m_dBValues(m_dBInputs.size(), settings.floor)
{
    SetParamsInfo(Params());
    const ParamsList outputs = BuildOutputParams(settings);
    // Just one of the two description lists is filled. The getters at the end test which one has
    // entries to decide where m_outputValues is exposed.
    if (settings.privateOutputs)
    {
        m_privateOutputParamsInfo.SetCount(outputs.GetCount());
        for (int i = 0; i < outputs.GetCount(); ++i)
            m_privateOutputParamsInfo.GetItem(i).Copy(outputs.Get(i));
    }
    else
    {
        SetOutputParamsInfo(outputs);
    }
}

CPeakMeter::CPeakMeter(const CPeakMeter& other)
    : IFilter(), CBaseCoreDSPFilter(other), m_processInfo(other.m_processInfo), m_peak(other.m_peak),
      m_hold(other.m_hold), m_clipReset(other.m_clipReset), m_maxReset(other.m_maxReset),
      m_floor(other.m_floor), m_ceiling(other.m_ceiling), m_maxCeiling(other.m_maxCeiling),
      m_silenceThreshold(other.m_silenceThreshold), m_outputValues(other.m_outputValues),
      m_dBInputs(other.m_dBInputs), m_dBValues(other.m_dBValues)
{
    // The copied states lack whatever still waits in the original's group. The original is const
    // and its group is shared, so the waiting samples are replayed into the copy's own states
    // instead of running the group.
    if (!other.m_pending || !other.m_group)
        return;
    const CPeakMeterGroup& group = *other.m_group;
    for (int c = 0; c < m_peak.GetChannelsCount(); ++c)
    {
        // Lanes number the channels across the group, so channel c of this meter sits at its first
        // lane plus c.
        const size_t index = static_cast<size_t>(other.m_firstLane + c);
        // The waiting blocks, then this block's.
        const int batched = group.m_keptStored[index];
        if (batched >= 0)
            for (int f = 0; f < group.m_batched; ++f)
                Step(m_peak.GetState(c), m_hold.GetState(c), group.Magnitude(batched, f));
        // The newest block lies behind the batched frames, hence the offset m_batched below. It
        // must be replayed last, since each step starts from the state the previous one left.
        const int frames = group.StoredFrames(group.m_lanes[index]);
        const int column = group.m_lanes[index].column;
        for (int f = 0; f < frames; ++f)
            Step(m_peak.GetState(c), m_hold.GetState(c), group.Magnitude(column, group.m_batched + f));
    }
}

void CPeakMeter::CatchUp()
{
    // Runs the whole group, not just this meter's lanes.
    if (m_pending && m_group)
        m_group->Run();
}

const IConstFilterProductInfo& CPeakMeter::GetProductInfo() const
{
    static const CFilterProductInfo info(kBlocksManufacturer, "Peak Meter", "1.0", kBlocksCopyright,
                                         "Peak Level Meter", CFilterProductInfo::kUnclassified, "");
    return info;
}

void CPeakMeter::UpdateParameters(const Containers::IConstValueVector<double>& values)
{
    // Samples already stored belong to the old settings and must be metered before these change.
    CatchUp();
    if (m_sampleRate == 0.0 || values.GetCount() < kParamsCount)
        return;
    // A single NaN rejects the whole set, so the meter never runs on a mix of old and new values.
    for (int i = 0; i < kParamsCount; ++i)
        if (std::isnan(values.GetValue(i)))
            return;
    const double sr = m_sampleRate;

    // Times come in milliseconds and become samples: a release of 400 ms at 48000 Hz is 19200. The
    // added 0.5 rounds the hold to the nearest sample.
    const double attack = values.GetValue(kAttack) * sr * 0.001;
    m_peak.SetHoldLength(SaturatingToInt(values.GetValue(kHold) * sr * 0.001 + 0.5, 0));
    const double release = values.GetValue(kRelease) * sr * 0.001;
    m_peak.SetReleaseLength(SaturatingToInt(release, 0));
    m_peak.SetReleaseCoefficient(Coefficient(release));
    m_peak.SetAttackCoefficient(Coefficient(attack));

    // Dividing by 20 turns dB into powers of ten, and dividing by the rate makes it a step per
    // sample. 15 dB/s at 48000 Hz gives 15 / 960000, or 0.000015625.
    const double fallRate = values.GetValue(kHoldResetSpeed) / (sr * 20.0);
    // Truncated, unlike the peak hold.
    m_hold.SetHoldAndFallRate(SaturatingToInt(values.GetValue(kMeterHold) * sr * 0.001, 0), fallRate);
    // The group compares meters' settings only after a change.
    if (m_group)
        m_group->m_settingsChanged = true;

    // A reset fires on a change in either direction: going from 0 to 1 clears the flags, and so
    // does going back to 0. A value that stays at 1 does nothing more.
    const bool clipReset = values.GetValue(kClipReset) > 0.5;
    if (clipReset != m_clipReset)
    {
        m_clipReset = clipReset;
        for (int c = 0; c < m_peak.GetChannelsCount(); ++c)
            m_peak.GetState(c).clipped = false;
    }
    const bool maxReset = values.GetValue(kMaxPeakReset) > 0.5;
    if (maxReset != m_maxReset)
    {
        // The maximum restarts from 0, and the next metered sample lifts it to the current peak
        // level.
        m_maxReset = maxReset;
        for (int c = 0; c < m_peak.GetChannelsCount(); ++c)
            m_peak.GetState(c).maximum = 0.0;
    }
}

void CPeakMeter::OnInitialize(const CProcessSettings& settings)
{
    CBaseCoreDSPFilter::OnInitialize(settings);
    UpdatePairLanes();
}

void CPeakMeter::UpdatePairLanes()
{
    // Gathers the conditions of the fast path that do not depend on the block, so it must be
    // called again when one of them changes. The first lane must be even: lanes 2 and 3 form a
    // pair, 3 and 4 do not.
    m_pairLanes = m_group && m_peak.GetChannelsCount() == 2 && m_firstLane % 2 == 0 && m_inputsCount >= 2;
}

void CPeakMeter::OnReset()
{
    // Blocks left waiting would otherwise be metered after the reset and raise the cleared levels
    // again.
    CatchUp();
    m_peak.ResetLevels();
    m_hold.ResetLevels();
    // Lanes that shared the group's columns may start apart now.
    if (m_group)
        m_group->m_sharesKept = false;
}

// Inlined: every meter of the chain takes this path every block.
[[gnu::always_inline]] inline bool CPeakMeter::Defer(const CProcessBlock& block, int channels, double threshold)
{
    // False means nothing was stored and the caller has to meter the block itself; true means the
    // block is dealt with, even if each channel was skipped.
    if (block.samplesCount > m_group->GetCapacity())
        return false;
    // A second block before the group ran: the first is metered first.
    if (m_storedBlock == m_group->m_block)
        m_group->Run();
    // Null data marks a channel with nothing to meter in this block.
    struct CChannel
    {
        const float* data = nullptr;
        int stride = 0;
        int frames = 0;
    };
    // Inlined: called for every channel of every block.
    auto channel = [&](int c) __attribute__((always_inline))
    {
        const IAudioStream& stream = block.inputs->Get(c);
        if (stream.IsSilent())
        {
            // Whether the levels let the silence pass shows only once the
            // waiting blocks are metered.
            if (m_pending) [[unlikely]]
                m_group->Run();
            if (!(m_peak.GetState(c).value > threshold) && !(m_hold.GetState(c).value > threshold))
                return CChannel();
        }
        const float* data = stream.GetConstData();
        const int stride = stream.GetStride();
        // A stride of 0 repeats one sample for the whole block, so the stream's size sets no limit
        // then.
        const int frames = stride != 0 ? std::min(block.samplesCount, stream.GetSize()) : block.samplesCount;
        if (!data || frames <= 0)
            return CChannel();
        return CChannel{data, stride, frames};
    };
    for (int c = 0; c < channels; ++c)
    {
        const CChannel one = channel(c);
        if (!one.data)
            continue;
        // Side by side, two channels are stored in one pass.
        bool paired = false;
        // Needs an even lane, a following channel and unit stride. With first lane 0 and three
        // loud channels of equal length, 0 and 1 go in together and 2 goes alone.
        if ((m_firstLane + c) % 2 == 0 && c + 1 < channels && one.stride == 1)
        {
            const CChannel two = channel(c + 1);
            paired = two.data && two.stride == 1 && two.frames == one.frames;
            if (paired)
                m_group->StorePair(m_firstLane + c, one.data, two.data, one.frames);
        }
        if (paired)
            ++c;
        else
            m_group->Store(m_firstLane + c, one.data, one.stride, one.frames);
        // Set only once something is stored, so a meter whose channels were all skipped has
        // nothing to catch up on.
        m_pending = true;
        m_storedBlock = m_group->m_block;
        m_group->m_pending = true;
    }
    return true;
}

// The group's common case: a stereo meter whose channels are two lanes of a
// pair, a block of two loud channels of unit stride within the group's room,
// nothing changed and nothing of this meter waiting from an earlier block.
// Inlined: every meter of the chain takes it every block.
[[gnu::always_inline]] inline bool CPeakMeter::StorePair(const CProcessBlock& block)
{
    // A count of 0 wraps to 4294967295 in the unsigned test below and a negative one also becomes
    // huge, so both are refused. m_pairLanes is tested first because it implies a group, which the
    // later tests dereference.
    const int frames = block.samplesCount;
    // One comparison for 0 < frames <= capacity.
    if (!m_pairLanes || m_storedBlock == m_group->m_block || block.propertiesVariations || !block.outputs ||
        !block.inputs || static_cast<unsigned>(frames) - 1u >= static_cast<unsigned>(m_group->GetCapacity()))
        return false;
    const CStreamsReader inputs(*block.inputs);
    if (inputs.GetCount() < m_inputsCount)
        return false;
    const CAudioStreamFacts left = ReadAudioStream(inputs.Get(0));
    const CAudioStreamFacts right = ReadAudioStream(inputs.Get(1));
    // Silent or short streams are left to the slower path, which checks the levels and trims the
    // frame count.
    if (left.silent || right.silent || left.stride != 1 || right.stride != 1 || !left.data || !right.data ||
        left.size < frames || right.size < frames)
        return false;
    m_group->StorePair(m_firstLane, left.data, right.data, frames);
    m_pending = true;
    m_storedBlock = m_group->m_block;
    m_group->m_pending = true;
    return true;
}

void CPeakMeter::Process(const CProcessBlock& block)
{
    // The fast path skips DoProcess entirely, which is why it refuses blocks that carry
    // variations.
    if (StorePair(block))
    {
        // What the base's Process does besides.
        ResetSilenceCounter();
        return;
    }
    CBaseCoreDSPFilter::Process(block);
}

// Empty because the meter reads its inputs and writes no audio to the output streams.
void CPeakMeter::PreProcess(Containers::IVector<IAudioStream>&, Containers::IVector<IAudioStream>&, int,
                            const IConstFilterPropertiesVariations*)
{
}

void CPeakMeter::DoProcess(const CProcessBlock& block)
{
    const IConstFilterPropertiesVariations* variations = block.propertiesVariations;
    const int channels = std::min(m_inputsCount, m_peak.GetChannelsCount());
    if (!block.inputs || !block.outputs || block.inputs->GetCount() < m_inputsCount)
    {
        // The host commits after the block: a change not applied now would
        // be lost.
        if (variations)
            UpdateProperties(variations->GetNextProperties());
        return;
    }
    // The current properties apply to this block and the next ones are set only after it has been
    // stored or metered.
    if (variations)
        UpdateProperties(variations->GetCurrentProperties());

    const double threshold = m_silenceThreshold;
    if (m_group && Defer(block, channels, threshold))
    {
        // The block just stored still counts under the current settings: UpdateParameters catches
        // up before it changes them.
        if (variations)
            UpdateProperties(variations->GetNextProperties());
        return;
    }
    // Metered here, after what waits in the group and apart from the lanes
    // it shared there.
    CatchUp();
    if (m_group)
        m_group->m_sharesKept = false;
    // Collects channels that need metering and handles them two at a time. With five channels and
    // channel 1 skipped, the pairs are 0 with 2 and 3 with 4.
    ChannelJob jobs[2];
    int pending = 0;
    for (int c = 0; c < channels; ++c)
    {
        const IAudioStream& stream = block.inputs->Get(c);
        CPeakState& peak = m_peak.GetState(c);
        CEnvelopeState& hold = m_hold.GetState(c);
        // Silence is skipped only once both levels are at or below the threshold; until then it
        // must be metered so that they can fall. The negated comparisons also let a NaN level
        // count as quiet.
        if (stream.IsSilent() && !(peak.value > threshold) && !(hold.value > threshold))
            continue;
        const float* data = stream.GetConstData();
        if (!data)
            continue;
        const int stride = stream.GetStride();
        const int frames = stride != 0 ? std::min(block.samplesCount, stream.GetSize()) : block.samplesCount;
        jobs[pending++] = ChannelJob{&peak, &hold, data, stride, frames};
        if (pending == 2)
        {
            ProcessChannels(jobs, pending);
            pending = 0;
        }
    }
    // An odd number of metered channels leaves one over.
    if (pending > 0)
        ProcessChannels(jobs, pending);

    if (variations)
        UpdateProperties(variations->GetNextProperties());
}


// One sample of magnitude m through the level and the peak-hold indicator.
void CPeakMeter::Step(CPeakState& peak, CEnvelopeState& hold, double m) const
{
    // The level must move first, because the maximum and the hold indicator follow it and not the
    // raw sample. The clip flag tests the raw magnitude instead: one sample above 1.0 sets it even
    // under a slow attack, while exactly 1.0 does not.
    m_peak.Follow(peak, m);
    peak.clipped = peak.clipped || m > 1.0;
    peak.value = FlushTinyLevel(peak.value);
    if (peak.value > peak.maximum)
        peak.maximum = peak.value;

    const double y = std::fabs(peak.value);
    m_hold.Follow(hold, y);
    hold.clipped = hold.clipped || y > 1.0;
    hold.value = FlushTinyLevel(hold.value);
}

// Up to two channels in one pass: each level depends on the one before, so
// a single channel waits on that chain; two chains side by side overlap.
// The states live in locals meanwhile, as through the references every
// store would be read back on the next sample.
void CPeakMeter::ProcessChannels(const ChannelJob* jobs, int count)
{
    // The two jobs must refer to different channels, since each copy is written back at the end
    // and would overwrite the other.
    CPeakState peak[2];
    CEnvelopeState hold[2];
    for (int j = 0; j < count; ++j)
    {
        peak[j] = *jobs[j].peak;
        hold[j] = *jobs[j].hold;
    }
    int i = 0;
    if (count == 2)
    {
        // The wider type keeps the product of index and stride from overflowing an int.
        const std::ptrdiff_t stride0 = jobs[0].stride;
        const std::ptrdiff_t stride1 = jobs[1].stride;
        // Unequal lengths share the first part only: with 512 and 480 frames, 480 run side by side
        // and the first channel finishes its last 32 alone.
        const int both = std::min(jobs[0].frames, jobs[1].frames);
        for (; i < both; ++i)
        {
            Step(peak[0], hold[0], std::fabs(static_cast<double>(jobs[0].data[i * stride0])));
            Step(peak[1], hold[1], std::fabs(static_cast<double>(jobs[1].data[i * stride1])));
        }
    }
    // i continues where the shared loop stopped. For a single job it is still 0, so this loop does
    // all the work.
    for (int j = 0; j < count; ++j)
    {
        const std::ptrdiff_t stride = jobs[j].stride;
        for (int k = i; k < jobs[j].frames; ++k)
            Step(peak[j], hold[j], std::fabs(static_cast<double>(jobs[j].data[k * stride])));
        *jobs[j].peak = peak[j];
        *jobs[j].hold = hold[j];
    }
}

[[gnu::always_inline]] inline double CPeakMeter::LevelAt(int slot, double v)
{
    // Each slot remembers its last input and the resulting dB value, which saves the logarithm
    // while a level stands still. Comparing bits lets a repeated NaN count as unchanged, which an
    // ordinary comparison would not.
    double& input = m_dBInputs[static_cast<size_t>(slot)];
    double& value = m_dBValues[static_cast<size_t>(slot)];
    // The floor is fixed for the meter's life.
    if (std::bit_cast<uint64_t>(input) != std::bit_cast<uint64_t>(v))
    {
        input = v;
        // Level(v, m_floor), from the group's logarithms where it has them.
        value = m_group && v > 0.0 ? std::max(m_group->Decibels(v), m_floor) : Level(v, m_floor);
    }
    return value;
}

void CPeakMeter::UpdateOutputs()
{
    // The states must include the waiting blocks before they are read.
    CatchUp();
    const int channels = std::min(m_processInfo.GetInputs().GetCount(), m_peak.GetChannelsCount());
    // Most outputs stay from one read to the next: those are left as they
    // are.
    const double* published = m_outputValues.GetData();
    auto publish = [&](int index, double value)
    {
        if (std::bit_cast<uint64_t>(published[index]) != std::bit_cast<uint64_t>(value))
            m_outputValues.SetValue(index, value);
    };
    for (int c = 0; c < channels; ++c)
    {
        // Outputs advance by kOutputsPerChannel and cached levels by kLevelsPerChannel, because
        // the clip flag needs no logarithm. The outputs of channel 1 start at index 4.
        const CPeakState& peak = m_peak.GetState(c);
        const int base = kOutputsPerChannel * c;
        publish(base, Clamp(LevelAt(kLevelsPerChannel * c, peak.value), m_floor, m_ceiling));
        publish(base + 1, Clamp(LevelAt(kLevelsPerChannel * c + 1, m_hold.GetState(c).value), m_floor, m_ceiling));
        // The maximum has its own ceiling, so it can show levels beyond the range of the other
        // two.
        publish(base + 2, Clamp(LevelAt(kLevelsPerChannel * c + 2, peak.maximum), m_floor, m_maxCeiling));
        publish(base + 3, peak.clipped ? 1.0 : 0.0);
    }
}

int CPeakMeter::GetTailLength() const
{
    // The tail is the longer of the two indicators' tails, each a hold time plus the time to fall
    // through the range.
    const double range = std::fabs(m_ceiling - m_floor);
    auto fall = [](double dB, int releaseLength)
    {
        // The release length counts samples per 20 dB: a fall of 60 dB takes three of them.
        return releaseLength == 0 ? int64_t{0} : int64_t{SaturatingToInt(dB * 0.05 * releaseLength, 0)};
    };
    const int64_t holdTail = int64_t{m_hold.GetHoldLength()} + fall(range, m_hold.GetReleaseLength());
    // The peak gets 10 dB more to fall through than the hold indicator. The sums are 64-bit, as
    // two saturated lengths would overflow an int.
    const int64_t peakTail = int64_t{m_peak.GetHoldLength()} +
                             fall(std::fabs(m_ceiling - m_floor + 10.0), m_peak.GetReleaseLength());
    // Caps the tail at ten seconds, 480000 samples at 48000 Hz. A sample rate of 0 makes it 0.
    const int64_t limit = std::max(SaturatingToInt(m_sampleRate * 10.0, 0), 0);
    return static_cast<int>(std::min(std::max(peakTail, holdTail), limit));
}

const Containers::IConstValueVector<double>& CPeakMeter::GetOutputParamsValues() const
{
    // With private outputs, or with no channels, this list is empty and the base's values are
    // returned.
    if (m_outputParamsInfo.GetCount() > 0)
        return m_outputValues;
    return CBaseCoreDSPFilter::GetOutputParamsValues();
}

const Containers::IConstValueVector<double>& CPeakMeter::GetPrivateOutputParamsValues() const
{
    // The counterpart for private outputs, testing the other list.
    if (m_privateOutputParamsInfo.GetCount() > 0)
        return m_outputValues;
    return CBaseCoreDSPFilter::GetPrivateOutputParamsValues();
}

} // namespace Morvo::Audio::DSP::Filters
