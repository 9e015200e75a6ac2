/*
 * Turns the named attributes of a skin element into the settings of a new plug-in slot action.
 * Single texts and semicolon-separated lists are copied into an attributes structure, which then
 * goes to the action's constructor along with the factory's three collaborators. No attribute is
 * rejected here: an absent one becomes an empty text, an empty list or a default, and the action
 * has to cope with it.
 */
#include "pluginhost/ui/CLoadAudioPluginActionFactory.h"

#include "core/strings/CStringTokenizer.h"
#include "pluginhost/ui/CLoadAudioPluginAction.h"

namespace Morvo::Audio::PluginHost
{

namespace
{

// An attribute that is present but empty is treated like a missing one, so sample_rate_param_id=""
// also yields "dsp.sample_rate". The result is a copy, independent of the attributes' storage.
Core::CCharString ReadText(const Containers::IConstNamedAttributes& attributes, const char* name,
                           const char* fallback = "")
{
    const char* value = attributes.GetValue(name);
    return Core::CCharString(value && value[0] ? value : fallback);
}

// Every token in order, empty ones included; none for an empty text.
Core::Array<Core::CCharString> ReadList(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    Core::Array<Core::CCharString> list;
    const Core::CCharString text = ReadText(attributes, name);
    CoreUtilities::CStringTokenizer tokens(text, ';');
    for (tokens.First(); !tokens.IsEnd(); tokens.Next())
    {
        // Grows the list by one and fills the new last slot. "a;;b" gives three entries with an
        // empty one in the middle, so "b" keeps index 2.
        list.SetCount(list.GetCount() + 1);
        list[list.GetCount() - 1] = tokens.GetToken();
    }
    return list;
}

} // namespace

AppEngine::ICustomAction*
CLoadAudioPluginActionFactory::Create(const Containers::IConstNamedAttributes& attributes)
{
    CLoadAudioPluginAction::Attributes a;
    a.pluginPropertyId = ReadText(attributes, "plugin_property_id");
    a.sampleRateParamId = ReadText(attributes, "sample_rate_param_id", "dsp.sample_rate");
    a.maxBlockSizeParamId = ReadText(attributes, "max_block_size_param_id", "dsp.max_block_size");
    a.nameStringId = ReadText(attributes, "plugin_name_string_id");
    a.customNameStringId = ReadText(attributes, "plugin_custom_name_string_id");
    a.errorParamId = ReadText(attributes, "plugin_error_param_id");
    a.bypassParamId = ReadText(attributes, "plugin_bypass_param_id");
    a.showEditorParamId = ReadText(attributes, "plugin_show_editor_param_id");
    a.editorHPositionParamId = ReadText(attributes, "plugin_editor_h_position_param_id");
    a.editorVPositionParamId = ReadText(attributes, "plugin_editor_v_position_param_id");
    a.loadedParamId = ReadText(attributes, "plugin_loaded_param_id");
    a.trackUndoParamId = ReadText(attributes, "track_plugin_undo_param_id");
    a.pathStringId = ReadText(attributes, "vst_path_string_id");
    a.messageStringId = ReadText(attributes, "message_string_id");
    a.paramMappingPropertyId = ReadText(attributes, "param_mapping_property_id");
    a.midiRoutingPropertyId = ReadText(attributes, "midi_routing_property_id");
    a.displayPrefix = ReadText(attributes, "display_prefix");
    a.genericEditorSkinPath = ReadText(attributes, "generic_editor_skin_path");
    a.mappingParamIds = ReadList(attributes, "mapping_parameters_ids");
    a.mappingNameStringIds = ReadList(attributes, "mapping_parameters_names_strings_ids");
    a.mappingEnabledParamIds = ReadList(attributes, "mapping_enabled_param_ids");
    // The place in these two lists is the port number used in the MIDI routing table, so
    // reordering the attribute's entries changes which port an existing connection refers to.
    a.midiInputPorts = ReadList(attributes, "midi_input_ports");
    a.midiOutputPorts = ReadList(attributes, "midi_output_ports");
    return new CLoadAudioPluginAction(a, m_skinCapture, m_modelChanged, m_globalModel);
}

} // namespace Morvo::Audio::PluginHost
