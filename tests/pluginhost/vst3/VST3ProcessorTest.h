/*
 * Drives a VST3 audio processor from a test with hand-made MIDI, audio blocks and timer ticks. A
 * test fills in the component setup through Plugin(), calls Build to create the module objects and
 * wrap them in a processor, then Initialize, and afterwards feeds it a HostBlock. What the plug-in
 * saw is read back through Record(), and what the processor sent out can be gathered in a
 * collecting MIDI target. Build has to come before Initialize, which uses the processor without a
 * check.
 */
#pragma once

#include "VST3TestModule.h"
#include "core/midi/CMIDIEvent.h"
#include "core/threads/ITimerProvider.h"
#include "dsp/midi/IMIDITarget.h"
#include "dsp/midi/MIDIEvents.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/streams/CAudioStreams.h"
#include "pluginhost/vst3/CVST3AudioProcessor.h"
#include "pluginhost/vst3/abi/IAudioProcessor.h"

#include <memory>
#include <vector>

namespace Morvo::Audio::VST3Host::Testing
{

// A timer provider ticked by hand: the test decides when the processor's
// parameter timer runs.
class CManualTimers : public System::ITimerProvider
{
public:
    Core::ICommand* AddTimer(int periodMs, Core::ICommand* command) override
    {
        // One slot is kept, so a second AddTimer replaces the first command.
        period = periodMs;
        timer = command;
        // The command itself serves as the handle, which is what RemoveTimer compares against.
        return command;
    }
    void RemoveTimer(Core::ICommand* command, bool) override
    {
        if (command == timer)
            timer = nullptr;
    }
    void Tick(int times = 1)
    {
        // The slot is tested again before each run, so a command that removes itself on the first
        // of five ticks ends the loop there.
        for (int i = 0; i < times && timer != nullptr; ++i)
            timer->Execute();
    }

    Core::ICommand* timer = nullptr;
    int period = 0;
};

// Keeps what a processor sends out.
class CCollectingMIDITarget : public MIDI::IMIDITarget
{
public:
    bool ReceiveEvent(const MIDI::IConstMIDIEvent& event) override
    {
        events.emplace_back(event);
        return true;
    }
    bool ReceiveEvents(const Containers::IConstVector<MIDI::IConstMIDIEvent>& list) override
    {
        // Going through ReceiveEvent keeps single and batched events in one list, in order of
        // arrival.
        for (int i = 0; i < list.GetCount(); ++i)
            ReceiveEvent(list.Get(i));
        return true;
    }

    std::vector<MIDI::CMIDIEvent> events;
};

inline MIDI::CMIDIEvent Midi(double time, unsigned char status, unsigned char data1, unsigned char data2 = 0,
                             int size = 3)
{
    MIDI::CMIDIEvent event;
    event.GetData()[0] = status;
    event.GetData()[1] = data1;
    event.GetData()[2] = data2;
    // All three bytes are written whatever the size; a two-byte message such as a program change
    // passes size 2 and leaves data2 at 0.
    event.SetSize(size);
    event.SetTime(time);
    return event;
}

inline ABI::Event NoteOn(ABI::int32 offset, ABI::int16 channel, ABI::int16 pitch, float velocity)
{
    ABI::Event event{};
    event.sampleOffset = offset;
    event.type = ABI::Event::kNoteOnEvent;
    event.noteOn.channel = channel;
    event.noteOn.pitch = pitch;
    event.noteOn.velocity = velocity;
    return event;
}

// Host streams of a block, owned, with a ramp on every input channel.
struct HostBlock
{
    HostBlock(int inputs, int outputs, int samples)
        : in(DSP::CreateAudioStreams(inputs, samples)), out(DSP::CreateAudioStreams(outputs, samples))
    {
        // The whole part names the channel and the fraction the sample: channel 1 at sample 1024
        // holds 2 + 0.25 = 2.25. Channels stay distinct for blocks of up to 4096 samples.
        for (int c = 0; c < inputs; ++c)
            for (int i = 0; i < samples; ++i)
                in->GetStream(c).buffer[i] = static_cast<float>(c + 1) + i / 4096.0f;
        // The block points into the streams owned here, so it must not be used after the HostBlock
        // is gone. With no inputs the pointer is null rather than an empty set.
        block.inputs = inputs > 0 ? in.get() : nullptr;
        block.outputs = out.get();
        block.samplesCount = samples;
    }

    float In(int channel, int i) const { return in->GetStream(channel).buffer[i]; }
    float Out(int channel, int i) const { return out->GetStream(channel).buffer[i]; }

    std::unique_ptr<DSP::CAudioStreams> in;
    std::unique_ptr<DSP::CAudioStreams> out;
    DSP::CProcessBlock block;
};

// A processor over a fresh test component and controller, its parameter
// timer ticked by hand.
class VST3ProcessorTest : public VST3ModuleTest
{
protected:
    void TearDown() override
    {
        // The processor was built on plain pointers to the component and controller, so it goes
        // first. Both references must be dropped before the base class counts live objects and
        // closes the module.
        processor.reset();
        m_component.Reset();
        m_controller.Reset();
        VST3ModuleTest::TearDown();
    }

    // Fill this in before Build, since the component copies its setup in its constructor.
    TestModule::ComponentSetup& Plugin() { return hooks->Component(); }
    TestModule::ComponentRecord& Record() { return hooks->Record(); }

    // Made of the component setup and the parameters added so far.
    CVST3AudioProcessor& Build(bool withController = true)
    {
        void* object = nullptr;
        EXPECT_EQ(CreateInstance(TestModule::kComponentClassId, ABI::IComponent::iid, &object),
                  ABI::kResultOk);
        // Adopt takes over the reference that createInstance handed out, so one Reset gives it
        // back.
        m_component = TVST3Ptr<ABI::IComponent>::Adopt(static_cast<ABI::IComponent*>(object));
        auto audio = m_component.Query<ABI::IAudioProcessor>();
        if (withController)
            m_controller = CreateController();
        processor = std::make_unique<CVST3AudioProcessor>(audio.Get(), m_component.Get(), m_controller.Get(),
                                                          &timers);
        return *processor;
    }

    void Initialize(int maxBlockSize = 0, int configuration = -1, int inputs = -1, int outputs = -1)
    {
        DSP::CProcessSettings settings;
        settings.maxBlockSize = maxBlockSize;
        settings.ioConfigurationIndex = configuration;
        settings.inputsCount = inputs;
        settings.outputsCount = outputs;
        processor->Initialize(48000.0, settings);
    }

    // Null after Build(false) or when the controller could not be created.
    ABI::IEditController* Controller() { return m_controller.Get(); }

    // Declared before the processor, which holds its address, and so destroyed after it.
    CManualTimers timers;
    std::unique_ptr<CVST3AudioProcessor> processor;

private:
    TVST3Ptr<ABI::IComponent> m_component;
    TVST3Ptr<ABI::IEditController> m_controller;
};

} // namespace Morvo::Audio::VST3Host::Testing
