#pragma once

namespace Morvo::Containers
{
class INamedAttributes;
}

namespace Morvo::Audio::Plugin
{

class IPluginGUIConnections;

// Sets the "PLUGIN_*" defines every document written for the plug-in may
// use: the default configuration's channel counts (with process
// information), the product's name, version, copyright and maker (with
// product information), the data folder (always), the user's documents
// folder (with data paths) and the counts of the nine parameter, curve,
// surface and property collections (always, "0" for an absent one).
// Numbers are plain decimals; an existing define of the same name is
// replaced, one whose source is absent is left as it was.
void DefinePluginSkinConstants(const IPluginGUIConnections* connections,
                               Containers::INamedAttributes* defines);

} // namespace Morvo::Audio::Plugin
