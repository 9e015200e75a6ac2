#include "elements/CSubSkinPersistentData.h"

#include "elements/CGUISubSkinLightWidget.h"

#include "core/runtime/TObjectFactory.h"
#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"

#include <cstring>
#include <memory>

namespace Morvo::AppEngine
{

namespace
{

constexpr const char* kSourceTypes[] = {"file", "string"};

bool IsOwnClassId(const char* typeId)
{
    return typeId && std::strcmp(typeId, CSubSkinPersistentData::ClassId) == 0;
}

} // namespace

CSubSkinPersistentData::CSubSkinPersistentData(int sourceType, const char* source, const CModelState& state)
    : m_sourceType(sourceType), m_source(source ? source : ""), m_state(state)
{
}

const Runtime::IDynamicObject* CSubSkinPersistentData::GetInterface(const char* typeId) const
{
    return IsOwnClassId(typeId) ? this : nullptr;
}

Runtime::IDynamicObject* CSubSkinPersistentData::GetInterface(const char* typeId)
{
    return IsOwnClassId(typeId) ? this : nullptr;
}

bool CSubSkinPersistentData::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    bool result = m_sourceType == 0 || m_sourceType == 1;
    if (result)
        result = stream.WriteString("srcType", kSourceTypes[m_sourceType]);
    result = stream.WriteString("src", m_source.GetString()) && result;
    return stream.WriteObject("state", m_state) && result;
}

bool CSubSkinPersistentData::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    char* text = nullptr;
    if (stream.ReadNewString("srcType", text) && text)
    {
        const std::unique_ptr<char[]> type(text);
        for (int index = 0; index < 2; ++index)
            if (std::strcmp(type.get(), kSourceTypes[index]) == 0)
                m_sourceType = index;
    }
    text = nullptr;
    const bool sourceRead = stream.ReadNewString("src", text);
    if (sourceRead)
        m_source.Attach(text);
    const bool stateRead = stream.ReadObject("state", m_state);
    return (sourceRead && stateRead) || stream.IsIncremental();
}

DataModel::Objects::IDynamicPropertyValue* CSubSkinPersistentData::Clone() const
{
    return new CSubSkinPersistentData(m_sourceType, m_source.GetString(), m_state);
}

CSubSkinPersistentWrapper::CSubSkinPersistentWrapper(CGUISubSkinLightWidget& widget) : m_widget(&widget)
{
    widget.GetSourceChangedEvent().AddListener(m_onFileChanged);
    widget.GetInnerSKMLChangedEvent().AddListener(m_onTextChanged);
    widget.GetSkinUI().GetSkinModel().GetPersistentNotifyEvent().AddListener(m_onStateChanged);
}

CSubSkinPersistentWrapper::~CSubSkinPersistentWrapper()
{
    Disconnect();
}

void CSubSkinPersistentWrapper::Disconnect()
{
    if (!m_widget)
        return;
    m_widget->GetSourceChangedEvent().RemoveListener(&m_onFileChanged);
    m_widget->GetInnerSKMLChangedEvent().RemoveListener(&m_onTextChanged);
    m_widget->GetSkinUI().GetSkinModel().GetPersistentNotifyEvent().RemoveListener(&m_onStateChanged);
    m_widget = nullptr;
}

CSubSkinPersistentWrapper::Value CSubSkinPersistentWrapper::GetValue() const
{
    if (!m_widget)
        return m_value;
    if (m_stateDirty)
    {
        m_widget->SaveInnerState(m_value.GetState());
        m_stateDirty = false;
    }
    m_value.SetSourceType(m_widget->GetSourceIndex());
    m_value.SetSource(m_widget->GetSourceText());
    return m_value;
}

void CSubSkinPersistentWrapper::SetValue(Value value)
{
    if (!m_widget)
        return;
    m_setting = true;
    int type = 0;
    Core::CCharString source(m_widget->GetInitialFile());
    CModelState state;
    if (const auto* data =
            dynamic_cast<const CSubSkinPersistentData*>(value.GetInterface(CSubSkinPersistentData::ClassId)))
    {
        // A preset or project may come from anywhere: its SKML would run
        // with the skin's rights.
        if (m_widget->IsTrustedSource(data->GetSourceType(), data->GetSource()))
        {
            type = data->GetSourceType();
            source = data->GetSource();
            state = data->GetState();
        }
        else
        {
            m_widget->ReportRefusedSource(data->GetSourceType(), data->GetSource());
        }
    }
    m_widget->SetSource(type, source.GetString(), &state);
    // A posted reload applies the state later: until the model changes,
    // the value is what was restored.
    m_value.GetState() = state;
    m_stateDirty = false;
    m_setting = false;
}

void CSubSkinPersistentWrapper::OnStateChanged()
{
    if (!m_setting)
        m_stateDirty = true;
    m_valueChanged.Notify();
}

void CSubSkinPersistentWrapper::BeginCapture()
{
    if (m_capturing)
        return;
    m_capturing = true;
    m_captureBegun.Notify();
}

void CSubSkinPersistentWrapper::EndCapture()
{
    if (!m_capturing)
        return;
    m_capturing = false;
    m_captureEnded.Notify();
}

} // namespace Morvo::AppEngine

template struct Morvo::Runtime::TStaticFactory<Morvo::AppEngine::CSubSkinPersistentData,
                                               Morvo::DataModel::Objects::IDynamicPropertyValue>;
