#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/ICapture.h"
#include "core/events/TCommand.h"
#include "core/events/TIValue.h"
#include "core/threads/CAutoLock.h"
#include "core/threads/CCriticalSection.h"
#include "core/threads/IThreadInvoker.h"
#include "datamodel/TICaptureObjectProxy.h"
#include "datamodel/proxies/CMTProxyCommandBlock.h"

#include <atomic>
#include <cassert>

namespace Morvo::DataModel::detail
{

// What every cross-thread proxy does, whatever it stores: the connection
// to the source on the source thread, the capture state and the commands
// between the threads. Storage holds the delivered and pending values of
// the kind (TMTValueStorage, TMTObjectStorage).
//
// The proxy is reached from other threads only through its command block,
// whose calls enter here without virtual dispatch: a source notification
// may come while a derived part is still being built or already gone.
template <class TIConstCaptureObject, class Info, class T, class Storage>
class TMTProxyBase : public virtual TIConstCaptureObjectProxy<TIConstCaptureObject>
{
public:
    // Connects on the source thread and returns once that has run. When
    // the source invoker refuses (its thread has stopped) the proxy stays
    // unconnected: it shows the kind's empty value, hears nothing and its
    // setters do nothing. Source and invokers are borrowed and must outlive
    // the proxy; without a destination invoker the proxy is read in pull
    // mode (its readers take the pending state over first).
    TMTProxyBase(TIConstCaptureObject* source, System::IThreadInvoker* destination,
                 System::IThreadInvoker* sourceInvoker)
        : m_destination(destination), m_sourceInvoker(sourceInvoker), m_source(source),
          m_block(Block::Create(this, Block::Calls{&RunUpdate, &RunCaptureUpdate, &RunSourceValueChanged,
                                                   &RunSourceBeginCapture, &RunSourceEndCapture}))
    {
        assert(source && "a cross-thread proxy needs a source");
        if (m_sourceInvoker && m_source)
            m_sourceInvoker->Send(new Command(this, &TMTProxyBase::Connect), true);
        if (!m_connected)
            m_storage.MakeEmpty();
    }
    TMTProxyBase(const TMTProxyBase&) = delete;
    TMTProxyBase& operator=(const TMTProxyBase&) = delete;

    // On the thread that runs the proxy's posted commands (any thread in
    // pull mode): disconnects on the source thread and waits.
    ~TMTProxyBase() override
    {
        if (m_connected)
            m_sourceInvoker->Send(new Command(this, &TMTProxyBase::Disconnect), true);
        m_block->Release();
        m_storage.DestroyValues();
    }

    // The delivered value; for texts valid until it next changes, for
    // objects until the next delivery or SetValue.
    T GetValue() const override
    {
        if (!m_destination)
            Self()->DeliverValue();
        return m_storage.Get();
    }
    bool IsCapturing() const override
    {
        if (!m_destination)
            Self()->DeliverCaptureState();
        return m_deliveredCapturing.load(std::memory_order_relaxed);
    }
    // The source's own description.
    const Info& GetInfo() const override { return m_source->GetInfo(); }

    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }

    // Takes the newest pending value over and fires value-changed, under
    // the update lock, when it changed (for objects: when one waited).
    void UpdateValue() override { DeliverValue(); }
    // Delivers nothing: a waiting object is taken by the next UpdateValue.
    void EnableUpdates(bool enable) override
    {
        Core::CAutoLock lock(&m_updateLock);
        m_updatesEnabled = enable;
    }

protected:
    // The write side of the read-write proxies, on the destination thread:
    // each stores locally, sends to the source, waits, then fires.
    void WriteValue(Core::TIValue<T>* target, T value)
    {
        if (!m_connected)
            return;
        const auto write = m_storage.Write(value);
        using Setter = Core::TArgCommand<Core::TIValue<T>, T>;
        m_sourceInvoker->Send(
            new Core::TArgCommandWrapper<Setter>(target, &Core::TIValue<T>::SetValue, value), true);
        if (write.Fires())
            m_valueChanged.Notify();
    }

    void WriteCapture(Core::ICapture* target, bool begin)
    {
        if (!m_connected)
            return;
        const bool was = m_deliveredCapturing.load(std::memory_order_relaxed);
        m_deliveredCapturing.store(begin, std::memory_order_relaxed);
        m_sourceInvoker->Send(new Core::TCommand<Core::ICapture>(target, begin ? &Core::ICapture::BeginCapture
                                                                               : &Core::ICapture::EndCapture),
                              true);
        if (begin && !was)
            m_captureBegun.Notify();
        else if (!begin && was)
            m_captureEnded.Notify();
    }

private:
    using Command = Core::TCommand<TMTProxyBase>;
    using Block = CMTProxyCommandBlock;

    static TMTProxyBase* From(void* proxy) { return static_cast<TMTProxyBase*>(proxy); }
    static void RunUpdate(void* proxy) { From(proxy)->DeliverValue(); }
    static void RunCaptureUpdate(void* proxy) { From(proxy)->DeliverCaptureState(); }
    static void RunSourceValueChanged(void* proxy) { From(proxy)->OnSourceValueChanged(); }
    static void RunSourceBeginCapture(void* proxy) { From(proxy)->OnSourceCapture(true); }
    static void RunSourceEndCapture(void* proxy) { From(proxy)->OnSourceCapture(false); }

    TMTProxyBase* Self() const { return const_cast<TMTProxyBase*>(this); }

    // Source thread.
    void Connect()
    {
        m_beginListener = Listen(Block::ESourceEvent::kBeginCapture, m_source->GetBeginCaptureEvent());
        m_endListener = Listen(Block::ESourceEvent::kEndCapture, m_source->GetEndCaptureEvent());
        m_valueListener = Listen(Block::ESourceEvent::kValueChanged, m_source->GetValueChangedEvent());
        m_storage.Connect(m_source->GetValue());
        m_deliveredCapturing.store(m_source->IsCapturing(), std::memory_order_relaxed);
        m_pendingCapturing.store(m_source->IsCapturing(), std::memory_order_relaxed);
        m_connected = true;
    }

    Core::ICommand* Listen(Block::ESourceEvent which, Core::IEventProvider* event)
    {
        Core::ICommand* listener = m_block->NewListener(which, event);
        event->AddListener(listener);
        return listener;
    }

    // Source thread.
    void Disconnect()
    {
        m_source->GetBeginCaptureEvent()->RemoveListener(m_beginListener, true);
        m_source->GetEndCaptureEvent()->RemoveListener(m_endListener, true);
        m_source->GetValueChangedEvent()->RemoveListener(m_valueListener, true);
    }

    // The thread that fires the source, inside its notification.
    void OnSourceValueChanged()
    {
        if (m_storage.Take(m_source->GetValue()) && m_destination)
            m_block->PostUpdate(m_destination);
    }

    void OnSourceCapture(bool capturing)
    {
        // Sequentially consistent, as the re-read in DeliverCaptureState: one
        // of the two sides sees the other's store.
        m_pendingCapturing.store(capturing);
        if (m_deliveredCapturing.load() != capturing && m_destination)
            m_block->PostCaptureUpdate(m_destination);
    }

    // Destination thread (the reader's in pull mode).
    void DeliverValue()
    {
        Core::CAutoLock lock(&m_updateLock);
        if (!m_updatesEnabled)
            return;
        bool moved = false;
        const bool changed = m_storage.Deliver(moved);
        if (moved && m_destination)
            m_block->PostUpdate(m_destination);
        if (changed)
            m_valueChanged.Notify();
    }

    void DeliverCaptureState()
    {
        const bool pending = m_pendingCapturing.load(std::memory_order_relaxed);
        if (pending == m_deliveredCapturing.load(std::memory_order_relaxed))
            return;
        m_deliveredCapturing.store(pending);
        // A source move between the two reads may have compared against the
        // old delivered flag and posted nothing: post for it here.
        if (m_pendingCapturing.load() != pending && m_destination)
            m_block->PostCaptureUpdate(m_destination);
        if (pending)
            m_captureBegun.Notify();
        else
            m_captureEnded.Notify();
    }

    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_captureBegun;
    mutable Core::CEventProvider m_captureEnded;
    System::IThreadInvoker* m_destination;
    System::IThreadInvoker* m_sourceInvoker;
    // The pending lock (object kinds), then the delivered and pending values.
    Storage m_storage;
    std::atomic<bool> m_deliveredCapturing{false};
    std::atomic<bool> m_pendingCapturing{false};
    TIConstCaptureObject* m_source;
    Core::ICommand* m_beginListener = nullptr;
    Core::ICommand* m_endListener = nullptr;
    Core::ICommand* m_valueListener = nullptr;
    // Owns the update and capture commands.
    Block* m_block;
    System::CCriticalSection m_updateLock;
    bool m_updatesEnabled = true;
    // Set by Connect on the source thread, read after the send returned.
    bool m_connected = false;
};

} // namespace Morvo::DataModel::detail
