/*
 * These tests drive an audio processor wrapped round a fake VST2 effect and compare what reached
 * the effect with what landed in the host's output buffers. A test sets up the fake through fx,
 * calls Create and in most cases Initialize, then Run, which passes one block of known samples to
 * Process and leaves the result in out. The fake's call log shows which dispatcher and process
 * calls were made; it is cleared where only the calls of the next step count. The last test checks
 * CBufferMIDITarget alone, the event buffer the other tests use as MIDI source and target.
 */
#include "TestFxAdapter.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/processing/ITransportInfo.h"

namespace Vst2Tests
{

using Morvo::Audio::DSP::CProcessBlock;
using Morvo::Audio::DSP::CProcessSettings;
using Morvo::Audio::MIDI::CBufferMIDITarget;
using Morvo::Audio::MIDI::CMIDIEvent;

namespace
{

// A channel count of -1 asks for nothing in particular, and the plug-in's own count is then used:
// with a 4 in, 4 out effect it gives 4.
CProcessSettings Settings(int maxBlockSize, int inputs = -1, int outputs = -1)
{
    CProcessSettings settings;
    settings.maxBlockSize = maxBlockSize;
    settings.inputsCount = inputs;
    settings.outputsCount = outputs;
    return settings;
}

// Positions stay at zero, so a nonzero sample position seen by the plug-in comes from the
// processor's own slicing. The signature starts as 0/0, which stands for no time signature.
struct CFakeTransport : Morvo::Audio::DSP::ITransportInfo
{
    double GetTempo() const override { return tempo; }
    int GetTimeSignatureNumerator() const override { return numerator; }
    int GetTimeSignatureDenominator() const override { return denominator; }
    bool IsPlaying() const override { return playing; }
    bool IsLooping() const override { return false; }
    bool IsRecording() const override { return false; }
    int64_t GetSamplePosition() const override { return 0; }
    double GetTimePosition() const override { return 0.0; }
    double GetQuarterNotePosition() const override { return 0.0; }
    double GetBarStartPosition() const override { return 0.0; }
    double GetLoopStartPosition() const override { return 0.0; }
    double GetLoopEndPosition() const override { return 0.0; }
    int GetSMPTEFrameRate() const override { return 2; }
    // Reaches the plug-in as 120: 1.5 frames times the 80 subframes VST2 counts in a frame.
    double GetSMPTEOffset() const override { return 1.5; }

    double tempo = 120.0;
    int numerator = 0;
    int denominator = 0;
    bool playing = false;
};

// The time is a frame offset from the start of the block, not of the slice it ends up in.
CMIDIEvent NoteOn(double time)
{
    CMIDIEvent event;
    event.GetData()[0] = 0x90;
    event.GetData()[1] = 60;
    event.GetData()[2] = 100;
    event.SetTime(time);
    return event;
}

} // namespace

class CVSTAudioProcessorTest : public CTestFxAdapterTest
{
protected:
    // One block of `frames` through the processor, input channel c holding
    // c + 1 + i / 1000 at frame i.
    void Run(int frames, int inputs = 2, int outputs = 2)
    {
        in = std::make_unique<CTestChannels>(inputs, frames);
        // Both sets of channels are replaced on each run, so a test has to read its results before
        // the next one.
        out = std::make_unique<CTestChannels>(outputs, frames);
        // In blocks of up to 1000 frames each input value belongs to one channel and frame:
        // channel 1 at frame 136 holds 2.136, so a swapped channel or a shifted frame shows.
        for (int c = 0; c < inputs; ++c)
            for (int i = 0; i < frames; ++i)
                in->samples[c][i] = static_cast<float>(c + 1) + static_cast<float>(i) / 1000.0f;
        // What a previous block left.
        for (auto& channel : out->samples)
            std::fill(channel.begin(), channel.end(), 9.0f);
        // The 9.0 just written makes an output that the processor leaves alone differ from one it
        // clears to 0.
        CProcessBlock block;
        block.inputs = &in->streams;
        block.outputs = &out->streams;
        block.samplesCount = frames;
        block.midiInput = midiInput;
        block.midiOutput = midiOutput;
        block.transportInfo = transport;
        Processor().Process(block);
    }

    std::unique_ptr<CTestChannels> in;
    std::unique_ptr<CTestChannels> out;
    // The three pointers below are not owned. They stay set from one Run to the next, so what they
    // point at must live until the last Run that uses it, or be replaced before; null means the
    // block has none.
    const Morvo::Containers::IConstVector<Morvo::Audio::MIDI::IConstMIDIEvent>* midiInput = nullptr;
    Morvo::Audio::MIDI::IMIDITarget* midiOutput = nullptr;
    const Morvo::Audio::DSP::ITransportInfo* transport = nullptr;
};

// Each Initialize sends one arrangement message, whose extra values hold a type and a channel
// count twice over. One and two channels have named types, none is empty, and other counts such as
// 3 are user defined.
TEST_F(CVSTAudioProcessorTest, SpeakerArrangementsFollowTheChannelCounts)
{
    struct Case
    {
        int requested;
        int type;
        int channels;
    };
    // Four channels each way leave room for each requested count and give the -1 case its own
    // result, 4.
    fx.testfx_set_io(4, 4);
    Create();
    for (const Case& c : {Case{0, Abi::kSpeakerArrEmpty, 0}, Case{1, Abi::kSpeakerArrMono, 1},
                          Case{2, Abi::kSpeakerArrStereo, 2}, Case{3, Abi::kSpeakerArrUserDefined, 3},
                          Case{-1, Abi::kSpeakerArrUserDefined, 4}})
    {
        SCOPED_TRACE(c.requested);
        fx.testfx_log_clear();
        Processor().Initialize(44100.0, Settings(512, c.requested, c.requested));
        const auto calls = fx.Calls(kTestFxDispatcher, Abi::effSetSpeakerArrangement);
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].extra[0], c.type);
        EXPECT_EQ(calls[0].extra[1], c.channels);
        EXPECT_EQ(calls[0].extra[2], c.type);
        EXPECT_EQ(calls[0].extra[3], c.channels);
        EXPECT_EQ(Processor().GetIOConfiguration().GetInputs().GetCount(), c.channels);
        EXPECT_TRUE(Processor().IsStarted());
    }
    // An answer of 0 refuses the arrangement. The mono request then has no effect, and the
    // processor reports the plug-in's 4 outputs, not 1.
    fx.testfx_set_speaker_answer(0);
    Processor().Initialize(44100.0, Settings(512, 1, 1));
    EXPECT_EQ(Processor().GetIOConfiguration().GetOutputs().GetCount(), 4);
}

// A maximum of 0 is announced as 1024. The 2500 frames then run as 1024 + 1024 + 452, and with 512
// announced as four times 512 plus 452.
TEST_F(CVSTAudioProcessorTest, LongBlocksAreCutToTheAnnouncedSize)
{
    struct Case
    {
        int maxBlockSize;
        int announced;
        std::vector<int> slices;
    };
    for (const Case& c : {Case{0, 1024, {1024, 1024, 452}}, Case{512, 512, {512, 512, 512, 512, 452}}})
    {
        SCOPED_TRACE(c.maxBlockSize);
        fx.testfx_reset();
        // Doubling channel 1 alone lets the checks below tell the two channels apart by gain as
        // well as by value.
        fx.testfx_set_gain(1, 2.0f);
        Create();
        Processor().Initialize(44100.0, Settings(c.maxBlockSize));
        const auto sizes = fx.Calls(kTestFxDispatcher, Abi::effSetBlockSize);
        ASSERT_EQ(sizes.size(), 1u);
        EXPECT_EQ(sizes[0].value, c.announced);
        CBufferMIDITarget events(4);
        events.ReceiveEvent(NoteOn(600.0));
        midiInput = &events;
        // Leaves only the calls made by Run in the log.
        fx.testfx_log_clear();
        Run(2500);
        EXPECT_EQ(ProcessedFrames(), c.slices);
        const auto sent = fx.Calls(kTestFxDispatcher, Abi::effProcessEvents);
        // The event goes out once, with the slice that contains it, and its offset is counted from
        // that slice's start: 600 stays 600 in a slice of 1024, and becomes 88 in the second slice
        // of 512.
        ASSERT_EQ(sent.size(), 1u);
        EXPECT_EQ(sent[0].extra[1], 600 % c.announced);
        // Every slice reads and writes its own part of the block.
        for (int i : {0, 511, 512, 1500, 2499})
        {
            EXPECT_FLOAT_EQ(out->samples[0][i], in->samples[0][i]) << i;
            EXPECT_FLOAT_EQ(out->samples[1][i], 2.0f * in->samples[1][i]) << i;
        }
    }
}

// Host and plug-in channel counts may differ either way. Inputs the host lacks are filled from its
// mono input, and outputs the plug-in lacks are cleared or, for a mono plug-in, copied.
TEST_F(CVSTAudioProcessorTest, MissingAndExtraChannels)
{
    fx.testfx_set_gain(1, 3.0f);
    Create();
    Processor().Initialize(44100.0, Settings(256));
    // A mono input feeds both plug-in inputs; a third host output is silent.
    Run(100, 1, 3);
    EXPECT_FLOAT_EQ(out->samples[1][10], 3.0f * in->samples[0][10]);
    EXPECT_FLOAT_EQ(out->samples[2][10], 0.0f);
    // The stream is flagged silent in addition to holding zeros, so both have to be checked.
    EXPECT_TRUE(out->streams.Get(2).IsSilent());

    fx.testfx_reset();
    fx.testfx_set_io(1, 1);
    Create();
    Processor().Initialize(44100.0, Settings(256));
    // The one output of a mono plug-in goes to every host output.
    Run(100, 2, 2);
    // The expected value is 1.01, from input 0. Input 1, which holds 2.01, is neither used nor
    // mixed in.
    EXPECT_FLOAT_EQ(out->samples[1][10], in->samples[0][10]);
}

// Growing the channels while processing would need larger buffers in render:
// the plug-in stays silent until the next initialisation sizes them.
TEST_F(CVSTAudioProcessorTest, ChannelsGrownWhileProcessingWaitForTheNextInitialisation)
{
    // Channel 2 does not exist in the plug-in yet; its gain matters only after the counts grow to
    // 3.
    fx.testfx_set_gain(2, 5.0f);
    Create();
    Processor().Initialize(44100.0, Settings(256));
    Run(100, 3, 3);
    EXPECT_TRUE(out->streams.Get(2).IsSilent());

    // Changes the counts in the effect's own record, with no call that tells the processor. The
    // next Run has to notice by itself, and silences all three outputs, including the two that
    // could still be served.
    adapter->GetEffect()->numInputs = 3;
    adapter->GetEffect()->numOutputs = 3;
    Run(100, 3, 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(out->streams.Get(c).IsSilent()) << c;

    Processor().Initialize(44100.0, Settings(256));
    Run(100, 3, 3);
    EXPECT_FLOAT_EQ(out->samples[2][10], 5.0f * in->samples[2][10]);
}

// A block longer than the announced size runs in slices; channels grown in
// one slice leave the block silent rather than run the next with buffers
// too small for them.
TEST_F(CVSTAudioProcessorTest, ChannelsGrownDuringASliceSilenceTheBlock)
{
    Create();
    Processor().Initialize(44100.0, Settings(64));
    // The 200 frames run in slices of 64, so the counts change while slices are still to come.
    // Silence covers the whole block, with the frames already rendered.
    fx.testfx_change_io_in_next_process(3, 3);
    Run(200, 3, 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_TRUE(out->streams.Get(c).IsSilent()) << c;
}

// A plug-in that does not claim "bypass" is never told of it. The processor passes the input
// through itself and delays it by the latency, which keeps the signal in time when bypass is
// switched.
TEST_F(CVSTAudioProcessorTest, BypassWithoutThePluginDelaysByItsLatency)
{
    fx.testfx_set_latency(64);
    Create();
    Processor().Initialize(44100.0, Settings(512));
    EXPECT_TRUE(Processor().SetBypass(true));
    EXPECT_TRUE(fx.Calls(kTestFxDispatcher, Abi::effSetBypass).empty());
    fx.testfx_log_clear();
    Run(256);
    EXPECT_TRUE(ProcessedFrames().empty());
    // The delay starts out empty, so frames 0 to 63 are zero and input frame 0 comes out at frame
    // 64. Likewise output frame 200 is input frame 200 - 64 = 136.
    EXPECT_FLOAT_EQ(out->samples[0][63], 0.0f);
    EXPECT_FLOAT_EQ(out->samples[0][64], in->samples[0][0]);
    EXPECT_FLOAT_EQ(out->samples[1][200], in->samples[1][136]);
    EXPECT_TRUE(Processor().IsBypassed());
}

// Bypass follows the plug-in's single input: output 1 repeats input 0 (1.01 at frame 10) and not
// the host's input 1 (2.01). With no latency set, nothing is delayed.
TEST_F(CVSTAudioProcessorTest, BypassOfAMonoInputPluginFillsEveryOutput)
{
    fx.testfx_set_io(1, 2);
    Create();
    Processor().Initialize(44100.0, Settings(512));
    Processor().SetBypass(true);
    Run(64);
    EXPECT_FLOAT_EQ(out->samples[0][10], in->samples[0][10]);
    EXPECT_FLOAT_EQ(out->samples[1][10], in->samples[0][10]);
}

// A plug-in that claims "bypass" gets the message and goes on processing. Its answer of 0 makes
// SetBypass return false, yet the processor still counts as bypassed.
TEST_F(CVSTAudioProcessorTest, BypassThroughThePlugin)
{
    fx.testfx_set_can_do("bypass", 1);
    fx.testfx_set_bypass_answer(0);
    Create();
    Processor().Initialize(44100.0, Settings(512));
    EXPECT_FALSE(Processor().SetBypass(true));
    EXPECT_TRUE(Processor().IsBypassed());
    const auto calls = fx.Calls(kTestFxDispatcher, Abi::effSetBypass);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].value, 1);
    Run(64);
    EXPECT_EQ(ProcessedFrames(), std::vector<int>{64});
}

TEST_F(CVSTAudioProcessorTest, TailAndStartStop)
{
    Create();
    // An answer of 0 means the plug-in gives no tail, reported as -1, and 1 means that there is
    // none, reported as 0. Other answers are lengths, as with 300.
    for (auto [answer, tail] : {std::pair{0, -1}, std::pair{1, 0}, std::pair{300, 300}})
    {
        fx.testfx_set_tail(answer);
        EXPECT_EQ(Processor().GetTailLength(), tail);
    }
    Processor().Start();
    // A second Start sends nothing, so the log holds one switch on and one switch off.
    Processor().Start();
    Processor().Stop();
    const auto mains = fx.Calls(kTestFxDispatcher, Abi::effMainsChanged);
    ASSERT_EQ(mains.size(), 2u);
    EXPECT_EQ(mains[0].value, 1);
    EXPECT_EQ(mains[1].value, 0);
}

TEST_F(CVSTAudioProcessorTest, TimeInformation)
{
    Create();
    Processor().Initialize(48000.0, Settings(512));
    // Taken once and read after each Run: the processor refills the same structure, so the pointer
    // shows the state of the last slice.
    auto* info = static_cast<const Abi::VstTimeInfo*>(fx.testfx_get_time(0));
    ASSERT_NE(info, nullptr);
    CFakeTransport clock;
    transport = &clock;
    Run(16);
    // The 0/0 signature is replaced by 4/4 for plug-ins that read it regardless, while the valid
    // flag stays clear.
    EXPECT_EQ(info->timeSigNumerator, 4);
    EXPECT_EQ(info->timeSigDenominator, 4);
    EXPECT_EQ(info->flags & Abi::kVstTimeSigValid, 0);
    EXPECT_NE(info->flags & Abi::kVstBarsValid, 0);
    EXPECT_NE(info->flags & Abi::kVstPpqPosValid, 0);
    EXPECT_NE(info->flags & Abi::kVstTempoValid, 0);
    EXPECT_NE(info->flags & Abi::kVstSmpteValid, 0);
    EXPECT_EQ(info->smpteFrameRate, Abi::kVstSmpte25fps);
    EXPECT_EQ(info->smpteOffset, 120);
    EXPECT_EQ(info->sampleRate, 48000.0);
    EXPECT_EQ(info->flags & Abi::kVstTransportChanged, 0);

    clock.playing = true;
    clock.numerator = 3;
    clock.denominator = 8;
    Run(16);
    // The changed flag marks only the block in which playing went from false to true; the next
    // block clears it and keeps the playing flag.
    EXPECT_NE(info->flags & Abi::kVstTransportChanged, 0);
    EXPECT_NE(info->flags & Abi::kVstTransportPlaying, 0);
    EXPECT_NE(info->flags & Abi::kVstTimeSigValid, 0);
    EXPECT_EQ(info->timeSigDenominator, 8);
    Run(16);
    EXPECT_EQ(info->flags & Abi::kVstTransportChanged, 0);
    EXPECT_NE(info->flags & Abi::kVstTransportPlaying, 0);

    // A block cut into slices: the later slices see their own position.
    Run(1200);
    // With 512 announced, 1200 frames start slices at 0, 512 and 1024. The last one sees 1024, as
    // the transport itself reports 0.
    EXPECT_EQ(info->samplePos, 1024.0);
    EXPECT_EQ(info->flags & Abi::kVstTransportChanged, 0);

    transport = nullptr;
    clock.tempo = 0.0;
    Run(16);
    // Without a transport the tempo falls back to 100 with its valid flag clear. The nanosecond
    // time does not depend on the transport and stays valid.
    EXPECT_EQ(info->tempo, 100.0);
    EXPECT_EQ(info->flags & Abi::kVstTempoValid, 0);
    EXPECT_NE(info->flags & Abi::kVstNanosValid, 0);
}

TEST_F(CVSTAudioProcessorTest, PluginMIDIReachesTheBlockTarget)
{
    Create();
    Processor().Initialize(44100.0, Settings(512));
    // Sent between blocks: buffered for the next block.
    EXPECT_EQ(fx.testfx_send_midi(7, 0xB0, 1, 2), 1);
    CBufferMIDITarget target(16);
    midiOutput = &target;
    // Sent back while processing: straight to the block's target.
    CBufferMIDITarget events(4);
    events.ReceiveEvent(NoteOn(3.0));
    midiInput = &events;
    Run(32);
    // Buffered events are delivered first, so the target holds them in order of arrival and not of
    // time: 7.0 comes before 3.0.
    ASSERT_EQ(target.GetCount(), 2);
    EXPECT_EQ(target.Get(0).GetData()[0], 0xB0);
    EXPECT_EQ(target.Get(0).GetTime(), 7.0);
    EXPECT_EQ(target.Get(1).GetData()[0], 0x90);
    EXPECT_EQ(target.Get(1).GetTime(), 3.0);

    // Between blocks the buffer holds 2048 events and refuses the next.
    for (int i = 0; i < 2048; ++i)
        ASSERT_EQ(fx.testfx_send_midi(0, 0x80, 60, 0), 1);
    EXPECT_EQ(fx.testfx_send_midi(0, 0x80, 61, 0), 0);
    // Without input the fake has no events to send back, so the count below is that of the buffer
    // alone. The refused event is lost, though the target has room for 4096.
    midiInput = nullptr;
    CBufferMIDITarget big(4096);
    midiOutput = &big;
    Run(8);
    EXPECT_EQ(big.GetCount(), 2048);
}

// A batch that does not fit is taken as far as it goes: two of three events are kept and the call
// returns false. Clear makes the room available again.
TEST(CBufferMIDITargetTest, HoldsItsCapacityWithoutGrowth)
{
    CBufferMIDITarget buffer(2);
    CBufferMIDITarget events(3);
    for (double time : {1.0, 2.0, 3.0})
        events.ReceiveEvent(NoteOn(time));
    EXPECT_TRUE(buffer.IsSorted());
    EXPECT_FALSE(buffer.ReceiveEvents(events));
    // IsSorted turns false after a delivery even though 1.0 and 2.0 stand in order, so false does
    // not prove that times are out of order.
    EXPECT_FALSE(buffer.IsSorted());
    ASSERT_EQ(buffer.GetCount(), 2);
    EXPECT_EQ(buffer.Get(1).GetTime(), 2.0);
    EXPECT_FALSE(buffer.ReceiveEvent(NoteOn(4.0)));
    buffer.Clear();
    EXPECT_TRUE(buffer.ReceiveEvent(NoteOn(4.0)));

    // The second argument lets the buffer grow past its capacity of 1, and the same batch is taken
    // whole.
    CBufferMIDITarget growing(1, true);
    EXPECT_TRUE(growing.ReceiveEvents(events));
    EXPECT_EQ(growing.GetCount(), 3);
}

} // namespace Vst2Tests
