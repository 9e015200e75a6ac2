#include "dsp/processing/CBlockSlicer.h"

#include "core/containers/TCollection.h"
#include "core/midi/CMIDIEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace Morvo::Audio::DSP;
using Morvo::Audio::MIDI::CMIDIEvent;
using Morvo::Audio::MIDI::IConstMIDIEvent;

// A piece sees the block's frames from its first one on, whatever the
// stride; a constant stream stays constant, a short one ends where it does,
// silence and the transport carry over, and only the piece at frame 0
// carries the MIDI input.
TEST(CBlockSlicerTest, APieceViewsItsFramesOfEveryStream)
{
    std::vector<float> interleaved = {0, 10, 1, 11, 2, 12, 3, 13, 4, 14, 5, 15};
    std::vector<float> shortOne = {7, 8, 9};
    float constant = 0.5f;
    std::vector<float> out(6, -1.0f);
    CAudioStream in[4];
    in[0].Set(interleaved.data(), 12, 0, 2);
    in[1].Set(interleaved.data(), 12, 1, 2);
    in[2].Set(&constant, 6, 0, 0);
    in[3].Set(shortOne.data(), 3);
    in[3].silent = true;
    CAudioStreams inputs(4, in, false);
    CAudioStream o[1];
    o[0].Set(out.data(), 6);
    o[0].silent = true;
    CAudioStreams outputs(1, o, false);
    CMIDIEvent event;
    const Morvo::CoreUtilities::TCollection<CMIDIEvent, IConstMIDIEvent> events(1, &event);
    CProcessBlock block;
    block.inputs = &inputs;
    block.outputs = &outputs;
    block.samplesCount = 6;
    block.midiInput = &events;

    CBlockSlicer slicer;
    slicer.Reserve(4, 1);
    ASSERT_TRUE(slicer.Fits(block));
    for (const int first : {0, 2, 5})
    {
        const CProcessBlock piece = slicer.Cut(block, first, 6 - first);
        EXPECT_EQ(piece.samplesCount, 6 - first);
        EXPECT_EQ(piece.midiInput, first == 0 ? block.midiInput : nullptr);
        const auto frame = [](const IAudioStream& stream, int f) { return stream.GetConstData()[f * stream.GetStride()]; };
        ASSERT_EQ(piece.inputs->GetCount(), 4);
        EXPECT_EQ(piece.inputs->Get(0).GetSize(), 6 - first);
        EXPECT_EQ(frame(piece.inputs->Get(0), 0), float(first));
        EXPECT_EQ(frame(piece.inputs->Get(1), 6 - first - 1), 15.0f);
        EXPECT_EQ(piece.inputs->Get(2).GetStride(), 0);
        EXPECT_EQ(frame(piece.inputs->Get(2), 6 - first - 1), 0.5f);
        EXPECT_EQ(piece.inputs->Get(3).GetSize(), std::max(0, 3 - first));
        EXPECT_TRUE(piece.inputs->Get(3).IsSilent());
        // Writing a piece writes the block's own buffer there.
        IAudioStream& written = piece.outputs->Get(0);
        EXPECT_FALSE(written.IsSilent());
        written.GetData()[0] = float(100 + first);
        EXPECT_EQ(out[size_t(first)], float(100 + first));
    }
    // Setting a piece silent zeroes its frames only.
    slicer.Cut(block, 4, 2).outputs->Get(0).SetSilent(true);
    EXPECT_EQ(out, (std::vector<float>{100, -1, 102, -1, 0, 0}));
    // More streams than reserved do not fit.
    CAudioStream more[5];
    CAudioStreams five(5, more, false);
    block.inputs = &five;
    EXPECT_FALSE(slicer.Fits(block));
}
