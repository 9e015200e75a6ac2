// "Audio I/O...": edits a copy of the hosted plug-in's I/O map and, when
// the user changed it, puts a value rebuilt with the new map into the slot.

#include "pluginhost/ui/CLoadAudioPluginAction.h"

#include "core/runtime/CObjectsFactory.h"
#include "core/runtime/IDynamicObject.h"
#include "core/serialization/CMemDataObject.h"
#include "dsp/io/IIOConfiguration.h"
#include "plugin/hosted/IAudioPlugin.h"
#include "plugin/hosted/IAudioProcessor.h"
#include "pluginhost/common/CProcessorIOMap.h"
#include "pluginhost/common/IAudioPluginPropertyValue.h"
#include "pluginhost/ui/CAudioPluginIOWindow.h"

#include <algorithm>
#include <memory>
#include <string>

namespace Morvo::Audio::PluginHost
{

namespace ActionAudioIO
{

// Far more host channels than any list shows; also keeps the rounding
// within an int.
constexpr double kMaxHostChannels = 1024.0;

int RoundedCount(const DataModel::IConstCaptureParam& count)
{
    const double value = count.GetValue() + 0.5;
    if (!(value >= 0.0))
        return 0;
    return static_cast<int>(std::min(value, kMaxHostChannels));
}

} // namespace ActionAudioIO

void CLoadAudioPluginAction::EditAudioIO()
{
    IAudioPluginPropertyValue* current = GetPluginPropertyValue();
    if (!current)
        return;
    // The window waits in a message loop, where the slot may change: a copy
    // keeps the value and its plug-in alive meanwhile.
    const std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> kept(current->Clone());
    auto* value = kept ? dynamic_cast<IAudioPluginPropertyValue*>(
                             kept->GetInterface(IAudioPluginPropertyValue::InterfaceId))
                       : nullptr;
    Core::IRefCountItem<Plugin::IAudioPlugin*>* item = value ? value->GetPlugin() : nullptr;
    Plugin::IAudioPlugin* plugin = item ? item->GetValue() : nullptr;
    if (!plugin)
        return;
    Plugin::IAudioProcessor& processor = *plugin->GetProcessor();
    DSP::CProcessorIOMap map(value->GetIOMap());
    int hostInputs = 0;
    int hostOutputs = 0;
    if (m_connectedInputs && m_connectedOutputs)
    {
        hostInputs = hostOutputs = std::max(ActionAudioIO::RoundedCount(*m_connectedInputs),
                                            ActionAudioIO::RoundedCount(*m_connectedOutputs));
    }
    else
    {
        // A skin without the host's counts offers what the plug-in runs
        // with now.
        const DSP::IIOConfiguration& configuration = processor.GetIOConfiguration();
        hostInputs = std::max(1, configuration.GetInputs().GetCount());
        hostOutputs = std::max(1, configuration.GetOutputs().GetCount());
    }

    CAudioPluginIOWindow window(map, processor, hostInputs, hostOutputs);
    const char* custom = m_customName ? m_customName->GetValue() : nullptr;
    const std::string title =
        std::string(custom && custom[0] ? custom : value->GetPluginName().GetString()) + " Audio I/O";
    window.SetTitle(title.c_str());
    if (!window.RunModal(m_hostWidget) || map == value->GetIOMap() || !m_pluginProperty)
        return;

    // The plug-in is set up anew through a fresh value with the same state.
    Serialization::CMemDataObject state;
    if (!value->SerializeTo(state))
        return;
    std::unique_ptr<DataModel::Objects::IDynamicPropertyValue> created(
        static_cast<DataModel::Objects::IDynamicPropertyValue*>(Runtime::CreateObject(
            value->GetTypeId(), DataModel::Objects::IDynamicPropertyValue::InterfaceId)));
    auto* fresh = created ? dynamic_cast<IAudioPluginPropertyValue*>(
                                created->GetInterface(IAudioPluginPropertyValue::InterfaceId))
                          : nullptr;
    if (!fresh)
        return;
    ConnectNewValue(*fresh);
    if (!fresh->DeSerializeFrom(state))
        return;
    fresh->SetIOMap(map);
    m_pluginProperty->BeginCapture();
    m_pluginProperty->SetValue(*created);
    m_pluginProperty->EndCapture();
}

} // namespace Morvo::Audio::PluginHost
