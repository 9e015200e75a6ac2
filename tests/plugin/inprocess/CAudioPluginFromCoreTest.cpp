/*
 * Checks a plug-in built in-process around a fake effect: which path a block takes, parameters and
 * bypass, the editor, incoming controllers, and parameter changes during processing. The fixture
 * builds the plug-in from a descriptor and keeps a reference to its processor. Tests that process
 * audio call Initialize first, then Fill, then Process on the fixture's block. Results are read
 * from the parameters, the last MIDI message and the counters in the effect.
 */
#include "object/PluginObjectFixtures.h"

#include "core/containers/TVectorAdapter.h"
#include "core/events/TCommand.h"
#include "core/midi/CMIDIEvent.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/streams/CAudioStreams.h"
#include "dsp/streams/IAudioStream.h"
#include "plugin/inprocess/CAudioPluginFromCore.h"
#include "plugin/midi/CMIDIController.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

using namespace Morvo;
using Audio::Plugin::CAudioPluginFromCore;
using PluginTests::CFakeEffect;
using PluginTests::CTestConfig;

namespace
{

// Counts which of the two processing paths a block took and what the last
// initialisation asked for.
class CCountingEffect : public CFakeEffect
{
public:
    CCountingEffect() : CFakeEffect(false) {}
    void Process(const Audio::DSP::CProcessBlock& block) override
    {
        // Counted first and then forwarded, so the fake effect still behaves as usual.
        ++processed;
        CFakeEffect::Process(block);
    }
    bool ProcessSilence(const Audio::DSP::CProcessBlock& block) override
    {
        ++silent;
        return CFakeEffect::ProcessSilence(block);
    }
    void Initialize(double sampleRate, const Audio::DSP::CProcessSettings& settings) override
    {
        // Kept so that a test can tell whether Start initialised the effect again, and with which
        // rate.
        lastRate = sampleRate;
        CFakeEffect::Initialize(sampleRate, settings);
    }

    std::atomic<int> processed{0};
    std::atomic<int> silent{0};
    double lastRate = 0.0;
};

struct CInProcessFixture
{
    explicit CInProcessFixture(const char* name, Audio::Plugin::IPluginGUI* editor = nullptr)
        : settings(name), effect(new CCountingEffect()),
          plugin(name, Descriptor(effect, editor),
                 new Audio::Plugin::CAudioPluginInternalsBase(Descriptor(effect, editor), &settings.config)),
          processor(*plugin.GetProcessor()), inputs(Audio::DSP::CreateAudioStreams(2, 64)),
          outputs(Audio::DSP::CreateAudioStreams(2, 64))
    {
        // The block holds bare pointers; the streams stay owned by the fixture's unique_ptrs.
        block.inputs = inputs.get();
        block.outputs = outputs.get();
        block.samplesCount = 64;
    }

    // Called twice by the constructor, so the plug-in and its internals get separate descriptors
    // that name the same effect and editor.
    static Audio::Plugin::CAudioPluginDescriptor Descriptor(CCountingEffect* effect,
                                                            Audio::Plugin::IPluginGUI* editor)
    {
        Audio::Plugin::CAudioPluginDescriptor descriptor;
        descriptor.effect = effect;
        descriptor.editor = editor;
        return descriptor;
    }

    // With "reset" set, initialisation re-applies the parameter defaults, which also clears a
    // bypass. The block size matches the 64 samples of the fixture's streams.
    void Initialize(double rate = 44100.0, bool reset = true)
    {
        Audio::DSP::CProcessSettings processSettings;
        processSettings.resetProperties = reset;
        processSettings.maxBlockSize = 64;
        processor.Initialize(rate, processSettings);
    }

    // Makes both channels zero except for a single sample on the second one, so a silence check
    // that looked only at the first channel or the first samples would miss it.
    void Fill(float value)
    {
        for (int c = 0; c < 2; ++c)
        {
            Audio::DSP::IAudioStream& stream = inputs->Get(c);
            // Drops the silent mark, so silence has to be found in the samples themselves.
            stream.SetSilent(false);
            for (int i = 0; i < 64; ++i)
                stream.GetData()[i] = 0.0f;
        }
        inputs->Get(1).GetData()[17] = value;
    }

    // Members are initialised in this order: the settings and the effect must exist before the
    // plug-in, and the plug-in before the reference to its processor.
    CTestConfig settings;
    CCountingEffect* effect;
    CAudioPluginFromCore plugin;
    Audio::Plugin::IAudioProcessor& processor;
    std::unique_ptr<Audio::DSP::CAudioStreams> inputs;
    std::unique_ptr<Audio::DSP::CAudioStreams> outputs;
    Audio::DSP::CProcessBlock block;
};

// In a MIDI status byte the high half is the kind of message and the low half the channel counted
// from 0, so 0xB2 is a controller on channel 3.
Audio::MIDI::CMIDIEvent Event(unsigned char status, unsigned char first, unsigned char second)
{
    Audio::MIDI::CMIDIEvent event;
    event.GetData()[0] = status;
    event.GetData()[1] = first;
    event.GetData()[2] = second;
    return event;
}

} // namespace

TEST(CAudioPluginFromCoreTest, SilentBlocksTakeTheSilencePath)
{
    CInProcessFixture f("inprocess-silence");
    f.Initialize();
    f.Fill(0.0f);
    f.processor.Process(f.block);
    EXPECT_EQ(f.effect->silent, 1);
    EXPECT_EQ(f.effect->processed, 0);
    // One sample of 2e-10 is already enough to count as sound and take the normal path.
    f.Fill(2e-10f);
    f.processor.Process(f.block);
    EXPECT_EQ(f.effect->processed, 1);
    // A block without inputs is treated as silence, which brings the silent count to 2 and leaves
    // the other at 1.
    f.block.inputs = nullptr;
    f.processor.Process(f.block);
    EXPECT_EQ(f.effect->silent, 2);
}

TEST(CAudioPluginFromCoreTest, ParametersBypassAndStart)
{
    CInProcessFixture f("inprocess-params");
    auto& params = f.processor.GetParams();
    ASSERT_EQ(params.GetCount(), 3); // "Bypass", "Level", "Mode"
    EXPECT_EQ(&f.processor.GetConstParams(), &params);
    EXPECT_STREQ(params.Get(0).GetInfo().GetName(), "Bypass");
    EXPECT_DOUBLE_EQ(params.Get(1).GetValue(), 0.5);

    // With three parameters, 3 is one past the end and -1 lies before the start; both writes must
    // be ignored.
    f.processor.SetParamValue(3, 0.9);
    f.processor.SetParamValue(-1, 0.9);
    f.processor.SetParamValue(1, 7.0);
    EXPECT_DOUBLE_EQ(params.Get(1).GetValue(), 1.0); // clamped to the description
    // Still 1.0, so neither of the 0.9 writes landed on the last parameter.
    EXPECT_DOUBLE_EQ(params.Get(2).GetValue(), 1.0);

    EXPECT_FALSE(f.processor.IsBypassed());
    f.processor.SetBypass(true);
    EXPECT_TRUE(f.processor.IsBypassed());
    // Setting the bypass must not leave a gesture open on its parameter.
    EXPECT_FALSE(params.Get(0).IsCapturing());

    // Re-applying the defaults clears the bypass; a later Start must not.
    f.Initialize(48000.0, true);
    EXPECT_FALSE(f.processor.IsBypassed());
    f.processor.SetBypass(true);
    // Zeroed so that the 48000 below can only come from Start, which reuses the rate of the
    // earlier Initialize.
    f.effect->lastRate = 0.0;
    f.processor.Start();
    EXPECT_DOUBLE_EQ(f.effect->lastRate, 48000.0);
    EXPECT_TRUE(f.processor.IsBypassed());
}

TEST(CAudioPluginFromCoreTest, EditorOnlyWithTheDescriptorsEditor)
{
    CInProcessFixture plain("inprocess-noeditor");
    EXPECT_EQ(plain.plugin.GetEditor(), nullptr);
    EXPECT_STREQ(plain.plugin.GetInfo().GetName(), "Fake");

    PluginTests::CFakeEditor* editor = new PluginTests::CFakeEditor();
    CInProcessFixture withEditor("inprocess-editor", editor);
    ASSERT_NE(withEditor.plugin.GetEditor(), nullptr);
    EXPECT_FALSE(withEditor.plugin.GetEditor()->Open(nullptr));
    // The same event object as the fake editor's own, so listeners attach straight to the editor.
    EXPECT_EQ(withEditor.plugin.GetEditor()->GetSizeChangedEvent(), &editor->sizeChanged);
}

TEST(CAudioPluginFromCoreTest, ABlocksControllersSetTheLastMessageOnceToTheLast)
{
    CInProcessFixture f("inprocess-midi");
    f.Initialize();
    int changes = 0;
    auto& last = f.plugin.GetPluginObject().GetMIDIController().GetLastMessage();
    struct CCounter
    {
        int* count;
        void Count() { ++*count; }
    } counter{&changes};
    Core::TCommand<CCounter> onReceived(&counter, &CCounter::Count);
    last.GetReceivedEvent()->AddListener(&onReceived);
    // Two controllers followed by a note-on, all on one channel. The later controller wins with
    // number 10 and value 20, the note is passed over, and the block fires one event instead of
    // two.
    std::vector<Audio::MIDI::CMIDIEvent> events = {Event(0xB2, 7, 100), Event(0xB2, 10, 20),
                                                   Event(0x92, 60, 90)};
    // Only a view of the vector's storage, so the events must stay alive and unmoved while the
    // block is processed.
    Containers::TVectorAdapter<const Audio::MIDI::IConstMIDIEvent, Audio::MIDI::CMIDIEvent> view(
        events.data(), static_cast<int>(events.size()));
    f.block.midiInput = &view;
    // The zeroed inputs show that controllers are taken in even when there is no sound.
    f.Fill(0.0f);
    f.processor.Process(f.block);
    // The command is destroyed before the fixture, so it has to be detached from the plug-in's
    // event first.
    last.GetReceivedEvent()->RemoveListener(&onReceived);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(last.GetChannel(), 3);
    EXPECT_EQ(last.GetNumber(), 10);
    EXPECT_EQ(last.GetValue(), 20);
}

TEST(CAudioPluginFromCoreTest, ParametersChangeWhileAnotherThreadProcesses)
{
    CInProcessFixture f("inprocess-threads");
    f.Initialize();
    f.Fill(0.5f);
    std::atomic<bool> done{false};
    std::thread editor(
        [&]
        {
            for (int i = 0; i < 300; ++i)
            {
                auto& level = f.processor.GetParams().Get(1);
                level.BeginCapture();
                // Runs through 0.0 to 0.9 in steps of 0.1, inside the parameter's range, so
                // clamping plays no part.
                level.SetValue((i % 10) / 10.0);
                level.EndCapture();
                f.processor.SetParamValue(2, i % 4);
            }
            done = true;
        });
    int blocks = 0;
    // The lower bound of ten blocks keeps the test meaningful if the editor thread finishes early.
    while (!done || blocks < 10)
    {
        f.processor.Process(f.block);
        ++blocks;
    }
    editor.join();
    // One more block after the join, with no writer left. The last write was i = 299, and 299 % 4
    // = 3 is the value expected below.
    f.processor.Process(f.block);
    EXPECT_DOUBLE_EQ(f.processor.GetParams().Get(2).GetValue(), 3.0);
}
