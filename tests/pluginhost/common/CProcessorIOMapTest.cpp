/*
 * Builds maps between processor channels and host channels, stores and reloads them, and routes
 * blocks through them to see which buffer each sample ends up in. The storage tests need only the
 * map and memory data objects. The routing tests lay host streams over float buffers, let a
 * callback in the fake processor read and write the streams it is handed, and inspect the host
 * buffers once Route returns. A map entry is the host channel for that processor channel, and -1
 * leaves it unconnected.
 */
#include "HostedPluginFakes.h"

#include "core/serialization/CMemDataObject.h"
#include "dsp/streams/CAudioStreams.h"
#include "pluginhost/common/CProcessorIOMap.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

using Morvo::Audio::DSP::CAudioStreams;
using Morvo::Audio::DSP::CProcessBlock;
using Morvo::Audio::DSP::CProcessorIOMap;
using Morvo::Serialization::CMemDataObject;
using PluginHostTests::CFakeProcessor;

using PluginHostTests::WriteChild;

namespace
{

// A memory object read as an undo snapshot: missing values keep the
// current ones.
class CIncrementalMem : public CMemDataObject
{
public:
    // Makes DeSerializeFrom take the incremental path, where a value missing from the object is no
    // error.
    bool IsIncremental() const override { return true; }
};

// "in" + "Count" and the entries, as a stored side of the map.
CMemDataObject StoredSide(const char* prefix, const std::vector<int>& entries)
{
    // Prefix "in" with entries {255, -1} gives inCount = 2, in0 = 255 and in1 = -1. The count
    // comes from the vector, so a test that wants a false one overwrites it afterwards.
    CMemDataObject side;
    side.WriteInt((std::string(prefix) + "Count").c_str(), static_cast<int>(entries.size()));
    for (size_t i = 0; i < entries.size(); ++i)
        side.WriteInt((prefix + std::to_string(i)).c_str(), entries[i]);
    return side;
}

std::vector<int> InputEntries(const CProcessorIOMap& map)
{
    // An automatic map has a count of -1, so the loop does not run and the result is empty.
    std::vector<int> entries;
    for (int i = 0; i < map.GetInputsCount(); ++i)
        entries.push_back(map.GetInputMapping(i));
    return entries;
}

// A map with crossed stereo inputs and three outputs, the last unconnected.
CProcessorIOMap CrossedMap()
{
    CProcessorIOMap map;
    // The count comes first, because a mapping for a channel past the count is ignored.
    map.SetInputsCount(2);
    map.SetInputMapping(0, 1);
    map.SetInputMapping(1, 0);
    map.SetOutputsCount(3);
    map.SetOutputMapping(2, -1);
    return map;
}

} // namespace

TEST(CProcessorIOMapTest, ANewMapIsAutomaticAndStoresOnlyItsCounts)
{
    const CProcessorIOMap map;
    EXPECT_FALSE(map.IsSet());
    EXPECT_EQ(map.GetInputsCount(), -1);
    EXPECT_EQ(map.GetOutputsCount(), -1);
    EXPECT_EQ(map.GetInputMapping(0), -1);
    CMemDataObject stored;
    EXPECT_TRUE(map.SerializeTo(stored));
    // Two values are the counts alone: inputsMap and outputsMap are left out, not stored empty.
    EXPECT_EQ(stored.GetCount(), 2);
    int count = 0;
    EXPECT_TRUE(stored.ReadInt("inputsCount", count));
    EXPECT_EQ(count, -1);
    EXPECT_TRUE(stored.ReadInt("outputsCount", count));
    EXPECT_EQ(count, -1);
}

TEST(CProcessorIOMapTest, CountsAndEntriesFollowTheirRules)
{
    CProcessorIOMap map;
    map.SetInputsCount(2);
    EXPECT_TRUE(map.IsSet());
    // The first count on an automatic map fills in identity entries, while growing an existing
    // side adds unconnected channels: 2 gives {0, 1}, and 4 then gives {0, 1, -1, -1}.
    EXPECT_EQ(InputEntries(map), (std::vector<int>{0, 1}));
    map.SetInputsCount(4);
    EXPECT_EQ(InputEntries(map), (std::vector<int>{0, 1, -1, -1}));
    map.SetInputsCount(2);

    // A channel past the map changes nothing, and equality sees it.
    const CProcessorIOMap before(map);
    map.SetInputMapping(5, 0);
    map.SetInputMapping(-1, 0);
    EXPECT_TRUE(map == before);
    // Accepted although the map has two inputs: entries name host channels, so the processor's
    // channel count does not bound them.
    map.SetInputMapping(1, 3);
    EXPECT_FALSE(map == before);
    EXPECT_EQ(map.GetInputMapping(1), 3);
    EXPECT_EQ(map.GetOutputMapping(0), -1);
}

TEST(CProcessorIOMapTest, AStoredMapReadsBackEqual)
{
    const CProcessorIOMap map = CrossedMap();
    CMemDataObject stored;
    ASSERT_TRUE(map.SerializeTo(stored));
    CProcessorIOMap read;
    EXPECT_TRUE(read.DeSerializeFrom(stored));
    EXPECT_TRUE(read == map);
    EXPECT_EQ(InputEntries(read), (std::vector<int>{1, 0}));
}

TEST(CProcessorIOMapTest, AnIncrementalReadWithoutTheEntriesKeepsThem)
{
    CProcessorIOMap map = CrossedMap();
    CIncrementalMem stored;
    // outputsCount is missing as well as inputsMap, and the read still succeeds.
    stored.WriteInt("inputsCount", 2);
    EXPECT_TRUE(map.DeSerializeFrom(stored));
    EXPECT_EQ(InputEntries(map), (std::vector<int>{1, 0}));

    // A complete stream without them reports the gap.
    CMemDataObject complete;
    complete.WriteInt("inputsCount", 2);
    // With -1 outputs no outputsMap is needed, so the failure comes from the inputs.
    complete.WriteInt("outputsCount", -1);
    EXPECT_FALSE(map.DeSerializeFrom(complete));
}

TEST(CProcessorIOMapTest, OutOfRangeStoredCountsAndEntriesAreRefusedWhole)
{
    struct Case
    {
        int inputsCount;
        int inCount;
        int entry;
    };
    // Each row breaks one value and keeps the others valid. A side's count may be -1 for
    // automatic, but the count inside its stored list may not; entries run from -1 to 255.
    const Case cases[] = {
        {INT_MAX, 2, 0}, {257, 2, 0}, {-2, 2, 0},  {2, INT_MAX, 0},
        {2, 257, 0},     {2, -1, 0},  {2, 2, 256}, {2, 2, -2},
    };
    for (const Case& c : cases)
    {
        CMemDataObject stored;
        stored.WriteInt("inputsCount", c.inputsCount);
        stored.WriteInt("outputsCount", 1);
        CMemDataObject side = StoredSide("in", {0, c.entry});
        // Replaces the count derived from the two entries, so the list can claim a length it does
        // not have.
        side.WriteInt("inCount", c.inCount);
        WriteChild(stored, "inputsMap", side);
        // The output side is valid, so a refusal comes from the inputs, and the comparison below
        // also shows that good outputs are not applied on their own.
        WriteChild(stored, "outputsMap", StoredSide("out", {0}));
        CProcessorIOMap map = CrossedMap();
        EXPECT_FALSE(map.DeSerializeFrom(stored)) << c.inputsCount << " " << c.inCount << " " << c.entry;
        EXPECT_TRUE(map == CrossedMap()) << c.inputsCount << " " << c.inCount << " " << c.entry;
    }
    // The limits themselves read.
    CMemDataObject stored;
    stored.WriteInt("inputsCount", 256);
    stored.WriteInt("outputsCount", -1);
    // Two entries for 256 inputs still read: the list may be shorter than the count.
    WriteChild(stored, "inputsMap", StoredSide("in", {255, -1}));
    CProcessorIOMap map;
    EXPECT_TRUE(map.DeSerializeFrom(stored));
    EXPECT_EQ(map.GetInputsCount(), 256);
    EXPECT_EQ(map.GetInputMapping(0), 255);
}

namespace
{

// Host channels over test buffers: each stream sees every `stride`-th float
// from its own offset, so stride 3 interleaves three channels.
struct CHostStreams
{
    // Stride 1 puts the channels one after another, channel c starting at c * frames; another
    // stride interleaves them from offset c. With `shared`, each channel starts at the beginning
    // of that memory and the own buffer goes unused, which is how a test lays an output over an
    // input. The streams point into the memory, so a shared buffer must outlive them.
    CHostStreams(int count, int frames, int stride, float* shared = nullptr)
        : buffer(static_cast<size_t>(frames * stride * count)), streams(count)
    {
        float* data = shared ? shared : buffer.data();
        for (int c = 0; c < count; ++c)
            if (stride == 1)
                streams.GetStream(c).Set(data + (shared ? 0 : c * frames), frames);
            else
                streams.GetStream(c).Set(data, frames * stride, shared ? 0 : c, stride);
    }
    float At(int channel, int frame) const
    {
        return streams.Get(channel).GetConstData()[frame * Stride(channel)];
    }
    int Stride(int channel) const { return streams.Get(channel).GetStride(); }
    // Each sample carries its frame number: base 10 gives 10, 11, 12, 13, so a shifted or repeated
    // frame shows up in a comparison.
    void Fill(int channel, float base)
    {
        auto& s = streams.GetStream(channel);
        for (int i = 0; i < s.GetSize(); ++i)
            s.GetData()[i * s.GetStride()] = base + static_cast<float>(i);
    }

    std::vector<float> buffer;
    CAudioStreams streams;
};

void Write(Morvo::Audio::DSP::IAudioStream& stream, int frames, float value)
{
    // The stream may be the host's or a scratch one, so the layout is taken from its stride and
    // not assumed.
    float* data = stream.GetData();
    for (int i = 0; i < frames; ++i)
        data[i * stream.GetStride()] = value;
}

} // namespace

TEST(CProcessorIOMapTest, AnInPlaceInputStillToBeReadIsKeptByTheScratchStream)
{
    constexpr int kFrames = 4;
    for (int stride : {1, 3})
    {
        // Host input 0 and output 0 are one buffer.
        CHostStreams inputs(1, kFrames, stride);
        CHostStreams outputs(1, kFrames, stride, inputs.buffer.data());
        inputs.Fill(0, 10.0f);
        CHostStreams scratch(1, kFrames, 1);

        CProcessorIOMap map;
        map.SetInputsCount(1);
        map.SetOutputsCount(2);
        // Output 0 is unconnected and output 1 goes to host output 0, which is also where input 0
        // lives. Writing output 1 straight through would destroy the input, so it has to wait in
        // scratch until Process returns.
        map.SetOutputMapping(0, -1);
        map.SetOutputMapping(1, 0);
        CFakeProcessor processor(1, 2);
        std::vector<float> seen;
        processor.onProcess = [&](const CProcessBlock& block)
        {
            // Output 1 first: it must not land on the input.
            Write(block.outputs->Get(1), kFrames, 9.0f);
            Write(block.outputs->Get(0), kFrames, 5.0f);
            // Read after both writes: 10 to 13 can only be seen if neither the connected nor the
            // unconnected output reached the shared buffer.
            for (int i = 0; i < kFrames; ++i)
                seen.push_back(block.inputs->Get(0).GetConstData()[i * block.inputs->Get(0).GetStride()]);
        };
        CProcessBlock block;
        block.inputs = &inputs.streams;
        block.outputs = &outputs.streams;
        block.samplesCount = kFrames;
        map.Route(processor, block, &scratch.streams, -1, -1);

        EXPECT_EQ(processor.blocks, 1);
        EXPECT_EQ(seen, (std::vector<float>{10, 11, 12, 13})) << stride;
        for (int i = 0; i < kFrames; ++i)
            EXPECT_EQ(outputs.At(0, i), 9.0f) << stride;
    }
}

TEST(CProcessorIOMapTest, OfTwoOutputsOnOneHostOutputTheHigherIsCopiedBack)
{
    constexpr int kFrames = 3;
    CHostStreams inputs(1, kFrames, 1);
    CHostStreams outputs(1, kFrames, 1, inputs.buffer.data());
    CHostStreams scratch(1, kFrames, 1);
    CProcessorIOMap map;
    map.SetInputsCount(1);
    map.SetOutputsCount(2);
    // Output 0 already maps to host output 0 by its identity entry, so both now share it. The
    // callback writes 7 to output 1 and then 5 to output 0; if both went straight to the host
    // buffer, the later 5 would remain.
    map.SetOutputMapping(1, 0);
    CFakeProcessor processor(1, 2);
    processor.onProcess = [&](const CProcessBlock& block)
    {
        Write(block.outputs->Get(1), kFrames, 7.0f);
        Write(block.outputs->Get(0), kFrames, 5.0f);
    };
    CProcessBlock block{&inputs.streams, &outputs.streams, kFrames};
    map.Route(processor, block, &scratch.streams, -1, -1);
    for (int i = 0; i < kFrames; ++i)
        EXPECT_EQ(outputs.At(0, i), 7.0f);
}

TEST(CProcessorIOMapTest, HostOutputsNoProcessorOutputFeedsGetTheirInputOrSilence)
{
    constexpr int kFrames = 4;
    CHostStreams inputs(2, kFrames, 1);
    CHostStreams outputs(3, kFrames, 3);
    inputs.Fill(0, 1.0f);
    inputs.Fill(1, 20.0f);
    // -5 marks samples that Route fails to overwrite.
    for (int c = 0; c < 3; ++c)
        outputs.Fill(c, -5.0f);
    CProcessorIOMap map;
    // Zero is a real count, unlike -1: the map becomes set and hands the processor no outputs,
    // while the inputs stay automatic.
    map.SetOutputsCount(0);
    ASSERT_TRUE(map.IsSet());
    CFakeProcessor processor(2, 2);
    int processorOutputs = -1;
    processor.onProcess = [&](const CProcessBlock& block)
    {
        processorOutputs = block.outputs->GetCount();
    };
    CProcessBlock block{&inputs.streams, &outputs.streams, kFrames};
    map.Route(processor, block, nullptr, -1, -1);
    EXPECT_EQ(processorOutputs, 0);
    // Inputs 0 and 1 are copied from contiguous into interleaved memory. Output 2 has no input of
    // its number and gets zeros.
    for (int i = 0; i < kFrames; ++i)
    {
        EXPECT_EQ(outputs.At(0, i), 1.0f + static_cast<float>(i));
        EXPECT_EQ(outputs.At(1, i), 20.0f + static_cast<float>(i));
        EXPECT_EQ(outputs.At(2, i), 0.0f);
    }
    // The stream must also be flagged as silent, not just hold zeros.
    EXPECT_TRUE(outputs.streams.Get(2).IsSilent());
}

TEST(CProcessorIOMapTest, ChannelsPastTheHostReadSilenceAndWriteNowhere)
{
    constexpr int kFrames = 2;
    CHostStreams inputs(2, kFrames, 1);
    CHostStreams outputs(2, kFrames, 1);
    inputs.Fill(0, 1.0f);
    inputs.Fill(1, 3.0f);
    CProcessorIOMap map;
    map.SetInputsCount(2);
    // The host has channels 0 and 1 here, so 7, like 9 for the output, is a legal entry that
    // reaches no stream.
    map.SetInputMapping(1, 7);
    map.SetOutputsCount(2);
    map.SetOutputMapping(1, 9);
    CFakeProcessor processor(2, 2);
    std::vector<float> seen;
    processor.onProcess = [&](const CProcessBlock& block)
    {
        for (int i = 0; i < kFrames; ++i)
            seen.push_back(block.inputs->Get(1).GetConstData()[i * block.inputs->Get(1).GetStride()]);
        Write(block.outputs->Get(0), kFrames, 4.0f);
        Write(block.outputs->Get(1), kFrames, 8.0f);
    };
    CProcessBlock block{&inputs.streams, &outputs.streams, kFrames};
    map.Route(processor, block, nullptr, -1, -1);
    EXPECT_EQ(seen, (std::vector<float>{0, 0}));
    // Host output 1 is fed by no processor output: its input goes through.
    EXPECT_EQ(outputs.At(0, 0), 4.0f);
    // Input 1 was filled from 3, so its two frames are 3 and 4; the processor's 8 is dropped.
    EXPECT_EQ(outputs.At(1, 0), 3.0f);
    EXPECT_EQ(outputs.At(1, 1), 4.0f);
}

TEST(CProcessorIOMapTest, AnAutomaticMapHandsOverTheLeadingHostChannels)
{
    constexpr int kFrames = 2;
    CHostStreams inputs(4, kFrames, 1);
    CHostStreams outputs(4, kFrames, 1);
    inputs.Fill(3, 30.0f);
    CProcessorIOMap map;
    CFakeProcessor processor(2, 2);
    int ins = -1;
    int outs = -1;
    processor.onProcess = [&](const CProcessBlock& block)
    {
        ins = block.inputs->GetCount();
        outs = block.outputs->GetCount();
        Write(block.outputs->Get(0), kFrames, 6.0f);
    };
    CProcessBlock block{&inputs.streams, &outputs.streams, kFrames};
    // The last two arguments are channel counts for an automatic map: 1 cuts the processor's two
    // inputs to one, and -1 leaves its two outputs as they are.
    map.Route(processor, block, nullptr, 1, -1);
    EXPECT_EQ(ins, 1);
    EXPECT_EQ(outs, 2);
    EXPECT_EQ(outputs.At(0, 0), 6.0f);
    // Past the processor's outputs, inputs go through.
    EXPECT_EQ(outputs.At(3, 1), 31.0f);
}
