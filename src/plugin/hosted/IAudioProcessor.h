#pragma once

#include "core/containers/IVector.h"
#include "datamodel/CaptureInterfaces.h"

namespace Morvo::Audio::DSP
{
class IIOConfiguration;
class IProcessInfo;
struct CProcessBlock;
struct CProcessSettings;
} // namespace Morvo::Audio::DSP

namespace Morvo::Audio::Plugin
{

// The audio side of a hosted plug-in. Process runs on the host's audio
// thread, everything else on the thread that edits the plug-in.
class IAudioProcessor
{
public:
    using Params = Containers::IVector<DataModel::ICaptureParam>;
    using ConstParams = Containers::IConstVector<DataModel::ICaptureParam>;

    virtual const DSP::IProcessInfo& GetProcessInfo() const = 0;
    // The configuration of the last Initialize, before any the default one.
    virtual const DSP::IIOConfiguration& GetIOConfiguration() const = 0;
    // -1 when the plug-in does not tell.
    virtual int GetTailLength() const = 0;
    virtual int GetLatency() const = 0;
    // May be called again at any time; leaves the processor started.
    virtual void Initialize(double sampleRate, const DSP::CProcessSettings& settings) = 0;
    virtual bool Start() = 0;
    virtual void Process(const DSP::CProcessBlock& block) = 0;
    virtual void Reset() = 0;
    virtual bool Stop() = 0;
    virtual bool SetBypass(bool bypassed) = 0;
    virtual bool IsBypassed() const = 0;
    // One capture object per parameter; GetConstParams is the same object.
    virtual Params& GetParams() = 0;
    virtual const ConstParams& GetConstParams() const = 0;
    // At once, without a gesture; an index outside the parameters is ignored.
    virtual void SetParamValue(int index, double value) = 0;
    virtual ~IAudioProcessor() = default;
};

} // namespace Morvo::Audio::Plugin
