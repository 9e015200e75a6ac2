/*
 * Sends audio blocks through a processor that hosts a scripted plug-in and compares what the
 * plug-in received with what the host got back. A test describes the plug-in through the hooks and
 * Plugin(), then calls Build() and Initialize(), and hands a HostBlock to Process(). The plug-in's
 * side is read from Record().calls, one entry per call into it, so a block cut in two leaves two
 * entries. The order matters: the plug-in's traits are filled in before Build(), and a block that
 * comes before Initialize() never reaches the plug-in. The last test needs no plug-in and advances
 * a bare process context.
 */
#include "VST3ProcessorTest.h"
#include "dsp/processing/ITransportInfo.h"
#include "pluginhost/vst3/CVST3AudioProcessor.h"
#include "pluginhost/vst3/VST3ProcessContext.h"

#include <cmath>
#include <limits>

namespace Morvo::Audio::VST3Host
{
namespace
{

using Testing::CCollectingMIDITarget;
using Testing::HostBlock;
using Testing::Midi;
using Testing::NoteOn;
using Testing::VST3ProcessorTest;
using TestModule::TestBus;

// A transport standing still at one place, with values that agree with each other: 96000 samples
// at 48000 a second are 2.0 seconds, which at tempo 120 are 4.0 quarter notes, and in 3/4 the bar
// around them starts at 3.0. It does not move between blocks, so any advance seen in a context was
// computed by the processor.
class CFakeTransport : public DSP::ITransportInfo
{
public:
    double GetTempo() const override { return 120.0; }
    int GetTimeSignatureNumerator() const override { return 3; }
    int GetTimeSignatureDenominator() const override { return 4; }
    bool IsPlaying() const override { return playing; }
    bool IsLooping() const override { return looping; }
    bool IsRecording() const override { return recording; }
    int64_t GetSamplePosition() const override { return 96000; }
    double GetTimePosition() const override { return 2.0; }
    double GetQuarterNotePosition() const override { return 4.0; }
    double GetBarStartPosition() const override { return 3.0; }
    double GetLoopStartPosition() const override { return 1.0; }
    double GetLoopEndPosition() const override { return 9.0; }
    int GetSMPTEFrameRate() const override { return 0; }
    double GetSMPTEOffset() const override { return 0.0; }

    // Public so that a test can switch the states between two blocks; the positions stay the same
    // either way.
    bool playing = true;
    bool looping = true;
    bool recording = true;
};

class CVST3AudioProcessorProcessTest : public VST3ProcessorTest
{
protected:
    // Parameter 5 mapped from controller 7 and 9 from pitch bend and 8 from
    // channel pressure, on MIDI channel 1 of event bus 0; parameter 6 takes
    // program changes in 4 steps.
    void BuildMidiPlugin()
    {
        // The order of adding fixes the index and the number given to Param() the id; the points
        // checked later carry the id.
        hooks->AddParameter(Param(5));
        auto program = Param(6);
        program.flags |= ABI::ParameterInfo::kIsProgramChange;
        program.stepCount = 4;
        hooks->AddParameter(program);
        hooks->AddParameter(Param(8));
        hooks->AddParameter(Param(9));
        Plugin().eventInputs = 1;
        // Each entry reads event bus, channel counted from 0, controller number, parameter id.
        // Pitch bend and channel pressure have controller numbers above the 0 to 127 of real
        // controllers: 129 and 128.
        Plugin().midiAssignments = {{0, 0, 7, 5}, {0, 0, 129, 9}, {0, 0, 128, 8}};
        Build();
        Initialize();
    }

    // The points the plug-in received in its first call for one block of
    // the given events.
    std::vector<TestModule::TestPoint> PointsFor(std::vector<MIDI::CMIDIEvent> events)
    {
        // Drops the calls of earlier blocks, so that entry 0 below belongs to this block. The
        // events are a by-value parameter and therefore outlive the Process() call that reads
        // them.
        Record().calls.clear();
        MIDI::CMIDIEvents midi(static_cast<int>(events.size()), events.data());
        HostBlock host(2, 2, 256);
        host.block.midiInput = &midi;
        processor->Process(host.block);
        // An empty result can mean a call without points or no call at all. Callers that expect a
        // point check the size before they index.
        return Record().calls.empty() ? std::vector<TestModule::TestPoint>{} : Record().calls[0].points;
    }
};

// The first number given to Initialize() is the announced block size, and 0 stands for 1024.
// Longer host blocks are cut into full pieces and a remainder, as 2500 = 1024 + 1024 + 452; a host
// block below the announced size goes through whole, as 2048 under 4096.
TEST_F(CVST3AudioProcessorProcessTest, BlocksAreCutToTheAnnouncedSize)
{
    const struct
    {
        int maxBlockSize;
        int samples;
        std::vector<int> calls;
    } cases[] = {
        {0, 2048, {1024, 1024}},
        {0, 2500, {1024, 1024, 452}},
        {512, 2048, {512, 512, 512, 512}},
        {4096, 2048, {2048}},
    };
    Build();
    for (const auto& c : cases)
    {
        // The same processor is initialised again for each case, so a new size has to replace the
        // previous one without another Build().
        Initialize(c.maxBlockSize);
        Record().calls.clear();
        HostBlock host(2, 2, c.samples);
        processor->Process(host.block);
        std::vector<int> calls;
        for (const auto& call : Record().calls)
            calls.push_back(call.samples);
        // The last sample of the last piece shows that each piece was read and written at its own
        // offset in the host buffers and not at their start.
        EXPECT_EQ(calls, c.calls) << c.maxBlockSize << " / " << c.samples;
        EXPECT_EQ(host.Out(1, c.samples - 1), host.In(1, c.samples - 1));
    }
}

// Build() without Initialize(): the plug-in must not be called, but the host still gets defined
// output.
TEST_F(CVST3AudioProcessorProcessTest, ABlockBeforeTheSetUpIsSilence)
{
    Build();
    HostBlock host(2, 2, 64);
    // A leftover value in the output buffer. It has to read 0 afterwards, which shows that the
    // block was cleared and not merely skipped.
    host.out->GetStream(1).buffer[10] = 0.5f;
    processor->Process(host.block);
    EXPECT_TRUE(Record().calls.empty());
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_TRUE(host.out->GetStream(c).IsSilent()) << c;
        EXPECT_EQ(host.Out(c, 10), 0.0f) << c;
    }
}

TEST_F(CVST3AudioProcessorProcessTest, EventsLandInTheirSubBlockBothWays)
{
    // The plug-in emits this note in each call, at offset 10 of that call, so the host sees it at
    // 10 and at 1024 + 10 = 1034.
    Plugin().outputEvents = {NoteOn(10, 0, 60, 1.0f)};
    Build();
    Initialize();
    // The times are out of order on purpose: 20.0 follows 1500.7 and is dropped, while 2047.0
    // after it is still taken. One late event does not end the reading of the list.
    std::vector<MIDI::CMIDIEvent> events = {Midi(-1.0, 0x90, 61, 100), Midi(1500.7, 0x90, 62, 127),
                                            Midi(20.0, 0x90, 63, 100), Midi(2047.0, 0x80, 62, 0)};
    MIDI::CMIDIEvents midi(static_cast<int>(events.size()), events.data());
    CCollectingMIDITarget target;
    HostBlock host(2, 2, 2048);
    host.block.midiInput = &midi;
    host.block.midiOutput = &target;
    processor->Process(host.block);

    ASSERT_EQ(Record().calls.size(), 2u);
    EXPECT_TRUE(Record().calls[0].events.empty()) << "negative time dropped";
    ASSERT_EQ(Record().calls[1].events.size(), 2u) << "the one out of order dropped";
    const ABI::Event& note = Record().calls[1].events[0];
    EXPECT_EQ(note.sampleOffset, 476);
    EXPECT_EQ(note.type, ABI::Event::kNoteOnEvent);
    EXPECT_EQ(note.noteOn.pitch, 62);
    EXPECT_FLOAT_EQ(note.noteOn.velocity, 1.0f);
    EXPECT_EQ(Record().calls[1].events[1].type, ABI::Event::kNoteOffEvent);
    EXPECT_EQ(Record().calls[1].events[1].sampleOffset, 1023);

    ASSERT_EQ(target.events.size(), 2u);
    EXPECT_EQ(target.events[0].GetTime(), 10.0);
    EXPECT_EQ(target.events[1].GetTime(), 1034.0);
    EXPECT_EQ(target.events[1].GetData()[0], 0x90);
    EXPECT_EQ(target.events[1].GetData()[2], 127);
}

// Event channels count 0..15 where MIDI counts 1..16: a note keeps its
// channel on the way in and out.
TEST_F(CVST3AudioProcessorProcessTest, NotesKeepTheirChannel)
{
    // The second and third notes are out of range. Pitch 200 and velocity 2.0 are held to 127,
    // pitch -4 and velocity -1.0 to 0, and channel 20 comes out as channel 0 rather than spilling
    // into the upper half of the status byte. Velocity 0.5 is 63.5 of 127 and is rounded to 64.
    Plugin().outputEvents = {NoteOn(0, 15, 60, 0.5f), NoteOn(1, 0, 200, 2.0f), NoteOn(2, 20, -4, -1.0f)};
    Build();
    Initialize();
    std::vector<MIDI::CMIDIEvent> events = {Midi(0.0, 0x9F, 60, 64), Midi(1.0, 0xA0, 60, 127)};
    MIDI::CMIDIEvents midi(static_cast<int>(events.size()), events.data());
    CCollectingMIDITarget target;
    HostBlock host(2, 2, 64);
    host.block.midiInput = &midi;
    host.block.midiOutput = &target;
    processor->Process(host.block);

    ASSERT_EQ(Record().calls.at(0).events.size(), 2u);
    EXPECT_EQ(Record().calls[0].events[0].noteOn.channel, 15);
    EXPECT_EQ(Record().calls[0].events[1].type, ABI::Event::kPolyPressureEvent);
    EXPECT_EQ(Record().calls[0].events[1].polyPressure.channel, 0);
    EXPECT_FLOAT_EQ(Record().calls[0].events[1].polyPressure.pressure, 1.0f);
    ASSERT_EQ(target.events.size(), 3u);
    const unsigned char expected[3][3] = {{0x9F, 60, 64}, {0x90, 127, 127}, {0x90, 0, 0}};
    for (int i = 0; i < 3; ++i)
        for (int b = 0; b < 3; ++b)
            EXPECT_EQ(target.events[i].GetData()[b], expected[i][b]) << i << "/" << b;
}

// Seven-bit data is divided by 127. Pitch bend joins two seven-bit halves, low one first: 0x00 and
// 0x40 make 8192, the centre, which must be exactly 0.5, and 0x7F with 0x7F makes 16383, or 16383
// / 16384. Program 3 over 4 steps is 0.75.
TEST_F(CVST3AudioProcessorProcessTest, MidiControllersBecomeParameterPoints)
{
    BuildMidiPlugin();
    const struct
    {
        const char* name;
        MIDI::CMIDIEvent event;
        ABI::ParamID id;
        double value;
    } cases[] = {
        {"CC 7 on channel 1", Midi(3.0, 0xB0, 7, 64), 5, 64.0 / 127.0},
        {"pitch-bend centre", Midi(3.0, 0xE0, 0x00, 0x40), 9, 0.5},
        {"pitch-bend full up", Midi(3.0, 0xE0, 0x7F, 0x7F), 9, 8191.0 / 16384.0 + 0.5},
        {"channel pressure", Midi(3.0, 0xD0, 127, 0, 2), 8, 1.0},
        {"program 3 of 4", Midi(3.0, 0xC0, 3, 0, 2), 6, 0.75},
    };
    for (const auto& c : cases)
    {
        const auto points = PointsFor({c.event});
        ASSERT_EQ(points.size(), 1u) << c.name;
        EXPECT_EQ(points[0].id, c.id) << c.name;
        EXPECT_EQ(points[0].offset, 3) << c.name;
        EXPECT_DOUBLE_EQ(points[0].value, c.value) << c.name;
    }
    // Program 5 over 4 steps would be 1.25, outside the normalized range, so no point is sent
    // instead of a clamped one. The last argument of Midi() is the message length; the control
    // change below claims two bytes and so lacks its value.
    EXPECT_TRUE(PointsFor({Midi(0.0, 0xC0, 5, 0, 2)}).empty()) << "program beyond the steps";
    EXPECT_TRUE(PointsFor({Midi(0.0, 0xB1, 7, 64)}).empty()) << "channel 2 is not mapped";
    EXPECT_TRUE(PointsFor({Midi(0.0, 0xB0, 7, 0, 2)}).empty()) << "malformed control change";
}

TEST_F(CVST3AudioProcessorProcessTest, PluginWithoutMidiMappingIgnoresControllers)
{
    // Has to be set before BuildMidiPlugin(), which builds the processor. The assignments are
    // still filled in there, so the missing points come from the withheld mapping alone.
    Plugin().offerMidiMapping = false;
    BuildMidiPlugin();
    EXPECT_TRUE(PointsFor({Midi(0.0, 0xB0, 7, 64), Midi(1.0, 0xE0, 0, 0x40)}).empty());
}

TEST_F(CVST3AudioProcessorProcessTest, AtMostTheFirst2048EventsAreLookedAt)
{
    Build();
    Initialize();
    // All events share time 0.0, which also shows that equal times are not taken as out of order.
    // Of the 2100 events the last 52 are ignored.
    std::vector<MIDI::CMIDIEvent> events(2100, Midi(0.0, 0x90, 60, 100));
    MIDI::CMIDIEvents midi(static_cast<int>(events.size()), events.data());
    HostBlock host(2, 2, 64);
    host.block.midiInput = &midi;
    processor->Process(host.block);
    EXPECT_EQ(Record().calls.at(0).events.size(), 2048u);
}

TEST_F(CVST3AudioProcessorProcessTest, CollectedChangesGoWithTheFirstCallOnly)
{
    hooks->AddParameter(Param(40));
    hooks->AddParameter(Param(41));
    Build();
    Initialize();
    // Index 1 is the second parameter added, id 41. The untouched parameter 40 must not appear
    // among the points.
    processor->GetParams().Get(1).SetValue(0.5);
    HostBlock host(2, 2, 2048);
    processor->Process(host.block);
    ASSERT_EQ(Record().calls.size(), 2u);
    EXPECT_TRUE(Record().calls[0].hadParameterChanges);
    ASSERT_EQ(Record().calls[0].points.size(), 1u);
    EXPECT_EQ(Record().calls[0].points[0].id, 41u);
    EXPECT_FALSE(Record().calls[1].hadParameterChanges);

    // The record is not cleared here, so entry 2 is the first call of this second block. The
    // change was used up by the block before.
    processor->Process(host.block);
    EXPECT_FALSE(Record().calls[2].hadParameterChanges) << "nothing moved since";
}

// A single channel is spread over a pair, on the input side as well as on the output side. A
// stereo plug-in is not repeated over further host outputs; these fall silent. With one plug-in
// input on a stereo host, host input 1 is not heard at all.
TEST_F(CVST3AudioProcessorProcessTest, MissingChannelsAreFilledFromTheOnesThere)
{
    const struct
    {
        const char* name;
        int pluginInputs;
        int pluginOutputs;
        int hostInputs;
        int hostOutputs;
        // Expected host outputs, as the host input channel they carry (-1:
        // silence).
        std::vector<int> carry;
    } cases[] = {
        {"mono host into stereo plug-in", 2, 2, 1, 2, {0, 0}},
        {"mono plug-in out on a stereo host", 1, 1, 2, 2, {0, 0}},
        {"stereo plug-in on four host outputs", 2, 2, 2, 4, {0, 1, -1, -1}},
        {"no host inputs", 2, 2, 0, 2, {-1, -1}},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        hooks->Reset();
        Plugin().inputs = {TestBus{c.pluginInputs}};
        Plugin().outputs = {TestBus{c.pluginOutputs}};
        Plugin().gain = 2.0f;
        Build();
        Initialize();
        HostBlock host(c.hostInputs, c.hostOutputs, 300);
        // A value no case can produce, so an output channel that was left untouched cannot pass
        // for silence or for carried input.
        for (int k = 0; k < c.hostOutputs; ++k)
            host.out->GetStream(k).buffer[5] = 99.0f;
        processor->Process(host.block);
        for (int k = 0; k < c.hostOutputs; ++k)
        {
            const float expected = c.carry[k] < 0 ? 0.0f : 2.0f * host.In(c.carry[k], 5);
            EXPECT_EQ(host.Out(k, 5), expected) << k;
        }
        // Lets go of this case's processor before the next round resets the hooks and describes
        // another plug-in.
        processor.reset();
    }
}

TEST_F(CVST3AudioProcessorProcessTest, StridedHostStreamsGoThroughScratchStreams)
{
    Plugin().gain = 0.5f;
    Build();
    Initialize();
    HostBlock host(2, 2, 64);
    // Channel 1 of each side interleaved in a buffer of its own.
    std::vector<float> interleavedIn(128), interleavedOut(128, 7.0f);
    // Frames sit at the even indices and the odd ones stay 0, so reading with the wrong step would
    // give wrong values from frame 1 on.
    for (int i = 0; i < 64; ++i)
        interleavedIn[2 * i] = static_cast<float>(i);
    // 128 floats taken two at a time make the 64 frames of the block. Channel 0 keeps its plain
    // buffer, so both kinds of stream are mixed within one block.
    host.in->GetStream(1).Set(interleavedIn.data(), 128, 0, 2);
    host.out->GetStream(1).Set(interleavedOut.data(), 128, 0, 2);
    processor->Process(host.block);
    for (int i : {0, 17, 63})
    {
        EXPECT_EQ(interleavedOut[2 * i], 0.5f * i) << i;
        EXPECT_EQ(interleavedOut[2 * i + 1], 7.0f) << "the other interleaved channel is left alone";
        EXPECT_EQ(host.Out(0, i), 0.5f * host.In(0, i));
    }
}

// Host streams shorter than the block are never read or written past their
// end: the plug-in works on scratch streams, and the missing input frames
// read as silence.
TEST_F(CVST3AudioProcessorProcessTest, ShortHostStreamsAreNotOverrun)
{
    Plugin().gain = 2.0f;
    Build();
    Initialize();
    HostBlock host(2, 2, 64);
    // Both vectors end at frame 32 of a 64-frame block. Frame 31 is the last that may be touched
    // and must still carry 1.5 * 2 = 3.0, while the full-length channel 1 is processed up to frame
    // 63.
    std::vector<float> shortIn(32, 1.5f), shortOut(32, 7.0f);
    host.in->GetStream(0).Set(shortIn.data(), 32);
    host.out->GetStream(0).Set(shortOut.data(), 32);
    processor->Process(host.block);
    EXPECT_EQ(shortOut[31], 3.0f);
    EXPECT_EQ(host.Out(1, 63), 2.0f * host.In(1, 63));
}

// Without a bypass parameter the processor bypasses the plug-in itself: the
// input comes out one latency later, and knob changes still reach the
// plug-in.
TEST_F(CVST3AudioProcessorProcessTest, BypassWithoutParameterDelaysByTheLatency)
{
    hooks->AddParameter(Param(50));
    Plugin().latency = 64;
    Plugin().gain = 3.0f;
    Build();
    Initialize();
    // This block runs before the bypass so that the delay already holds its input. The first 64
    // bypassed frames are then frames 64 to 127 of this block and not a gap.
    HostBlock running(2, 2, 128);
    processor->Process(running.block);
    ASSERT_TRUE(processor->SetBypass(true));
    EXPECT_TRUE(processor->IsBypassed());
    processor->GetParams().Get(0).SetValue(0.25);
    const int calls = Record().processCalls.load();

    HostBlock bypassed(2, 2, 128);
    // Gives each sample of both channels a value of its own, so that a delay off by one frame or a
    // swapped channel would show. The gain of 3 must not show up either, since bypass passes on
    // the unprocessed input.
    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < 128; ++i)
            bypassed.in->GetStream(c).buffer[i] = 100.0f + c * 1000.0f + i;
    processor->Process(bypassed.block);
    for (int c = 0; c < 2; ++c)
    {
        EXPECT_EQ(bypassed.Out(c, 0), running.In(c, 64));
        EXPECT_EQ(bypassed.Out(c, 63), running.In(c, 127));
        EXPECT_EQ(bypassed.Out(c, 64), bypassed.In(c, 0));
    }
    // Bypassed audio does not go through the plug-in; it gets one call of 0 samples that carries
    // only the parameter change.
    ASSERT_EQ(Record().processCalls.load(), calls + 1);
    EXPECT_EQ(Record().calls.back().samples, 0);
    ASSERT_EQ(Record().calls.back().points.size(), 1u);
    EXPECT_EQ(Record().calls.back().points[0].value, 0.25);
}

// Neither value may turn negative on its way to an int: 0xFFFFFFFF, reinterpreted, would be -1.
// Both are reported as the largest int, and a bypassed block of 64 frames is silent because its
// input lies far behind such a delay.
TEST_F(CVST3AudioProcessorProcessTest, AnyLatencyIsHeldToTheDelayLineBound)
{
    for (ABI::uint32 latency : {0x7FFFFFFFu, 0xFFFFFFFFu})
    {
        hooks->Reset();
        Plugin().latency = latency;
        Build();
        Initialize();
        EXPECT_EQ(processor->GetLatency(), std::numeric_limits<int>::max());
        processor->SetBypass(true);
        HostBlock host(2, 2, 64);
        processor->Process(host.block);
        EXPECT_EQ(host.Out(0, 63), 0.0f);
        processor.reset();
    }
}

TEST_F(CVST3AudioProcessorProcessTest, ContextCarriesTheTransportAndAdvancesPerCall)
{
    Build();
    Initialize();
    CFakeTransport transport;
    HostBlock host(2, 2, 2048);
    host.block.transportInfo = &transport;
    processor->Process(host.block);
    ASSERT_EQ(Record().calls.size(), 2u);
    // These refer into the recorded calls and end with the clear() below, after which the calls
    // are indexed anew.
    const ABI::ProcessContext& first = Record().calls[0].context;
    const ABI::ProcessContext& second = Record().calls[1].context;
    // The last three terms are there only while the transport plays, records and loops. 0x2E00
    // stays as long as a transport is attached, and 0x100 is set even without one.
    EXPECT_EQ(first.state, 0x100u | 0x2E00u | 0x2u | 0x8u | 0x1004u);
    EXPECT_EQ(first.projectTimeSamples, 96000);
    EXPECT_EQ(first.projectTimeMusic, 4.0);
    EXPECT_EQ(first.cycleEndMusic, 9.0);
    EXPECT_EQ(first.timeSigNumerator, 3);
    // The second call starts 1024 samples later. At 48000 a second and two quarter notes a second
    // that is about 0.0427 quarter notes, and about 21.3 million nanoseconds of system time.
    EXPECT_EQ(second.projectTimeSamples, 96000 + 1024);
    EXPECT_DOUBLE_EQ(second.projectTimeMusic, 4.0 + 1024.0 / 48000.0 * 2.0);
    EXPECT_EQ(second.systemTime - first.systemTime, static_cast<ABI::int64>(1024.0 / 48000.0 * 1e9));

    transport.playing = transport.recording = transport.looping = false;
    Record().calls.clear();
    processor->Process(host.block);
    EXPECT_EQ(Record().calls[0].context.state, 0x100u | 0x2E00u);
    // With the transport stopped, the position does not advance from one call to the next within a
    // block.
    EXPECT_EQ(Record().calls[1].context.projectTimeSamples, 96000);

    host.block.transportInfo = nullptr;
    Record().calls.clear();
    processor->Process(host.block);
    EXPECT_EQ(Record().calls[0].context.state, 0x100u);
    EXPECT_EQ(Record().calls[0].context.sampleRate, 48000.0);
}

// Bars of 6/8 last 6 * 4 / 8 = 3 quarter notes. From 2.5 the position reaches exactly 3.0, so the
// bar start has to move from 0 to 3 at that very point and not one call later.
TEST(VST3ProcessContextTest, BarPositionFollowsWholeBars)
{
    ABI::ProcessContext context{};
    context.state = ABI::ProcessContext::kPlaying;
    context.sampleRate = 48000.0;
    context.tempo = 120.0;
    context.timeSigNumerator = 6;
    context.timeSigDenominator = 8;
    context.projectTimeMusic = 2.5;
    context.barPositionMusic = 0.0;
    // Half a second at 120 a minute, scaled by 4/8; bars of 3.
    AdvanceProcessContext(context, 24000);
    EXPECT_EQ(context.projectTimeMusic, 3.0);
    EXPECT_EQ(context.barPositionMusic, 3.0);

    // The bar start now lags by some 3e14 bars, so it has to be computed in one go; stepping bar
    // by bar would not finish. Doubles of this size are 0.125 apart, which is why the checks allow
    // a margin instead of asking for exact values.
    context.projectTimeMusic = 1e15;
    AdvanceProcessContext(context, 1);
    EXPECT_LE(context.barPositionMusic, context.projectTimeMusic);
    EXPECT_GT(context.barPositionMusic + 3.0, context.projectTimeMusic - 1.0);
}

} // namespace
} // namespace Morvo::Audio::VST3Host
