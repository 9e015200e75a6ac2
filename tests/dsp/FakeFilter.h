/*
 * Offers a filter that processes nothing but describes any inputs a test wants, and a function
 * that counts its live instances. A test fills the public input collections through the
 * constructor or directly, and the Get…Info methods hand out those same collections by reference.
 * The output side is backed by private members to which the filter adds nothing, and several
 * getters share one of them. Curves made by the constructor are CountingFunction objects, so the
 * lifetimes of their copies can be followed through `live`.
 */
#pragma once

#include "core/containers/CDirty.h"
#include "core/containers/TDynamicCollection.h"
#include "core/containers/TPointersValueVector.h"
#include "core/containers/ValueVector.h"
#include "dsp/descriptions/CCurveInfo.h"
#include "dsp/descriptions/CCustomPropertyInfo.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/descriptions/CLegacyPresets.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/descriptions/CStringInfo.h"
#include "dsp/descriptions/CSurfaceInfo.h"
#include "dsp/io/CProcessInfo.h"
#include "dsp/processing/IFilter.h"
#include "dsp/properties/CParamsValues.h"

#include "core/serialization/IDynamicPropertyValue.h"
#include "math/functions/IBinaryFunction.h"
#include "math/functions/IFunction.h"
#include <string>

namespace DspTests
{

namespace Objects = Morvo::DataModel::Objects;
namespace Containers = Morvo::Containers;
namespace CoreUtilities = Morvo::CoreUtilities;

// A function that counts its live instances, to follow item lifetimes.
class CountingFunction : public Morvo::Math::IFunction
{
public:
    explicit CountingFunction(double value = 0.0) : m_value(value) { ++live; }
    // Needed for the count: an implicit copy constructor would not raise `live`, while the
    // destructor would still lower it, and each copy would leave the count one too low.
    CountingFunction(const CountingFunction& other) : IFunction(), m_value(other.m_value) { ++live; }
    ~CountingFunction() override { --live; }

    // Constant whatever the argument, so the value identifies the function wherever it is
    // evaluated.
    double Evaluate(double) const override { return m_value; }
    // Goes through the counting copy constructor, so a clone raises `live` by one until its owner
    // deletes it.
    IFunction* Clone() const override { return new CountingFunction(*this); }
    const char* GetTypeId() const override { return "{counting}"; }
    // Reports success without writing anything, and DeSerializeFrom likewise without reading, so a
    // round trip does not carry `m_value` over.
    bool SerializeTo(Morvo::Serialization::IWriteDataStream&) const override { return true; }
    bool DeSerializeFrom(const Morvo::Serialization::IReadDataStream&) override { return true; }

    // Shared by the whole program, including curves held by any FakeFilter alive, so compare it
    // with a count taken beforehand rather than with zero.
    static inline int live = 0;

private:
    double m_value;
};

// Input descriptions of every kind, set by the test; every other operation
// does nothing or returns an empty output.
class FakeFilter : public Morvo::Audio::DSP::IFilter
{
public:
    template <class C, class I>
    using Collection = CoreUtilities::TDynamicCollection<C, I, Containers::IConstVector<I>>;
    using DirtyCollection = CoreUtilities::TDynamicCollection<Morvo::Core::CDirty, Morvo::Core::IDirty,
                                                              Containers::IVector<Morvo::Core::IDirty>>;

    // `params` real parameters with defaults 1, 2, 3…, `strings` texts "s0",
    // "s1"…, `curves` counting curves of value 10, 11….
    FakeFilter(int params = 0, int strings = 0, int curves = 0)
    {
        // The last number is the default: i = 0, 1, 2 gives 1, 2, 3. All parameters share the name
        // "p", so tell them apart by index or default.
        for (int i = 0; i < params; ++i)
            m_params.Add() = Objects::CParamInfo(Objects::kParamReal, 0.0, 100.0, 1.0 + i, "p");
        // The temporary string dies at the end of the statement, so this relies on the description
        // keeping its own copy of the text.
        for (int i = 0; i < strings; ++i)
            m_strings.Add() = Objects::CStringInfo("s", nullptr, ("s" + std::to_string(i)).c_str());
        // The function passed in is a temporary as well; once the statement ends, `live` includes
        // only what the description has kept.
        for (int i = 0; i < curves; ++i)
            m_curves.Add().SetDefaultFunction(CountingFunction(10.0 + i));
    }

    // Public so that a test can change the inputs after construction. Since the getters return
    // references, a change also shows through a reference fetched earlier.
    Collection<Objects::CParamInfo, Objects::IConstParamInfo> m_params;
    Collection<Objects::CStringInfo, Objects::IConstStringInfo> m_strings;
    Collection<Objects::CCurveInfo, Objects::IConstCurveInfo> m_curves;
    Collection<Objects::CSurfaceInfo, Objects::IConstSurfaceInfo> m_surfaces;
    Collection<Objects::CCustomPropertyInfo, Objects::IConstCustomPropertyInfo> m_custom;

    // Copies the present state, including inputs the test changed after construction, rather than
    // repeating the constructor's counts. The caller owns the result.
    IFilter* Clone() const override { return new FakeFilter(*this); }
    const Morvo::Audio::DSP::IConstFilterProductInfo& GetProductInfo() const override { return m_product; }
    void Initialize(double, const Morvo::Audio::DSP::CProcessSettings&) override {}
    void Stop() override {}
    const ParamsInfo& GetParamsInfo() const override { return m_params; }
    const StringsInfo& GetStringsInfo() const override { return m_strings; }
    const CurvesInfo& GetCurvesInfo() const override { return m_curves; }
    const SurfacesInfo& GetSurfacesInfo() const override { return m_surfaces; }
    const CustomPropertiesInfo& GetCustomPropertiesInfo() const override { return m_custom; }
    void UpdateProperties(const Morvo::Audio::DSP::IConstFilterProperties&) override {}
    // One object answers both this and GetIOConfiguration, so the two cannot disagree.
    const Morvo::Audio::DSP::IProcessInfo& GetProcessInfo() const override { return m_processInfo; }
    const Morvo::Audio::DSP::IIOConfiguration& GetIOConfiguration() const override { return m_processInfo; }
    int GetTailLength() const override { return 0; }
    int GetLatency() const override { return 0; }
    // Leaves the block's outputs as they were; a test that reads them afterwards sees its own
    // earlier contents, not silence.
    void Process(const Morvo::Audio::DSP::CProcessBlock&) override {}
    bool ProcessSilence(const Morvo::Audio::DSP::CProcessBlock&) override { return false; }
    void Reset() override {}
    bool HandlesBypass() const override { return false; }
    void SetBypass(bool) override {}
    Morvo::Serialization::ISerializable* RequiresProcessingLock() override { return nullptr; }
    Morvo::Audio::DSP::IOutputDataSync* GetOutputDataSync() override { return nullptr; }
    void UpdateOutputs() override {}
    void SyncOutputs() override {}
    // The ordinary and the private output parameters share one empty collection, and their values
    // share `m_noValues`.
    const ParamsInfo& GetOutputParamsInfo() const override { return m_noParams; }
    const Containers::IConstValueVector<double>& GetOutputParamsValues() const override { return m_noValues; }
    const ParamsInfo& GetPrivateOutputParamsInfo() const override { return m_noParams; }
    const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override
    {
        return m_noValues;
    }
    const StringsInfo& GetOutputStringsInfo() const override { return m_noStrings; }
    const Containers::IConstValueVector<const char*>& GetOutputStringsValues() const override
    {
        return m_noTexts;
    }
    // All four kinds of output flags return this same writable collection, so a flag added through
    // one getter would appear in the other three.
    Morvo::Audio::DSP::DirtyFlags& GetOutputStringsDirtyFlags() override { return m_noFlags; }
    const CurvesInfo& GetOutputCurvesInfo() const override { return m_noCurves; }
    const Containers::IConstValueVector<const Morvo::Math::IFunction&>& GetOutputCurvesValues() const override
    {
        return m_noFunctions;
    }
    Morvo::Audio::DSP::DirtyFlags& GetOutputCurvesDirtyFlags() override { return m_noFlags; }
    const SurfacesInfo& GetOutputSurfacesInfo() const override { return m_noSurfaces; }
    const Containers::IConstValueVector<const Morvo::Math::IBinaryFunction&>&
    GetOutputSurfacesValues() const override
    {
        return m_noBinaryFunctions;
    }
    Morvo::Audio::DSP::DirtyFlags& GetOutputSurfacesDirtyFlags() override { return m_noFlags; }
    const CustomPropertiesInfo& GetOutputCustomPropertiesInfo() const override { return m_noCustom; }
    const Containers::IConstValueVector<const Objects::IDynamicPropertyValue&>&
    GetOutputCustomPropertiesValues() const override
    {
        return m_noCustomValues;
    }
    Morvo::Audio::DSP::DirtyFlags& GetOutputCustomPropertiesDirtyFlags() override { return m_noFlags; }
    const Morvo::Audio::DSP::ILegacyPresets& GetLegacyPresets() const override { return m_presets; }
    // The two reserved slots answer with fixed numbers, 0 here and -1 below, whatever they are
    // given.
    int ReservedSlot40(int) override { return 0; }
    int ReservedSlot41(int, int) override { return -1; }

private:
    Morvo::Audio::DSP::CFilterProductInfo m_product;
    // One input and one output channel, independent of the description counts given to the
    // constructor.
    Morvo::Audio::DSP::CProcessInfo m_processInfo{1, 1};
    Collection<Objects::CParamInfo, Objects::IConstParamInfo> m_noParams;
    Collection<Objects::CStringInfo, Objects::IConstStringInfo> m_noStrings;
    Collection<Objects::CCurveInfo, Objects::IConstCurveInfo> m_noCurves;
    Collection<Objects::CSurfaceInfo, Objects::IConstSurfaceInfo> m_noSurfaces;
    Collection<Objects::CCustomPropertyInfo, Objects::IConstCustomPropertyInfo> m_noCustom;
    Morvo::Audio::DSP::CParamsValues m_noValues;
    // Like the other value vectors here it stays empty, in step with its empty description
    // collection, so a loop over either runs zero times.
    Containers::ValueVector<const char*, Morvo::Core::CCharString> m_noTexts;
    Containers::TPointersValueVector<const Morvo::Math::IFunction> m_noFunctions;
    Containers::TPointersValueVector<const Morvo::Math::IBinaryFunction> m_noBinaryFunctions;
    Containers::TPointersValueVector<const Objects::IDynamicPropertyValue> m_noCustomValues;
    DirtyCollection m_noFlags;
    Morvo::Audio::DSP::CLegacyPresets m_presets;
};

} // namespace DspTests
