// The hosted plug-in's side of the action: taking a plug-in up and letting
// it go, its name and audio set-up, and the undo tracking of its gestures.

#include "pluginhost/ui/CLoadAudioPluginAction.h"

#include "core/events/IEventProvider.h"
#include "core/threads/CAutoLock.h"
#include "core/threads/IThreadInvoker.h"
#include "dsp/descriptions/IConstFilterProductInfo.h"
#include "plugin/hosted/IAudioPlugin.h"
#include "plugin/hosted/IAudioProcessor.h"
#include "pluginhost/common/IAudioPluginPropertyValue.h"
#include "pluginhost/ui/CGenericPluginEditor.h"
#include "pluginhost/ui/CPluginEditorWindow.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Morvo::Audio::PluginHost
{

// A step for the model thread that does nothing once the action is gone.
class CLoadAudioPluginAction::CModelThreadStep final : public Core::ICommand
{
public:
    using Step = void (CLoadAudioPluginAction::*)();
    // The step shares ownership of the flag, so the flag can still be read when the action itself
    // has been destroyed.
    CModelThreadStep(std::shared_ptr<std::atomic<bool>> alive, CLoadAudioPluginAction* action, Step step)
        : m_alive(std::move(alive)), m_action(action), m_step(step)
    {
    }
    void Execute() override
    {
        // The flag is read before m_action is touched, because the pointer may dangle by the time
        // a posted step runs.
        if (m_alive->load())
            (m_action->*m_step)();
    }

private:
    std::shared_ptr<std::atomic<bool>> m_alive;
    CLoadAudioPluginAction* m_action;
    Step m_step;
};

namespace
{

// Toward zero; NaN and values no int holds give `fallback`.
int TruncatedOr(const DataModel::IConstCaptureParam* param, int fallback)
{
    if (!param)
        return fallback;
    const double value = param->GetValue();
    // The test is negated so that NaN, which fails both comparisons, takes the fallback too. Both
    // limits are exclusive: 2147483647.9 passes and truncates to 2147483647, while -2147483648.0
    // itself gives the fallback.
    if (!(value > -2147483648.0 && value < 2147483648.0))
        return fallback;
    return static_cast<int>(value);
}

} // namespace

// Null both when there is no property and when the property holds something other than a plug-in
// value.
IAudioPluginPropertyValue* CLoadAudioPluginAction::GetPluginPropertyValue() const
{
    if (!m_pluginProperty)
        return nullptr;
    const Runtime::IDynamicObject* object =
        m_pluginProperty->GetValue().GetInterface(IAudioPluginPropertyValue::InterfaceId);
    return const_cast<IAudioPluginPropertyValue*>(dynamic_cast<const IAudioPluginPropertyValue*>(object));
}

Plugin::IAudioPlugin* CLoadAudioPluginAction::GetPlugin() const
{
    return m_plugin ? m_plugin.Get()->GetValue() : nullptr;
}

bool CLoadAudioPluginAction::IsPluginLoaded() const
{
    return GetPlugin() != nullptr;
}

void CLoadAudioPluginAction::SetParam(DataModel::ICaptureParam* param, double value)
{
    if (param)
        param->SetValue(value);
}

// Runs the whole exchange: the old plug-in is let go completely before the new one is stored,
// subscribed and reflected in the parameters.
void CLoadAudioPluginAction::OnPluginPropertyChanged()
{
    // Read before the old editor is let go, so that FollowEditor can be told at the end what was
    // shown.
    const bool showEditor = IsEditorShown();
    IAudioPluginPropertyValue* value = GetPluginPropertyValue();
    // The same plug-in again changes nothing, which keeps its editor, learning state and gesture
    // count.
    if (value && m_plugin && value->GetPlugin() == m_plugin.Get())
        return;
    if (m_plugin)
    {
        LetEditorGo(value && value->GetPlugin());
        ReleasePlugin();
    }
    m_plugin.Set(value ? value->GetPlugin() : nullptr);
    Plugin::IAudioPlugin* plugin = GetPlugin();
    if (plugin)
    {
        SubscribeGestures(true);
        SetParam(m_error, 0.0);
        SetParam(m_bypass, plugin->GetProcessor()->IsBypassed() ? 1.0 : 0.0);
        // ReleasePlugin clears m_learnMode, so it is still set here just when no plug-in was held
        // before.
        if (m_learnMode)
            StartLearning();
        ApplyParamsMapping();
    }
    else
    {
        // A value that yields no plug-in is an error (1), whereas no value at all is simply an
        // empty slot (0).
        SetParam(m_error, value ? 1.0 : 0.0);
        SetParam(m_bypass, 0.0);
    }
    UpdatePluginName();
    // Set after the name, bypass and mapping, so that whatever reacts to it finds those already up
    // to date.
    SetParam(m_loaded, plugin ? 1.0 : 0.0);
    if (plugin)
        FollowEditor(showEditor);
}

void CLoadAudioPluginAction::ReleasePlugin()
{
    m_learnMode = false;
    StopLearning();
    ClearMappedParameters();
    m_genericEditor.reset();
    // The listeners have to come off while m_plugin still leads to the processor; after the reset
    // its parameters are out of reach.
    if (IsPluginLoaded())
        SubscribeGestures(false);
    m_plugin.Reset();
    Core::CAutoLock lock(&m_lock);
    // The count belongs to the plug-in just released. A gesture begun there and never ended would
    // otherwise keep the count above zero and hold back snapshots for the next one.
    m_gestures = 0;
    m_changed = false;
}

// Needs a loaded plug-in, since GetPlugin is dereferenced unchecked. Removal walks the parameter
// list again and identifies the listeners by the addresses of the same three members.
void CLoadAudioPluginAction::SubscribeGestures(bool subscribe)
{
    const Plugin::IAudioProcessor::ConstParams& params = GetPlugin()->GetProcessor()->GetConstParams();
    for (int i = 0; i < params.GetCount(); ++i)
    {
        const DataModel::ICaptureParam& param = params.Get(i);
        Core::IEventProvider* begin = param.GetBeginCaptureEvent();
        Core::IEventProvider* value = param.GetValueChangedEvent();
        Core::IEventProvider* end = param.GetEndCaptureEvent();
        if (subscribe)
        {
            begin->AddListener(m_onHostedBegin);
            value->AddListener(m_onHostedValue);
            end->AddListener(m_onHostedEnd);
        }
        else
        {
            begin->RemoveListener(&m_onHostedBegin);
            value->RemoveListener(&m_onHostedValue);
            end->RemoveListener(&m_onHostedEnd);
        }
    }
}

void CLoadAudioPluginAction::UpdatePluginName()
{
    if (!m_name)
        return;
    if (Plugin::IAudioPlugin* plugin = GetPlugin())
    {
        // The title gets everything that goes before the plug-in's name, which the editor window
        // appends itself. With prefix "A: " and custom name "Lead" the window receives "A: Lead /
        // ", while m_name becomes just "Lead".
        Core::CCharString title(m_attributes.displayPrefix);
        const char* custom = m_customName ? m_customName->GetValue() : nullptr;
        if (custom && custom[0])
        {
            title.Append(custom);
            title.Append(" / ");
            m_name->SetValue(custom);
        }
        else
        {
            const char* own = plugin->GetInfo().GetName();
            m_name->SetValue(own ? own : "");
        }
        if (m_editorWindow)
            m_editorWindow->SetTitlePrefix(title.GetString());
        return;
    }
    m_name->SetValue(GetPluginPropertyValue() ? "Plug-In Missing!" : "No Plug-in");
}

Plugin::AudioInitSettings CLoadAudioPluginAction::GetProcessSettings() const
{
    Plugin::AudioInitSettings settings;
    settings.sampleRate = m_sampleRate ? m_sampleRate->GetValue() : 0.0;
    settings.maxBlockSize = TruncatedOr(m_maxBlockSize, 0);
    // Missing channel counts fall back to -1 rather than 0, because 0 is a real request for no
    // channels; CVSTAudioProcessor::Initialize, for one, takes a negative count as the plug-in's
    // own.
    settings.inputsCount = TruncatedOr(m_connectedInputs, -1);
    settings.outputsCount = TruncatedOr(m_connectedOutputs, -1);
    settings.inputBusesCount = TruncatedOr(m_inputBuses, 0);
    settings.outputBusesCount = TruncatedOr(m_outputBuses, 0);
    return settings;
}

void CLoadAudioPluginAction::OnBypassChanged()
{
    if (Plugin::IAudioPlugin* plugin = GetPlugin(); plugin && m_bypass)
        plugin->GetProcessor()->SetBypass(m_bypass->GetValue() != 0.0);
}

void CLoadAudioPluginAction::OnHostedGestureBegun()
{
    Core::CAutoLock lock(&m_lock);
    ++m_gestures;
}

void CLoadAudioPluginAction::OnHostedValueChanged()
{
    {
        Core::CAutoLock lock(&m_lock);
        // One report stands for a run of changes: further ones return here until TakeSnapshot or
        // ReleasePlugin clears the flag.
        if (m_changed)
            return;
        m_changed = true;
    }
    // Called with the lock released, because on the model thread the step runs at once and calls
    // out to other code.
    RunOnModelThread(&CLoadAudioPluginAction::RunModelChanged);
}

void CLoadAudioPluginAction::OnHostedGestureEnded()
{
    bool ended = false;
    {
        Core::CAutoLock lock(&m_lock);
        // Gestures may overlap: two begins make 2, the first end leaves 1 and the second reaches 0
        // and asks for a snapshot. An end without a counted begin, as after a reset, stays at 0.
        m_gestures = std::max(0, m_gestures - 1);
        ended = m_gestures == 0;
    }
    if (ended && m_invoker.load() && m_trackUndo.load())
        RunOnModelThread(&CLoadAudioPluginAction::TakeSnapshot);
}

void CLoadAudioPluginAction::RunOnModelThread(void (CLoadAudioPluginAction::*step)())
{
    System::IThreadInvoker* invoker = m_invoker.load();
    // Without an invoker the step runs on the calling thread, whichever that is.
    if (!invoker || invoker->IsOnThread())
        (this->*step)();
    else
        invoker->Post(new CModelThreadStep(m_aliveToken, this, step), true);
}

void CLoadAudioPluginAction::RunModelChanged()
{
    m_modelChanged.Execute();
}

void CLoadAudioPluginAction::TakeSnapshot()
{
    // Checked again here, since tracking may have been switched off between posting and running.
    if (!m_trackUndo.load())
        return;
    bool take = false;
    {
        Core::CAutoLock lock(&m_lock);
        // A new gesture may have begun since the step was posted, and a control touched without
        // being moved leaves m_changed false; neither gives a snapshot.
        take = m_gestures == 0 && m_changed;
        m_changed = false;
    }
    if (!take)
        return;
    // The model change is announced inside the capture, so that it falls within one bracketed
    // gesture.
    m_skinCapture.BeginCapture();
    m_modelChanged.Execute();
    m_skinCapture.EndCapture();
}

} // namespace Morvo::Audio::PluginHost
