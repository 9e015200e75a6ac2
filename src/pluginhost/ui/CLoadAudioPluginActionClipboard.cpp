// Cut, copy and paste of the hosted plug-in: its value as a typed object,
// its custom name as raw text and its parameter map as a list of indices.

#include "pluginhost/ui/CLoadAudioPluginAction.h"

#include "core/containers/IConstBuffer.h"
#include "core/runtime/IDynamicObject.h"
#include "core/serialization/CObjectClipboard.h"
#include "core/serialization/ClipboardFormatName.h"
#include "core/serialization/TStdContainerSerializer.h"
#include "core/system/CClipboard.h"
#include "dsp/descriptions/IConstCustomPropertyInfo.h"
#include "gui/widgets/IWidget.h"
#include "gui/windows/WindowSystemFunctions.h"
#include "plugin/hosted/IAudioPlugin.h"
#include "plugin/hosted/IAudioProcessor.h"
#include "plugin/object/ConnectPropertyValue.h"
#include "pluginhost/common/CParamsMappingTable.h"
#include "pluginhost/common/IAudioPluginPropertyValue.h"
#include "pluginhost/ui/CPluginEditorWindow.h"
#include "skin/model/CAppNamedObjectsMTProxyFactory.h"

#include <cstring>
#include <list>
#include <memory>
#include <string>

namespace Morvo::Audio::PluginHost
{

namespace ActionClipboard
{

// Copy and paste find the data by these strings, so changing one makes data copied under the old
// string unreadable here.
constexpr const char* kParamsMapDataType = "PluginParamsMap";
constexpr const char* kParamsMapItem = "item";
constexpr const char* kNameApplication = "PluginName";
constexpr const char* kNameDataType = "{A4DF3AE3-ED5B-4804-9290-FDBC9350A708}";
// Clipboard data comes from anywhere: a longer name is cut, a longer map
// refused.
constexpr size_t kMaxNameBytes = 1024;
constexpr size_t kMaxMapItems = 4096;

// Built in one place, so that CopyPlugin and ReadCustomName agree on the format.
Core::CCharString NameFormat()
{
    Core::CCharString name;
    Serialization::MakeClipboardFormatName(kNameDataType, kNameApplication, name);
    return name;
}

// The name up to its first zero, within the block's first 1024 bytes; false
// without the format.
bool ReadCustomName(System::IClipboard& clipboard, std::string& name)
{
    const std::unique_ptr<Core::IConstBuffer> block(clipboard.GetData(NameFormat().GetString()));
    if (!block || !block->GetData())
        return false;
    const char* bytes = static_cast<const char*>(block->GetData());
    const size_t size = block->GetSize() < kMaxNameBytes ? block->GetSize() : kMaxNameBytes;
    // The search stays within size, so a block without a terminator is not read past its end. The
    // five bytes of "Lead" and its zero give offset 4 and the name "Lead"; with no zero found, all
    // size bytes are taken.
    const void* zero = std::memchr(bytes, 0, size);
    name.assign(bytes, zero ? static_cast<size_t>(static_cast<const char*>(zero) - bytes) : size);
    return true;
}

} // namespace ActionClipboard

// Prepares a value before its state is read into it; pasting and EditAudioIO share it. It
// dereferences m_pluginProperty, so callers test that first.
void CLoadAudioPluginAction::ConnectNewValue(IAudioPluginPropertyValue& value)
{
    auto* metadata = dynamic_cast<Runtime::IDynamicObject*>(
        const_cast<DataModel::Objects::IConstCustomPropertyInfo*>(&m_pluginProperty->GetInfo()));
    // Stays null without a global model, and null is then handed on. The factory and the settings
    // are locals that end with this call.
    std::unique_ptr<AppEngine::CAppNamedObjectsMTProxyFactory> preferences;
    if (m_globalModel)
        preferences = std::make_unique<AppEngine::CAppNamedObjectsMTProxyFactory>(m_globalModel, nullptr);
    const Plugin::AudioInitSettings settings = GetProcessSettings();
    Plugin::ConnectPropertyValue(&value, metadata, preferences.get(), &settings);
}

void CLoadAudioPluginAction::CopyPlugin()
{
    IAudioPluginPropertyValue* value = GetPluginPropertyValue();
    if (!value)
        return;
    System::IClipboard* system = System::GetClipboard();
    Serialization::CObjectClipboard clipboard(system);
    // An empty slot has returned by now, so it leaves the clipboard as it was. Clearing comes
    // before the first write because the value, name and map are added one after another.
    clipboard.Clear();
    clipboard.CopyTypedObject(*value, IAudioPluginPropertyValue::InterfaceId, nullptr);
    // The length counts the terminator, at which ReadCustomName stops. An empty name is still
    // written, as one byte.
    if (const char* name = m_customName ? m_customName->GetValue() : nullptr; name && system)
        system->SetData(name, static_cast<int>(std::strlen(name) + 1),
                        ActionClipboard::NameFormat().GetString());
    // Without a plug-in index nothing of the table is this plug-in's.
    const CParamsMappingTable* table = GetMappingTable();
    if (!table || GetPluginIndex() == -1)
        return;
    std::list<int> params;
    // With plug-in index 1, rows (1, 5), (0, 2) and (1, 9) as plug-in and parameter give the list
    // 5, 9. The list carries no controls; pasting has them assigned anew.
    for (int i = 0; i < table->GetCount(); ++i)
        if ((*table)[i].pluginPropIndex == GetPluginIndex())
            params.push_back((*table)[i].paramIndex);
    if (params.empty())
        return;
    const Serialization::TStdContainerSerializer<std::list<int>> payload(&params,
                                                                         ActionClipboard::kParamsMapItem);
    clipboard.CopyObject(payload, ActionClipboard::kParamsMapDataType, nullptr);
}

void CLoadAudioPluginAction::CutPlugin()
{
    // Copying comes first, since it reads the value, name and map from the slot that is then
    // emptied.
    CopyPlugin();
    RemovePlugin();
}

bool CLoadAudioPluginAction::PastePlugin()
{
    if (!m_pluginProperty)
        return false;
    System::IClipboard* system = System::GetClipboard();
    Serialization::CObjectClipboard clipboard(system);
    // Only creates an object of the clipboard's type; the second paste call below fills it. Until
    // both have succeeded the slot, its name and its mapping stay untouched.
    std::unique_ptr<IAudioPluginPropertyValue> value(static_cast<IAudioPluginPropertyValue*>(
        clipboard.PasteNewTypedObject(IAudioPluginPropertyValue::InterfaceId, nullptr)));
    if (!value)
        return false;
    // Its state is read once it knows its set-up.
    ConnectNewValue(*value);
    if (!clipboard.PasteObject(*value, IAudioPluginPropertyValue::InterfaceId, nullptr))
        return false;
    // Mapping rows refer to parameters by index, so rows left from the previous plug-in would
    // apply to the pasted one.
    MapParameter(-1);
    if (m_customName)
    {
        std::string name;
        if (!system || !ActionClipboard::ReadCustomName(*system, name))
            name.clear();
        // Set even when the clipboard has no name, so that the previous plug-in's name does not
        // stay on the new one.
        m_customName->SetValue(name.c_str());
    }
    m_pluginProperty->SetValue(*value);
    if (CPluginEditorWindow* window = GetEditorWindow(); !window || !window->IsCreated())
    {
        ShowEditor(true, true);
        // A pasted value may hold a plug-in that does not load. The result is still true then: it
        // says that the value was set, not that the plug-in runs.
        if (!IsPluginLoaded())
            ReportMissingPlugin();
    }
    return true;
}

void CLoadAudioPluginAction::PastePluginWithMap()
{
    // Must come first: it clears the old mapping, and the indices below are checked against the
    // plug-in it puts into the slot.
    PastePlugin();
    Serialization::CObjectClipboard clipboard(System::GetClipboard());
    if (!m_mappingProperty || !clipboard.HasObject(ActionClipboard::kParamsMapDataType, nullptr))
        return;
    std::list<int> params;
    Serialization::TStdContainerDeSerializer<int> payload(&params, ActionClipboard::kParamsMapItem);
    // The size is tested only after a successful read; 4096 items pass, 4097 do not.
    bool complete = clipboard.PasteObject(payload, ActionClipboard::kParamsMapDataType, nullptr) &&
                    params.size() <= ActionClipboard::kMaxMapItems;
    Plugin::IAudioPlugin* plugin = GetPlugin();
    const Plugin::IAudioProcessor::ConstParams* hosted =
        plugin ? &plugin->GetProcessor()->GetConstParams() : nullptr;
    // Without a plug-in the count is 0, so any index in the list fails the check. With 10
    // parameters, 3 and 9 pass, while 3 and 10 refuse the whole list.
    const int count = hosted ? hosted->GetCount() : 0;
    for (int param : params)
        complete = complete && param >= 0 && param < count;
    // A map that does not fit this plug-in is not applied in part.
    if (complete)
    {
        m_mappingProperty->BeginCapture();
        const CParamsMappingTable* current = GetMappingTable();
        // Edits a copy and sets it once, so the property changes a single time for the whole list.
        CParamsMappingTable table = current ? *current : CParamsMappingTable();
        bool any = false;
        for (int param : params)
        {
            // Works on the table as the earlier rounds left it. With three parameters and two free
            // controls, the third call fails, the loop ends and the first two assignments are
            // still set below.
            if (!m_mapping.AssignInTable(table, param, hosted, m_message))
            {
                complete = false;
                break;
            }
            any = true;
        }
        // When nothing was assigned the property keeps its value, but the gesture is closed either
        // way.
        if (any)
            m_mappingProperty->SetValue(table);
        m_mappingProperty->EndCapture();
    }
    if (!complete && m_hostWidget)
        GUI::ShowErrorMessage(GUI::GetObjectTopLevelAncestor(*m_hostWidget),
                              "Could not map all parameters: all controls are already assigned.",
                              "Incomplete Parameter Mapping");
}

} // namespace Morvo::Audio::PluginHost
