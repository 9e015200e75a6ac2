/*
 * Keeps a process's configuration, its control table and the stream of control events. Attach sets
 * a configuration aside, BeginInitialization makes it current and lets controls be added, and
 * EndInitialization freezes the table and allocates the per-control arrays. Changes then flow from
 * the set, touch and release calls through QueueEvent to ReadControlEvents. When the queue is
 * full, a control's last value and its release are kept in per-control slots, so a reader that
 * falls behind can still catch up with the final state.
 */
#include "rtaskit/CProcess.h"

#include "rtaskit/CEffectTypeRTAS.h"
#include "rtaskit/CPlugInView.h"
#include "rtaskit/CPluginControl.h"
#include "rtaskit/StemFormats.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace RTASKit
{

CProcess::CProcess() = default;
CProcess::~CProcess() = default;

void CProcess::Attach(const RTKInstanceConfig& config, const CEffectTypeRTAS* type)
{
    m_pendingConfig = config;
    m_type = type;
    CountChannels();
}

void CProcess::BeginInitialization()
{
    m_config = m_pendingConfig;
    CountChannels();
    StoreSampleRate(m_config.sampleRate);
    m_creatingControls = true;
}

void CProcess::EndInitialization()
{
    m_creatingControls = false;
    // Control numbers start at 1, so 3 controls need 4 elements and element 0 goes unused. Until
    // this runs the arrays are null, which the touch and gesture methods report as RTK_ERR_ARG.
    m_touchCounts = std::make_unique<std::atomic<int32_t>[]>(m_controls.size() + 1);
    m_overflowValues = std::make_unique<std::atomic<uint64_t>[]>(m_controls.size() + 1);
    m_overflowReleases = std::make_unique<std::atomic<uint8_t>[]>(m_controls.size() + 1);
    m_droppedTouches = std::make_unique<std::atomic<uint8_t>[]>(m_controls.size() + 1);
    m_initialized = true;
}

void CProcess::DefineChunk(FourCC id, const char* name, int32_t value)
{
    m_chunks.push_back({id, name ? name : "", value});
}

int32_t CProcess::GetSampleRate() const
{
    const double rate = GetExactSampleRate();
    // The range is tested before lround, whose result is unspecified when it doesn't fit a long,
    // and 2.0e9 still fits an int32_t. So 44100.4 gives 44100, while NaN, zero and negative rates
    // give 0.
    return std::isfinite(rate) && rate > 0.0 && rate < 2.0e9 ? int32_t(std::lround(rate)) : 0;
}

void CProcess::CountChannels()
{
    // A host count of 0 or more wins. A negative one falls back to the type's stem format, or to 0
    // when there is no type.
    const auto count = [this](int32_t given, int32_t stem)
    { return given >= 0 ? given : m_type ? std::max(0, ChannelsOfStemFormat(stem)) : 0; };
    m_numInputs = count(m_config.hostInputs, m_type ? m_type->GetInputStem() : kStemNone);
    m_numOutputs = count(m_config.hostOutputs, m_type ? m_type->GetOutputStem() : kStemNone);
}

int32_t CProcess::GetMaximumBlockSize() const
{
    return (m_config.flags & RTK_CFG_NO_MAX_BLOCK) ? 0 : m_config.maxBlockSize;
}

uint32_t CProcess::GetHostReference() const
{
    return m_config.hostReference;
}

// Takes ownership even when it refuses: outside the window the control is deleted and 0 returned.
// Otherwise the result is its number, 1 for the first control added.
int32_t CProcess::AddControl(CPluginControl* control)
{
    assert(m_creatingControls && "controls are added only while CreateControls runs");
    assert(control && "a control to add");
    if (!control)
        return 0;
    // The table is frozen once initialised: readers take no lock.
    if (!m_creatingControls) {
        delete control;
        return 0;
    }
    m_controls.emplace_back(control);
    return GetNumControls();
}

CPluginControl* CProcess::GetControl(int32_t number) const
{
    if (number < 1 || number > GetNumControls())
        return nullptr;
    return m_controls[size_t(number - 1)].get();
}

void CProcess::SetMasterBypassControl(int32_t number)
{
    CPluginControl* control = GetControl(number);
    assert(control && "the master bypass is an added control");
    if (!control)
        return;
    m_masterBypass = number;
    m_masterBypassControl = control;
    // Keeps the bypass state out of the controls chunk, so restoring a chunk doesn't switch the
    // bypass.
    ExcludeFromControlsChunk(control->GetID());
}

void CProcess::ExcludeFromControlsChunk(FourCC id)
{
    if (!IsExcludedFromControlsChunk(id))
        m_excluded.push_back(id);
}

bool CProcess::IsExcludedFromControlsChunk(FourCC id) const
{
    return std::find(m_excluded.begin(), m_excluded.end(), id) != m_excluded.end();
}

void CProcess::SetBypassed(bool bypassed)
{
    if (CPluginControl* control = GetControl(m_masterBypass))
        StoreControlValue(*control, bypassed ? INT32_MAX : INT32_MIN);
}

void CProcess::IncrementStateChangeCount()
{
    m_stateChanges.fetch_add(1, std::memory_order_relaxed);
}

void CProcess::StoreControlValue(CPluginControl& control, int32_t L)
{
    // Stored before the hook runs, so a hook that calls GetValue sees the new value.
    control.SetValue(L);
    control.SetControlValueFromHost(L);
}

bool CProcess::InHostEntry() const
{
    // Relaxed order is enough, because a thread looks only for its own id, which no other thread
    // stores.
    const std::thread::id self = std::this_thread::get_id();
    for (const auto& slot : m_hostEntryThreads)
        if (slot.load(std::memory_order_relaxed) == self)
            return true;
    return false;
}

CProcess::CHostEntryScope::CHostEntryScope(CProcess& process) : m_process(process)
{
    // A nested scope claims no slot: the outer one already marks this thread, and the inner
    // destructor must not clear that mark early.
    if (process.InHostEntry())
        return;
    const std::thread::id self = std::this_thread::get_id();
    for (int i = 0; i < kHostEntrySlots; ++i) {
        // A default id stands for a free slot. It is made afresh for each slot because a failed
        // exchange overwrites it with the id found there.
        std::thread::id empty;
        if (process.m_hostEntryThreads[i].compare_exchange_strong(empty, self, std::memory_order_relaxed)) {
            m_slot = i;
            return;
        }
    }
}

CProcess::CHostEntryScope::~CHostEntryScope()
{
    if (m_slot >= 0)
        m_process.m_hostEntryThreads[m_slot].store(std::thread::id(), std::memory_order_relaxed);
}

void CProcess::QueueEvent(uint32_t kind, uint32_t flags, int32_t control, int32_t value)
{
    if (OnRenderThread())
        flags |= RTK_EVF_RENDER_THREAD;
    RTKControlEvent event{};
    // Taken before the push, so an event that is dropped leaves a gap in the sequence.
    event.seq = m_eventSequence.fetch_add(1, std::memory_order_relaxed);
    event.sample = m_blockStart.load(std::memory_order_relaxed);
    event.kind = kind;
    event.flags = flags;
    event.control = control;
    event.value = value;
    // The release of a touch that was dropped is dropped with it.
    const bool known = m_droppedTouches && control > 0 && control <= GetNumControls();
    // The exchange clears the mark as it tests it, so one lost touch cancels one release and later
    // releases pass normally.
    if (kind == RTK_EV_RELEASE && known && m_droppedTouches[size_t(control)].exchange(0) != 0) {
        m_droppedEvents.fetch_add(1, std::memory_order_relaxed);
        return;
    }
    if (m_events.TryPush(event))
        return;
    m_droppedEvents.fetch_add(1, std::memory_order_relaxed);
    if (known)
        KeepAside(event);
}

void CProcess::KeepAside(const RTKControlEvent& event)
{
    const size_t control = size_t(event.control);
    switch (event.kind) {
    case RTK_EV_SET:
        // The upper half marks the slot as filled, since a kept value of 0 would otherwise look
        // like an empty slot; 5 is stored as 0x100000005. A later value replaces an earlier one.
        m_overflowValues[control].store((uint64_t(1) << 32) | uint32_t(event.value), std::memory_order_release);
        break;
    case RTK_EV_RELEASE: m_overflowReleases[control].store(1, std::memory_order_release); break;
    case RTK_EV_TOUCH: m_droppedTouches[control].store(1, std::memory_order_release); break;
    default: return;
    }
    // Set after the slot and with release order, so a reader that sees the flag also sees what was
    // kept.
    m_overflowed.store(true, std::memory_order_release);
}

int32_t CProcess::TouchControl(int32_t number)
{
    CPluginControl* control = GetControl(number);
    if (!control || !m_touchCounts)
        return RTK_ERR_ARG;
    // Touches are counted, and only the step from 0 to 1 queues an event; overlapping touches just
    // raise the count. During a state load the touch is counted but not reported.
    if (m_touchCounts[size_t(number)].fetch_add(1, std::memory_order_acq_rel) == 0 && !LoadingState())
        QueueEvent(RTK_EV_TOUCH, 0, number, control->GetValue());
    return RTK_OK;
}

int32_t CProcess::ReleaseControl(int32_t number)
{
    CPluginControl* control = GetControl(number);
    if (!control || !m_touchCounts)
        return RTK_ERR_ARG;
    std::atomic<int32_t>& count = m_touchCounts[size_t(number)];
    int32_t current = count.load(std::memory_order_acquire);
    // A failed exchange reloads current, so the test for zero is repeated and two racing releases
    // can't take the count below 0.
    do {
        if (current <= 0)
            return RTK_ERR_STATE;
    } while (!count.compare_exchange_weak(current, current - 1, std::memory_order_acq_rel));
    // current is the count before the decrement, so 1 means that the last touch has just ended.
    if (current == 1 && !LoadingState())
        QueueEvent(RTK_EV_RELEASE, 0, number, control->GetValue());
    return RTK_OK;
}

int32_t CProcess::SetControlValueGestured(int32_t number, int32_t L)
{
    CPluginControl* control = GetControl(number);
    if (!control || !m_touchCounts)
        return RTK_ERR_ARG;
    StoreControlValue(*control, L);
    // A state load counts as touched, so the value is queued alone; otherwise an untouched control
    // gets a touch before it and a release after it.
    const bool touched =
        LoadingState() || m_touchCounts[size_t(number)].load(std::memory_order_acquire) > 0;
    if (!touched)
        QueueEvent(RTK_EV_TOUCH, RTK_EVF_GESTURED, number, L);
    QueueEvent(RTK_EV_SET, RTK_EVF_GESTURED, number, L);
    if (!touched)
        QueueEvent(RTK_EV_RELEASE, RTK_EVF_GESTURED, number, L);
    return RTK_OK;
}

// Remembers the thread id it replaces, so that when a nested scope ends the outer one's mark is
// back in place.
CProcess::CStateLoadScope::CStateLoadScope(CProcess& process)
    : m_process(process), m_previous(process.m_stateLoadThread.exchange(std::this_thread::get_id()))
{
}

CProcess::CStateLoadScope::~CStateLoadScope()
{
    m_process.m_stateLoadThread.store(m_previous);
}

int32_t CProcess::ReadControlEvents(RTKControlEvent* events, int32_t max)
{
    if (!events || max < 0)
        return RTK_ERR_ARG;
    int32_t count = 0;
    // The room is tested first, so no event is popped without a place to put it.
    while (count < max && m_events.TryPop(events[count]))
        ++count;
    if (!m_overflowed.load(std::memory_order_acquire) || count >= max)
        return count;
    // What did not fit, once the queue is empty: each control's last value,
    // then the releases.
    bool left = false;
    // Cleared before the slots are read: a writer that fills one during the sweep sets the flag
    // again, and clearing it afterwards would hide that value.
    m_overflowed.store(false, std::memory_order_release);
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t n = 1; n <= GetNumControls(); ++n) {
            // The break ends only the inner loop, but count doesn't shrink, so the second pass
            // stops at its first control too. Unread slots stay filled for the next call.
            if (count >= max) {
                left = true;
                break;
            }
            RTKControlEvent event{};
            event.control = n;
            event.sample = m_blockStart.load(std::memory_order_relaxed);
            if (pass == 0) {
                const uint64_t kept = m_overflowValues[size_t(n)].exchange(0, std::memory_order_acq_rel);
                if (!(kept >> 32))
                    continue;
                event.kind = RTK_EV_SET;
                event.value = int32_t(uint32_t(kept));
            } else {
                if (m_overflowReleases[size_t(n)].exchange(0, std::memory_order_acq_rel) == 0)
                    continue;
                event.kind = RTK_EV_RELEASE;
                event.value = GetControl(n)->GetValue();
            }
            // A fresh number, because the one QueueEvent took was not kept in the slot.
            event.seq = m_eventSequence.fetch_add(1, std::memory_order_relaxed);
            events[count++] = event;
        }
    if (left)
        m_overflowed.store(true, std::memory_order_release);
    return count;
}

} // namespace RTASKit
