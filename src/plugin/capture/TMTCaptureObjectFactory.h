#pragma once

#include "core/events/CEventProvider.h"
#include "core/threads/CMTEventProvider.h"
#include "core/threads/CPublishLock.h"
#include "datamodel/TICaptureObjectFactory.h"
#include "datamodel/TValueFactory.h"

#include <atomic>

namespace Morvo::Audio::Plugin
{

// An output of the plug-in (a string, curve, surface or custom value). Its
// owner points the value holder at the effect's own output value, which the
// holder does not own, and touches the holder only while it excludes the
// readers of the value lock; readers get copies under that lock. The
// changed flag is atomic: the owner sets it where it publishes and takes it
// where it notifies, on another thread.
template <class T, class Info, class InfoImpl>
class TMTCaptureObjectFactory : public virtual DataModel::TICaptureObjectFactory<T, Info>,
                                public virtual Core::ILock
{
public:
    using Copy = typename Core::TIConstValueFactory<T>::Copy;
    using ValueHolder = DataModel::TValueFactory<T, Core::CEventProvider>;

    TMTCaptureObjectFactory() = default;
    TMTCaptureObjectFactory(const TMTCaptureObjectFactory&) = delete;
    TMTCaptureObjectFactory& operator=(const TMTCaptureObjectFactory&) = delete;
    ~TMTCaptureObjectFactory() override = default;

    // Keeps an owned copy, excluding the readers; the event fires after.
    void SetValue(T value) override
    {
        if (m_valueLock)
            m_valueLock->LockExclusive();
        m_holder.SetValue(value);
        m_changed.store(true, std::memory_order_relaxed);
        if (m_valueLock)
            m_valueLock->UnlockExclusive();
        m_valueChanged.Notify();
    }

    // Null while the holder is empty.
    Copy CreateValue() const override
    {
        auto* self = const_cast<TMTCaptureObjectFactory*>(this);
        self->Lock();
        Copy copy = m_holder.CreateValue();
        self->Unlock();
        return copy;
    }

    const Info& GetInfo() const override { return m_info; }
    InfoImpl& GetInfoImpl() { return m_info; }

    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }

    bool IsCapturing() const override { return m_capturing.load(std::memory_order_relaxed); }

    void BeginCapture() override
    {
        if (IsCapturing())
            return;
        m_capturing.store(true, std::memory_order_relaxed);
        m_captureBegun.Notify();
    }

    void EndCapture() override
    {
        if (!IsCapturing())
            return;
        m_capturing.store(false, std::memory_order_relaxed);
        m_captureEnded.Notify();
    }

    // As a reader of the value.
    void Lock() override
    {
        if (m_valueLock)
            m_valueLock->Lock();
    }

    void Unlock() override
    {
        if (m_valueLock)
            m_valueLock->Unlock();
    }

    void SetValueLock(System::CPublishLock* lock) { m_valueLock = lock; }

    // For the owner, while it excludes the readers.
    typename ValueHolder::Holder& GetValueHolder() { return m_holder.GetHolder(); }
    bool IsChanged() const { return m_changed.load(std::memory_order_relaxed); }
    void SetChanged(bool changed) { m_changed.store(changed, std::memory_order_relaxed); }
    // Clears the flag; true when it was set.
    bool TakeChanged() { return m_changed.exchange(false, std::memory_order_acq_rel); }
    // Announces a change to the readers; call it without the value lock.
    void NotifyValueChanged() { m_valueChanged.Notify(); }

private:
    ValueHolder m_holder;
    System::CPublishLock* m_valueLock = nullptr;
    InfoImpl m_info;
    mutable System::CMTEventProvider m_valueChanged;
    mutable System::CMTEventProvider m_captureBegun;
    mutable System::CMTEventProvider m_captureEnded;
    std::atomic<bool> m_capturing{false};
    std::atomic<bool> m_changed{true};
};

} // namespace Morvo::Audio::Plugin
