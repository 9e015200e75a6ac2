#pragma once

#include "dsp/properties/PropertyItems.h"

namespace Morvo::Serialization
{
class ISerializable;
}

namespace Morvo::DataModel::Objects
{
class IConstParamInfo;
class IConstStringInfo;
class IConstCurveInfo;
class IConstSurfaceInfo;
class IConstCustomPropertyInfo;
} // namespace Morvo::DataModel::Objects

namespace Morvo::Audio::DSP
{

class IConstFilterProductInfo;
class IConstFilterProperties;
class IIOConfiguration;
class ILegacyPresets;
class IOutputDataSync;
class IProcessInfo;
struct CProcessBlock;
struct CProcessSettings;

// Every audio processing unit, from a gain block to the whole effect. Getters
// return objects the filter owns for its life; description vectors do not
// change after construction. Value and dirty-flag vectors of the outputs are
// parallel to the descriptions of their kind.
//
// A host calls, in order: descriptions, then Initialize (again at any time
// between blocks), then per block SetBypass, Process or ProcessSilence, and
// when its output clock is due UpdateOutputs and, under its editor lock,
// SyncOutputs. Nothing here locks.
class IFilter
{
public:
    template <class I>
    using Descriptions = Containers::IConstVector<I>;
    using ParamsInfo = Descriptions<DataModel::Objects::IConstParamInfo>;
    using StringsInfo = Descriptions<DataModel::Objects::IConstStringInfo>;
    using CurvesInfo = Descriptions<DataModel::Objects::IConstCurveInfo>;
    using SurfacesInfo = Descriptions<DataModel::Objects::IConstSurfaceInfo>;
    using CustomPropertiesInfo = Descriptions<DataModel::Objects::IConstCustomPropertyInfo>;

    // A new, independent copy owned by the caller.
    virtual IFilter* Clone() const = 0;
    virtual const IConstFilterProductInfo& GetProductInfo() const = 0;
    // Prepares processing for a sample rate and channel layout and resets
    // the processing state.
    virtual void Initialize(double sampleRate, const CProcessSettings& settings) = 0;
    virtual void Stop() = 0;

    virtual const ParamsInfo& GetParamsInfo() const = 0;
    virtual const StringsInfo& GetStringsInfo() const = 0;
    virtual const CurvesInfo& GetCurvesInfo() const = 0;
    virtual const SurfacesInfo& GetSurfacesInfo() const = 0;
    virtual const CustomPropertiesInfo& GetCustomPropertiesInfo() const = 0;
    // Applies the values whose dirty flags are set.
    virtual void UpdateProperties(const IConstFilterProperties& properties) = 0;

    virtual const IProcessInfo& GetProcessInfo() const = 0;
    // The configuration chosen by the last Initialize.
    virtual const IIOConfiguration& GetIOConfiguration() const = 0;
    // Samples of output after the input ends; -1 for endless.
    virtual int GetTailLength() const = 0;
    virtual int GetLatency() const = 0;
    // The largest latency parameter changes may give until the next
    // Initialize, so that delay lines are sized for it beforehand.
    virtual int GetLatencyLimit() const { return GetLatency(); }

    virtual void Process(const CProcessBlock& block) = 0;
    // For input known to be silent. False when the outputs were cleared
    // instead of computed (the tail has run out).
    virtual bool ProcessSilence(const CProcessBlock& block) = 0;
    virtual void Reset() = 0;
    // True when the filter bypasses itself (the bypass manager then only
    // forwards).
    virtual bool HandlesBypass() const = 0;
    virtual void SetBypass(bool bypassed) = 0;
    // The filter's internal state, owned by the filter for its life, or
    // null. Read once at creation: when not null, the host serialises
    // processing against state changes with its processing lock and stores
    // this state with its own.
    virtual Serialization::ISerializable* RequiresProcessingLock() = 0;
    // The filter's own output refresh clock; null: the host keeps one.
    virtual IOutputDataSync* GetOutputDataSync() = 0;
    // Computes the output values from the state processing left.
    virtual void UpdateOutputs() = 0;
    // Makes the values of UpdateOutputs visible to the output getters.
    virtual void SyncOutputs() = 0;

    virtual const ParamsInfo& GetOutputParamsInfo() const = 0;
    virtual const Containers::IConstValueVector<double>& GetOutputParamsValues() const = 0;
    // Output parameters shown only in the editor.
    virtual const ParamsInfo& GetPrivateOutputParamsInfo() const = 0;
    virtual const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const = 0;
    virtual const StringsInfo& GetOutputStringsInfo() const = 0;
    virtual const Containers::IConstValueVector<const char*>& GetOutputStringsValues() const = 0;
    // Set by the filter when a value changed; the reader clears them.
    virtual DirtyFlags& GetOutputStringsDirtyFlags() = 0;
    virtual const CurvesInfo& GetOutputCurvesInfo() const = 0;
    virtual const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurvesValues() const = 0;
    virtual DirtyFlags& GetOutputCurvesDirtyFlags() = 0;
    virtual const SurfacesInfo& GetOutputSurfacesInfo() const = 0;
    virtual const Containers::IConstValueVector<const Math::IBinaryFunction&>&
    GetOutputSurfacesValues() const = 0;
    virtual DirtyFlags& GetOutputSurfacesDirtyFlags() = 0;
    virtual const CustomPropertiesInfo& GetOutputCustomPropertiesInfo() const = 0;
    virtual const Containers::IConstValueVector<const DataModel::Objects::IDynamicPropertyValue&>&
    GetOutputCustomPropertiesValues() const = 0;
    virtual DirtyFlags& GetOutputCustomPropertiesDirtyFlags() = 0;

    // Built-in programs.
    virtual const ILegacyPresets& GetLegacyPresets() const = 0;
    // Reserved: 0 for any argument.
    virtual int ReservedSlot40(int value) = 0;
    // Reserved: -1 for any arguments.
    virtual int ReservedSlot41(int first, int second) = 0;

    virtual ~IFilter() = default;
};

// False when the filter's latency is held at zero until its next Initialize:
// render then need not ask it every block.
inline bool LatencyMayChange(const IFilter& filter)
{
    return filter.GetLatency() != 0 || filter.GetLatencyLimit() > 0;
}

} // namespace Morvo::Audio::DSP
