#pragma once

#include "elements/actions/CBaseCustomAction.h"

#include "core/events/TCommand.h"

#include <cstdint>

namespace Morvo::Runtime
{
class IDynamicObject;
}

namespace Morvo::System
{
class ITimerProvider;
}

namespace Morvo::AppEngine
{

// The clipboard data type of an object: a fixed id followed by the object's
// data-type id.
Core::CCharString GetObjectClipboardDataType(const Runtime::IDynamicObject* object);

// What copying and pasting share: the object ("object_id"), the application
// name ("applicative_type", none when empty) and the model's "alive".
class CObjectClipboardAction : public CBaseCustomAction
{
public:
    explicit CObjectClipboardAction(const Containers::IConstNamedAttributes& attributes);

    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;

protected:
    const char* GetApplication() const;

    Core::CCharString m_objectId;
    Core::CCharString m_applicativeType;
    Runtime::IDynamicObject* m_object = nullptr;
    DataModel::ICaptureParam* m_alive = nullptr;
};

// Copies the object's value to the system clipboard.
class CObjectCopyAction final : public CObjectClipboardAction
{
public:
    using CObjectClipboardAction::CObjectClipboardAction;

    void Execute() override;
};

// Pastes the clipboard's value of this object's type and application into
// the object, with "alive" held at 0 meanwhile; shows the "Paste Error" box
// when there is none or it cannot be read. With an element "id", the model's
// parameter "<id>.enabled" follows whether a paste is possible, polled every
// 500 ms while connected (the clipboard is examined only after it changed).
class CObjectPasteAction final : public CObjectClipboardAction
{
public:
    static constexpr int kPollPeriodMs = 500;

    explicit CObjectPasteAction(const Containers::IConstNamedAttributes& attributes);
    ~CObjectPasteAction() override;

    bool Connect(IAppModelConnect& model) override;
    void Disconnect() override;
    void Execute() override;

    void UpdateEnabledState();

private:
    void StopPolling();

    Core::CCharString m_enabledId;
    DataModel::ICaptureParam* m_enabled = nullptr;
    System::ITimerProvider* m_timers = nullptr;
    int64_t m_lastSequence = -1;
    Core::TCommand<CObjectPasteAction> m_update;
};

class CObjectCopyActionFactory final : public CBaseCustomActionFactory
{
public:
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override
    {
        return new CObjectCopyAction(attributes);
    }
};

class CObjectPasteActionFactory final : public CBaseCustomActionFactory
{
public:
    ICustomAction* Create(const Containers::IConstNamedAttributes& attributes) override
    {
        return new CObjectPasteAction(attributes);
    }
};

} // namespace Morvo::AppEngine
