// The dynamic classes of the plug-in host, registered while the program
// loads; the subsystem library is linked whole so this file is kept.

#include "core/runtime/TObjectFactory.h"
#include "pluginhost/common/CMIDIRoutingTable.h"
#include "pluginhost/common/CParamsMappingTable.h"
#include "pluginhost/vst2/CVSTPluginPropertyValue.h"
#include "pluginhost/vst3/CVST3PluginPropertyValue.h"

// An explicit instantiation makes the compiler emit the factory's members in this file, static
// data included, without other code naming the class. The two tables are instantiated for the
// general property value interface alone.
template struct Morvo::Runtime::TStaticFactory<Morvo::Audio::PluginHost::CMIDIRoutingTable,
                                               Morvo::DataModel::Objects::IDynamicPropertyValue>;
template struct Morvo::Runtime::TStaticFactory<Morvo::Audio::PluginHost::CParamsMappingTable,
                                               Morvo::DataModel::Objects::IDynamicPropertyValue>;
// A plug-in value is instantiated for both interfaces, the general one and the plug-in one,
// although the second derives from the first: each pair of class and interface is a separate
// template type.
template struct Morvo::Runtime::TStaticFactory<Morvo::Audio::VSTHost::CVSTPluginPropertyValue,
                                               Morvo::DataModel::Objects::IDynamicPropertyValue>;
template struct Morvo::Runtime::TStaticFactory<Morvo::Audio::VSTHost::CVSTPluginPropertyValue,
                                               Morvo::Audio::PluginHost::IAudioPluginPropertyValue>;
template struct Morvo::Runtime::TStaticFactory<Morvo::Audio::VST3Host::CVST3PluginPropertyValue,
                                               Morvo::DataModel::Objects::IDynamicPropertyValue>;
template struct Morvo::Runtime::TStaticFactory<Morvo::Audio::VST3Host::CVST3PluginPropertyValue,
                                               Morvo::Audio::PluginHost::IAudioPluginPropertyValue>;
