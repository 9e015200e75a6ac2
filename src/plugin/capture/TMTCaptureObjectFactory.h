#pragma once

#include "core/events/CEventProvider.h"
#include "core/threads/CMTEventProvider.h"
#include "core/threads/ILock.h"
#include "datamodel/TICaptureObjectFactory.h"
#include "datamodel/TValueFactory.h"

#include <atomic>

namespace Morvo::Audio::Plugin
{

// An output of the plug-in (a string, curve, surface or custom value). Its
// owner points the value holder at the effect's own output value, which the
// holder does not own, and touches holder and changed flag only with the
// value lock held; readers get copies under the same lock.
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

    // Keeps an owned copy; the event fires after the lock is released.
    void SetValue(T value) override
    {
        Lock();
        m_holder.SetValue(value);
        m_changed.store(true, std::memory_order_relaxed);
        Unlock();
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

    void SetValueLock(Core::ILock* lock) { m_valueLock = lock; }

    // For the owner, with the value lock held.
    typename ValueHolder::Holder& GetValueHolder() { return m_holder.GetHolder(); }
    bool IsChanged() const { return m_changed.load(std::memory_order_relaxed); }
    void SetChanged(bool changed) { m_changed.store(changed, std::memory_order_relaxed); }
    // Announces a change to the readers; call it without the value lock.
    void NotifyValueChanged() { m_valueChanged.Notify(); }

private:
    ValueHolder m_holder;
    Core::ILock* m_valueLock = nullptr;
    InfoImpl m_info;
    mutable System::CMTEventProvider m_valueChanged;
    mutable System::CMTEventProvider m_captureBegun;
    mutable System::CMTEventProvider m_captureEnded;
    std::atomic<bool> m_capturing{false};
    std::atomic<bool> m_changed{true};
};

} // namespace Morvo::Audio::Plugin
