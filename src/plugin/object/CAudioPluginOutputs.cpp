// The plug-in object's outputs and timers: output synchronisation, publishing
// while the host does not process, input value release and the settings
// listeners.
#include "plugin/object/CAudioPluginInternalsBase.h"

#include "core/serialization/IDynamicPropertyValue.h"
#include "dsp/processing/IFilter.h"
#include "math/functions/IBinaryFunction.h"
#include "math/functions/IFunction.h"
#include "plugin/settings/CAudioPluginDefaultSettings.h"
#include "plugin/settings/IStaticSettings.h"

#include <algorithm>
#include <cstring>

namespace Morvo::Audio::Plugin
{

namespace
{
// Moves the effect's values to the output elements in two steps: SyncOutputs stores values and
// raises change flags, and NotifyOutputs takes the flags down and calls the listeners. While the
// host processes, BeginProcessing and EndProcessing mark the activity; once blocks stay away long
// enough, OnOutputTimer ends that activity and runs PublishOutputs itself. m_processingActivity
// keeps the two sides apart, and m_outputsLock guards the object values against readers. The other
// methods release unused input values, apply waiting program changes and pass on changed global
// settings. The period is in milliseconds and must match the 0.05 s step in OnOutputTimer.
constexpr int kOutputPeriod = 50;
// 1.5 s without a processed block hands output publishing to the timer.
constexpr int kIdleTicksBeforeTakeOver = 1500 / kOutputPeriod;

// The copy comes from new[], so its owner must free it with delete[]. Null stays null and does not
// become an empty text.
char* DuplicateText(const char* text)
{
    if (!text)
        return nullptr;
    const size_t size = std::strlen(text) + 1;
    char* copy = new char[size];
    std::memcpy(copy, text, size);
    return copy;
}

// Takes the effect's dirty object values into the output elements.
template <class TOutputs, class TValues>
void TakeDirtyObjects(TOutputs& outputs, const TValues& values, DSP::DirtyFlags& flags)
{
    // Counts asked once (virtual calls, at every refresh): nothing here
    // notifies, so nothing can resize them meanwhile.
    const int count = std::min({outputs.GetCount(), values.GetCount(), flags.GetCount()});
    for (int k = 0; k < count; ++k)
    {
        Core::IDirty& flag = flags.Get(k);
        if (!flag.IsDirty())
            continue;
        // Cleared before the value is taken, so a change flagged after this point is left for the
        // next refresh.
        flag.ClearDirty();
        auto& output = outputs.GetItem(k);
        const auto* value = &values.GetValue(k);
        // The effect may change an object in place. The same address then needs no new loan, but
        // the output is still marked as changed below.
        if (output.GetValueHolder().Get() != value)
            output.GetValueHolder().Borrow(value);
        output.SetChanged(true);
    }
}

template <class TOutputs>
void NotifyChanged(TOutputs& outputs)
{
    for (int k = 0; k < outputs.GetCount(); ++k)
    {
        auto& output = outputs.GetItem(k);
        if (output.TakeChanged())
            output.NotifyValueChanged();
    }
}

// An owned copy of each lent object value, so the outputs outlive the effect.
template <class TOutputs>
void KeepObjects(TOutputs& outputs)
{
    for (int k = 0; k < outputs.GetCount(); ++k)
    {
        // Empty holders and values already owned are passed over, so a second run clones nothing.
        auto& holder = outputs.GetItem(k).GetValueHolder();
        if (holder.Get() && !holder.IsOwned())
            holder.Adopt(holder.Get()->Clone());
    }
}
} // namespace

// The answer depends on the current effect: its own sync wins over the built-in one. A pointer
// kept across a change of effect could be stale.
DSP::IOutputDataSync* CAudioPluginInternalsBase::GetOutputDataSync()
{
    if (m_effect && m_effect->GetOutputDataSync())
        return m_effect->GetOutputDataSync();
    return &m_outputDataSync;
}

// Feeds the built-in sync alone; an effect that brings its own sync gets no samples from here.
void CAudioPluginInternalsBase::AdvanceOutputDataSync(int samples)
{
    if (!(m_effect && m_effect->GetOutputDataSync()))
        m_outputDataSync.AddSamples(samples);
}

// Keeps the activity lock until EndProcessing, so the two calls must come in pairs. During a block
// the timer's TryLock fails and it cannot publish. The value is set under the lock, which lets
// OnOutputTimer rely on it once it holds the lock.
void CAudioPluginInternalsBase::BeginProcessing()
{
    m_processedBlock = true;
    m_processingActivity.Lock();
    m_processingActivity.SetValue(true);
}

// Sets the block mark a second time: a timer tick during a long block may have taken the first
// one, and this one restarts the idle count at the next tick.
void CAudioPluginInternalsBase::EndProcessing()
{
    m_processingActivity.Unlock();
    m_processedBlock = true;
}

// Needs an effect and m_outputsLock held exclusively; SyncOutputs provides both. The processing
// lock covers the effect's own SyncOutputs call and is free again while the flagged values are
// taken over.
void CAudioPluginInternalsBase::SyncOutputObjects()
{
    LockProcessing();
    m_effect->SyncOutputs();
    UnlockProcessing();
    const auto& strings = m_effect->GetOutputStringsValues();
    DSP::DirtyFlags& stringFlags = m_effect->GetOutputStringsDirtyFlags();
    // Differing counts are cut to the shortest: 4 outputs, 3 values and 5 flags give 3 passes.
    const int stringsCount =
        std::min({m_outputStrings.GetCount(), strings.GetCount(), stringFlags.GetCount()});
    for (int k = 0; k < stringsCount; ++k)
    {
        Core::IDirty& flag = stringFlags.Get(k);
        if (!flag.IsDirty())
            continue;
        flag.ClearDirty();
        auto& output = m_outputStrings.GetItem(k);
        // False leaves the text with the effect: the holder refers to it without owning it until
        // KeepOutputValues makes a copy.
        output.GetValueHolder().Adopt(strings.GetValue(k), false);
        output.SetChanged(true);
    }
    TakeDirtyObjects(m_outputCurves, m_effect->GetOutputCurvesValues(),
                     m_effect->GetOutputCurvesDirtyFlags());
    TakeDirtyObjects(m_outputSurfaces, m_effect->GetOutputSurfacesValues(),
                     m_effect->GetOutputSurfacesDirtyFlags());
    TakeDirtyObjects(m_outputCustomProperties, m_effect->GetOutputCustomPropertiesValues(),
                     m_effect->GetOutputCustomPropertiesDirtyFlags());
}

// False means the object values were skipped because the lock was busy, and PublishOutputs then
// tries again. With `wait` it blocks for the lock and notifies on the calling thread; without it,
// listeners hear of the change at a later NotifyOutputs. With no effect, true ends any retry.
bool CAudioPluginInternalsBase::SyncOutputs(bool wait)
{
    if (!m_effect)
        return true;
    const auto& values = m_effect->GetPrivateOutputParamsValues();
    const int privateCount = std::min(m_privateOutputs.GetCount(), values.GetCount());
    // The flag is raised here but not lowered when a value is unchanged, so a change not yet
    // notified survives further refreshes.
    for (int i = 0; i < privateCount; ++i)
        if (m_privateOutputs.GetItem(i).StoreValue(values.GetValue(i)))
            m_privateOutputsChanged[size_t(i)].store(true, std::memory_order_relaxed);
    bool published = true;
    if (HasOutputObjects())
    {
        // The audio thread only tries: readers copying a value make it
        // skip this refresh, never wait.
        if (wait)
            m_outputsLock.LockExclusive();
        else if (!m_outputsLock.TryLockExclusive())
            published = false;
        if (published)
        {
            SyncOutputObjects();
            m_outputsLock.UnlockExclusive();
        }
    }
    // Raised even when the objects were skipped, since numeric values may have changed. Release
    // order makes the flags written before it visible to the thread that takes this one down.
    m_outputsToNotify.store(true, std::memory_order_release);
    if (wait)
        NotifyOutputs();
    return published;
}

void CAudioPluginInternalsBase::NotifyOutputs()
{
    // Taken down before the single flags are read: a refresh arriving during the loops raises it
    // again, and the next call picks up what this one missed.
    if (!m_outputsToNotify.exchange(false, std::memory_order_acq_rel))
        return;
    for (int i = 0; i < m_privateOutputs.GetCount(); ++i)
        if (m_privateOutputsChanged[size_t(i)].exchange(false, std::memory_order_relaxed))
            m_privateOutputs.GetItem(i).NotifyValueChanged();
    NotifyChanged(m_outputStrings);
    NotifyChanged(m_outputCurves);
    NotifyChanged(m_outputSurfaces);
    NotifyChanged(m_outputCustomProperties);
}

void CAudioPluginInternalsBase::PublishOutputs()
{
    DSP::IOutputDataSync* sync = GetOutputDataSync();
    if (sync->IsRefreshDue())
    {
        sync->ClearDue();
        ApplyPropertyChanges();
        LockProcessing();
        m_effect->UpdateOutputs();
        UnlockProcessing();
        if (Core::ICommand* notifier = m_outputNotifier.load())
            notifier->Execute();
        m_outputsRetry = !SyncOutputs(false);
    }
    // A skipped refresh gets a second try at once. If that fails too, the next call tries again
    // even when no refresh is due.
    if (m_outputsRetry)
        m_outputsRetry = !SyncOutputs(false);
}

// Deferred work and waiting notifications are handled in any state. Publishing needs a notifier,
// finished initialisation, no state load in progress and an effect.
void CAudioPluginInternalsBase::OnOutputTimer()
{
    if (Core::ICommand* work = m_deferredWork.load())
        work->Execute();
    NotifyOutputs();
    if (!m_outputNotifier || !m_initialized || m_loadingState || !m_effect)
        return;
    if (m_processedBlock.exchange(false))
        m_idleTicks = 0;
    else if (m_processingActivity.GetValue())
    {
        // 1500 / 50 gives 30 ticks without a block before the activity ends. If a block holds the
        // lock at that moment, the count stays past the limit and the next tick without a block
        // mark tries again.
        if (++m_idleTicks >= kIdleTicksBeforeTakeOver && m_processingActivity.TryLock())
        {
            m_idleTicks = 0;
            m_processingActivity.SetValue(false);
            m_processingActivity.Unlock();
        }
    }
    else
        m_idleTicks = 0;
    if (m_processingActivity.GetValue() || !m_processingActivity.TryLock())
        return;
    // Asked again under the lock, because a block may have begun and ended between the first check
    // and TryLock.
    if (!m_processingActivity.GetValue())
    {
        // One timer period of samples stands in for the missing blocks: at 48000 Hz that is 2400.
        AdvanceOutputDataSync(static_cast<int>(m_sampleRate.GetValue() * 0.05));
        PublishOutputs();
    }
    m_processingActivity.Unlock();
    // Listeners run with the processing free: a render resuming meanwhile
    // never waits for them.
    NotifyOutputs();
}

void CAudioPluginInternalsBase::SyncInputObjects()
{
    auto release = [](auto& inputs)
    {
        for (int k = 0; k < inputs.GetCount(); ++k)
            inputs.GetItem(k).ReleaseUnusedValues();
    };
    release(m_inputStrings);
    release(m_inputCurves);
    release(m_inputSurfaces);
    // With the option set, these values are left for OnGUIIdle to release on the editor's thread.
    if (!m_options.customPropertiesOnGUIThread)
        release(m_inputCustomProperties);
}

void CAudioPluginInternalsBase::OnProgramChangeTimer()
{
    if (m_options.programChangesOnGUIThread)
        return;
    int expected = 1;
    // 1 means a program is waiting. Swapping it for 0 lets one caller take the request, so it is
    // not applied twice.
    if (m_pendingProgramFlag.compare_exchange_strong(expected, 0))
        SelectProgram(m_currentBank, m_pendingProgram);
}

void CAudioPluginInternalsBase::OnGUIIdle()
{
    if (m_options.customPropertiesOnGUIThread)
        for (int k = 0; k < m_inputCustomProperties.GetCount(); ++k)
        {
            auto& input = m_inputCustomProperties.GetItem(k);
            input.Lock();
            // The current thread is named as the releasing one before the release below, under the
            // input's own lock.
            input.SetReleaseThread(platform::threads::current_id());
            input.Unlock();
            input.ReleaseUnusedValues();
        }
    if (m_options.programChangesOnGUIThread)
    {
        int expected = 1;
        if (m_pendingProgramFlag.compare_exchange_strong(expected, 0))
            SelectProgram(m_currentBank, m_pendingProgram);
    }
}

void CAudioPluginInternalsBase::OnInputCCSettingsChanged()
{
    // Global settings reach the controller while it follows the defaults; a plug-in with its own
    // MIDI settings keeps them.
    if (m_midiInputDefault.GetValue() && m_staticSettings)
        m_staticSettings->GetDefaultSettings().GetInputCCSettings(m_midiController.GetInputSettings());
}

void CAudioPluginInternalsBase::OnOutputCCSettingsChanged()
{
    if (m_midiOutputDefault.GetValue() && m_staticSettings)
        m_staticSettings->GetDefaultSettings().GetOutputCCSettings(m_midiController.GetOutputSettings());
}

void CAudioPluginInternalsBase::OnOutputRefreshRateChanged()
{
    if (m_staticSettings)
        GetOutputDataSync()->SetRefreshRate(m_staticSettings->GetDefaultSettings().GetOutputRefreshRate());
}

// Must run while the effect still exists, because the borrowed texts and objects are read from it
// here.
void CAudioPluginInternalsBase::KeepOutputValues()
{
    // Frees the lock on every way out, also when an allocation or a Clone throws.
    struct SExclusive
    {
        System::CPublishLock& lock;
        ~SExclusive() { lock.UnlockExclusive(); }
    };
    m_outputsLock.LockExclusive();
    // Built after the lock is taken, so its destructor cannot release a lock that was not
    // acquired.
    const SExclusive exclusive{m_outputsLock};
    for (int k = 0; k < m_outputStrings.GetCount(); ++k)
    {
        auto& holder = m_outputStrings.GetItem(k).GetValueHolder();
        if (!holder.IsOwned())
            holder.Adopt(DuplicateText(holder.GetValue()), true);
    }
    KeepObjects(m_outputCurves);
    KeepObjects(m_outputSurfaces);
    KeepObjects(m_outputCustomProperties);
}

} // namespace Morvo::Audio::Plugin
