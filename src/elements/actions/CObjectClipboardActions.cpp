/*
 * Copies an object's value to the system clipboard and pastes it back into an object of the same
 * type. Both actions wrap the object in one serializer and tag the data with a type built from a
 * fixed id and the object's data type, plus the optional application name. The paste action also
 * polls the clipboard while connected, to keep a model parameter telling whether a paste is
 * possible. Its timer calls back into the action, so it is removed on reconnect, Disconnect and
 * destruction.
 */
#include "elements/actions/CObjectClipboardActions.h"

#include "elements/TypedLookups.h"
#include "elements/actions/CObjectFileActions.h"

#include "core/runtime/IDynamicObject.h"
#include "core/serialization/CObjectClipboard.h"
#include "core/serialization/IDeSerialize.h"
#include "core/serialization/ISerialize.h"
#include "core/system/CClipboard.h"
#include "core/system/IClipboard.h"
#include "core/threads/ITimerProvider.h"
#include "gui/widgets/SystemFunctions.h"
#include "skin/model/ObjectValueRecords.h"
#include "skin/reader/IAppModelConnect.h"

#include <string>

namespace Morvo::AppEngine
{

namespace
{

// Copy, paste and the check for a possible paste all build their type from this prefix, so they
// stay in step.
constexpr const char* kObjectClipboardType = "{A94BDC9F-2AAA-4E3B-B357-9653AF2678CC}";

// The clipboard payload: the object's value as its one member "content".
class CContentSerializer final : public Serialization::ISerialize, public Serialization::IDeSerialize
{
public:
    explicit CContentSerializer(Runtime::IDynamicObject* object) : m_object(object) {}

    bool SerializeTo(Serialization::IWriteDataStream& stream) const override
    {
        return WriteObjectValue(stream, "content", m_object);
    }
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        return ReadObjectValue(stream, "content", m_object);
    }

private:
    Runtime::IDynamicObject* m_object;
};

} // namespace

Core::CCharString GetObjectClipboardDataType(const Runtime::IDynamicObject* object)
{
    Core::CCharString type(kObjectClipboardType);
    type.Append(GetDynamicObjectDataType(object));
    return type;
}

CObjectClipboardAction::CObjectClipboardAction(const Containers::IConstNamedAttributes& attributes)
    : m_objectId(ReadActionText(attributes, "object_id")),
      m_applicativeType(ReadActionText(attributes, "applicative_type"))
{
}

// Only the object counts here; the paste action also needs "alive".
bool CObjectClipboardAction::Connect(IAppModelConnect& model)
{
    Core::IMessageLog* log = GetMessageLog();
    // An action without an object id can still connect, with a null object; an id the model does
    // not know is logged and makes Connect fail.
    bool found = true;
    m_object = nullptr;
    if (m_objectId.GetLength() > 0)
    {
        m_object = model.GetObject(m_objectId);
        if (!m_object)
            LogUnknownObject(log, m_objectId);
        found = m_object != nullptr;
    }
    m_alive = LookupWritableParam(model, "alive", log, "object");
    return found;
}

void CObjectClipboardAction::Disconnect()
{
    m_object = nullptr;
    m_alive = nullptr;
}

const char* CObjectClipboardAction::GetApplication() const
{
    return m_applicativeType.GetLength() > 0 ? m_applicativeType.GetString() : nullptr;
}

void CObjectCopyAction::Execute()
{
    // Returning before Clear leaves the clipboard untouched when there is nothing to copy.
    if (!m_object)
        return;
    Serialization::CObjectClipboard clipboard(System::GetClipboard());
    clipboard.Clear();
    clipboard.CopyObject(CContentSerializer(m_object), GetObjectClipboardDataType(m_object),
                         GetApplication());
}

CObjectPasteAction::CObjectPasteAction(const Containers::IConstNamedAttributes& attributes)
    : CObjectClipboardAction(attributes), m_update(this, &CObjectPasteAction::UpdateEnabledState)
{
    // An element with the id "paste1" drives the parameter "paste1.enabled"; without an id the
    // name stays empty and nothing is polled.
    if (const char* id = attributes.GetValue("id"))
    {
        m_enabledId = id;
        m_enabledId.Append(".enabled");
    }
}

// The timer must not outlive the action, whether or not it was disconnected.
CObjectPasteAction::~CObjectPasteAction()
{
    StopPolling();
}

bool CObjectPasteAction::Connect(IAppModelConnect& model)
{
    // A timer left from an earlier Connect must go before m_timers is overwritten, or it could no
    // longer be removed.
    StopPolling();
    const bool found = CObjectClipboardAction::Connect(model);
    m_enabled = nullptr;
    if (m_enabledId.GetLength() > 0)
        if (Runtime::IDynamicObject* object = model.GetObject(m_enabledId))
            m_enabled = reinterpret_cast<DataModel::ICaptureParam*>(
                object->GetInterface(Runtime::TTypeTexts<DataModel::ICaptureParam>::Id));
    if (m_enabled)
    {
        m_timers = model.GetTimerProvider();
        if (m_timers)
            m_timers->AddTimer(kPollPeriodMs, &m_update);
        // Forgets the last sequence number so that the call below examines the clipboard at once,
        // even if it has not changed since an earlier connection.
        m_lastSequence = -1;
        UpdateEnabledState();
    }
    // Polling may already run when this returns false, so a failed Connect still needs Disconnect
    // or the destructor to stop it.
    return found && m_alive;
}

void CObjectPasteAction::Disconnect()
{
    StopPolling();
    CObjectClipboardAction::Disconnect();
    m_enabled = nullptr;
}

void CObjectPasteAction::StopPolling()
{
    if (m_timers)
        m_timers->RemoveTimer(&m_update, false);
    m_timers = nullptr;
}

void CObjectPasteAction::Execute()
{
    if (!m_object)
        return;
    Serialization::CObjectClipboard clipboard(System::GetClipboard());
    // An "alive" that is already 0 is left alone, so that the restore below does not switch it on.
    const bool holdAlive = m_alive && m_alive->GetValue() != 0.0;
    if (holdAlive)
        m_alive->SetValue(0.0);
    CContentSerializer content(m_object);
    const bool pasted =
        clipboard.PasteObject(content, GetObjectClipboardDataType(m_object), GetApplication());
    // Restored after a failed paste too, and before the error box is shown.
    if (holdAlive)
        m_alive->SetValue(1.0);
    if (!pasted)
        GUI::ShowErrorMessage(nullptr, "Could not paste data from clipboard.", "Paste Error");
}

void CObjectPasteAction::UpdateEnabledState()
{
    if (!m_enabled)
        return;
    System::IClipboard* system = System::GetClipboard();
    if (!system)
        return;
    const int64_t sequence = system->GetSequenceNumber();
    if (sequence == m_lastSequence)
        return;
    m_lastSequence = sequence;
    Serialization::CObjectClipboard clipboard(system);
    // Must be read before BeginCapture, which would otherwise hide whether someone else already
    // held the capture.
    const bool wasCapturing = m_enabled->IsCapturing();
    m_enabled->BeginCapture();
    m_enabled->SetValue(clipboard.HasObject(GetObjectClipboardDataType(m_object), GetApplication()) ? 1.0
                                                                                                    : 0.0);
    // A user gesture in progress keeps its capture.
    if (!wasCapturing)
        m_enabled->EndCapture();
}

} // namespace Morvo::AppEngine
