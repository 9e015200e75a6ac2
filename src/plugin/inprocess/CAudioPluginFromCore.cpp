/*
 * Adapts a framework plug-in object to the hosted interfaces. The processor keeps one array of
 * capture parameters, inputs before outputs, and gives the plug-in object views of it as the
 * host's parameters. A processed block goes through MIDI input, bypass state and audio, and when a
 * refresh is due the effect's output values return to the array and may leave as MIDI. Start,
 * Reset, Stop and the output update reach the effect between LockProcessing and UnlockProcessing.
 * The plug-in object has to exist before the processor and outlast it.
 */
#include "plugin/inprocess/CAudioPluginFromCore.h"

#include "dsp/io/IIOConfiguration.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/IFilter.h"
#include "dsp/streams/AudioStreamFunctions.h"
#include "plugin/inprocess/CPluginEditor.h"
#include "plugin/inprocess/CSharedAudioPluginInternals.h"
#include "plugin/midi/CMIDICCMessage.h"
#include "dsp/midi/IMIDITarget.h"
#include "core/midi/CMIDIEvent.h"

#include <algorithm>

namespace Morvo::Audio::Plugin
{

namespace
{

constexpr float kSilenceThreshold = static_cast<float>(1e-10);

// Silent unless one of the first streams the effect reads carries sound.
bool IsBlockSilent(const DSP::CProcessBlock& block, const DSP::IFilter& effect)
{
    // A block without inputs counts as silent.
    if (!block.inputs)
        return true;
    // Streams the effect does not read have no say: with 4 streams in the block and 2 effect
    // inputs, k is 2 and sound on stream 3 still leaves the block silent. With k at 0 the loop is
    // skipped.
    const int k = std::min(block.inputs->GetCount(), effect.GetIOConfiguration().GetInputs().GetCount());
    for (int i = 0; i < k; ++i)
        if (!DSP::IsAudioStreamSilent(block.inputs->Get(i), kSilenceThreshold))
            return false;
    return true;
}

} // namespace

// The counts are declared ahead of the array and the views, so they are set when those are built;
// keep that order. With 5 inputs and 2 outputs the array has 7 entries, the input view starting at
// 0 and the output view at 5.
CAudioPluginFromCore::CAudioProcessor::CAudioProcessor(CAudioPluginInternalsBase* plugin)
    : m_plugin(plugin), m_inputsCount(plugin->GetInputParamsInfo().GetCount()),
      m_outputsCount(plugin->GetOutputParamsInfo().GetCount()),
      m_params(new Param[static_cast<size_t>(m_inputsCount + m_outputsCount)]),
      m_inputView(m_params.get(), m_inputsCount + m_outputsCount, 0, m_inputsCount),
      m_outputView(m_params.get(), m_inputsCount + m_outputsCount, m_inputsCount, m_outputsCount),
      m_allView(m_params.get(), m_inputsCount + m_outputsCount)
{
    for (int i = 0; i < m_inputsCount + m_outputsCount; ++i)
    {
        // An output's place in its own list is the array index less the input count: with 5
        // inputs, entry 6 describes output 1.
        const auto& info = i < m_inputsCount ? plugin->GetInputParamsInfo().Get(i)
                                              : plugin->GetOutputParamsInfo().Get(i - m_inputsCount);
        m_params[static_cast<size_t>(i)].GetParamInfo().Copy(info);
        m_params[static_cast<size_t>(i)].SetValue(info.GetDefault());
    }
    // The entries are filled in before the plug-in object gets them, and it gets them before it is
    // told to load its defaults.
    m_plugin->SetHostParams(&m_inputView, &m_outputView, &m_changeNotifier, &m_outputNotifier);
    m_plugin->LoadDefault();
}

CAudioPluginFromCore::CAudioProcessor::~CAudioProcessor()
{
    // Members are destroyed after this body, so the views and notifiers handed over in the
    // constructor still exist during Close.
    m_plugin->Close();
}

const DSP::IProcessInfo& CAudioPluginFromCore::CAudioProcessor::GetProcessInfo() const
{
    return m_plugin->GetEffect()->GetProcessInfo();
}

const DSP::IIOConfiguration& CAudioPluginFromCore::CAudioProcessor::GetIOConfiguration() const
{
    return m_plugin->GetEffect()->GetIOConfiguration();
}

int CAudioPluginFromCore::CAudioProcessor::GetTailLength() const
{
    return m_plugin->GetEffect()->GetTailLength();
}

int CAudioPluginFromCore::CAudioProcessor::GetLatency() const
{
    return m_plugin->GetEffect()->GetLatency();
}

void CAudioPluginFromCore::CAudioProcessor::Initialize(double sampleRate, const DSP::CProcessSettings& settings)
{
    m_sampleRate = sampleRate;
    m_settings = settings;
    // A later Start must not apply the defaults again.
    m_settings.resetProperties = false;
    // The caller's settings go through unchanged here, resetProperties included; only the copy
    // kept for Start has it cleared.
    m_plugin->Initialize(sampleRate, settings);
    // A null target refreshes the output values without sending MIDI.
    UpdateOutputs(nullptr);
}

bool CAudioPluginFromCore::CAudioProcessor::Start()
{
    m_plugin->LockProcessing();
    // Repeats the whole initialisation with the kept values, so Initialize must have come first:
    // until then the rate is 0.0.
    m_plugin->Initialize(m_sampleRate, m_settings);
    // Released before UpdateOutputs, which takes the lock itself.
    m_plugin->UnlockProcessing();
    UpdateOutputs(nullptr);
    return true;
}

void CAudioPluginFromCore::CAudioProcessor::Process(const DSP::CProcessBlock& block)
{
    // Controller input is handled before the audio, so the plug-in object has it when this block
    // is processed.
    if (block.midiInput && block.midiInput->GetCount() > 0)
        ProcessMIDI(*block.midiInput);
    m_plugin->BeginProcessing();
    DSP::CFilterBypassManager& bypass = m_plugin->GetBypassManager();
    // Entry 0 is the bypass parameter, read anew for each block. The comparison is strict: 0.5 is
    // not bypassed, 0.51 is.
    bypass.SetBypass(m_params[0].GetValue() > 0.5);
    m_plugin->ProcessBlock(block, IsBlockSilent(block, *m_plugin->GetEffect()));
    // Advanced before the check, so a refresh that falls due within this block is done now and not
    // one block later.
    m_plugin->AdvanceOutputDataSync(block.samplesCount);
    DSP::IOutputDataSync* sync = m_plugin->GetOutputDataSync();
    if (sync->IsRefreshDue())
    {
        sync->ClearDue();
        UpdateOutputs(block.midiOutput);
    }
    m_plugin->EndProcessing();
}

void CAudioPluginFromCore::CAudioProcessor::Reset()
{
    m_plugin->LockProcessing();
    m_plugin->GetEffect()->Reset();
    m_plugin->UnlockProcessing();
}

bool CAudioPluginFromCore::CAudioProcessor::Stop()
{
    m_plugin->LockProcessing();
    m_plugin->GetEffect()->Stop();
    m_plugin->UnlockProcessing();
    return true;
}

bool CAudioPluginFromCore::CAudioProcessor::SetBypass(bool bypassed)
{
    Param& param = m_params[0];
    // A gesture already running is left open for whoever began it; only one begun here is ended
    // below.
    const bool capturing = param.IsCapturing();
    param.BeginCapture();
    param.SetValue(bypassed ? 1.0 : 0.0);
    if (!capturing)
        param.EndCapture();
    return true;
}

bool CAudioPluginFromCore::CAudioProcessor::IsBypassed() const
{
    return m_params[0].GetValue() > 0.5;
}

void CAudioPluginFromCore::CAudioProcessor::SetParamValue(int index, double value)
{
    // The index runs over the whole array, so outputs can be set too, but CopyOutputParams
    // overwrites them with the effect's values.
    if (index >= 0 && index < m_inputsCount + m_outputsCount)
        m_params[static_cast<size_t>(index)].SetValue(value);
}

void CAudioPluginFromCore::CAudioProcessor::ProcessMIDI(
    const Containers::IConstVector<MIDI::IConstMIDIEvent>& events)
{
    CMIDICCMessage message;
    bool any = false;
    for (int i = 0; i < events.GetCount(); ++i)
        any = m_plugin->ProcessMIDIInput(events.Get(i), message) || any;
    if (any)
        m_plugin->GetMIDIController().GetLastMessage().Set(message, true);
}

void CAudioPluginFromCore::CAudioProcessor::UpdateOutputs(MIDI::IMIDITarget* target)
{
    // The lock covers only the effect's own update; parameters and MIDI are dealt with after it is
    // released.
    m_plugin->LockProcessing();
    m_plugin->GetEffect()->UpdateOutputs();
    m_plugin->UnlockProcessing();
    CopyOutputParams();
    // A failed sync asks for a retry, and a successful one withdraws the request.
    m_plugin->SetOutputsRetry(!m_plugin->SyncOutputs(false));
    if (!target)
        return;
    MIDI::CMIDIEvent event;
    for (int i = 0; i < m_outputsCount; ++i)
        if (m_plugin->GetMIDIOutput(i, event))
            target->ReceiveEvent(event);
}

void CAudioPluginFromCore::CAudioProcessor::CopyOutputParams()
{
    const auto& values = m_plugin->GetEffect()->GetOutputParamsValues();
    // Bounded by both counts: surplus values would run past the array, and entries without a value
    // keep their old one.
    for (int i = 0; i < m_outputsCount && i < values.GetCount(); ++i)
        m_params[static_cast<size_t>(m_inputsCount + i)].SetValue(values.GetValue(i));
}

// The ownership member is declared before the processor, so the plug-in object is ready when the
// processor's constructor calls it. Without an editor in the descriptor, m_editor stays null and
// GetEditor returns null.
CAudioPluginFromCore::CAudioPluginFromCore(const char* name, const CAudioPluginDescriptor& descriptor,
                                           CAudioPluginInternalsBase* plugin)
    : m_plugin(plugin ? plugin : new CSharedAudioPluginInternals(name, descriptor), true),
      m_processor(std::make_unique<CAudioProcessor>(m_plugin.Get()))
{
    if (descriptor.editor)
        m_editor = std::make_unique<CPluginEditor>(descriptor.editor);
}

CAudioPluginFromCore::~CAudioPluginFromCore()
{
    // The order matters: the processor's destructor calls Close on the plug-in object, which
    // therefore has to be released last.
    m_editor.reset();
    m_processor.reset();
    m_plugin.Release();
}

const DSP::IConstFilterProductInfo& CAudioPluginFromCore::GetInfo() const
{
    return m_plugin.Get()->GetProductInfo();
}

IPluginEditor* CAudioPluginFromCore::GetEditor()
{
    return m_editor.get();
}

const Containers::IConstVector<IPreset>& CAudioPluginFromCore::GetPresets()
{
    return m_plugin.Get()->GetPresets();
}

bool CAudioPluginFromCore::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    return m_plugin.Get()->SerializeTo(stream);
}

bool CAudioPluginFromCore::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    return m_plugin.Get()->DeSerializeFrom(stream);
}

} // namespace Morvo::Audio::Plugin
