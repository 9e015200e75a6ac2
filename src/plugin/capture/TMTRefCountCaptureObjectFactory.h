#pragma once

#include "core/threads/CCriticalSection.h"
#include "core/threads/CMTEventProvider.h"
#include "core/threads/ILock.h"
#include "datamodel/TICaptureObjectFactory.h"
#include "platform/threads.h"
#include "plugin/capture/CaptureKinds.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Morvo::Audio::Plugin
{

// An input of the plug-in (a string, curve, surface or custom value) shared
// by the editor, the state loader and the audio side. The value sits in an
// immutable counted item: the audio side takes the current item under the
// value lock (AddRef, then clear the changed flag) and uses it without a
// lock; a store swaps in a new item and parks the old one, which is deleted
// by a later release pass once nobody else holds it. Deletions therefore
// happen only on storing threads, or on the release thread when one is set.
template <class T, class Info, class InfoImpl>
class TMTRefCountCaptureObjectFactory : public virtual DataModel::TICaptureObjectFactory<T, Info>,
                                        public virtual Core::ILock
{
public:
    using Kind = detail::TCaptureKind<T>;
    using Item = typename Kind::Item;
    using Copy = typename Core::TIConstValueFactory<T>::Copy;

    TMTRefCountCaptureObjectFactory() = default;
    TMTRefCountCaptureObjectFactory(const TMTRefCountCaptureObjectFactory&) = delete;
    TMTRefCountCaptureObjectFactory& operator=(const TMTRefCountCaptureObjectFactory&) = delete;

    // Items still held by readers outlive the object until their Release.
    ~TMTRefCountCaptureObjectFactory() override
    {
        if (m_current)
            m_current->Release();
        System::CCriticalSection& lock = m_releaseLock;
        lock.Lock();
        for (Item* item : m_parked)
            item->Release();
        m_parked.clear();
        lock.Unlock();
    }

    // Stores `value` itself and owns it from now on: the caller created it on
    // the heap and must not touch it afterwards. Texts are copied.
    virtual void AdoptValue(T value) { Store(value, false); }

    // Stores a copy; the caller keeps its argument.
    void SetValue(T value) override { Store(value, true); }

    // A copy of the current value that the caller owns; null before the first
    // value.
    Copy CreateValue() const override
    {
        const_cast<TMTRefCountCaptureObjectFactory*>(this)->Lock();
        Copy copy = m_current ? Kind::Copy(*m_current) : nullptr;
        const_cast<TMTRefCountCaptureObjectFactory*>(this)->Unlock();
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

    // The owner's lock over the current item and the changed flag; without
    // one both do nothing.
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

    // Deletes the parked items that only this object still holds. With a
    // release thread set, only that thread releases.
    void ReleaseUnusedValues()
    {
        m_releaseLock.Lock();
        if (!m_hasReleaseThread || m_releaseThread == platform::threads::current_id())
        {
            const auto unused = [](Item* item)
            {
                if (item->GetRefCount() != 1)
                    return false;
                item->Release();
                return true;
            };
            m_parked.erase(std::remove_if(m_parked.begin(), m_parked.end(), unused), m_parked.end());
        }
        m_releaseLock.Unlock();
    }

    // The thread that must delete this object's values.
    void SetReleaseThread(platform::threads::ThreadId thread)
    {
        m_releaseLock.Lock();
        m_releaseThread = thread;
        m_hasReleaseThread = true;
        m_releaseLock.Unlock();
    }

    // For the audio side, with the value lock held: the current item (take a
    // reference to keep it beyond the lock) and whether it is new since it
    // was last taken.
    Item* GetCurrentItem() const { return m_current; }
    bool IsChanged() const { return m_changed.load(std::memory_order_relaxed); }
    void ClearChanged() { m_changed.store(false, std::memory_order_relaxed); }

    // Items waiting for their release pass.
    int GetParkedCount() const
    {
        m_releaseLock.Lock();
        const int count = static_cast<int>(m_parked.size());
        m_releaseLock.Unlock();
        return count;
    }

private:
    void Store(T value, bool copy)
    {
        // A reference keeps the held item alive while it is compared outside
        // the value lock, whoever else stores meanwhile.
        Lock();
        Item* held = m_current;
        if (held)
            held->AddRef();
        Unlock();
        const bool replace = !held || Kind::Differs(value, *held);
        if (held)
            held->Release();

        Item* park = nullptr;
        if (replace)
        {
            Item* item = Kind::MakeItem(value, copy);
            Lock();
            park = m_current;
            m_current = item;
            m_changed.store(true, std::memory_order_relaxed);
            Unlock();
        }
        else if (!copy)
        {
            // The adopted object goes with the next release pass.
            if constexpr (!std::is_same_v<T, const char*>)
                park = Kind::MakeItem(value, false);
        }

        m_releaseLock.Lock();
        if (park)
            m_parked.push_back(park);
        ReleaseUnusedValues();
        m_releaseLock.Unlock();

        if (replace)
            m_valueChanged.Notify();
    }

    Item* m_current = nullptr;
    Core::ILock* m_valueLock = nullptr;
    InfoImpl m_info;
    mutable System::CCriticalSection m_releaseLock;
    std::vector<Item*> m_parked;
    platform::threads::ThreadId m_releaseThread = 0;
    bool m_hasReleaseThread = false;
    mutable System::CMTEventProvider m_valueChanged;
    mutable System::CMTEventProvider m_captureBegun;
    mutable System::CMTEventProvider m_captureEnded;
    std::atomic<bool> m_capturing{false};
    std::atomic<bool> m_changed{true};
};

} // namespace Morvo::Audio::Plugin
