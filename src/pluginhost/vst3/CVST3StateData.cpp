/*
 * Holds plug-in state key by key, without interpreting it, for a plug-in adapter to read later.
 */
#include "pluginhost/vst3/CVST3StateData.h"

#include "pluginhost/common/StateKeys.h"

namespace Morvo::Audio::VST3Host
{

bool CVST3StateData::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    m_data.CopyTo(stream);
    return true;
}

bool CVST3StateData::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    bool ok = PluginHost::CopyStateInt(stream, m_data, "version");
    ok = PluginHost::CopyStateBool(stream, m_data, "bypassed") && ok;
    ok = PluginHost::CopyStateBytes(stream, m_data, "chunk") && ok;
    // Its result is ignored because CVST3PluginAdapter may leave this key out.
    PluginHost::CopyStateBytes(stream, m_data, "controllerChunk");
    return ok || stream.IsIncremental();
}

} // namespace Morvo::Audio::VST3Host
