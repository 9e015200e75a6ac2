#pragma once

namespace Morvo::DataModel::Objects
{
class IConstParamInfo;
} // namespace Morvo::DataModel::Objects

namespace VandrelHost
{

// What the offline renderer needs of an effect: its parameters, set before
// processing starts, and block processing of deinterleaved float channels.
// Used from one thread.
class IEffectProcessor
{
public:
    virtual ~IEffectProcessor() = default;

    virtual int GetParamsCount() const = 0;
    virtual const Morvo::DataModel::Objects::IConstParamInfo& GetParamInfo(int index) const = 0;
    virtual double GetParam(int index) const = 0;
    // Taken at the next Prepare; the value is used as given.
    virtual void SetParam(int index, double value) = 0;

    // 1 or 2 channels; false for any other layout. Blocks up to
    // `maxBlockSize` frames follow; the parameters apply from the first
    // sample on, without ramps.
    virtual bool Prepare(double sampleRate, int channels, int maxBlockSize) = 0;
    // `frames` frames of each prepared channel, in and out.
    virtual void Process(const float* const* inputs, float* const* outputs, int frames) = 0;
    // Frames the output lags the input, known after Prepare.
    virtual int GetLatency() const { return 0; }
    // Seconds spent inside the effect's own processing since Prepare, for a
    // processor that times it itself; negative leaves timing to the caller.
    virtual double GetSecondsInside() const { return -1.0; }
};

} // namespace VandrelHost
