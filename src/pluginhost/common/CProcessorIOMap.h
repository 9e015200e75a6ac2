#pragma once

#include "core/containers/Array.h"
#include "core/containers/TVectorMapper.h"
#include "core/serialization/ISerializable.h"
#include "dsp/streams/CEmptyStream.h"
#include "dsp/streams/CEmptyStreams.h"

namespace Morvo::Audio::Plugin
{
class IAudioProcessor;
}

namespace Morvo::Audio::DSP
{

struct CProcessBlock;

// How a hosted processor's channels meet the host's: how many inputs and
// outputs it runs with (-1: automatic, the host's channels as they come)
// and, per processor channel, the host channel it reads or writes (-1: not
// connected). Reverse maps name, per host channel, the processor channel
// that uses it; of two on one host channel the higher index wins.
//
// A value type; equality looks at the counts and the forward maps only. No
// lock: the owner keeps changes and a running Route apart.
class CProcessorIOMap : public virtual Serialization::ISerializable
{
public:
    // Under which a hosted plug-in's property value hands the map out.
    static constexpr const char* TypeId = "{9CBE95AB-0FFA-4D53-BDC3-E36467C9CCC0}";
    // Stored data beyond these is refused whole.
    static constexpr int kMaxChannels = 256;

    CProcessorIOMap();
    CProcessorIOMap(const CProcessorIOMap& other);
    CProcessorIOMap& operator=(const CProcessorIOMap& other);
    ~CProcessorIOMap() override = default;

    bool operator==(const CProcessorIOMap& other) const;

    int GetInputsCount() const { return m_inputsCount; }
    int GetOutputsCount() const { return m_outputsCount; }
    // From automatic, every channel i is connected to host channel i; new
    // channels otherwise start unconnected.
    void SetInputsCount(int count);
    void SetOutputsCount(int count);
    // -1 on an automatic side or past the map.
    int GetInputMapping(int channel) const;
    int GetOutputMapping(int channel) const;
    // A channel past the map is ignored.
    void SetInputMapping(int channel, int host);
    void SetOutputMapping(int channel, int host);
    // False only when both sides are automatic: owners treat it as absent.
    bool IsSet() const { return m_inputsCount != -1 || m_outputsCount != -1; }

    // "inputsCount", "outputsCount", and per side set "inputsMap" ("inCount",
    // "in0"...) and "outputsMap" ("outCount", "out0"...).
    bool SerializeTo(Serialization::IWriteDataStream& stream) const override;
    // A missing value keeps the current one. A count outside -1..256 or an
    // entry outside -1..255 refuses the read and keeps the map whole.
    bool DeSerializeFrom(const Serialization::IReadDataStream& stream) override;

    // Runs the processor once for the block through the map: unconnected
    // inputs read silence, unconnected outputs write into discard streams,
    // and a processor output that would overwrite an in-place host input
    // another processor input still reads goes to the scratch stream of
    // that host channel (when `scratch` has one). Host outputs that no
    // processor output feeds get their input copied through, or silence.
    // Negative requested counts take the processor's own. Allocates nothing.
    void Route(Plugin::IAudioProcessor& processor, const CProcessBlock& block,
               Containers::IVector<IAudioStream>* scratch, int requestedInputs, int requestedOutputs);

private:
    using Mapper = Containers::TVectorMapper<IAudioStream, Containers::IVector<IAudioStream>>;

    // The discard streams seen as a vector, for the output mapper.
    class CDiscardStreams : public virtual Containers::IVector<IAudioStream>
    {
    public:
        explicit CDiscardStreams(Core::Array<CEmptyStream>& streams) : m_streams(streams) {}
        int GetCount() const override { return m_streams.GetCount(); }
        const IAudioStream& Get(int index) const override { return m_streams[index]; }
        IAudioStream& Get(int index) override { return m_streams[index]; }

    private:
        Core::Array<CEmptyStream>& m_streams;
    };

    // The first streams of another vector.
    class CLeadingStreams : public virtual Containers::IVector<IAudioStream>
    {
    public:
        void Set(Containers::IVector<IAudioStream>* source, int count)
        {
            m_source = source;
            m_count = count;
        }
        int GetCount() const override { return m_count; }
        const IAudioStream& Get(int index) const override { return m_source->Get(index); }
        IAudioStream& Get(int index) override { return m_source->Get(index); }

    private:
        Containers::IVector<IAudioStream>* m_source = nullptr;
        int m_count = 0;
    };

    static void ChangeCount(int count, int& stored, Core::Array<int>& map, Core::Array<int>& reverse,
                            Mapper& mapper);
    static void SetMapping(int channel, int host, int count, Core::Array<int>& map,
                           Core::Array<int>& reverse);
    static void RebuildReverse(int count, const Core::Array<int>& map, Core::Array<int>& reverse);
    // Sizes the reverse map after the largest entry, then rebuilds it.
    static void ResizeReverse(int count, const Core::Array<int>& map, Core::Array<int>& reverse);
    // The tables that follow the counts, sized from them.
    void SizeChannelTables();

    int m_inputsCount = -1;
    int m_outputsCount = -1;
    Core::Array<int> m_inputsMap;
    Core::Array<int> m_outputsMap;
    Mapper m_inputMapper;
    Mapper m_outputMapper;
    Core::Array<CEmptyStream> m_discardStreams;
    Core::Array<int> m_inputReverse;
    Core::Array<int> m_outputReverse;
    // What Route hands over in place of the mapped or leading streams.
    CDiscardStreams m_discardVector{m_discardStreams};
    CEmptyStreams m_silentInput{1, 1};
    CLeadingStreams m_leadingInputs;
    CLeadingStreams m_leadingOutputs;
};

} // namespace Morvo::Audio::DSP
