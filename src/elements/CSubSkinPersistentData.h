#pragma once

#include "core/events/CEventProvider.h"
#include "core/events/IDisconnect.h"
#include "core/events/TCommand.h"
#include "core/runtime/RegisteredIds.h"
#include "core/serialization/IDynamicPropertyValue.h"
#include "core/strings/CCharString.h"
#include "dsp/descriptions/CCustomPropertyInfo.h"
#include "skin/model/CModelState.h"
#include "skin/model/ISkinModel.h"

namespace Morvo::AppEngine
{

class CGUISubSkinLightWidget;

// The saved state of a sub-skin as one custom-property value: its source
// (a file, type 0, or SKML text, type 1) and its model's state. Stored as
// "srcType" ("file" or "string"), "src" and "state".
class CSubSkinPersistentData : public virtual DataModel::Objects::IDynamicPropertyValue
{
public:
    static constexpr const char* ClassId = Runtime::ClassIds::CSubSkinPersistentData;

    CSubSkinPersistentData() = default;
    CSubSkinPersistentData(int sourceType, const char* source, const CModelState& state);

    int GetSourceType() const { return m_sourceType; }
    void SetSourceType(int type) { m_sourceType = type; }
    const char* GetSource() const { return m_source.GetString(); }
    void SetSource(const char* source) { m_source = source ? source : ""; }
    const CModelState& GetState() const { return m_state; }
    CModelState& GetState() { return m_state; }

    // Itself for its own class id only.
    const Runtime::IDynamicObject* GetInterface(const char* typeId) const override;
    Runtime::IDynamicObject* GetInterface(const char* typeId) override;
    const char* GetTypeId() const override { return ClassId; }
    // False, without "srcType", for a type other than 0 and 1.
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // An unknown or missing "srcType" keeps the type; true when "src" and
    // "state" were read, or for an incremental stream.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    IDynamicPropertyValue* Clone() const override;
    // Never equal: every write counts as a change.
    bool Equals(const IDynamicPropertyValue&) const override { return false; }

private:
    int m_sourceType = 0;
    Core::CCharString m_source;
    CModelState m_state;
};

// The "<id>.persistent_data" property of a sub-skin: reads the widget's
// current source and inner state, and restores both. A restored source the
// widget does not trust is refused with a warning, and "src" loads with an
// empty state instead. The widget is borrowed; Disconnect before it goes.
class CSubSkinPersistentWrapper : public virtual CustomPropertyKind::Writable,
                                  public virtual Core::IDisconnect
{
public:
    using Value = const DataModel::Objects::IDynamicPropertyValue&;

    explicit CSubSkinPersistentWrapper(CGUISubSkinLightWidget& widget);
    ~CSubSkinPersistentWrapper() override;
    CSubSkinPersistentWrapper(const CSubSkinPersistentWrapper&) = delete;
    CSubSkinPersistentWrapper& operator=(const CSubSkinPersistentWrapper&) = delete;

    Value GetValue() const override;
    void SetValue(Value value) override;
    Core::IEventProvider* GetValueChangedEvent() const override { return &m_valueChanged; }
    const DataModel::Objects::IConstCustomPropertyInfo& GetInfo() const override { return m_info; }

    void BeginCapture() override;
    void EndCapture() override;
    bool IsCapturing() const override { return m_capturing; }
    Core::IEventProvider* GetBeginCaptureEvent() const override { return &m_captureBegun; }
    Core::IEventProvider* GetEndCaptureEvent() const override { return &m_captureEnded; }

    void Disconnect() override;

private:
    void OnSourceChanged() { m_valueChanged.Notify(); }
    void OnStateChanged();

    DataModel::Objects::CCustomPropertyInfo m_info;
    mutable Core::CEventProvider m_valueChanged;
    mutable Core::CEventProvider m_captureBegun;
    mutable Core::CEventProvider m_captureEnded;
    CGUISubSkinLightWidget* m_widget;
    Core::TCommand<CSubSkinPersistentWrapper> m_onFileChanged{this,
                                                              &CSubSkinPersistentWrapper::OnSourceChanged};
    Core::TCommand<CSubSkinPersistentWrapper> m_onTextChanged{this,
                                                              &CSubSkinPersistentWrapper::OnSourceChanged};
    Core::TCommand<CSubSkinPersistentWrapper> m_onStateChanged{this,
                                                               &CSubSkinPersistentWrapper::OnStateChanged};
    mutable CSubSkinPersistentData m_value;
    mutable bool m_stateDirty = true;
    bool m_setting = false;
    bool m_capturing = false;
};

} // namespace Morvo::AppEngine
