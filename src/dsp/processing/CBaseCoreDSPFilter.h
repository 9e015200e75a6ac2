#pragma once

#include "core/containers/TDynamicCollection.h"
#include "dsp/descriptions/CCurveInfo.h"
#include "dsp/descriptions/CCustomPropertyInfo.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/descriptions/CStringInfo.h"
#include "dsp/descriptions/CSurfaceInfo.h"
#include "dsp/processing/IFilter.h"
#include "dsp/properties/CDynamicParamsValues.h"
#include "dsp/properties/IConstFilterPropertiesVariations.h"

#include <cstdint>
#include <limits>
#include <memory>

namespace Morvo::Audio::DSP
{

class IAudioStream;

// What a chain puts its members to sleep on: the frames it ran so far, and
// how often anything but the chain itself woke a member asleep on it.
struct CSleepClock
{
    int64_t frames = 0;
    uint64_t wakes = 0;
};

// The base of every building block: IFilter once for all of them, turned
// into protected hooks that a block overrides. It owns the descriptions, the
// sample rate, channel counts, latency, tail and the silence counter, and it
// fixes the tail rule of silent processing. A block supplies Clone,
// GetProductInfo and GetProcessInfo, declares its descriptions in its
// constructor through the setters, and applies the block's property
// variations itself in DoProcess (current values before the samples, next
// values after them). Outputs are empty unless a block overrides their
// getters. No lock: the host's calling order serialises.
class CBaseCoreDSPFilter : public virtual IFilter
{
public:
    template <class C, class I>
    using Collection = CoreUtilities::TDynamicCollection<C, I, Containers::IConstVector<I>>;
    using ParamsCollection = Collection<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo>;
    using StringsCollection =
        Collection<DataModel::Objects::CStringInfo, DataModel::Objects::IConstStringInfo>;
    using CurvesCollection = Collection<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo>;
    using SurfacesCollection =
        Collection<DataModel::Objects::CSurfaceInfo, DataModel::Objects::IConstSurfaceInfo>;
    using CustomPropertiesCollection =
        Collection<DataModel::Objects::CCustomPropertyInfo, DataModel::Objects::IConstCustomPropertyInfo>;

    CBaseCoreDSPFilter();
    CBaseCoreDSPFilter(const CBaseCoreDSPFilter& other);
    CBaseCoreDSPFilter& operator=(const CBaseCoreDSPFilter&) = delete;
    ~CBaseCoreDSPFilter() override;

    // Stores the layout and the rate, then OnInitialize, then (on request)
    // the defaults through UpdateProperties, then the silence counter to 0
    // and OnReset. Negative channel counts take the chosen configuration's,
    // larger ones are cut to it. At a new sample rate without the defaults,
    // the last parameter values are handed again, all as changed, so that
    // rate-dependent state follows the rate.
    void Initialize(double sampleRate, const CProcessSettings& settings) override;
    void Stop() override {}

    const ParamsInfo& GetParamsInfo() const override { return m_paramsInfo; }
    const StringsInfo& GetStringsInfo() const override { return m_stringsInfo; }
    const CurvesInfo& GetCurvesInfo() const override { return m_curvesInfo; }
    const SurfacesInfo& GetSurfacesInfo() const override { return m_surfacesInfo; }
    const CustomPropertiesInfo& GetCustomPropertiesInfo() const override { return m_customPropertiesInfo; }
    // UpdateParameters when a parameter flag is set; other kinds are left to
    // the blocks.
    void UpdateProperties(const IConstFilterProperties& properties) override;

    // Entry i of the process info's list for a stored index i inside it,
    // otherwise the process info itself.
    const IIOConfiguration& GetIOConfiguration() const override;
    int GetTailLength() const override { return m_tailLength; }
    int GetLatency() const override { return m_latency; }
    int GetLatencyLimit() const override { return m_latency > m_latencyLimit ? m_latency : m_latencyLimit; }

    void Process(const CProcessBlock& block) override;
    // Processes silent input while the tail lasts; afterwards clears the
    // outputs and returns false.
    bool ProcessSilence(const CProcessBlock& block) override;
    // ProcessSilence for a block without property variations whose outputs
    // hold zeros already, once the tail has passed: OnSilence and the
    // silence count, the clearing being moot; within the tail, where the
    // block takes such silence in one step (PassSilenceWithinTail). False,
    // having done nothing, where ProcessSilence would process the block.
    // Only in place of this class's own ProcessSilence (HasPlainSilence).
    [[gnu::always_inline]] bool PassSilence(int samplesCount)
    {
        Wake();
        // The early-out of ProcessSilence, less what the caller rules out.
        const int tail = GetTailLength();
        if (tail < 0 || m_silenceCounter < tail)
            return PassSilenceWithinTail(samplesCount);
        if (ProcessesSilence())
            return false;
        if (!m_silenceSettled)
            OnSilence(samplesCount);
        AddToSilenceCounter(samplesCount);
        return true;
    }
    bool HasPlainSilence() const { return m_plainSilence; }
    // Whether PassSilenceWithinTail may take a silent block within the tail.
    bool TakesSilenceInOneStep() const { return m_silenceInOneStep; }
    // Process for a block without property variations whose inputs are its
    // outputs, channel for channel, when it would leave every sample as it
    // is (but for flushing subnormals): a gain at unity. True when it stood
    // in for Process; false, having done nothing, where Process must run.
    bool PassInPlace()
    {
        if (!m_passThrough)
            return false;
        m_silenceCounter = 0;
        DropSleep();
        return true;
    }
    // A chain need not visit a member that PassSilence has settled, block
    // after block: it may put it to sleep on `clock`, whose frames the chain
    // advances after each block (this one's `counted` frames already in the
    // silence count). Asleep, the silence count follows the clock; anything
    // that runs or changes the filter wakes it first and counts that on the
    // clock, so the chain need not ask each sleeper.
    bool CanSleep() const { return m_silenceSettled; }
    void Sleep(const std::shared_ptr<CSleepClock>& clock, int counted)
    {
        m_sleepClock = clock;
        m_sleepFrom = clock->frames + counted;
    }
    bool IsAsleepOn(const CSleepClock* clock) const { return m_sleepClock.get() == clock; }
    // Sleep for a member that PassInPlace stood in for, block after block:
    // asleep it counts no silence, as each pass would have reset the count.
    // It stays asleep only while PassesInPlace holds.
    void SleepPassing(const std::shared_ptr<CSleepClock>& clock)
    {
        m_sleepClock = clock;
        m_sleepFrom = std::numeric_limits<int64_t>::max();
    }
    bool PassesInPlace() const { return m_passThrough; }
    void Reset() override
    {
        Wake();
        OnReset();
    }
    bool HandlesBypass() const override { return false; }
    void SetBypass(bool bypassed) override { m_bypassed = bypassed; }
    Serialization::ISerializable* RequiresProcessingLock() override { return nullptr; }
    IOutputDataSync* GetOutputDataSync() override { return nullptr; }
    void UpdateOutputs() override;
    void SyncOutputs() override {}

    const ParamsInfo& GetOutputParamsInfo() const override { return m_outputParamsInfo; }
    const Containers::IConstValueVector<double>& GetOutputParamsValues() const override;
    const ParamsInfo& GetPrivateOutputParamsInfo() const override { return m_privateOutputParamsInfo; }
    const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override;
    const StringsInfo& GetOutputStringsInfo() const override { return m_outputStringsInfo; }
    const Containers::IConstValueVector<const char*>& GetOutputStringsValues() const override;
    DirtyFlags& GetOutputStringsDirtyFlags() override;
    const CurvesInfo& GetOutputCurvesInfo() const override { return m_outputCurvesInfo; }
    const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurvesValues() const override;
    DirtyFlags& GetOutputCurvesDirtyFlags() override;
    const SurfacesInfo& GetOutputSurfacesInfo() const override { return m_outputSurfacesInfo; }
    const Containers::IConstValueVector<const Math::IBinaryFunction&>&
    GetOutputSurfacesValues() const override;
    DirtyFlags& GetOutputSurfacesDirtyFlags() override;
    const CustomPropertiesInfo& GetOutputCustomPropertiesInfo() const override
    {
        return m_outputCustomPropertiesInfo;
    }
    const Containers::IConstValueVector<const DataModel::Objects::IDynamicPropertyValue&>&
    GetOutputCustomPropertiesValues() const override;
    DirtyFlags& GetOutputCustomPropertiesDirtyFlags() override;

    const ILegacyPresets& GetLegacyPresets() const override;
    int ReservedSlot40(int) override { return 0; }
    int ReservedSlot41(int, int) override { return -1; }

    double GetSampleRate() const { return m_sampleRate; }
    int GetInputsCount() const { return m_inputsCount; }
    int GetOutputsCount() const { return m_outputsCount; }
    bool IsBypassed() const { return m_bypassed; }
    int64_t GetSilenceCounter() const
    {
        return m_sleepClock ? SaturatedSum(m_silenceCounter, SleptFrames()) : m_silenceCounter;
    }

protected:
    virtual int ReservedHook0() { return 0; }
    // The current input parameter values, when one of them changed.
    virtual void UpdateParameters(const Containers::IConstValueVector<double>& values);
    // A silent block of `samplesCount` frames was cleared, not processed.
    virtual void OnSilence(int samplesCount);
    virtual void UpdateOutputParams() {}
    virtual void UpdateOutputObjects() {}
    // The rate and channel counts are stored already.
    virtual void OnInitialize(const CProcessSettings& settings);
    virtual void OnReset() {}
    virtual void DoProcess(const CProcessBlock& block);
    // True keeps the block processing silent input after its tail.
    virtual bool ProcessesSilence() const { return false; }
    // What processing a silent block of `samplesCount` frames within the
    // tail would do, done in one step where the block knows it and its
    // outputs would hold zeros: true when done and counted; false, having
    // done nothing. Awake, without property variations; the outputs are
    // not handed over (they hold zeros already).
    virtual bool PassSilenceWithinTail(int samplesCount)
    {
        (void)samplesCount;
        return false;
    }
    // Just before DoProcess. `variations` may be null.
    virtual void PreProcess(Containers::IVector<IAudioStream>& inputs,
                            Containers::IVector<IAudioStream>& outputs, int samplesCount,
                            const IConstFilterPropertiesVariations* variations);

    // Each replaces a collection by copies of the given descriptions.
    void SetParamsInfo(const ParamsInfo& source);
    void SetOutputParamsInfo(const ParamsInfo& source);
    void SetOutputStringsInfo(const StringsInfo& source);
    void SetOutputCurvesInfo(const CurvesInfo& source);
    void SetOutputSurfacesInfo(const SurfacesInfo& source);
    void ResetSilenceCounter()
    {
        m_silenceCounter = 0;
        DropSleep();
    }

    double m_sampleRate = 0.0;
    int m_tailLength = 0;
    int m_latency = 0;
    // Set by a filter whose parameters change its latency.
    int m_latencyLimit = 0;
    bool m_bypassed = false;
    // Set by a block whose ProcessSilence is this class's, declared final
    // there: a bypass manager may then call PassSilence instead.
    bool m_plainSilence = false;
    // Set by a block that overrides PassSilenceWithinTail.
    bool m_silenceInOneStep = false;
    // OnSilence has nothing left to do: set by a filter that knows it (its
    // state cleared by the call before), dropped by it when anything may
    // touch that state. The silent paths then leave the call out, without
    // reaching into the filter's own fields. A copy starts without it.
    bool m_silenceSettled = false;
    // Set by a filter whose Process would leave in-place streams as they
    // are, as long as no property varies (PassInPlace).
    bool m_passThrough = false;
    int m_inputsCount = 0;
    int m_outputsCount = 0;
    // Next to the fields above: a silent block reads them all.
    int64_t m_silenceCounter = 0;
    // Asleep: the clock, and its reading up to which the count holds.
    std::shared_ptr<CSleepClock> m_sleepClock;
    int64_t m_sleepFrom = 0;
    int m_ioConfigurationIndex = -1;
    ParamsCollection m_paramsInfo;
    StringsCollection m_stringsInfo;
    CurvesCollection m_curvesInfo;
    SurfacesCollection m_surfacesInfo;
    CustomPropertiesCollection m_customPropertiesInfo;
    ParamsCollection m_outputParamsInfo;
    ParamsCollection m_privateOutputParamsInfo;
    StringsCollection m_outputStringsInfo;
    CurvesCollection m_outputCurvesInfo;
    SurfacesCollection m_outputSurfacesInfo;
    CustomPropertiesCollection m_outputCustomPropertiesInfo;

private:
    static int64_t SaturatedSum(int64_t a, int64_t b)
    {
        return a <= std::numeric_limits<int64_t>::max() - b ? a + b : std::numeric_limits<int64_t>::max();
    }
    int64_t SleptFrames() const
    {
        return m_sleepClock->frames > m_sleepFrom ? m_sleepClock->frames - m_sleepFrom : 0;
    }
    // Asleep no longer, which the clock counts.
    void DropSleep()
    {
        if (!m_sleepClock)
            return;
        ++m_sleepClock->wakes;
        m_sleepClock.reset();
    }
    // The frames slept into the silence count.
    void Wake()
    {
        if (!m_sleepClock)
            return;
        m_silenceCounter = SaturatedSum(m_silenceCounter, SleptFrames());
        DropSleep();
    }
    void AddToSilenceCounter(int samplesCount)
    {
        if (samplesCount > 0 && m_silenceCounter <= std::numeric_limits<int64_t>::max() - samplesCount)
            m_silenceCounter += samplesCount;
    }

    // The parameter values last handed to the block (the defaults until
    // then), handed again when the sample rate changes.
    CDynamicParamsValues m_lastParams;
};

} // namespace Morvo::Audio::DSP
