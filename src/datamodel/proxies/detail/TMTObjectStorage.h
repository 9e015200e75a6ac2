#pragma once

#include "core/threads/CAutoLock.h"
#include "core/threads/CCriticalSection.h"
#include "datamodel/proxies/detail/MTProxyEmptyObjects.h"

namespace Morvo::DataModel::detail
{

// The delivered and pending values of a proxy of an object kind: owned
// clones. The pending clone, swapped under the pending lock, is null when
// nothing waits; clones are made and destroyed outside the lock.
template <class TObject>
class TMTObjectStorage
{
public:
    // What a write from the destination side leaves to do after the send:
    // the replaced clone goes only then, since the caller may have passed it.
    struct SWrite
    {
        explicit SWrite(const TObject* replaced) : replaced(replaced) {}
        SWrite(const SWrite&) = delete;
        SWrite& operator=(const SWrite&) = delete;
        ~SWrite() { delete replaced; }
        bool Fires() const { return false; }
        const TObject* replaced;
    };

    TMTObjectStorage() = default;
    TMTObjectStorage(const TMTObjectStorage&) = delete;
    TMTObjectStorage& operator=(const TMTObjectStorage&) = delete;
    ~TMTObjectStorage() { DestroyValues(); }

    const TObject& Get() const { return *m_delivered; }

    // Source thread, once: a clone of the source's object; nothing pending.
    void Connect(const TObject& value) { m_delivered = value.Clone(); }
    void MakeEmpty() { m_delivered = TMTEmptyObject<TObject>::New(); }

    // Source side: the clone replaces a waiting one; true when none waited,
    // so that one update is queued at a time.
    bool Take(const TObject& value)
    {
        const TObject* clone = value.Clone();
        const TObject* replaced;
        {
            Core::CAutoLock lock(&m_pendingLock);
            replaced = m_pending;
            m_pending = clone;
        }
        delete replaced;
        return !replaced;
    }

    // Destination side: every waiting clone is delivered, equal or not.
    bool Deliver(bool&)
    {
        const TObject* taken;
        {
            Core::CAutoLock lock(&m_pendingLock);
            taken = m_pending;
            m_pending = nullptr;
        }
        if (!taken)
            return false;
        delete m_delivered;
        m_delivered = taken;
        return true;
    }

    SWrite Write(const TObject& value)
    {
        const TObject* replaced = m_delivered;
        m_delivered = value.Clone();
        return SWrite(replaced);
    }

    void DestroyValues()
    {
        delete m_delivered;
        m_delivered = nullptr;
        Core::CAutoLock lock(&m_pendingLock);
        delete m_pending;
        m_pending = nullptr;
    }

private:
    System::CCriticalSection m_pendingLock;
    const TObject* m_delivered = nullptr;
    const TObject* m_pending = nullptr;
};

} // namespace Morvo::DataModel::detail
