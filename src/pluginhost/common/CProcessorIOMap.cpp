/*
 * Keeps a table between a processor's channels and the host's, and runs the processor through it.
 * Each side holds a forward map, which is what gets set and stored, and a reverse map derived from
 * it that every edit must rebuild. The setters for inputs and outputs share static helpers that
 * are handed the fields of one side. Processing points reusable stream mappers at host, silent,
 * scratch or discard streams, calls the processor once, then finishes the host outputs. The
 * mapper, discard and reverse tables have to be sized beforehand, because processing itself
 * resizes none of them.
 */
#include "pluginhost/common/CProcessorIOMap.h"

#include "core/serialization/IReadDataStream.h"
#include "core/serialization/IWriteDataStream.h"
#include "core/serialization/TVectorSerializer.h"
#include "dsp/io/IIOConfiguration.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/streams/AudioStreamFunctions.h"
#include "plugin/hosted/IAudioProcessor.h"

#include <algorithm>
#include <string>

namespace Morvo::Audio::DSP
{

namespace
{

bool SameEntries(const Core::Array<int>& a, const Core::Array<int>& b)
{
    if (a.GetCount() != b.GetCount())
        return false;
    for (int i = 0; i < a.GetCount(); ++i)
        if (a[i] != b[i])
            return false;
    return true;
}

bool IsStoredCount(int count)
{
    return count >= -1 && count <= CProcessorIOMap::kMaxChannels;
}

bool IsStoredEntry(int entry)
{
    return entry >= -1 && entry < CProcessorIOMap::kMaxChannels;
}

// Reads one side's entries ("in" + "Count", "in0"...) into the map. A count
// or an entry out of range marks the read refused.
class CStoredChannelMapReader : public Serialization::IDeSerialize
{
public:
    CStoredChannelMapReader(Core::Array<int>& map, const char* prefix, bool& refused)
        : m_map(map), m_prefix(prefix), m_refused(refused)
    {
    }

    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override
    {
        int count = 0;
        bool ok = true;
        if (stream.ReadInt(Serialization::CountKey(m_prefix).c_str(), count))
        {
            // -1 is refused here although it is a valid side count: an automatic side is written
            // without a map, so a map that is present has a real size.
            if (count < 0 || count > CProcessorIOMap::kMaxChannels)
            {
                // The flag is needed beside the result, because false also stands for a value that
                // is merely missing, which does not void the read.
                m_refused = true;
                return false;
            }
            m_map.Resize(count, -1);
        }
        else if (stream.IsIncremental())
            ok = false;
        else
            return false;
        for (int i = 0; i < m_map.GetCount(); ++i)
        {
            int entry = 0;
            if (!stream.ReadInt(Serialization::ElementKey(m_prefix, i).c_str(), entry))
            {
                ok = false;
                continue;
            }
            if (!IsStoredEntry(entry))
            {
                m_refused = true;
                return false;
            }
            m_map[i] = entry;
        }
        return ok;
    }

private:
    Core::Array<int>& m_map;
    const char* m_prefix;
    bool& m_refused;
};

} // namespace

CProcessorIOMap::CProcessorIOMap() = default;

CProcessorIOMap::CProcessorIOMap(const CProcessorIOMap& other)
    : m_inputsCount(other.m_inputsCount), m_outputsCount(other.m_outputsCount),
      m_inputsMap(other.m_inputsMap), m_outputsMap(other.m_outputsMap),
      m_discardStreams(other.m_discardStreams), m_inputReverse(other.m_inputReverse),
      m_outputReverse(other.m_outputReverse)
{
    // The mapper entries only live during a Route; a copy starts without
    // sources so that it never points into the other map's streams.
    SizeChannelTables();
}

// Written by hand because the discard vector holds a reference to this object's own streams, which
// rules out a generated assignment. Only settings and tables come across; the leading-stream views
// and the silent input stay this object's own.
CProcessorIOMap& CProcessorIOMap::operator=(const CProcessorIOMap& other)
{
    if (this == &other)
        return *this;
    m_inputsCount = other.m_inputsCount;
    m_outputsCount = other.m_outputsCount;
    m_inputsMap = other.m_inputsMap;
    m_outputsMap = other.m_outputsMap;
    m_discardStreams = other.m_discardStreams;
    m_inputReverse = other.m_inputReverse;
    m_outputReverse = other.m_outputReverse;
    SizeChannelTables();
    // Items that survive the resize may still point at streams of an earlier block, so both
    // mappers are emptied.
    for (int i = 0; i < m_inputMapper.GetCount(); ++i)
        m_inputMapper.SetItem(i, nullptr, 0);
    for (int i = 0; i < m_outputMapper.GetCount(); ++i)
        m_outputMapper.SetItem(i, nullptr, 0);
    return *this;
}

// The reverse maps are left out because their length depends on past edits: pointing channel 0 at
// host 5 and back to 0 leaves six reverse entries where an equal map may have two.
bool CProcessorIOMap::operator==(const CProcessorIOMap& other) const
{
    return m_inputsCount == other.m_inputsCount && m_outputsCount == other.m_outputsCount &&
           SameEntries(m_inputsMap, other.m_inputsMap) && SameEntries(m_outputsMap, other.m_outputsMap);
}

// An automatic side has -1 channels and so gets empty tables. Route relies on that: an empty
// output mapper means the processor wrote straight into the host's streams.
void CProcessorIOMap::SizeChannelTables()
{
    m_inputMapper.SetCount(std::max(m_inputsCount, 0));
    m_outputMapper.SetCount(std::max(m_outputsCount, 0));
    m_discardStreams.SetCount(std::max(m_outputsCount, 0));
}

// Going from automatic to 2 gives {0, 1} in both directions; going on from 2 to 4 gives {0, 1, -1,
// -1}, as new places are unconnected. Going back to -1 empties the map, so the old connections are
// lost.
void CProcessorIOMap::ChangeCount(int count, int& stored, Core::Array<int>& map, Core::Array<int>& reverse,
                                  Mapper& mapper)
{
    if (count == stored)
        return;
    const int channels = std::max(count, 0);
    const int previous = stored;
    stored = count;
    map.Resize(channels, -1);
    mapper.SetCount(channels);
    if (previous >= 0)
    {
        RebuildReverse(stored, map, reverse);
        return;
    }
    reverse.Resize(channels, -1);
    for (int i = 0; i < channels; ++i)
        map[i] = reverse[i] = i;
}

void CProcessorIOMap::SetInputsCount(int count)
{
    ChangeCount(count, m_inputsCount, m_inputsMap, m_inputReverse, m_inputMapper);
}

void CProcessorIOMap::SetOutputsCount(int count)
{
    ChangeCount(count, m_outputsCount, m_outputsMap, m_outputReverse, m_outputMapper);
    m_discardStreams.SetCount(std::max(m_outputsCount, 0));
}

int CProcessorIOMap::GetInputMapping(int channel) const
{
    if (m_inputsCount < 0 || channel < 0 || channel >= m_inputsMap.GetCount())
        return -1;
    return m_inputsMap[channel];
}

int CProcessorIOMap::GetOutputMapping(int channel) const
{
    if (m_outputsCount < 0 || channel < 0 || channel >= m_outputsMap.GetCount())
        return -1;
    return m_outputsMap[channel];
}

// A host channel past the reverse map makes it grow first, as the rebuild skips entries that do
// not fit. The whole reverse map is rebuilt, not patched, because another channel may share the
// old or the new host channel.
void CProcessorIOMap::SetMapping(int channel, int host, int count, Core::Array<int>& map,
                                 Core::Array<int>& reverse)
{
    if (channel < 0 || channel >= map.GetCount())
        return;
    map[channel] = host;
    if (host >= reverse.GetCount())
        reverse.Resize(host + 1, -1);
    RebuildReverse(count, map, reverse);
}

void CProcessorIOMap::SetInputMapping(int channel, int host)
{
    SetMapping(channel, host, m_inputsCount, m_inputsMap, m_inputReverse);
}

void CProcessorIOMap::SetOutputMapping(int channel, int host)
{
    SetMapping(channel, host, m_outputsCount, m_outputsMap, m_outputReverse);
}

void CProcessorIOMap::RebuildReverse(int count, const Core::Array<int>& map, Core::Array<int>& reverse)
{
    for (int h = 0; h < reverse.GetCount(); ++h)
        reverse[h] = -1;
    // Running upwards lets the higher channel overwrite the lower: a map {0, 0} leaves 1 at host
    // channel 0.
    for (int i = 0; i < count && i < map.GetCount(); ++i)
    {
        const int h = map[i];
        if (h >= 0 && h < reverse.GetCount())
            reverse[h] = i;
    }
}

// For the map {3, -1, 0} with count 3 the largest entry is 3, so the reverse map gets four places
// and becomes {2, -1, -1, 0}. An empty or fully unconnected map leaves it empty.
void CProcessorIOMap::ResizeReverse(int count, const Core::Array<int>& map, Core::Array<int>& reverse)
{
    int largest = -1;
    for (int i = 0; i < map.GetCount(); ++i)
        largest = std::max(largest, map[i]);
    reverse.Resize(largest + 1, -1);
    RebuildReverse(count, map, reverse);
}

bool CProcessorIOMap::SerializeTo(Serialization::IWriteDataStream& stream) const
{
    using MapWriter = Serialization::TVectorSerializer<Core::Array<int>>;
    bool ok = stream.WriteInt("inputsCount", m_inputsCount);
    ok = stream.WriteInt("outputsCount", m_outputsCount) && ok;
    if (m_inputsCount >= 0)
        ok = stream.WriteObject("inputsMap", MapWriter(&m_inputsMap, "in")) && ok;
    if (m_outputsCount >= 0)
        ok = stream.WriteObject("outputsMap", MapWriter(&m_outputsMap, "out")) && ok;
    return ok;
}

bool CProcessorIOMap::DeSerializeFrom(const Serialization::IReadDataStream& stream)
{
    // Read into a copy: a refused read leaves this map as it was.
    CProcessorIOMap read(*this);
    bool ok = true;
    bool refused = false;
    auto readCount = [&](const char* key, int& count)
    {
        int value = 0;
        if (!stream.ReadInt(key, value))
            ok = false;
        else if (!IsStoredCount(value))
            refused = true;
        else
            count = value;
    };
    readCount("inputsCount", read.m_inputsCount);
    readCount("outputsCount", read.m_outputsCount);
    if (refused)
        return false;
    read.SizeChannelTables();
    auto readMap = [&](int count, const char* key, const char* prefix, Core::Array<int>& map)
    {
        if (count < 0)
        {
            map.SetCount(0);
            return;
        }
        CStoredChannelMapReader reader(map, prefix, refused);
        if (!stream.ReadObject(key, reader))
            ok = false;
    };
    readMap(read.m_inputsCount, "inputsMap", "in", read.m_inputsMap);
    readMap(read.m_outputsCount, "outputsMap", "out", read.m_outputsMap);
    if (refused)
        return false;
    // The stored data holds forward maps alone, so the reverse maps are derived before the copy
    // replaces this object.
    ResizeReverse(read.m_inputsCount, read.m_inputsMap, read.m_inputReverse);
    ResizeReverse(read.m_outputsCount, read.m_outputsMap, read.m_outputReverse);
    *this = read;
    // What was read is already taken over here; false only reports that a complete stream lacked
    // something.
    return ok || stream.IsIncremental();
}

// An automatic side hands over the leading host streams, cut to the smallest of the requested, own
// and host counts: 6 requested, 2 own and 8 host inputs give 2. A mapped side ignores the
// requested count and hands over its set number of channels.
void CProcessorIOMap::Route(Plugin::IAudioProcessor& processor, const CProcessBlock& block,
                            Containers::IVector<IAudioStream>* scratch, int requestedInputs,
                            int requestedOutputs)
{
    const int frames = block.samplesCount;
    m_silentInput.SetFramesCount(frames);
    m_silentInput.Get(0).SetSilent(true);
    for (int o = 0; o < m_discardStreams.GetCount(); ++o)
    {
        m_discardStreams[o].SetSilent(true);
        m_discardStreams[o].SetFramesCount(frames);
    }

    const IIOConfiguration& configuration = processor.GetIOConfiguration();
    const int ownInputs = configuration.GetInputs().GetCount();
    const int ownOutputs = configuration.GetOutputs().GetCount();
    const int hostInputs = block.inputs ? block.inputs->GetCount() : 0;
    const int hostOutputs = block.outputs ? block.outputs->GetCount() : 0;
    int nIn = std::min(requestedInputs < 0 ? ownInputs : requestedInputs, ownInputs);
    if (block.inputs)
        nIn = std::min(nIn, hostInputs);
    int nOut = std::min(requestedOutputs < 0 ? ownOutputs : requestedOutputs, ownOutputs);
    if (block.outputs)
        nOut = std::min(nOut, hostOutputs);

    CProcessBlock routed = block;
    if (block.inputs)
    {
        if (m_inputsCount < 0)
        {
            m_leadingInputs.Set(block.inputs, std::max(nIn, 0));
            routed.inputs = &m_leadingInputs;
        }
        else
        {
            for (int i = 0; i < m_inputsCount && i < m_inputMapper.GetCount(); ++i)
            {
                // The stored map's length is read apart from the side's count, so it can be
                // shorter; the missing places count as unconnected.
                const int h = i < m_inputsMap.GetCount() ? m_inputsMap[i] : -1;
                if (h >= 0 && h < hostInputs)
                    m_inputMapper.SetItem(i, block.inputs, h);
                else
                    m_inputMapper.SetItem(i, &m_silentInput, 0);
            }
            routed.inputs = &m_inputMapper;
        }
    }
    if (block.outputs)
    {
        if (m_outputsCount < 0)
        {
            m_leadingOutputs.Set(block.outputs, std::max(nOut, 0));
            routed.outputs = &m_leadingOutputs;
        }
        else
        {
            for (int o = 0; o < m_outputsCount && o < m_outputMapper.GetCount(); ++o)
            {
                const int h = o < m_outputsMap.GetCount() ? m_outputsMap[o] : -1;
                if (h < 0 || h >= hostOutputs)
                {
                    m_outputMapper.SetItem(o, &m_discardVector, o);
                    continue;
                }
                // Writing here first would destroy an in-place input that
                // another processor input has still to read.
                const int reader = h < hostInputs && h < m_inputReverse.GetCount() ? m_inputReverse[h] : -1;
                // With a swap in place, inputs {0, 1} and outputs {1, 0}, output 0 targets host 1,
                // which input 1 reads, so it goes to scratch 1 and is copied back afterwards. A
                // channel that reads and writes the same host channel stays in place. Without host
                // inputs the reader is -1, so block.inputs is not touched.
                if (reader != -1 && reader != o && scratch && scratch->GetCount() > h &&
                    AudioStreamsOverlap(block.inputs->Get(h), block.outputs->Get(h)))
                    m_outputMapper.SetItem(o, scratch, h);
                else
                    m_outputMapper.SetItem(o, block.outputs, h);
            }
            routed.outputs = &m_outputMapper;
        }
    }

    processor.Process(routed);

    if (!block.outputs)
        return;
    const int fed = m_outputsCount >= 0 ? m_outputsCount : nOut;
    for (int k = 0; k < hostOutputs; ++k)
    {
        int r = k < m_outputReverse.GetCount() ? m_outputReverse[k] : -1;
        // Automatic outputs are fed one to one, so the reverse map does not apply.
        if (m_outputsCount < 0)
            r = k;
        // For an automatic side the fed outputs need no copy: its output mapper is empty and the
        // data is already in place.
        IAudioStream& output = block.outputs->Get(k);
        if (r < 0 || r >= fed)
        {
            if (block.inputs && k < hostInputs)
                CopyAudioStream(block.inputs->Get(k), output, frames);
            else
                SilenceAudioStream(output);
        }
        else if (r < m_outputMapper.GetCount())
            CopyAudioStream(m_outputMapper.Get(r), output, frames);
    }
}

} // namespace Morvo::Audio::DSP
