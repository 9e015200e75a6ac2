#pragma once

#include "rtaskit/CPluginControl.h"
#include "rtaskit/KitStructs.h"
#include "rtaskit/detail/TBoundedQueue.h"

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace RTASKit
{

// What the host told one plug-in instance, its controls, its chunks and its
// notifications to the host. Created by a type's factory and deleted by the
// kit. The control table and chunk list are filled during Initialize and
// immutable after it, so readers take no lock; control values, the bypass
// and the counters are atomics, and events go through a lock-free queue.
class CProcess
{
public:
    struct SChunkEntry
    {
        FourCC id;
        std::string name;
        int32_t value;
    };

    virtual ~CProcess();
    CProcess(const CProcess&) = delete;
    CProcess& operator=(const CProcess&) = delete;

    // Registers a chunk for the host's list; the value is stored, never read.
    void DefineChunk(FourCC id, const char* name, int32_t value);
    const std::vector<SChunkEntry>& GetChunkList() const { return m_chunks; }

    // The current rate, rounded.
    int32_t GetSampleRate() const;
    // The host's main channels: from the type's stems unless the host's
    // configuration says otherwise. Side-chain and auxiliary channels are
    // not counted. Kept with the configuration and the type they come from:
    // render asks every block.
    int32_t GetNumInputs() const { return m_numInputs; }
    int32_t GetNumOutputs() const { return m_numOutputs; }
    // 0 when the host gives no maximum.
    int32_t GetMaximumBlockSize() const;
    // Never 0.
    uint32_t GetHostReference() const;

    // Only while CreateControls runs. Takes ownership; answers the 1-based
    // number.
    int32_t AddControl(CPluginControl* control);
    int32_t GetNumControls() const { return int32_t(m_controls.size()); }
    // Null outside 1..count.
    CPluginControl* GetControl(int32_t number) const;

    // The control's id leaves the control-settings chunk as well.
    void SetMasterBypassControl(int32_t number);
    int32_t GetMasterBypassControl() const { return m_masterBypass; }
    void ExcludeFromControlsChunk(FourCC id);
    bool IsExcludedFromControlsChunk(FourCC id) const;
    // The master-bypass control's stored value is the one source: on iff > 0.
    // Render asks every block.
    bool IsBypassed() const { return m_masterBypassControl && m_masterBypassControl->GetValue() > 0; }
    // Stores INT32_MAX or INT32_MIN in the master-bypass control.
    void SetBypassed(bool bypassed);

    void IncrementStateChangeCount();
    uint64_t GetStateChangeCount() const { return m_stateChanges.load(std::memory_order_relaxed); }

    // The user grabbed or let go of a control: the host hears a touch on the
    // first grab and a release on the last let-go. RTK_ERR_ARG for an unknown
    // number, RTK_ERR_STATE for a release without a touch.
    int32_t TouchControl(int32_t number);
    int32_t ReleaseControl(int32_t number);
    // Stores L; the host hears touch, set and release, or only set while the
    // control is touched.
    int32_t SetControlValueGestured(int32_t number, int32_t L);

    // The view the host holds, else null.
    CPlugInView* GetView() const { return m_view.get(); }

    bool IsInitialized() const { return m_initialized; }
    // Render statistics: every block render took, and those the plug-in
    // answered with silence because they met a re-initialisation.
    uint64_t GetRenderedBlockCount() const { return m_renderedBlocks.load(std::memory_order_relaxed); }
    uint64_t GetSilencedBlockCount() const { return m_silencedBlocks.load(std::memory_order_relaxed); }

    // True on the thread inside this process's render. Thread identities
    // are kept per process instead of in thread-local storage, which the
    // module sets up (allocating) the first time a thread touches it.
    bool OnRenderThread() const
    {
        return m_renderThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }

    // Events that did not fit the queue because the host did not drain it in
    // time. Of those, a control's latest value and a release whose touch the
    // host heard are kept aside and handed out after the queue: a full queue
    // loses the older values of a control first, never the last one, and
    // never a touch's release (a touch that did not fit drops its release).
    uint64_t GetDroppedEventCount() const { return m_droppedEvents.load(std::memory_order_relaxed); }
    // Hands out up to max queued events, oldest first, then what was kept
    // aside; any thread.
    int32_t ReadControlEvents(RTKControlEvent* events, int32_t max);

protected:
    CProcess();

    const RTKInstanceConfig& GetConfiguration() const { return m_config; }
    const CEffectTypeRTAS* GetEffectType() const { return m_type; }
    double GetExactSampleRate() const { return m_sampleRate.load(std::memory_order_relaxed); }
    void StoreSampleRate(double rate) { m_sampleRate.store(rate, std::memory_order_relaxed); }

    // The first steps of initialisation: takes over the configuration the
    // kit attached and opens the control table.
    void BeginInitialization();
    // Closes the control table and marks the process initialised.
    void EndInitialization();
    // The one storing rule: store, then tell the control.
    void StoreControlValue(CPluginControl& control, int32_t L);
    void QueueEvent(uint32_t kind, uint32_t flags, int32_t control, int32_t value);
    // Tells the host that GetLatency now answers `samples`; any thread,
    // render included (it queues an event and never waits).
    void NotifyLatencyChanged(int32_t samples) { QueueEvent(RTK_EV_LATENCY, 0, 0, samples); }
    // The text the host reads when the call under way fails; not for render.
    void SetLastError(std::string text) { m_lastError = std::move(text); }
    // From the render hook: this block is silence because it met a
    // re-initialisation (which render must never wait for).
    void CountSilencedBlock() { m_silencedBlocks.fetch_add(1, std::memory_order_relaxed); }
    // True on a thread inside a host entry that writes controls: what it
    // writes is the host's own and is not echoed back as an event.
    bool InHostEntry() const;

    // Marks the calling thread as loading a state or preset for its scope:
    // the host hears one set per changed control and no touch or release,
    // so a load cannot flood the event queue with gestures.
    class CStateLoadScope
    {
    public:
        explicit CStateLoadScope(CProcess& process);
        ~CStateLoadScope();
        CStateLoadScope(const CStateLoadScope&) = delete;
        CStateLoadScope& operator=(const CStateLoadScope&) = delete;

    private:
        CProcess& m_process;
        std::thread::id m_previous;
    };

    // Marks the calling thread as inside a host entry for its scope; nested
    // scopes on one thread mark it once. Beyond kHostEntrySlots threads at
    // once the writes of the others are echoed.
    class CHostEntryScope
    {
    public:
        explicit CHostEntryScope(CProcess& process);
        ~CHostEntryScope();
        CHostEntryScope(const CHostEntryScope&) = delete;
        CHostEntryScope& operator=(const CHostEntryScope&) = delete;

    private:
        CProcess& m_process;
        int m_slot = -1;
    };

private:
    friend class detail::CKitInstance;

    void Attach(const RTKInstanceConfig& config, const CEffectTypeRTAS* type);
    // The main channel counts of the configuration and the type in force.
    void CountChannels();

    RTKInstanceConfig m_pendingConfig{};
    RTKInstanceConfig m_config{};
    const CEffectTypeRTAS* m_type = nullptr;
    int32_t m_numInputs = 0;
    int32_t m_numOutputs = 0;
    std::atomic<double> m_sampleRate{0.0};
    bool m_initialized = false;
    bool m_creatingControls = false;
    std::vector<std::unique_ptr<CPluginControl>> m_controls;
    std::unique_ptr<std::atomic<int32_t>[]> m_touchCounts;
    int32_t m_masterBypass = 0;
    const CPluginControl* m_masterBypassControl = nullptr;
    std::vector<FourCC> m_excluded;
    std::vector<SChunkEntry> m_chunks;
    std::string m_lastError;
    std::atomic<uint64_t> m_stateChanges{0};
    std::unique_ptr<CPlugInView> m_view;
    // Position of the current block, for the events.
    std::atomic<int64_t> m_blockStart{0};
    // The thread inside render, none between blocks.
    std::atomic<std::thread::id> m_renderThread{};
    // The thread loading a state, none otherwise.
    std::atomic<std::thread::id> m_stateLoadThread{};
    bool LoadingState() const
    {
        return m_stateLoadThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }
    static constexpr int kHostEntrySlots = 8;
    std::atomic<std::thread::id> m_hostEntryThreads[kHostEntrySlots] = {};
    std::atomic<uint64_t> m_eventSequence{0};
    std::atomic<uint64_t> m_droppedEvents{0};
    std::atomic<uint64_t> m_renderedBlocks{0};
    std::atomic<uint64_t> m_silencedBlocks{0};
    detail::TBoundedQueue<RTKControlEvent, RTK_CONTROL_EVENT_QUEUE> m_events;
    // Per control (sized with the touch counts): the last value that did not
    // fit (bit 32 set while one waits), whether a release waits, whether the
    // touch of the current gesture was dropped.
    std::unique_ptr<std::atomic<uint64_t>[]> m_overflowValues;
    std::unique_ptr<std::atomic<uint8_t>[]> m_overflowReleases;
    std::unique_ptr<std::atomic<uint8_t>[]> m_droppedTouches;
    std::atomic<bool> m_overflowed{false};
    void KeepAside(const RTKControlEvent& event);
};

} // namespace RTASKit
