/*
 * Keeps a plug-in's state as plain values while no plug-in is there to take it, so its keys must
 * match those CVSTPluginAdapter reads and writes.
 */
#include "pluginhost/vst2/CVSTStateData.h"

#include "pluginhost/common/StateKeys.h"

#include <cstdio>

namespace Morvo::Audio::VSTHost
{

using PluginHost::CopyStateBool;
using PluginHost::CopyStateBytes;
using PluginHost::CopyStateDouble;
using PluginHost::CopyStateInt;
using PluginHost::CopyStateText;

bool CVSTStateData::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    m_data.CopyTo(stream);
    return true;
}

bool CVSTStateData::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    bool ok = CopyStateInt(stream, m_data, "version");
    ok = CopyStateBool(stream, m_data, "bypassed") && ok;
    ok = CopyStateInt(stream, m_data, "uniqueID") && ok;
    const bool chunk = CopyStateBytes(stream, m_data, "chunk");
    // The stream's version decides, then the one already held, then 2; for version 1 the program
    // number and name are not asked for.
    int version = 2;
    if (!stream.ReadInt("version", version))
        m_data.ReadInt("version", version);
    if (version > 1)
    {
        ok = CopyStateInt(stream, m_data, "programNumber") && ok;
        ok = CopyStateText(stream, m_data, "programName") && ok;
    }
    if (!chunk)
    {
        char key[16];
        // The parameter count is not known here, so the first missing key ends the list and does
        // not count as a failure.
        int i = 0;
        for (;; ++i)
        {
            std::snprintf(key, sizeof key, "p%d", i);
            if (!CopyStateDouble(stream, m_data, key))
                break;
        }
        // Parameters past the first missing one belong to an older state.
        if (!stream.IsIncremental())
            for (++i;; ++i)
            {
                // With p0 and p1 read and p2 missing, i stopped at 2 and this sweep starts at p3.
                std::snprintf(key, sizeof key, "p%d", i);
                if (!m_data.HasValue(key))
                    break;
                m_data.RemoveValue(key);
            }
    }
    return ok || stream.IsIncremental();
}

} // namespace Morvo::Audio::VSTHost
