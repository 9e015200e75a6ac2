/*
 * Runs a plug-in object around an effect, with an optional editor and model. The constructor
 * builds the input and output collections from the effect's descriptions, SetHostParams links the
 * host's parameters, and Initialize prepares the effect for playback. For a block, ProcessBlock
 * asks GetPropertyChanges, which uses CollectPropertyChanges to move host values and changed input
 * objects into the pending set of m_properties; the effect then runs through m_bypassManager and
 * the set is committed. m_paramsPosted, m_rampsUnderWay and m_propertiesSent tell whether that
 * work can be skipped. Close stops the timers before it deletes the effect, and the destructor
 * begins with it.
 */
#include "plugin/object/CAudioPluginInternalsBase.h"

#include "core/containers/TPointersValueVector.h"
#include "core/containers/ValueVector.h"
#include "core/serialization/IDynamicPropertyValue.h"
#include "core/threads/CAutoLock.h"
#include "dsp/descriptions/CEnumToText.h"
#include "dsp/io/IIOConfiguration.h"
#include "dsp/io/IOConfigurationFunctions.h"
#include "dsp/io/IProcessInfo.h"
#include "dsp/processing/IFilter.h"
#include "math/functions/IBinaryFunction.h"
#include "math/functions/IFunction.h"
#include "plugin/midi/CopyMIDICCSettings.h"
#include "plugin/object/IAudioPluginModel.h"
#include "plugin/object/IPluginGUI.h"
#include "plugin/settings/CAudioPluginDefaultSettings.h"
#include "plugin/settings/IStaticSettings.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

namespace Morvo::Audio::Plugin
{

using namespace DataModel::Objects;

namespace
{
constexpr int kInputSyncPeriod = 100;
constexpr int kOutputPeriod = 50;
constexpr int kProgramChangePeriod = 50;
// Capacity in use from construction until Initialize sets the properties up again with the
// capacity from its settings.
constexpr int kPropertyBuffers = 2;
constexpr double kBypassRampMs = 10.0;
// The shortest glide of a continuous parameter, whatever the block size.
constexpr double kRampSeconds = 0.010;
// The streams a block cut in pieces may have at least.
constexpr int kSlicedStreams = 16;

// Slots of m_timers. The input sync slot stays null without input objects, and the program change
// slot when the GUI thread does that work; Close skips null slots.
enum ETimer
{
    kInputSyncTimer,
    kOutputTimer,
    kProgramChangeTimer
};

// An empty list for an object without an effect, so that the collections get a count of 0 and
// their loops do nothing. It is static because a reference to it outlives the call:
// m_outputParamsInfo keeps its address.
template <class C, class I>
const Containers::IConstVector<I>& NoDescriptions()
{
    static const CoreUtilities::TCollection<C, I> none;
    return none;
}

template <class C, class I, class TGet>
const Containers::IConstVector<I>& DescriptionsOf(const DSP::IFilter* effect, TGet get)
{
    return effect ? get(*effect) : NoDescriptions<C, I>();
}

// The one parameter that does not come from the effect. It takes index 0 of the host's list, which
// is why the effect's parameter i is the host's parameter i + 1.
CParamInfo BypassParam()
{
    return CParamInfo(kParamBoolean, 0.0, 1.0, 0.0, "Bypass", "", "", new CEnumToText("Off;On", 0));
}

// What the effect may be given for a parameter: its default for a NaN, then
// the range, whole numbers for integer parameters (halves away from zero).
double Normalise(const IConstParamInfo& info, double value)
{
    // The NaN test has to come first: a NaN fails both range comparisons and would pass through
    // them unchanged. With a range of 0 to 10, an integer parameter turns 12.7 into 10 and 2.5
    // into 3.
    if (std::isnan(value))
        value = info.GetDefault();
    if (value < info.GetMin())
        value = info.GetMin();
    if (value > info.GetMax())
        value = info.GetMax();
    if (info.GetType() == kParamInteger)
        value = std::round(value);
    return value;
}

const Containers::ValueVector<const char*, const char*>& NoStrings()
{
    static const Containers::ValueVector<const char*, const char*> none;
    return none;
}

template <class T>
const Containers::TPointersValueVector<const T>& NoObjects()
{
    static const Containers::TPointersValueVector<const T> none;
    return none;
}

// Hands every changed input of one kind to the pending set.
template <class TInputs, class TValues>
bool TakeChangedInputs(TInputs& inputs, TValues& values, DSP::DirtyFlags& flags)
{
    bool changed = false;
    // Input k and value k belong to the same description, and the shorter list sets the limit. The
    // caller holds m_inputObjectsLock for the whole pass.
    for (int k = 0; k < inputs.GetCount() && k < values.GetCount(); ++k)
    {
        auto& input = inputs.GetItem(k);
        // An input that is changed but has no current item keeps its mark, so a later pass picks
        // it up once it has a value.
        if (!input.IsChanged() || !input.GetCurrentItem())
            continue;
        values.SetValue(k, *input.GetCurrentItem());
        flags.Get(k).SetDirty();
        // The mark goes only after the value and its dirty flag are in the pending set, so an
        // input skipped above is not lost.
        input.Lock();
        input.ClearChanged();
        input.Unlock();
        changed = true;
    }
    return changed;
}

} // namespace

CAudioPluginInternalsBase::CAudioPluginInternalsBase(const CAudioPluginDescriptor& descriptor,
                                                     IStaticSettings* staticSettings)
    : m_effect(descriptor.effect), m_editor(descriptor.editor),
      m_bypassParam(1, &static_cast<const CParamInfo&>(BypassParam())),
      m_outputParamsInfo(m_effect ? &m_effect->GetOutputParamsInfo()
                                  : &NoDescriptions<CParamInfo, IConstParamInfo>()),
      m_midiController(1 + (m_effect ? m_effect->GetParamsInfo().GetCount() : 0),
                       m_outputParamsInfo->GetCount()),
      m_lastMIDIValues(static_cast<size_t>(m_outputParamsInfo->GetCount()), -1), m_history(nullptr),
      m_staticSettings(staticSettings), m_presetName("Default Settings"), m_presetPath(""),
      m_inputCurves(DescriptionsOf<CCurveInfo, IConstCurveInfo>(
                        m_effect, [](const DSP::IFilter& f) -> const auto& { return f.GetCurvesInfo(); }),
                    &m_inputObjectsLock),
      m_inputStrings(DescriptionsOf<CStringInfo, IConstStringInfo>(
                         m_effect, [](const DSP::IFilter& f) -> const auto& { return f.GetStringsInfo(); }),
                     &m_inputObjectsLock),
      m_inputSurfaces(DescriptionsOf<CSurfaceInfo, IConstSurfaceInfo>(
                          m_effect, [](const DSP::IFilter& f) -> const auto& { return f.GetSurfacesInfo(); }),
                      &m_inputObjectsLock),
      m_inputCustomProperties(
          DescriptionsOf<CCustomPropertyInfo, IConstCustomPropertyInfo>(
              m_effect, [](const DSP::IFilter& f) -> const auto& { return f.GetCustomPropertiesInfo(); }),
          &m_inputObjectsLock),
      m_outputCurves(
          DescriptionsOf<CCurveInfo, IConstCurveInfo>(
              m_effect, [](const DSP::IFilter& f) -> const auto& { return f.GetOutputCurvesInfo(); }),
          m_effect ? m_effect->GetOutputCurvesValues() : NoObjects<Math::IFunction>(), &m_outputsLock),
      m_outputStrings(
          DescriptionsOf<CStringInfo, IConstStringInfo>(
              m_effect, [](const DSP::IFilter& f) -> const auto& { return f.GetOutputStringsInfo(); }),
          m_effect ? m_effect->GetOutputStringsValues() : NoStrings(), &m_outputsLock),
      m_outputSurfaces(
          DescriptionsOf<CSurfaceInfo, IConstSurfaceInfo>(
              m_effect, [](const DSP::IFilter& f) -> const auto& { return f.GetOutputSurfacesInfo(); }),
          m_effect ? m_effect->GetOutputSurfacesValues() : NoObjects<Math::IBinaryFunction>(),
          &m_outputsLock),
      m_outputCustomProperties(
          DescriptionsOf<CCustomPropertyInfo, IConstCustomPropertyInfo>(
              m_effect,
              [](const DSP::IFilter& f) -> const auto& { return f.GetOutputCustomPropertiesInfo(); }),
          m_effect ? m_effect->GetOutputCustomPropertiesValues() : NoObjects<IDynamicPropertyValue>(),
          &m_outputsLock),
      m_options(descriptor.options)
{
    m_bypassManager.SetFilter(m_effect);
    // The bypass list comes first and the effect's list second. With three effect parameters the
    // host sees four: 0 is the bypass, 1 to 3 are the effect's 0 to 2.
    m_inputParamsInfo.SetVectors(&m_bypassParam, m_effect ? &m_effect->GetParamsInfo()
                                                          : &NoDescriptions<CParamInfo, IConstParamInfo>());
    // The model is optional: without a registered factory m_model stays null, and its later uses
    // test for that.
    if (AudioPluginModelFactory factory = GetAudioPluginModelFactory())
        m_model.reset(factory());

    const ParamsInfo& privateInfo =
        m_effect ? m_effect->GetPrivateOutputParamsInfo() : NoDescriptions<CParamInfo, IConstParamInfo>();
    m_privateOutputs.SetCount(privateInfo.GetCount());
    // make_unique value-initialises the array, so the flags start as false.
    m_privateOutputsChanged = std::make_unique<std::atomic<bool>[]>(size_t(privateInfo.GetCount()));
    for (int i = 0; i < privateInfo.GetCount(); ++i)
    {
        CMTCaptureParam& output = m_privateOutputs.GetItem(i);
        output.GetParamInfo().Copy(privateInfo.Get(i));
        output.SetValue(privateInfo.Get(i).GetDefault());
    }

    CAudioPluginDefaultSettings* settings =
        m_staticSettings ? &m_staticSettings->GetDefaultSettings() : nullptr;
    if (settings)
    {
        // The listeners go on before the settings are read further down, so a change made in
        // between by another object sharing these settings still raises this object's commands.
        // The destructor takes the same three off.
        settings->GetInputCCSettingsChangedEvent()->AddListener(&m_onInputCCSettings);
        settings->GetOutputCCSettingsChangedEvent()->AddListener(&m_onOutputCCSettings);
        settings->GetOutputRefreshRateChangedEvent()->AddListener(&m_onRefreshRate);
    }
    if (descriptor.productInfo)
        m_productInfo = std::make_unique<DSP::CFilterProductInfo>(*descriptor.productInfo);
    SetProperties(kPropertyBuffers);
    m_history.SetTarget(this);
    m_history.SetMaxSize(m_options.undoHistorySize);
    m_history.SetIncremental(true);
    if (settings)
    {
        // The descriptor's defaults go in before InitializeOnce, and the values are read back only
        // after it. The refresh rate therefore comes from the settings, not straight from the
        // descriptor.
        settings->SetDefaultOutputRefreshRate(descriptor.defaultOutputRefreshRate);
        settings->SetInitialSkinFile(m_options.initialSkinFile);
        m_staticSettings->InitializeOnce(m_inputParamsInfo, *m_outputParamsInfo);
        settings->GetInputCCSettings(m_midiController.GetInputSettings());
        settings->GetOutputCCSettings(m_midiController.GetOutputSettings());
        m_outputDataSync.SetRefreshRate(settings->GetOutputRefreshRate());
        if (m_effect && m_effect->GetOutputDataSync())
            m_effect->GetOutputDataSync()->SetRefreshRate(settings->GetOutputRefreshRate());
    }
    BuildFactoryPresets();
    RefreshPresets();
    // Decided once, so LockProcessing and its matching UnlockProcessing cannot disagree about
    // whether the lock is taken.
    m_processingLockNeeded = m_effect && m_effect->RequiresProcessingLock() != nullptr;
    m_messageLoop.Start();
    if (HasInputObjects())
    {
        // With this option the values are to be released on the thread that constructs the object.
        // Close later names its own thread instead, so that the last values can go there.
        if (m_options.customPropertiesOnGUIThread)
            for (int k = 0; k < m_inputCustomProperties.GetCount(); ++k)
            {
                auto& input = m_inputCustomProperties.GetItem(k);
                input.Lock();
                input.SetReleaseThread(platform::threads::current_id());
                input.Unlock();
            }
        m_timers[kInputSyncTimer] =
            m_messageLoop.AddTimer(kInputSyncPeriod, new Core::TCommand<CAudioPluginInternalsBase>(
                                                         this, &CAudioPluginInternalsBase::SyncInputObjects));
    }
    if (m_effect)
    {
        // Figures to show before the first Initialize, which replaces them with the counts really
        // in use.
        const DSP::IProcessInfo& info = m_effect->GetProcessInfo();
        m_inputsCount.SetValue(info.GetInputs().GetCount());
        m_outputsCount.SetValue(info.GetOutputs().GetCount());
    }
    ForEachInputEvent(&m_stateChangedForwarder, true);
    if (m_editor && m_editor->GetStateChangedEvent())
        m_editor->GetStateChangedEvent()->AddListener(&m_stateChangedForwarder);
    if (m_model && m_model->GetStateChangedEvent())
        m_model->GetStateChangedEvent()->AddListener(&m_stateChangedForwarder);
    m_timers[kOutputTimer] = m_messageLoop.AddTimer(
        kOutputPeriod,
        new Core::TCommand<CAudioPluginInternalsBase>(this, &CAudioPluginInternalsBase::OnOutputTimer));
    // When the GUI thread handles program changes there is no timer for them; SetHostParams then
    // gives the editor m_guiIdleCommand as its periodic command.
    if (!m_options.programChangesOnGUIThread)
        m_timers[kProgramChangeTimer] = m_messageLoop.AddTimer(
            kProgramChangePeriod, new Core::TCommand<CAudioPluginInternalsBase>(
                                      this, &CAudioPluginInternalsBase::OnProgramChangeTimer));
}

CAudioPluginInternalsBase::~CAudioPluginInternalsBase()
{
    // Close comes first because it stops the timers, whose commands call into this object, and
    // detaches the editor and the model from the connections before either is destroyed.
    Close();
    if (m_editor && m_editor->GetStateChangedEvent())
        m_editor->GetStateChangedEvent()->RemoveListener(&m_stateChangedForwarder);
    delete m_editor;
    m_editor = nullptr;
    if (m_model && m_model->GetStateChangedEvent())
        m_model->GetStateChangedEvent()->RemoveListener(&m_stateChangedForwarder);
    ForEachInputEvent(&m_stateChangedForwarder, false);
    // The settings may be shared with other objects and outlive this one, so a listener left on
    // them would point into freed memory.
    if (m_staticSettings)
    {
        CAudioPluginDefaultSettings& settings = m_staticSettings->GetDefaultSettings();
        settings.GetInputCCSettingsChangedEvent()->RemoveListener(&m_onInputCCSettings);
        settings.GetOutputCCSettingsChangedEvent()->RemoveListener(&m_onOutputCCSettings);
        settings.GetOutputRefreshRateChangedEvent()->RemoveListener(&m_onRefreshRate);
    }
}

void CAudioPluginInternalsBase::SetProperties(int capacity)
{
    if (m_effect)
        m_properties.SetupWithDefaults(*m_effect, capacity);
}

// Decides whether the sync timer is created, whether a block has to try the objects' lock, and
// whether ProcessBlock may take its short path.
bool CAudioPluginInternalsBase::HasInputObjects() const
{
    return m_inputStrings.GetCount() + m_inputCurves.GetCount() + m_inputSurfaces.GetCount() +
               m_inputCustomProperties.GetCount() >
           0;
}

bool CAudioPluginInternalsBase::HasOutputObjects() const
{
    return m_outputStrings.GetCount() + m_outputCurves.GetCount() + m_outputSurfaces.GetCount() +
               m_outputCustomProperties.GetCount() >
           0;
}

// Adds or removes one listener on every input object. Each add needs a matching remove with the
// same listener: m_stateChangedForwarder is removed by the destructor, m_changeNotifier by Close.
void CAudioPluginInternalsBase::ForEachInputEvent(Core::ICommand* listener, bool add)
{
    auto each = [&](auto& inputs)
    {
        for (int k = 0; k < inputs.GetCount(); ++k)
        {
            Core::IEventProvider* event = inputs.GetItem(k).GetValueChangedEvent();
            if (add)
                event->AddListener(listener);
            else
                event->RemoveListener(listener);
        }
    };
    each(m_inputStrings);
    each(m_inputCurves);
    each(m_inputSurfaces);
    each(m_inputCustomProperties);
}

// Links the host's parameter lists, which are kept as pointers and not copied. The connections are
// filled in completely before the model and the editor receive their address, since either may
// read them at once.
void CAudioPluginInternalsBase::SetHostParams(IPluginGUIConnections::InputParams* inputs,
                                              IPluginGUIConnections::OutputParams* outputs,
                                              Core::ICommand* changeNotifier, Core::ICommand* outputNotifier)
{
    m_hostInputs = inputs;
    // Makes the next collection read the new list even if the host has not posted anything yet.
    m_paramsPosted.store(true);
    m_hostOutputs = outputs;
    CGUIConnections& c = m_connections;
    c.productInfo = &GetProductInfo();
    c.processInfo = m_effect ? &m_effect->GetProcessInfo() : nullptr;
    c.connectedInputsCount = &m_inputsCount;
    c.connectedOutputsCount = &m_outputsCount;
    c.inputBussesCount = &m_inputBusesCount;
    c.outputBussesCount = &m_outputBusesCount;
    c.inputParams = inputs;
    c.inputStrings = &m_inputStrings;
    c.inputCurves = &m_inputCurves;
    c.inputSurfaces = &m_inputSurfaces;
    c.inputCustomProperties = &m_inputCustomProperties;
    c.outputParams = outputs;
    c.privateOutputParams = &m_privateOutputs;
    c.outputStrings = &m_outputStrings;
    c.outputCurves = &m_outputCurves;
    c.outputSurfaces = &m_outputSurfaces;
    c.outputCustomProperties = &m_outputCustomProperties;
    c.pluginModel = m_model.get();
    c.pluginState = this;
    c.historyManager = &m_history;
    c.midiController = &m_midiController;
    c.defaultSettings = m_staticSettings ? &m_staticSettings->GetDefaultSettings() : nullptr;
    c.midiInputDefault = &m_midiInputDefault;
    c.midiOutputDefault = &m_midiOutputDefault;
    c.dataPaths = m_staticSettings ? &m_staticSettings->GetFilePaths() : nullptr;
    c.presetsManager = this;
    c.sampleRate = &m_sampleRate;
    c.maxBlockSize = &m_maxBlockSize;
    c.options = m_options;
    c.periodicCommand = nullptr;
    c.outputsCommand = &m_notifyOutputsCommand;
    // The editor is given a periodic command only when some work has to happen on the GUI thread;
    // otherwise the timers of m_messageLoop do it.
    if (m_options.customPropertiesOnGUIThread || m_options.programChangesOnGUIThread)
        c.periodicCommand = &m_guiIdleCommand;
    if (m_model)
        m_model->SetConnections(&m_connections);
    if (m_editor)
        m_editor->SetPlugin(&m_connections);
    m_changeNotifier = changeNotifier;
    if (m_changeNotifier)
        ForEachInputEvent(m_changeNotifier, true);
    m_outputNotifier = outputNotifier;
}

// Takes the lock only for an effect that asks for one. Initialize calls this while it already
// holds m_processingLock, so the lock has to be re-entrant.
void CAudioPluginInternalsBase::LockProcessing()
{
    if (m_processingLockNeeded)
        m_processingLock.Lock();
}

void CAudioPluginInternalsBase::UnlockProcessing()
{
    if (m_processingLockNeeded)
        m_processingLock.Unlock();
}

// Fills the pending properties with what changed since the last commit and returns them, or null
// when the effect needs nothing. samples is the length the changes cover; at 0 the ramps jump to
// their targets. If frames is given, it receives the length up to the first ramp end, and the
// caller must process just that many frames before asking again.
const DSP::IConstFilterPropertiesVariations* CAudioPluginInternalsBase::CollectPropertyChanges(int samples,
                                                                                               int* frames)
{
    if (!m_effect)
        return nullptr;
    DSP::CFilterProperties& pending = m_properties.GetNextProperties();
    const ParamsInfo& params = m_effect->GetParamsInfo();
    bool changed = false;
    // Read before the values: a value stored after this is posted again.
    const bool posted = m_paramsPosted.exchange(false, std::memory_order_acquire);
    // The values are read when something was posted, while a ramp still needs its next step, on
    // every call for a host that does not post, and until the effect has had its first full set.
    if (m_hostInputs && (posted || m_rampsUnderWay || !m_hostPostsChanges || !m_propertiesSent))
    {
        auto& values = pending.GetParamsValues();
        const auto& current = m_properties.GetCurrentProperties().GetParamsValues();
        DSP::DirtyFlags& flags = pending.GetDirtyFlags(DSP::kParamsKind);
        // The host's count is reduced by one for the bypass. m_rampTargets is sized by Initialize,
        // so while it is empty no parameter is read here.
        const int count = std::min({params.GetCount(), m_hostInputs->GetCount() - 1, values.GetCount(),
                                    current.GetCount(), int(m_rampTargets.size())});
        // Cleared before the passes and set again by each ramp that does not finish, so it ends up
        // false once the last ramp is done.
        m_rampsUnderWay = false;
        // The frames these changes cover: up to the first continuous ramp
        // that ends inside the block, when the caller can cut it there.
        int piece = samples;
        // This first pass finds new targets and the shortest ramp end; the values move in a second
        // pass, because every parameter must advance by the same final piece. With 512 samples and
        // ramps of 480 and 200 frames left, the piece is 200 for both.
        for (int i = 0; i < count; ++i)
        {
            const double value = Normalise(params.Get(i), m_hostInputs->Get(i + 1).GetValue());
            const auto continuous = [&] { return params.Get(i).GetType() == DataModel::Objects::kParamReal; };
            // Compared bitwise-equal values only: a normalised value is never NaN.
            int& left = m_rampFramesLeft[size_t(i)];
            // Initialize fills the targets with NaN, which differs from everything, so each
            // parameter counts as changed on the first pass. A target that moves in the middle of
            // a ramp starts a full ramp again from the value reached so far.
            if (value != m_rampTargets[size_t(i)])
            {
                m_rampTargets[size_t(i)] = value;
                // Steps and switches change at the piece's end, as at a
                // block's before.
                left = continuous() ? m_rampFrames : 1;
            }
            // Only continuous parameters shorten the piece. A switch has 1 frame left and would
            // otherwise cut the block down to a single frame.
            if (frames && left > 0 && left < piece && continuous())
                piece = left;
        }
        if (frames)
            *frames = piece;
        for (int i = 0; i < count; ++i)
        {
            int& left = m_rampFramesLeft[size_t(i)];
            if (left == 0)
                continue;
            const double value = m_rampTargets[size_t(i)];
            double next = value;
            // A ramp from 0 to 1 with 480 frames left and pieces of 120 gives 0 + 1 * 120 / 480 =
            // 0.25, then 0.25 + 0.75 * 120 / 360 = 0.5, then 0.75. The last 120 are not more than
            // the piece, so the target itself is taken and no rounding error remains.
            if (piece > 0 && left > piece)
            {
                // This piece's share of the rest of the ramp.
                const double from = current.GetValue(i);
                next = from + (value - from) * double(piece) / double(left);
                left -= piece;
                m_rampsUnderWay = true;
            }
            else
                left = 0;
            // The pending set already holds this value, so the parameter is not marked and does
            // not make the block carry changes.
            if (next == values.GetValue(i))
                continue;
            values.SetValue(i, next);
            flags.Get(i).SetDirty();
            changed = true;
        }
    }
    // Render never waits for the objects' lock: while another thread holds
    // it, their changes stay marked and go with a later block.
    if (HasInputObjects() && (samples > 0 ? m_inputObjectsLock.TryLock() : (m_inputObjectsLock.Lock(), true)))
    {
        changed |= TakeChangedInputs(m_inputStrings, pending.GetStringsValues(),
                                     pending.GetDirtyFlags(DSP::kStringsKind));
        changed |= TakeChangedInputs(m_inputCurves, pending.GetCurvesValues(),
                                     pending.GetDirtyFlags(DSP::kCurvesKind));
        changed |= TakeChangedInputs(m_inputSurfaces, pending.GetSurfacesValues(),
                                     pending.GetDirtyFlags(DSP::kSurfacesKind));
        changed |= TakeChangedInputs(m_inputCustomProperties, pending.GetCustomPropertiesValues(),
                                     pending.GetDirtyFlags(DSP::kCustomPropertiesKind));
        m_inputObjectsLock.Unlock();
    }
    // The effect has not had a full set since Initialize: everything is marked dirty, changed or
    // not, and the set is returned even if nothing moved.
    if (!m_propertiesSent)
    {
        for (int kind = 0; kind < DSP::kPropertyKindsCount; ++kind)
        {
            DSP::DirtyFlags& flags = pending.GetDirtyFlags(kind);
            for (int k = 0; k < flags.GetCount(); ++k)
                flags.Get(k).SetDirty();
        }
        return &m_properties;
    }
    if (!changed)
        return nullptr;
    return &m_properties;
}

// The render side's way to ask for changes. A null result means the block needs none; after any
// other result the caller has to commit once the frames have been processed.
const DSP::IConstFilterPropertiesVariations* CAudioPluginInternalsBase::GetPropertyChanges(int samplesCount,
                                                                                           int* frames)
{
    // Preset to the whole length, so the early returns leave the caller with an uncut block.
    if (frames)
        *frames = samplesCount;
    if (m_firstBlockPending)
    {
        // Nothing has been heard yet: the effect starts from these values,
        // its switches settled, instead of gliding there.
        m_firstBlockPending = false;
        // The values are applied before the reset, so that the effect settles on them. The block
        // then runs without variations, as there is nothing left to change.
        ApplyPropertyChanges();
        if (m_effect)
            m_effect->Reset();
        m_bypassManager.ResetRamp();
        return nullptr;
    }
    const DSP::IConstFilterPropertiesVariations* changes = CollectPropertyChanges(samplesCount, frames);
    if (!changes)
        return nullptr;
    // Any property may alter the effect's latency, so TakeLatency is told to ask for it again.
    m_latencyMayHaveChanged.store(true, std::memory_order_relaxed);
    m_propertiesSent = true;
    // The variations have to span the frames that will really run: if a 512 frame block is cut at
    // 480, they cover 480 and the other 32 get their own call.
    m_properties.ComputeVariations(frames ? *frames : samplesCount);
    return changes;
}

// Runs one block through the bypass manager, in one go or in pieces that end where a ramp ends.
// Changes are committed after each run, because the effect reads them from m_properties while it
// processes.
void CAudioPluginInternalsBase::ProcessBlock(const DSP::CProcessBlock& block, bool silent)
{
    const auto run = [&](const DSP::CProcessBlock& piece) __attribute__((always_inline))
    {
        LockProcessing();
        if (silent)
            m_bypassManager.ProcessSilence(piece);
        else
            m_bypassManager.Process(piece);
        UnlockProcessing();
    };
    const int n = block.samplesCount;
    // Most blocks: nothing was posted, no ramp is under way and no input
    // object can have changed, so there are no changes to ask for.
    if (!block.propertiesVariations && n > 0 && !m_rampsUnderWay && m_hostPostsChanges && m_propertiesSent &&
        !m_firstBlockPending.load(std::memory_order_relaxed) && !HasInputObjects() &&
        !m_paramsPosted.load(std::memory_order_acquire))
    {
        run(block);
        return;
    }
    // A block that brings its own variations, has no samples or does not fit the slicer cannot be
    // cut.
    if (block.propertiesVariations || n <= 0 || !m_slicer.Fits(block))
    {
        // Whole, a ramp that ends inside the block ending at its end.
        const DSP::IConstFilterPropertiesVariations* changes = GetPropertyChanges(n);
        DSP::CProcessBlock copy = block;
        if (!copy.propertiesVariations)
            copy.propertiesVariations = changes;
        run(copy);
        if (changes)
            CommitPropertyChanges();
        return;
    }
    // With 1024 frames and a ramp of 480 left, the first turn handles frames 0 to 479 and the
    // second the remaining 544, unless another ramp ends inside them.
    for (int done = 0; done < n;)
    {
        int frames = n - done;
        const DSP::IConstFilterPropertiesVariations* changes = GetPropertyChanges(n - done, &frames);
        // At least one frame per turn, so the loop always moves on, and never more than the block
        // still has.
        frames = std::clamp(frames, 1, n - done);
        if (done == 0 && frames == n)
        {
            DSP::CProcessBlock copy = block;
            copy.propertiesVariations = changes;
            run(copy);
        }
        else
        {
            DSP::CProcessBlock piece = m_slicer.Cut(block, done, frames);
            piece.propertiesVariations = changes;
            run(piece);
        }
        // The commit has to come before the next turn, whose ramps start from the current values.
        if (changes)
            CommitPropertyChanges();
        done += frames;
    }
}

// Sets the effect directly to the collected values, without variations over a block. It is for
// moments when no block is being processed: the first block's start and a latency query before it.
// The commit runs even if nothing was collected.
void CAudioPluginInternalsBase::ApplyPropertyChanges()
{
    if (CollectPropertyChanges())
    {
        m_propertiesSent = true;
        m_latencyMayHaveChanged.store(true, std::memory_order_relaxed);
        LockProcessing();
        m_effect->UpdateProperties(m_properties.GetNextProperties());
        UnlockProcessing();
    }
    m_properties.Commit();
}

int CAudioPluginInternalsBase::GetLatency()
{
    if (!m_effect)
        return 0;
    // While playing, render keeps the figure; the lock is only tried before
    // the first block, never against a running render.
    if (m_firstBlockPending.load() && TryLockRender())
    {
        // Tested again under the lock, since render may have started its first block in between.
        // The flag is left set, so that block still applies the latest values and resets the
        // effect.
        if (m_firstBlockPending.load())
            ApplyPropertyChanges();
        m_latency.store(m_effect->GetLatency());
        UnlockRender();
    }
    return m_latency.load();
}

// Gives the latency and tells whether it differs from the last figure. The effect is asked only if
// properties changed or Initialize ran since the last call: with 64 stored and 128 reported the
// result is true, and false on the next call if nothing else changed.
bool CAudioPluginInternalsBase::TakeLatency(int& latency)
{
    if (!m_latencyMayHaveChanged.exchange(false, std::memory_order_relaxed))
    {
        latency = m_latency.load();
        return false;
    }
    latency = m_effect ? m_effect->GetLatency() : 0;
    return m_latency.exchange(latency) != latency;
}

void CAudioPluginInternalsBase::ApplyBuiltInDefaults()
{
    // Both lists include the bypass, so the indices match here without the offset of one that
    // CollectPropertyChanges needs.
    if (m_hostInputs)
        for (int i = 0; i < m_hostInputs->GetCount() && i < m_inputParamsInfo.GetCount(); ++i)
            m_hostInputs->Get(i).SetValue(m_inputParamsInfo.Get(i).GetDefault());
    auto reset = [](auto& inputs)
    {
        for (int k = 0; k < inputs.GetCount(); ++k)
        {
            auto& input = inputs.GetItem(k);
            input.SetValue(detail::DefaultOf(input.GetInfo()));
        }
    };
    reset(m_inputStrings);
    reset(m_inputCurves);
    reset(m_inputSurfaces);
    reset(m_inputCustomProperties);
}

// Publishes the channel and bus counts in use; it needs an effect. A count of -1 in the settings
// means the configuration's own. A configuration with channels but no buses counts as one bus, so
// 2 inputs without buses give 1 and 0 inputs give 0.
void CAudioPluginInternalsBase::UpdateChannelValues(const DSP::CProcessSettings& settings)
{
    const DSP::IIOConfiguration& configuration = m_effect->GetIOConfiguration();
    const int inputs = configuration.GetInputs().GetCount();
    const int outputs = configuration.GetOutputs().GetCount();
    m_inputsCount.SetValue(settings.inputsCount == -1 ? inputs : settings.inputsCount);
    m_outputsCount.SetValue(settings.outputsCount == -1 ? outputs : settings.outputsCount);
    const int inputBuses = configuration.GetInputBuses().GetCount();
    const int outputBuses = configuration.GetOutputBuses().GetCount();
    m_inputBusesCount.SetValue(inputBuses > 0 ? inputBuses : (inputs > 0 ? 1 : 0));
    m_outputBusesCount.SetValue(outputBuses > 0 ? outputBuses : (outputs > 0 ? 1 : 0));
}

// Fits the custom properties to the current rate, block size and counts. A held value is not
// altered in place: a clone takes the settings and replaces it, or is deleted here when nothing
// changed.
void CAudioPluginInternalsBase::InitializeCustomValues()
{
    Core::CAutoLock lock(&m_inputObjectsLock);
    const AudioInitSettings audio = GetAudioInitSettings();
    for (int k = 0; k < m_inputCustomProperties.GetCount(); ++k)
    {
        auto& input = m_inputCustomProperties.GetItem(k);
        const auto* item = input.GetCurrentItem();
        if (!item)
            continue;
        IDynamicPropertyValue& value = const_cast<IDynamicPropertyValue&>(item->GetValue());
        if (!value.GetInterface(ISampleRate::TypeId) && !value.GetInterface(IAudioInit::TypeId))
            continue;
        IDynamicPropertyValue* copy = value.Clone();
        if (!copy)
            continue;
        bool changed = false;
        // A matching sample rate leaves the value as it is, whereas a value with IAudioInit is
        // replaced at every initialization.
        if (auto* rate = dynamic_cast<ISampleRate*>(copy->GetInterface(ISampleRate::TypeId)))
            if (rate->GetSampleRate() != audio.sampleRate)
            {
                rate->SetSampleRate(audio.sampleRate);
                changed = true;
            }
        if (auto* init = dynamic_cast<IAudioInit*>(copy->GetInterface(IAudioInit::TypeId)))
        {
            init->SetAudioInitSettings(audio);
            changed = true;
        }
        if (changed)
            input.AdoptValue(*copy);
        else
            delete copy;
    }
}

// Prepares for playback at a new rate or block size, with m_processingLock held throughout. The
// properties are rebuilt, the effect initialized, and then a full set of values applied, so the
// effect starts complete before the first block.
void CAudioPluginInternalsBase::Initialize(double sampleRate, const DSP::CProcessSettings& settings)
{
    m_processedBlock = true;
    m_processingActivity.Lock();
    m_processingActivity.SetValue(true);
    // Render tries this lock and answers silence while it is held.
    m_processingLock.Lock();
    ++m_initializations;
    m_sampleRate.SetValue(sampleRate);
    m_maxBlockSize.SetValue(settings.maxBlockSize > 0 ? settings.maxBlockSize : 0.0);
    // Starts the properties again from the effect's defaults, so the full set sent below has to
    // restore the host's values.
    SetProperties(settings.variationsCapacity);
    // Every parameter starts from where the effect is set: no ramp under way.
    m_rampFrames = std::max(1, int(std::ceil(sampleRate * kRampSeconds)));
    if (m_effect)
    {
        const int params = m_effect->GetParamsInfo().GetCount();
        m_rampTargets.assign(size_t(params), std::numeric_limits<double>::quiet_NaN());
        m_rampFramesLeft.assign(size_t(params), 0);
    }
    m_rampsUnderWay = false;
    m_paramsPosted.store(true);
    m_outputDataSync.SetSampleRate(sampleRate);
    if (settings.resetProperties)
        LoadDefault();
    if (m_effect)
    {
        DSP::CProcessSettings copy = settings;
        // The defaults have already been loaded by LoadDefault, so the effect is not asked to
        // reset as well.
        copy.resetProperties = false;
        LockProcessing();
        m_effect->Initialize(sampleRate, copy);
        UnlockProcessing();
        UpdateChannelValues(settings);
    }
    m_bypassManager.Initialize(m_effect, sampleRate, settings.maxBlockSize);
    m_bypassManager.SetRampTime(kBypassRampMs);
    if (m_effect)
    {
        // Hosts hand the streams of the configuration, or a few more.
        const DSP::IIOConfiguration& io = m_effect->GetIOConfiguration();
        m_slicer.Reserve(std::max(kSlicedStreams, io.GetInputs().GetCount()),
                         std::max(kSlicedStreams, io.GetOutputs().GetCount()));
    }
    // Cleared after the effect's own initialization, so that the collection below returns
    // everything. The custom values are fitted before it and after UpdateChannelValues, whose
    // counts they read.
    m_propertiesSent = false;
    InitializeCustomValues();
    if (CollectPropertyChanges())
    {
        m_propertiesSent = true;
        LockProcessing();
        m_effect->UpdateProperties(m_properties.GetNextProperties());
        UnlockProcessing();
    }
    m_properties.Commit();
    if (m_effect)
    {
        LockProcessing();
        m_effect->UpdateOutputs();
        UnlockProcessing();
        SyncOutputs(true);
    }
    std::fill(m_lastMIDIValues.begin(), m_lastMIDIValues.end(), -1);
    // Set last among the property steps: values the host changes between here and the first block
    // are then applied at once instead of ramped.
    m_firstBlockPending = true;
    m_latency.store(m_effect ? m_effect->GetLatency() : 0);
    m_latencyMayHaveChanged.store(true);
    m_initialized = true;
    m_processingLock.Unlock();
    m_processingActivity.Unlock();
    m_processedBlock = true;
}

void CAudioPluginInternalsBase::Stop()
{
    m_processingActivity.Lock();
    m_processingActivity.SetValue(true);
    if (m_effect)
    {
        // Taken without asking whether the effect needs a lock, so Stop cannot run in the middle
        // of Initialize, which holds the same lock.
        Core::CAutoLock lock(&m_processingLock);
        m_effect->Stop();
    }
    m_processingActivity.Unlock();
    m_processedBlock = true;
}

// Releases the effect and cuts the links to it while the object itself stays alive. The order
// matters: timers first, then listeners and connections, then the effect, then the objects it
// used. A second call, such as the destructor's, does nothing.
void CAudioPluginInternalsBase::Close()
{
    if (m_closed)
        return;
    for (Core::ICommand*& timer : m_timers)
        if (timer)
        {
            m_messageLoop.RemoveTimer(timer, true);
            timer = nullptr;
        }
    m_messageLoop.Stop();
    if (m_changeNotifier)
        ForEachInputEvent(m_changeNotifier, false);
    for (int k = 0; k < m_inputCustomProperties.GetCount(); ++k)
        if (const auto* item = m_inputCustomProperties.GetItem(k).GetCurrentItem())
        {
            auto& value = const_cast<IDynamicPropertyValue&>(item->GetValue());
            if (auto* preferences =
                    dynamic_cast<IPreferencesConnect*>(value.GetInterface(IPreferencesConnect::TypeId)))
                preferences->DisconnectPreferences();
            if (auto* metadata =
                    dynamic_cast<IMetadataConnect*>(value.GetInterface(IMetadataConnect::TypeId)))
                metadata->DisconnectMetadata();
        }
    for (int k = 0; k < m_outputCustomProperties.GetCount(); ++k)
        if (const auto* value = m_outputCustomProperties.GetItem(k).GetValueHolder().Get())
            if (auto* preferences = dynamic_cast<IPreferencesConnect*>(
                    const_cast<IDynamicPropertyValue*>(value)->GetInterface(IPreferencesConnect::TypeId)))
                preferences->DisconnectPreferences();
    m_outputNotifier = nullptr;
    // The editor lets go of the connections while the effect they refer to still exists.
    if (m_editor)
        m_editor->SetPlugin(nullptr);
    // Readers of the outputs (the model's timers, an editor proxy) may still
    // come: they must not find the effect's freed values.
    KeepOutputValues();
    // The bypass manager holds the effect's pointer and has to drop it before the delete.
    m_bypassManager.SetFilter(nullptr);
    delete m_effect;
    m_effect = nullptr;
    // Comes after the effect is gone, since the effect may use these objects until its destructor
    // ends.
    m_properties.ReleaseObjects();
    const bool onGUIThread = m_options.customPropertiesOnGUIThread;
    for (int k = 0; k < m_inputCustomProperties.GetCount(); ++k)
    {
        auto& input = m_inputCustomProperties.GetItem(k);
        input.Lock();
        input.SetReleaseThread(platform::threads::current_id());
        input.Unlock();
    }
    // Switched off for this one call so that SyncInputObjects also handles the custom properties
    // on the closing thread, then put back.
    m_options.customPropertiesOnGUIThread = false;
    SyncInputObjects();
    m_options.customPropertiesOnGUIThread = onGUIThread;
    if (m_model)
        m_model->SetConnections(nullptr);
    m_closed = true;
}

// The descriptor's copy wins over the effect's own information. After Close only that copy or the
// empty entry can be returned.
const DSP::IConstFilterProductInfo& CAudioPluginInternalsBase::GetProductInfo() const
{
    if (m_productInfo)
        return *m_productInfo;
    if (m_effect)
        return m_effect->GetProductInfo();
    static const DSP::CFilterProductInfo empty("", "", "", "", "", DSP::CFilterProductInfo::kUnclassified,
                                               "");
    return empty;
}

// Gives the counts of the effect's default configuration. Without an effect, 0 and 0 go through
// NormalizeChannelCounts, which has the last word on the result.
void CAudioPluginInternalsBase::GetDefaultChannelCounts(int& inputs, int& outputs) const
{
    if (!m_effect)
    {
        inputs = outputs = 0;
        DSP::NormalizeChannelCounts(inputs, outputs);
        return;
    }
    DSP::GetIOConfigurationChannelCounts(DSP::GetDefaultIOConfiguration(m_effect->GetProcessInfo()), inputs,
                                         outputs);
}

AudioInitSettings CAudioPluginInternalsBase::GetAudioInitSettings() const
{
    AudioInitSettings settings;
    settings.sampleRate = m_sampleRate.GetValue();
    // The block size is kept as a floating-point value, so it is rounded to the nearest whole
    // number instead of being cut off.
    settings.maxBlockSize = static_cast<int>(std::lround(m_maxBlockSize.GetValue()));
    settings.inputsCount = m_inputsCount.GetValue();
    settings.outputsCount = m_outputsCount.GetValue();
    settings.inputBusesCount = m_inputBusesCount.GetValue();
    settings.outputBusesCount = m_outputBusesCount.GetValue();
    return settings;
}

} // namespace Morvo::Audio::Plugin
