/*
 * Fills a set of named text defines from what the plug-in's connections report. Counts pass
 * through one helper that turns them into text, and collection counts first through a template
 * that reads a null collection as 0. The groups do not depend on each other: when process
 * information, product information or data paths are missing, their own defines are skipped and
 * the rest are still set.
 */
#include "skin/plugin/DefinePluginSkinConstants.h"

#include "core/containers/INamedAttributes.h"
#include "core/strings/CCharString.h"
#include "core/strings/ParamValueText.h"
#include "core/system/AppFolders.h"
#include "dsp/descriptions/IConstProductInfo.h"
#include "dsp/io/IProcessInfo.h"
#include "plugin/object/IPluginGUIConnections.h"
#include "plugin/settings/IAudioPluginDataPath.h"

#include <memory>

namespace Morvo::Audio::Plugin
{

namespace PluginSkinConstants
{

void SetCount(Containers::INamedAttributes& defines, const char* name, int count)
{
    Core::CCharString text;
    CoreUtilities::IntToString(&count, text, false);
    defines.SetValue(name, text.GetString());
}

template <class Collection>
void SetCollectionCount(Containers::INamedAttributes& defines, const char* name, const Collection* collection)
{
    // Only GetCount is needed, so one template serves the different collection types.
    SetCount(defines, name, collection ? collection->GetCount() : 0);
}

} // namespace PluginSkinConstants

void DefinePluginSkinConstants(const IPluginGUIConnections* connections,
                               Containers::INamedAttributes* defines)
{
    using namespace PluginSkinConstants;
    // Without connections not even the data folder is defined.
    if (!connections || !defines)
        return;
    if (const DSP::IProcessInfo* process = connections->GetProcessInfo())
    {
        SetCount(*defines, "PLUGIN_AUDIO_INPUTS_COUNT", process->GetInputs().GetCount());
        SetCount(*defines, "PLUGIN_AUDIO_OUTPUTS_COUNT", process->GetOutputs().GetCount());
    }
    if (const DataModel::Objects::IConstProductInfo* product = connections->GetProductInfo())
    {
        defines->SetValue("PLUGIN_NAME", product->GetName());
        defines->SetValue("PLUGIN_VERSION", product->GetVersion());
        defines->SetValue("PLUGIN_COPYRIGHT", product->GetCopyright());
        defines->SetValue("PLUGIN_MANUFACTURER", product->GetManufacturer());
    }
    char* dataFolder = nullptr;
    System::GetModuleDataFolderPath(&dataFolder);
    // The path comes back in an array that the caller must free. It is owned from here and
    // released on return, after SetValue has read it.
    const std::unique_ptr<char[]> ownedFolder(dataFolder);
    defines->SetValue("PLUGIN_DATA_PATH", dataFolder);
    if (const IAudioPluginDataPath* paths = connections->GetDataPaths())
        defines->SetValue("PLUGIN_USER_DOCUMENTS_PATH", paths->GetUserDocumentsPath());

    const IPluginGUIConnections& plugin = *connections;
    // A count of 8 here goes with the ids "dsp.input0" to "dsp.input7", which
    // ExposePluginModelToSkin forms from the same collection.
    SetCollectionCount(*defines, "PLUGIN_INPUT_PARAMS_COUNT", plugin.GetInputParams());
    SetCollectionCount(*defines, "PLUGIN_INPUT_CURVES_COUNT", plugin.GetInputCurves());
    SetCollectionCount(*defines, "PLUGIN_INPUT_SURFACES_COUNT", plugin.GetInputSurfaces());
    SetCollectionCount(*defines, "PLUGIN_INPUT_CUSTOM_PROPERTIES_COUNT", plugin.GetInputCustomProperties());
    SetCollectionCount(*defines, "PLUGIN_OUTPUT_PARAMS_COUNT", plugin.GetOutputParams());
    SetCollectionCount(*defines, "PLUGIN_PRIVATE_OUTPUT_PARAMS_COUNT", plugin.GetPrivateOutputParams());
    SetCollectionCount(*defines, "PLUGIN_OUTPUT_CURVES_COUNT", plugin.GetOutputCurves());
    SetCollectionCount(*defines, "PLUGIN_OUTPUT_SURFACES_COUNT", plugin.GetOutputSurfaces());
    SetCollectionCount(*defines, "PLUGIN_OUTPUT_CUSTOM_PROPERTIES_COUNT", plugin.GetOutputCustomProperties());
}

} // namespace Morvo::Audio::Plugin
