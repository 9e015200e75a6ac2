#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/IEnable.h"
#include "core/events/TCommand.h"
#include "datamodel/binding/IDisconnectAndPause.h"

#include <cstddef>
#include <memory>
#include <vector>

namespace Morvo::DataModel
{

// Joins any number of source capture objects to any number of targets of
// one kind: a change of a source runs Update with that source, which
// combines the sources' values and writes the targets; the sources'
// captures are forwarded to the targets. TSource is a read-only capture
// object interface, TTarget a read-write one.
//
// Sources and targets are borrowed and must outlive the link or be let go
// with Disconnect / RemoveAllSources. Created disabled, unpaused and empty.
// A target's listener may add or remove sources and targets of this very
// link while it writes: walks go by index, and what is removed meanwhile is
// only marked (never read nor written again) and freed when the outermost
// walk ends. Feedback through a target that is also a source stops at the
// updating flag and the begin and end guards. One thread, no lock.
template <class TSource, class TTarget>
class TMultipleCaptureObjectLink : public virtual Core::IEnable, public virtual IDisconnectAndPause
{
public:
    TMultipleCaptureObjectLink() = default;
    TMultipleCaptureObjectLink(const TMultipleCaptureObjectLink&) = delete;
    TMultipleCaptureObjectLink& operator=(const TMultipleCaptureObjectLink&) = delete;

    // Leaves the sources' events; fires nothing and calls no target.
    ~TMultipleCaptureObjectLink() override
    {
        for (auto& item : m_sources)
            if (!item->removed)
                item->Unlisten();
    }

    // Appends and listens to `source` (null is ignored), then re-runs with
    // it. The same object added twice counts twice.
    void AddSource(TSource* source)
    {
        if (!source)
            return;
        m_sources.push_back(std::make_unique<CItem>(this, source));
        OnSourceAdded();
        ReRun(source);
    }

    // Appends `target` (null is ignored), then re-runs with no source.
    void AddTarget(TTarget* target)
    {
        if (!target)
            return;
        m_targets.push_back(target);
        ReRun(nullptr);
    }

    void RemoveAllSources()
    {
        for (auto& item : m_sources)
            if (!item->removed)
            {
                item->Unlisten();
                item->removed = true;
            }
        Purge();
        OnSourcesRemoved();
    }

    void SetTriggerOnModify(bool triggerOnModify) { m_triggerOnModify = triggerOnModify; }
    bool IsTriggerOnModify() const { return m_triggerOnModify; }
    bool IsPaused() const { return m_paused; }

    // Sources and targets not removed.
    int GetSourceCount() const { return CountLive(m_sources); }
    int GetTargetCount() const { return CountLive(m_targets); }

    void SetEnabled(bool enabled) override
    {
        const bool old = m_enabled;
        if (enabled && !old)
        {
            m_enabled = true;
            CWalk walk(*this);
            if (IsAnySourceCapturing())
                OnSourceBeginCapture(nullptr);
            if (!m_triggerOnModify && !m_paused && !m_updating)
                UpdateGuarded(nullptr);
        }
        else if (!enabled)
        {
            m_enabled = false;
            EndForwardedCapture();
        }
        if (enabled != old)
            m_enabledChanged.Notify();
    }

    bool IsEnabled() const override { return m_enabled; }
    Core::IEventProvider& GetEnabledChangedEvent() override { return m_enabledChanged; }

    // Resuming an enabled link disables and enables it through the interface
    // (two events), which re-forwards captures and re-runs.
    void Pause(bool pause) override
    {
        if (pause == m_paused)
            return;
        m_paused = pause;
        if (pause || !m_enabled)
            return;
        auto* self = static_cast<Core::IEnable*>(this);
        self->SetEnabled(false);
        self->SetEnabled(true);
    }

    // Ends a forwarded capture on the targets first, so that none stays in a
    // gesture nobody will end; then lets go of targets and sources. Enabled
    // and paused keep their values.
    void Disconnect() override
    {
        EndForwardedCapture();
        for (TTarget*& target : m_targets)
            target = nullptr;
        RemoveAllSources();
    }

protected:
    // Recomputes and writes the targets; `changed` is the source that caused
    // it, or null. Runs only inside a walk.
    virtual void Update(TSource* changed) = 0;
    virtual void OnSourceAdded() {}
    virtual void OnSourcesRemoved() {}

    // For Update: slots are read by index with the count read at each step;
    // a removed slot gives null.
    std::size_t GetSourceSlots() const { return m_sources.size(); }
    TSource* GetSourceAt(std::size_t index) const
    {
        const CItem& item = *m_sources[index];
        return item.removed ? nullptr : item.source;
    }
    std::size_t GetTargetSlots() const { return m_targets.size(); }
    TTarget* GetTargetAt(std::size_t index) const { return m_targets[index]; }

    // A target is the changed source when its read-only view is that object.
    static bool IsSource(TTarget* target, TSource* source)
    {
        return source && static_cast<TSource*>(target) == source;
    }

    // Update run straight from a setter: neither the paused nor the updating
    // flag is looked at.
    void RunUpdate(TSource* changed)
    {
        CWalk walk(*this);
        Update(changed);
    }

private:
    using Callback = Core::TArgCommand<TMultipleCaptureObjectLink, TSource*>;
    using Listener = Core::TArgCommandWrapper<Callback>;

    struct CItem
    {
        CItem(TMultipleCaptureObjectLink* link, TSource* source)
            : source(source), begin(link, &TMultipleCaptureObjectLink::OnSourceBeginCapture, source),
              end(link, &TMultipleCaptureObjectLink::OnSourceEndCapture, source),
              valueChanged(link, &TMultipleCaptureObjectLink::OnSourceValueChanged, source)
        {
            source->GetBeginCaptureEvent()->AddListener(begin);
            source->GetEndCaptureEvent()->AddListener(end);
            source->GetValueChangedEvent()->AddListener(valueChanged);
        }

        void Unlisten()
        {
            source->GetBeginCaptureEvent()->RemoveListener(&begin);
            source->GetEndCaptureEvent()->RemoveListener(&end);
            source->GetValueChangedEvent()->RemoveListener(&valueChanged);
        }

        TSource* source;
        Listener begin;
        Listener end;
        Listener valueChanged;
        bool removed = false;
    };

    // Frees what was removed once no walk is on the stack. The outermost walk
    // may be the callback of a command freed here: nothing of the command is
    // touched after its callback returns.
    class CWalk
    {
    public:
        explicit CWalk(TMultipleCaptureObjectLink& link) : m_link(link) { ++m_link.m_walks; }
        CWalk(const CWalk&) = delete;
        CWalk& operator=(const CWalk&) = delete;
        ~CWalk()
        {
            if (--m_link.m_walks == 0)
                m_link.Purge();
        }

    private:
        TMultipleCaptureObjectLink& m_link;
    };

    template <class TList>
    static int CountLive(const TList& list)
    {
        int count = 0;
        for (const auto& entry : list)
            count += IsLive(entry) ? 1 : 0;
        return count;
    }
    static bool IsLive(const std::unique_ptr<CItem>& item) { return !item->removed; }
    static bool IsLive(TTarget* target) { return target != nullptr; }

    void Purge()
    {
        if (m_walks > 0)
            return;
        std::erase_if(m_sources, [](const std::unique_ptr<CItem>& item) { return item->removed; });
        std::erase(m_targets, nullptr);
    }

    void UpdateGuarded(TSource* changed)
    {
        m_updating = true;
        Update(changed);
        m_updating = false;
    }

    void ReRun(TSource* changed)
    {
        if (!m_enabled || m_triggerOnModify || m_paused || m_updating)
            return;
        CWalk walk(*this);
        UpdateGuarded(changed);
    }

    bool IsAnySourceCapturing() const
    {
        for (std::size_t i = 0; i < m_sources.size(); ++i)
            if (TSource* source = GetSourceAt(i); source && source->IsCapturing())
                return true;
        return false;
    }

    void EndForwardedCapture()
    {
        if (!m_captureForwarded)
            return;
        m_captureForwarded = false;
        CWalk walk(*this);
        for (std::size_t i = 0; i < m_targets.size(); ++i)
            if (TTarget* target = m_targets[i]; target && target->IsCapturing())
                target->EndCapture();
    }

    void OnSourceValueChanged(TSource* source)
    {
        CWalk walk(*this);
        if (!m_paused && m_enabled && !m_updating)
            UpdateGuarded(source);
    }

    void OnSourceBeginCapture(TSource* source)
    {
        if (m_paused || !m_enabled)
            return;
        m_captureForwarded = true;
        if (m_beginGuard)
            return;
        CWalk walk(*this);
        m_beginGuard = true;
        for (std::size_t i = 0; i < m_targets.size(); ++i)
            if (TTarget* target = m_targets[i]; target && !IsSource(target, source) && !target->IsCapturing())
                target->BeginCapture();
        m_beginGuard = false;
    }

    void OnSourceEndCapture(TSource* source)
    {
        if (m_paused || !m_enabled)
            return;
        m_captureForwarded = false;
        if (m_endGuard)
            return;
        CWalk walk(*this);
        m_endGuard = true;
        for (std::size_t i = 0; i < m_targets.size(); ++i)
            if (TTarget* target = m_targets[i]; target && !IsSource(target, source) && target->IsCapturing())
                target->EndCapture();
        m_endGuard = false;
    }

    std::vector<std::unique_ptr<CItem>> m_sources;
    std::vector<TTarget*> m_targets;
    bool m_enabled = false;
    bool m_paused = false;
    bool m_triggerOnModify = false;
    bool m_updating = false;
    bool m_beginGuard = false;
    bool m_endGuard = false;
    Core::CEventProvider m_enabledChanged;
    bool m_captureForwarded = false;
    // Walks on the stack; removals are deferred while any runs.
    int m_walks = 0;
};

} // namespace Morvo::DataModel
