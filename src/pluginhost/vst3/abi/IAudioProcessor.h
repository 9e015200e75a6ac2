/*
 * Defines what crosses between host and plug-in for audio processing: the setup, the buffers, the
 * transport and the interface that receives them. A ProcessData record ties a block together by
 * pointing to its bus buffers, parameter changes, events and time context. The records are shared
 * in memory with separately built modules, so field order, types and sizes have to stay as they
 * are.
 */
#pragma once

#include "pluginhost/vst3/abi/FUnknown.h"

namespace Morvo::Audio::VST3Host::ABI
{

class IEventList;
class IParameterChanges;

// One bit per speaker; 0 is the empty arrangement.
using SpeakerArrangement = uint64;

enum EProcessMode : int32
{
    // With this and kSample32 both 0, a zeroed setup means realtime processing of 32-bit samples.
    kRealtime = 0,
};

enum ESymbolicSampleSize : int32
{
    kSample32 = 0,
};

struct ProcessSetup
{
    int32 processMode;
    int32 symbolicSampleSize;
    int32 maxSamplesPerBlock;
    double sampleRate;
};
// Three 4-byte fields take 12 bytes, and 4 bytes of padding align the double: 12 + 4 + 8 = 24.
static_assert(sizeof(ProcessSetup) == 24);

struct AudioBusBuffers
{
    int32 numChannels;
    uint64 silenceFlags;
    // One pointer per channel.
    float** channelBuffers32;
};
// The total relies on 8-byte pointers, so a 32-bit build stops here.
static_assert(sizeof(AudioBusBuffers) == 24);

// Transport and time of a block; a field counts only when its state bit is
// set.
struct ProcessContext
{
    enum EState : uint32
    {
        kPlaying = 0x2,
        kCycleActive = 0x4,
        kRecording = 0x8,
        kSystemTimeValid = 0x100,
        kProjectTimeMusicValid = 0x200,
        kTempoValid = 0x400,
        kBarPositionValid = 0x800,
        kCycleValid = 0x1000,
        kTimeSigValid = 0x2000,
    };

    uint32 state;
    double sampleRate;
    // Neither this position nor the sample rate has a bit in EState.
    int64 projectTimeSamples;
    // Nanoseconds.
    int64 systemTime;
    // In quarter notes.
    double projectTimeMusic;
    // Start of the current bar, on the same scale as projectTimeMusic; AdvanceProcessContext
    // subtracts one from the other.
    double barPositionMusic;
    double cycleStartMusic;
    double cycleEndMusic;
    double tempo;
    int32 timeSigNumerator;
    int32 timeSigDenominator;
};
static_assert(sizeof(ProcessContext) == 80);

struct ProcessData
{
    int32 processMode;
    int32 symbolicSampleSize;
    int32 numSamples;
    int32 numInputs;
    int32 numOutputs;
    AudioBusBuffers* inputs;
    AudioBusBuffers* outputs;
    IParameterChanges* inputParameterChanges;
    IParameterChanges* outputParameterChanges;
    IEventList* inputEvents;
    IEventList* outputEvents;
    ProcessContext* processContext;
};
static_assert(sizeof(ProcessData) == 80);

// The audio side of a component.
class IAudioProcessor : public FUnknown
{
public:
    static constexpr TUID iid = MakeTUID(0x4D6F7256, 0x33000000, 0x00000000, 0x00000006);

    // Virtual slots follow declaration order after the three of FUnknown. Inserting, removing or
    // reordering a method would make modules already built call the wrong one.
    virtual tresult setBusArrangements(SpeakerArrangement* inputs, int32 numInputs,
                                       SpeakerArrangement* outputs, int32 numOutputs) = 0;
    virtual tresult getBusArrangement(int32 direction, int32 index, SpeakerArrangement& arrangement) = 0;
    virtual uint32 getLatencySamples() = 0;
    virtual tresult setupProcessing(ProcessSetup& setup) = 0;
    virtual tresult setProcessing(bool state) = 0;
    virtual tresult process(ProcessData& data) = 0;
    virtual uint32 getTailSamples() = 0;

protected:
    ~IAudioProcessor() = default;
};

} // namespace Morvo::Audio::VST3Host::ABI
