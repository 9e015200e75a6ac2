/*
 * Runs a filter's life cycle and its audio blocks, handing the block-specific work to virtual
 * hooks. Initialize fixes the layout and rate, then hands over parameters and resets; after that,
 * audio goes through Process and silent input through ProcessSilence, both ending in PreProcess
 * and DoProcess unless the tail is over. The silence counter links the two paths: Process zeroes
 * it, ProcessSilence adds frames until the tail length is reached. Parameter changes go through
 * UpdateProperties, which also remembers the values so that a later rate change can hand them over
 * again. The output getters fall back on shared empty objects.
 */
#include "dsp/processing/CBaseCoreDSPFilter.h"

#include "core/containers/CDirty.h"
#include "core/containers/TCollection.h"
#include "core/containers/TPointersValueVector.h"
#include "core/containers/ValueVector.h"
#include "core/serialization/IDynamicPropertyValue.h"
#include "dsp/descriptions/CLegacyPresets.h"
#include "dsp/io/IProcessInfo.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/CFilterProperties.h"
#include "dsp/properties/CParamsValues.h"
#include "dsp/properties/IConstFilterPropertiesVariations.h"
#include "dsp/streams/AudioStreamFunctions.h"
#include "dsp/streams/CEmptyStreams.h"
#include "math/functions/IBinaryFunction.h"
#include "math/functions/IFunction.h"

#include <limits>

namespace Morvo::Audio::DSP
{

using DataModel::Objects::IDynamicPropertyValue;

namespace
{
// The shared empty outputs of blocks that publish none.
using EmptyFlags = CoreUtilities::TCollection<Core::CDirty, Core::IDirty, DirtyFlags>;

const CParamsValues& EmptyParamsValues()
{
    static const CParamsValues values;
    return values;
}

// One mutable object serves strings, curves, surfaces and custom properties of every filter that
// keeps the default getters, so whatever a caller does to it is seen through all of them.
EmptyFlags& EmptyDirtyFlags()
{
    static EmptyFlags flags;
    return flags;
}

// Each T gets its own static, so curves, surfaces and custom properties do not share a list.
template <class T>
const Containers::TPointersValueVector<const T>& EmptyObjects()
{
    static const Containers::TPointersValueVector<const T> values;
    return values;
}

template <class C, class I>
void CopyDescriptions(CBaseCoreDSPFilter::Collection<C, I>& target, const Containers::IConstVector<I>& source)
{
    // A block may hand back its own collection, as its getter returned it; resizing and copying
    // onto itself is skipped.
    if (&source == &target)
        return;
    // Sized first so that GetItem(i) exists for each source entry; an empty source leaves the
    // target empty.
    target.SetCount(source.GetCount());
    for (int i = 0; i < source.GetCount(); ++i)
        target.GetItem(i).Copy(source.Get(i));
}
} // namespace

CBaseCoreDSPFilter::CBaseCoreDSPFilter() = default;

// The copy starts awake: the clock stays with the original, but the frames slept so far are folded
// in by GetSilenceCounter, so a count of 1000 with 512 slept frames is copied as 1512. The settled
// and pass-through flags start false, so the copy's hooks run until it sets them itself.
CBaseCoreDSPFilter::CBaseCoreDSPFilter(const CBaseCoreDSPFilter& other)
    : IFilter(), m_sampleRate(other.m_sampleRate), m_tailLength(other.m_tailLength),
      m_latency(other.m_latency), m_latencyLimit(other.m_latencyLimit), m_bypassed(other.m_bypassed),
      m_plainSilence(other.m_plainSilence), m_silenceInOneStep(other.m_silenceInOneStep),
      m_inputsCount(other.m_inputsCount),
      m_outputsCount(other.m_outputsCount), m_silenceCounter(other.GetSilenceCounter()),
      m_ioConfigurationIndex(other.m_ioConfigurationIndex), m_paramsInfo(other.m_paramsInfo),
      m_stringsInfo(other.m_stringsInfo), m_curvesInfo(other.m_curvesInfo),
      m_surfacesInfo(other.m_surfacesInfo), m_customPropertiesInfo(other.m_customPropertiesInfo),
      m_outputParamsInfo(other.m_outputParamsInfo),
      m_privateOutputParamsInfo(other.m_privateOutputParamsInfo),
      m_outputStringsInfo(other.m_outputStringsInfo), m_outputCurvesInfo(other.m_outputCurvesInfo),
      m_outputSurfacesInfo(other.m_outputSurfacesInfo),
      m_outputCustomPropertiesInfo(other.m_outputCustomPropertiesInfo), m_lastParams(other.m_lastParams)
{
}

CBaseCoreDSPFilter::~CBaseCoreDSPFilter() = default;

void CBaseCoreDSPFilter::Initialize(double sampleRate, const CProcessSettings& settings)
{
    // Compared before m_sampleRate is overwritten below. The rate starts at 0, so a first call
    // with a real rate counts as a change.
    const bool rateChanged = sampleRate != m_sampleRate;
    // Must be stored before GetIOConfiguration, which picks its entry by this index.
    m_ioConfigurationIndex = settings.ioConfigurationIndex;
    m_inputsCount = settings.inputsCount;
    m_outputsCount = settings.outputsCount;

    const IIOConfiguration& configuration = GetIOConfiguration();
    const int inputs = configuration.GetInputs().GetCount();
    const int outputs = configuration.GetOutputs().GetCount();
    // With two inputs in the configuration, -1 and 6 both become 2, while 0 and 1 are kept.
    if (m_inputsCount < 0 || m_inputsCount > inputs)
        m_inputsCount = inputs;
    if (m_outputsCount < 0 || m_outputsCount > outputs)
        m_outputsCount = outputs;

    m_sampleRate = sampleRate;
    OnInitialize(settings);

    if (settings.resetProperties)
    {
        CFilterProperties defaults;
        defaults.SetDefaults(*this);
        UpdateProperties(defaults);
    }
    else if (rateChanged && m_lastParams.GetCount() > 0)
    {
        // Blocks compute rate-dependent state only from their parameters.
        UpdateParameters(m_lastParams);
    }

    // Zeroed without Wake, since frames slept before the reset must not count towards the new
    // tail.
    m_silenceCounter = 0;
    DropSleep();
    OnReset();
}

void CBaseCoreDSPFilter::UpdateProperties(const IConstFilterProperties& properties)
{
    const ConstDirtyFlags& flags = properties.GetDirtyFlags(kParamsKind);
    const Containers::IConstValueVector<double>& values = properties.GetParamsValues();
    bool changed = false;
    // Counts asked once: each is a virtual call, every block under a ramp.
    for (int i = 0, count = flags.GetCount(), kept = m_lastParams.GetCount(); i < count; ++i)
    {
        if (!flags.Get(i).IsDirty())
            continue;
        changed = true;
        // Flags beyond the stored values still count as a change, but have no slot to be
        // remembered in.
        if (i < kept)
            m_lastParams.SetValue(i, values.GetValue(i));
    }
    // Leaves before Wake, so unchanged properties do not disturb a sleeping filter.
    if (!changed)
        return;
    // Changed between blocks, a member asleep must be visited again.
    Wake();
    // Hands over the complete value list, not just the changed entries.
    UpdateParameters(values);
}

const IIOConfiguration& CBaseCoreDSPFilter::GetIOConfiguration() const
{
    const IProcessInfo& info = GetProcessInfo();
    const Containers::IConstVector<IIOConfiguration>& list = info.GetIOConfigurations();
    if (m_ioConfigurationIndex >= 0 && m_ioConfigurationIndex < list.GetCount())
        return list.Get(m_ioConfigurationIndex);
    return info;
}

void CBaseCoreDSPFilter::Process(const CProcessBlock& block)
{
    // Audible input restarts the tail, so slept frames are dropped rather than added.
    m_silenceCounter = 0;
    DropSleep();
    if (block.inputs && block.outputs)
        PreProcess(*block.inputs, *block.outputs, block.samplesCount, block.propertiesVariations);
    DoProcess(block);
}

bool CBaseCoreDSPFilter::ProcessSilence(const CProcessBlock& block)
{
    if (!block.outputs)
        return false;

    // Slept frames have to be in the counter before it is compared with the tail.
    Wake();
    const IConstFilterPropertiesVariations* variations = block.propertiesVariations;
    const int tail = GetTailLength();
    // The test uses the count at the start of the block: with a tail of 1000 and blocks of 512,
    // the counts 0 and 512 are processed and 1024 is cleared. A tail of 0 clears the first silent
    // block, and a negative tail never ends.
    if (tail >= 0 && m_silenceCounter >= tail && !ProcessesSilence())
    {
        // DoProcess does not run on this path, so the variations are applied here, current before
        // and next after. The settled flag is read afterwards because UpdateParameters may drop
        // it.
        if (variations)
            UpdateProperties(variations->GetCurrentProperties());
        if (!m_silenceSettled)
            OnSilence(block.samplesCount);
        ClearAudioStreams(*block.outputs);
        AddToSilenceCounter(block.samplesCount);
        if (variations)
            UpdateProperties(variations->GetNextProperties());
        return false;
    }

    // Counted before the hooks run, so GetSilenceCounter already includes this block there, and a
    // ResetSilenceCounter made in them holds.
    AddToSilenceCounter(block.samplesCount);
    CEmptyStreams silence(GetIOConfiguration().GetInputs().GetCount(), block.samplesCount);
    PreProcess(silence, *block.outputs, block.samplesCount, variations);
    // A copy, so the caller's block keeps its own inputs. The silent streams live on this stack
    // frame, so hooks must not keep pointers to them.
    CProcessBlock silentBlock = block;
    silentBlock.inputs = &silence;
    DoProcess(silentBlock);
    return true;
}

// Parameters are refreshed before objects, an order overrides may rely on.
void CBaseCoreDSPFilter::UpdateOutputs()
{
    UpdateOutputParams();
    UpdateOutputObjects();
}

const Containers::IConstValueVector<double>& CBaseCoreDSPFilter::GetOutputParamsValues() const
{
    return EmptyParamsValues();
}

const Containers::IConstValueVector<double>& CBaseCoreDSPFilter::GetPrivateOutputParamsValues() const
{
    return EmptyParamsValues();
}

const Containers::IConstValueVector<const char*>& CBaseCoreDSPFilter::GetOutputStringsValues() const
{
    static const Containers::ValueVector<const char*, Core::CCharString> texts;
    return texts;
}

DirtyFlags& CBaseCoreDSPFilter::GetOutputStringsDirtyFlags()
{
    return EmptyDirtyFlags();
}

const Containers::IConstValueVector<const Math::IFunction&>& CBaseCoreDSPFilter::GetOutputCurvesValues() const
{
    return EmptyObjects<Math::IFunction>();
}

DirtyFlags& CBaseCoreDSPFilter::GetOutputCurvesDirtyFlags()
{
    return EmptyDirtyFlags();
}

const Containers::IConstValueVector<const Math::IBinaryFunction&>&
CBaseCoreDSPFilter::GetOutputSurfacesValues() const
{
    return EmptyObjects<Math::IBinaryFunction>();
}

DirtyFlags& CBaseCoreDSPFilter::GetOutputSurfacesDirtyFlags()
{
    return EmptyDirtyFlags();
}

const Containers::IConstValueVector<const IDynamicPropertyValue&>&
CBaseCoreDSPFilter::GetOutputCustomPropertiesValues() const
{
    return EmptyObjects<IDynamicPropertyValue>();
}

DirtyFlags& CBaseCoreDSPFilter::GetOutputCustomPropertiesDirtyFlags()
{
    return EmptyDirtyFlags();
}

const ILegacyPresets& CBaseCoreDSPFilter::GetLegacyPresets() const
{
    static const CLegacyPresets presets;
    return presets;
}

void CBaseCoreDSPFilter::UpdateParameters(const Containers::IConstValueVector<double>&) {}

void CBaseCoreDSPFilter::OnSilence(int) {}

void CBaseCoreDSPFilter::OnInitialize(const CProcessSettings&) {}

// Without an override the outputs are left untouched, not cleared.
void CBaseCoreDSPFilter::DoProcess(const CProcessBlock&) {}

void CBaseCoreDSPFilter::PreProcess(Containers::IVector<IAudioStream>&, Containers::IVector<IAudioStream>&,
                                    int, const IConstFilterPropertiesVariations*)
{
}

// Keeps m_lastParams the same length as the descriptions and filled with their defaults, which
// Initialize can hand over before any change arrives. Calling it again discards the remembered
// values.
void CBaseCoreDSPFilter::SetParamsInfo(const ParamsInfo& source)
{
    CopyDescriptions(m_paramsInfo, source);
    m_lastParams.SetCount(m_paramsInfo.GetCount());
    for (int i = 0; i < m_paramsInfo.GetCount(); ++i)
        m_lastParams.SetValue(i, m_paramsInfo.Get(i).GetDefault());
}

// Stores descriptions only; a block that declares output parameters must also override
// GetOutputParamsValues, or the values stay empty.
void CBaseCoreDSPFilter::SetOutputParamsInfo(const ParamsInfo& source)
{
    CopyDescriptions(m_outputParamsInfo, source);
}

void CBaseCoreDSPFilter::SetOutputStringsInfo(const StringsInfo& source)
{
    CopyDescriptions(m_outputStringsInfo, source);
}

void CBaseCoreDSPFilter::SetOutputCurvesInfo(const CurvesInfo& source)
{
    CopyDescriptions(m_outputCurvesInfo, source);
}

// As with the other output kinds, values and dirty flags come from getters the block overrides.
void CBaseCoreDSPFilter::SetOutputSurfacesInfo(const SurfacesInfo& source)
{
    CopyDescriptions(m_outputSurfacesInfo, source);
}

} // namespace Morvo::Audio::DSP
