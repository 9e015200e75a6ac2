/*
 * Checks the audio streams against raw float buffers: views with an offset and a stride, streams
 * that own their samples, and containers that give out one stream per channel. The silent flag is
 * the state most tests turn on. Raising it zeroes the frames, and asking for writable data lowers
 * it again, so a test reads through GetConstData until it means to write. The last two tests hold
 * the facts and the reader, which fetch things in one go, against the virtual getters.
 */
#include "dsp/streams/AudioStreamFacts.h"
#include "dsp/streams/AudioStreamFunctions.h"
#include "dsp/streams/CAudioStream.h"
#include "dsp/streams/CAudioStreamToStreams.h"
#include "dsp/streams/CAudioStreams.h"
#include "dsp/streams/CAudioStreamsMap.h"
#include "dsp/streams/CDynamicAudioStream.h"
#include "dsp/streams/CEmptyStreams.h"
#include "dsp/streams/CScratchAudioStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace Morvo::Audio::DSP;

TEST(CAudioStreamTest, SetSilentZeroesTheRawFramesAtOnce)
{
    // Stride 1 uses indices 0 to 3, stride 3 uses 0, 3, 6 and 9, and stride 0 lets index 0 stand
    // for all frames.
    for (int stride : {1, 3, 0})
    {
        float buffer[12];
        for (float& f : buffer)
            f = 7.0f;
        // The size passed in counts raw samples, so 12 samples at stride 3 make 12 / 3 = 4 frames.
        // At stride 0 there is nothing to divide by and the number is the frame count itself.
        const int size = stride == 0 ? 4 : 4 * stride;
        CAudioStream stream(buffer, size, 0, stride);
        EXPECT_EQ(stream.GetSize(), 4) << stride;
        stream.SetSilent(true);
        EXPECT_TRUE(stream.IsSilent());
        // Raw buffer, not through the stream: frames are 0, the rest kept.
        for (int i = 0; i < 12; ++i)
        {
            const bool frame = stride == 0 ? i == 0 : (i % stride == 0 && i < size);
            EXPECT_EQ(buffer[i], frame ? 0.0f : 7.0f) << "stride " << stride << " index " << i;
        }
        // Written behind the stream's back, so the flag is still up when it is lowered next. A
        // plain view must not touch the samples then, unlike the dynamic stream tested below.
        buffer[0] = 5.0f;
        stream.SetSilent(false);
        EXPECT_EQ(buffer[0], 5.0f) << "leaving silence keeps the samples";
    }
}

TEST(CAudioStreamTest, GetDataClearsTheSilentFlagGetConstDataDoesNot)
{
    float buffer[3] = {1.0f, 2.0f, 3.0f};
    CAudioStream stream(buffer, 2, 1);
    stream.SetSilent(true);
    // The const read has to come first, because the GetData call below lowers the flag. Both
    // pointers include the offset of 1.
    EXPECT_EQ(stream.GetConstData(), buffer + 1);
    EXPECT_TRUE(stream.IsSilent());
    EXPECT_EQ(stream.GetData(), buffer + 1);
    EXPECT_FALSE(stream.IsSilent());
    CAudioStream empty;
    EXPECT_EQ(empty.GetData(), nullptr);
    // Nothing is expected here beyond returning: with null data there is no frame to zero.
    empty.SetSilent(true);
}

TEST(CAudioStreamTest, CopiesOfAnOwningStreamOwnTheirSamples)
{
    std::unique_ptr<CAudioStream> owner(CreateAudioStream(3));
    owner->GetData()[2] = 4.0f;
    CAudioStream copy(*owner);
    // An owning stream is copied sample by sample into new storage, while the copy of a view below
    // still points at the caller's buffer.
    EXPECT_NE(copy.GetConstData(), owner->GetConstData());
    EXPECT_EQ(copy.GetConstData()[2], 4.0f);
    float buffer[3] = {};
    CAudioStream view(buffer, 3);
    CAudioStream viewCopy(view);
    EXPECT_EQ(viewCopy.GetConstData(), buffer);
}

TEST(CAudioStreamsTest, FormsAndSetBuffers)
{
    float left[4] = {}, right[4] = {};
    float* buffers[] = {left, right};
    CAudioStreams streams(buffers, 2);
    EXPECT_EQ(streams.GetCount(), 2);
    // Without a frame count the streams exist but are empty until SetBuffers supplies a length.
    EXPECT_EQ(streams.Get(1).GetSize(), 0);
    streams.SetBuffers(buffers, 4);
    EXPECT_EQ(streams.Get(1).GetSize(), 4);
    EXPECT_EQ(streams.Get(1).GetConstData(), right);

    CAudioStream views[1];
    CAudioStreams view(1, views, false);
    EXPECT_EQ(&view.Get(0), static_cast<IAudioStream*>(&views[0]));
    // A null array gives zero streams, whatever count is passed with it.
    EXPECT_EQ(CAudioStreams(3, nullptr, false).GetCount(), 0);

    std::unique_ptr<CAudioStreams> owned(CreateAudioStreams(2, 5));
    EXPECT_EQ(owned->Get(1).GetSize(), 5);
    EXPECT_EQ(owned->Get(1).GetConstData()[4], 0.0f);

    CAudioStreamToStreams single(CreateAudioStream(2), true);
    EXPECT_EQ(single.GetCount(), 1);
    // The index is ignored, so even 5 gives the one stream, although the count is 1.
    EXPECT_EQ(&single.Get(0), &single.Get(5));
    EXPECT_EQ(CAudioStreamToStreams().GetCount(), 0);
}

TEST(CDynamicAudioStreamTest, ChangingTheFlagEitherWayZeroes)
{
    CDynamicAudioStream stream;
    stream.samples.SetCount(3, false);
    stream.GetData()[1] = 2.0f;
    stream.SetSilent(true);
    EXPECT_EQ(stream.GetConstData()[1], 0.0f);
    // Written into the sample array directly, which leaves the flag up. Going through GetData
    // would lower it, and the next call would then change nothing.
    stream.samples[1] = 3.0f;
    stream.SetSilent(false);
    EXPECT_EQ(stream.GetConstData()[1], 0.0f);
    stream.GetData()[0] = 1.0f;
    CDynamicAudioStream copy(stream);
    EXPECT_EQ(copy.GetSize(), 3);
    EXPECT_EQ(copy.GetConstData()[0], 1.0f);
    EXPECT_EQ(copy.GetStride(), 1);
}

// Silencing twice must give what a plain dynamic stream gives, whatever was
// written in between through the stream's interface.
TEST(CScratchAudioStreamTest, SilencesLikeADynamicStreamAndSkipsOnlyKnownZeros)
{
    CScratchAudioStream scratch;
    CDynamicAudioStream plain;
    IAudioStream* const streams[] = {&scratch, &plain};
    auto same = [&](const char* step)
    {
        // Inside a lambda the assertion leaves only the lambda, which is enough to keep the loop
        // from reading past a shorter stream. The const getters keep the comparison from lowering
        // the flag before the next step.
        ASSERT_EQ(scratch.GetSize(), plain.GetSize()) << step;
        EXPECT_EQ(scratch.IsSilent(), plain.IsSilent()) << step;
        for (int i = 0; i < plain.GetSize(); ++i)
            EXPECT_EQ(scratch.GetConstData()[i], plain.GetConstData()[i]) << step << " frame " << i;
    };
    scratch.Resize(4);
    plain.samples.SetCount(4, false);
    for (IAudioStream* stream : streams)
    {
        std::fill(stream->GetData(), stream->GetData() + 4, 5.0f);
        SilenceAudioStream(*stream);
    }
    same("first silence");
    EXPECT_TRUE(scratch.IsKnownZero());
    for (IAudioStream* stream : streams)
        SilenceAudioStream(*stream);
    same("silence again");
    for (IAudioStream* stream : streams)
    {
        // Asking for the data must cancel what the scratch stream knows about its zeros. Otherwise
        // the next silencing would be skipped and 3.0 would stay in frame 2.
        stream->GetData()[2] = 3.0f;
        SilenceAudioStream(*stream);
    }
    same("written, then silenced");
    for (IAudioStream* stream : streams)
    {
        stream->SetSilent(false);
        stream->GetData()[1] = -1.0f;
        stream->SetSilent(true);
        SilenceAudioStream(*stream);
    }
    same("flag changed both ways");
    // Growing from 4 to 6 adds two frames that no silencing has covered, so the knowledge about
    // the old four cannot stand for the whole stream.
    scratch.Resize(6);
    EXPECT_FALSE(scratch.IsKnownZero()) << "grown frames are not known";
}

TEST(CEmptyStreamsTest, OneConstantStreamForEveryChannel)
{
    CEmptyStreams streams(3, 16);
    EXPECT_EQ(streams.GetCount(), 3);
    EXPECT_EQ(&streams.Get(0), &streams.Get(2));
    IAudioStream& stream = streams.Get(1);
    EXPECT_EQ(stream.GetSize(), 16);
    // Stride 0 lets one stored sample serve all 16 frames, and the same stream serves all three
    // channels, so a write through one channel shows in the others.
    EXPECT_EQ(stream.GetStride(), 0);
    EXPECT_TRUE(stream.IsSilent());
    stream.GetData()[0] = 0.5f;
    EXPECT_FALSE(stream.IsSilent());
    stream.SetSilent(false);
    EXPECT_FALSE(stream.IsSilent());
    stream.SetSilent(true);
    EXPECT_TRUE(stream.IsSilent());
    streams.SetFramesCount(8);
    EXPECT_EQ(streams.Get(0).GetSize(), 8);
}

namespace
{
// A view that answers for itself: its fields are not what it reports.
struct CHalfView : CAudioStream
{
    using CAudioStream::CAudioStream;
    // The constructor is given 8 samples and this reports 4, so code that reads the base fields
    // directly is caught by the size comparison.
    int GetSize() const override { return CAudioStream::GetSize() / 2; }
    float* GetData() override
    {
        ++writes;
        return CAudioStream::GetData();
    }
    int writes = 0;
};
} // namespace

// The facts read at once are what the getters report, for the classes read
// from their fields and for the others; a subclass answers for itself, and
// a write through a scratch stream is seen by it.
TEST(AudioStreamFactsTest, FactsAreWhatTheGettersReport)
{
    float buffer[16] = {};
    // Twelve samples at stride 3 are 4 frames at indices 1, 4, 7 and 10, inside the buffer of 16.
    CAudioStream view(buffer, 12, 1, 3);
    view.silent = true;
    CAudioStream constant(buffer, 5, 2, 0);
    CAudioStream empty;
    CDynamicAudioStream owned;
    owned.samples.SetCount(6, true);
    CScratchAudioStream scratch;
    scratch.Resize(4);
    CEmptyStream none(9);
    CHalfView half(buffer, 8);
    IAudioStream* const streams[] = {&view, &constant, &empty, &owned, &scratch, &none, &half};
    for (IAudioStream* stream : streams)
    {
        // Taken before the write below, since writing lowers the silent flag that the facts are
        // compared with.
        const CAudioStreamFacts facts = ReadAudioStream(*stream);
        EXPECT_EQ(facts.data, stream->GetConstData());
        EXPECT_EQ(facts.size, stream->GetSize());
        EXPECT_EQ(facts.stride, stream->GetStride());
        EXPECT_EQ(facts.silent, stream->IsSilent());
        EXPECT_EQ(WriteAudioStream(*stream), stream->GetData());
        EXPECT_FALSE(stream != &none && stream->IsSilent());
    }
    // One call came through WriteAudioStream and one from the direct GetData beside it. A count of
    // 1 would mean that the override had been bypassed.
    EXPECT_EQ(half.writes, 2);
    scratch.Silence();
    ASSERT_TRUE(scratch.IsKnownZero());
    WriteAudioStream(scratch);
    EXPECT_FALSE(scratch.IsKnownZero());
}

TEST(AudioStreamFactsTest, ReaderGivesTheStreamsOfEveryVector)
{
    std::unique_ptr<CAudioStreams> views(CreateAudioStreams(3, 4));
    CAudioStreamsMap map;
    map.SetCount(2);
    // The order is crossed on purpose: map index 0 gives view 2 and index 1 gives view 0, so a
    // reader that ignored the map's own order would fail.
    map.Set(0, &views->Get(2));
    map.Set(1, &views->Get(0));
    CEmptyStreams silence(2, 4);
    Morvo::Containers::IVector<IAudioStream>* const vectors[] = {views.get(), &map, &silence};
    for (auto* vector : vectors)
    {
        const CStreamsReader reader(*vector);
        // Equal counts are required first, so that the loop indexes both sides within range.
        ASSERT_EQ(reader.GetCount(), vector->GetCount());
        for (int k = 0; k < vector->GetCount(); ++k)
            EXPECT_EQ(&reader.Get(k), &vector->Get(k)) << k;
    }
}
