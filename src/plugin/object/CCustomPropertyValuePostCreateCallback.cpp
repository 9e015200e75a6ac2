#include "plugin/object/CCustomPropertyValuePostCreateCallback.h"

#include "core/serialization/IDynamicPropertyValue.h"

namespace Morvo::Audio::Plugin
{

void CCustomPropertyValuePostCreateCallback::OnCreated(DataModel::Objects::IDynamicPropertyValue* value) const
{
    if (!value)
        return;
    if (m_metadata)
        if (auto* connect = dynamic_cast<IMetadataConnect*>(value->GetInterface(IMetadataConnect::TypeId)))
            connect->ConnectMetadata(m_metadata);
    if (auto* rate = dynamic_cast<ISampleRate*>(value->GetInterface(ISampleRate::TypeId)))
        if (rate->GetSampleRate() != m_settings.sampleRate)
            rate->SetSampleRate(m_settings.sampleRate);
    if (auto* init = dynamic_cast<IAudioInit*>(value->GetInterface(IAudioInit::TypeId)))
        init->SetAudioInitSettings(m_settings);
}

} // namespace Morvo::Audio::Plugin
