#pragma once

#include "core/containers/Array.h"
#include "core/containers/CDirty.h"
#include "core/containers/TConstVectorMapper.h"
#include "core/containers/TDynamicCollection.h"
#include "core/containers/TOwnership.h"
#include "core/containers/TPointersValueVector.h"
#include "core/containers/ValueVector.h"
#include "dsp/descriptions/CCurveInfo.h"
#include "dsp/descriptions/CCustomPropertyInfo.h"
#include "dsp/descriptions/CFilterProductInfo.h"
#include "dsp/descriptions/CParamInfo.h"
#include "dsp/descriptions/CStringInfo.h"
#include "dsp/descriptions/CSurfaceInfo.h"
#include "dsp/io/CProcessInfo.h"
#include "dsp/processing/CFilterBypassManager.h"
#include "dsp/processing/IFilter.h"
#include "dsp/properties/CDynamicParamsValues.h"
#include "dsp/properties/CFilterProperties.h"
#include "dsp/properties/CFilterPropertiesVariations.h"

#include <memory>
#include <vector>

namespace Morvo::Audio::DSP
{

// A filter made of sub-filters. It publishes a chosen selection of their
// inputs and outputs under its own indices (optionally renamed: prefix +
// name + suffix, no separator), gives a sub-filter an optional enable
// switch faded through a bypass manager, routes each change of its inputs to
// the sub-filters that own them (each gets a complete property set of its
// own size, only real changes flagged), gathers their outputs and forwards
// the lifecycle calls. Processing, latency, tail and cloning are the
// derived class's.
//
// Building happens in the derived class's constructor; afterwards the
// published vectors do not change. No lock: the scratch sets are shared by
// the sub-filters one after another, so the caller serialises dispatches,
// blocks and output gathering. Dispatches allocate nothing once sized.
class CAggregateFilter : public virtual IFilter
{
public:
    using EnablePredicate = bool (*)(double value);

    // Where one sub-filter parameter takes its value from.
    struct CFilterParamMapper
    {
        // Aggregate input parameter; -1 while not published.
        int index = -1;
        // Sent while not published.
        double value = 0.0;
    };

    // The origin of one output object.
    struct MappedFilterItem
    {
        // -1 for the aggregate's own objects.
        int filterIndex = -1;
        int itemIndex = -1;
    };

    // The record of one sub-filter. A copy clones the sub-filter (and owns
    // the clone) and duplicates the bypass manager for it.
    class CFilterItem
    {
    public:
        CFilterItem() = default;
        CFilterItem(const CFilterItem& other);
        CFilterItem& operator=(const CFilterItem&) = delete;

        // Deletes an owned sub-filter that differs; maps and stored values
        // follow the new one's descriptions.
        void SetFilter(IFilter* filter, bool owned);
        IFilter* GetFilter() const { return m_filter.Get(); }
        const CFilterProperties& GetProperties() const { return m_properties; }
        CFilterBypassManager* GetBypassManager() const { return m_bypassManager.get(); }
        bool IsDisabled() const { return m_disabled; }

        // Fills `scratch` for this sub-filter from the aggregate's set.
        void UpdateProperties(const IConstFilterProperties& properties, CFilterProperties& scratch,
                              bool bypassed);
        // Whether a block's sets change anything of this sub-filter: a
        // parameter, the enable parameter or a custom property it maps is
        // flagged (the marks of CAggregateFilter::MarkChanges), or it has
        // had no update yet. One that takes none runs as in a block without
        // changes.
        bool TakesChanges(const Core::Array<unsigned char>& params, const Core::Array<unsigned char>& custom) const;
        // Both sets and the parameter variations of a block, for this
        // sub-filter.
        void UpdateVariations(const IConstFilterPropertiesVariations& variations,
                              CFilterPropertiesVariations& scratch, bool bypassed);
        void Process(const CProcessBlock& block);
        bool ProcessSilence(const CProcessBlock& block);

    private:
        friend class CAggregateFilter;

        void EvaluateSwitch(const IConstFilterProperties& properties, bool bypassed);

        int m_enableParam = -1;
        std::unique_ptr<CFilterBypassManager> m_bypassManager;
        Core::Array<CFilterParamMapper> m_paramMap;
        Core::Array<int> m_customPropertyMap;
        bool m_firstUpdate = true;
        bool m_disabled = false;
        EnablePredicate m_predicate = nullptr;
        CFilterProperties m_properties;
        Core::TOwnership<IFilter> m_filter;
    };

    // Room for `maxFilters` records is reserved.
    explicit CAggregateFilter(int maxFilters);
    CAggregateFilter(const CAggregateFilter& other);
    CAggregateFilter& operator=(const CAggregateFilter&) = delete;
    ~CAggregateFilter() override;

    virtual void SetProductInfo(const IConstFilterProductInfo& info);
    // Stops the default configuration from widening with each sub-filter.
    virtual void SetProcessInfo(const IProcessInfo& info);
    // Adapts a copy of the settings for sub-filter i before it is
    // initialised: negative counts take the aggregate's, then the
    // sub-filter's best configuration is chosen.
    virtual void PrepareSubFilterSettings(CProcessSettings& settings, int index);

    const IConstFilterProductInfo& GetProductInfo() const override { return m_productInfo; }
    void Initialize(double sampleRate, const CProcessSettings& settings) override;
    void Stop() override;
    const ParamsInfo& GetParamsInfo() const override { return m_paramsMap; }
    const StringsInfo& GetStringsInfo() const override { return m_stringsMap; }
    const CurvesInfo& GetCurvesInfo() const override { return m_curvesMap; }
    const SurfacesInfo& GetSurfacesInfo() const override { return m_surfacesMap; }
    const CustomPropertiesInfo& GetCustomPropertiesInfo() const override { return m_customPropertiesMap; }
    void UpdateProperties(const IConstFilterProperties& properties) override;
    const IProcessInfo& GetProcessInfo() const override;
    const IIOConfiguration& GetIOConfiguration() const override;
    void Reset() override;
    bool HandlesBypass() const override;
    void SetBypass(bool bypassed) override;
    Serialization::ISerializable* RequiresProcessingLock() override { return nullptr; }
    IOutputDataSync* GetOutputDataSync() override { return nullptr; }
    void UpdateOutputs() override;
    void SyncOutputs() override;

    const ParamsInfo& GetOutputParamsInfo() const override { return m_outputParamsMap; }
    const Containers::IConstValueVector<double>& GetOutputParamsValues() const override
    {
        return m_outputParamsValues;
    }
    const ParamsInfo& GetPrivateOutputParamsInfo() const override { return m_privateOutputParamsMap; }
    const Containers::IConstValueVector<double>& GetPrivateOutputParamsValues() const override
    {
        return m_privateOutputParamsValues;
    }
    const StringsInfo& GetOutputStringsInfo() const override { return m_outputStringsMap; }
    const Containers::IConstValueVector<const char*>& GetOutputStringsValues() const override
    {
        return m_outputStringsValues;
    }
    DirtyFlags& GetOutputStringsDirtyFlags() override { return m_outputStringsFlags; }
    const CurvesInfo& GetOutputCurvesInfo() const override { return m_outputCurvesMap; }
    const Containers::IConstValueVector<const Math::IFunction&>& GetOutputCurvesValues() const override
    {
        return m_outputCurvesValues;
    }
    DirtyFlags& GetOutputCurvesDirtyFlags() override { return m_outputCurvesFlags; }
    const SurfacesInfo& GetOutputSurfacesInfo() const override { return m_outputSurfacesMap; }
    const Containers::IConstValueVector<const Math::IBinaryFunction&>&
    GetOutputSurfacesValues() const override
    {
        return m_outputSurfacesValues;
    }
    DirtyFlags& GetOutputSurfacesDirtyFlags() override { return m_outputSurfacesFlags; }
    const CustomPropertiesInfo& GetOutputCustomPropertiesInfo() const override
    {
        return m_outputCustomPropertiesMap;
    }
    const Containers::IConstValueVector<const DataModel::Objects::IDynamicPropertyValue&>&
    GetOutputCustomPropertiesValues() const override
    {
        return m_outputCustomPropertiesValues;
    }
    DirtyFlags& GetOutputCustomPropertiesDirtyFlags() override { return m_outputCustomPropertiesFlags; }
    const ILegacyPresets& GetLegacyPresets() const override;
    int ReservedSlot40(int) override { return 0; }
    int ReservedSlot41(int, int) override { return -1; }

    int GetFiltersCount() const { return static_cast<int>(m_items.size()); }
    CFilterItem& GetFilterItem(int index) { return *m_items[static_cast<size_t>(index)]; }
    const CFilterItem& GetFilterItem(int index) const { return *m_items[static_cast<size_t>(index)]; }
    bool IsBypassed() const { return m_bypassed; }
    int GetInputsCount() const { return m_inputsCount; }
    int GetOutputsCount() const { return m_outputsCount; }

    // Building. Every operation but AddFilter, AddParam, AddOutputCurve and
    // SetBypassRampTime acts on the last sub-filter added and gives -1 (or
    // does nothing) before the first. A given description is copied into
    // the aggregate; without one the sub-filter's own is published.
    void AddFilter(IFilter* filter, bool owned);
    int AddParam(const DataModel::Objects::IConstParamInfo& info);
    // A new "Off;On" parameter switching the current sub-filter; -1 when it
    // has a switch already.
    int AddEnableParam(const char* name, bool on);
    // Parameter `index` switches the current sub-filter (on when the
    // predicate says so; without one, at 0.5 and above). Nothing when it
    // has a switch already.
    void SetEnableParam(int index, EnablePredicate predicate);
    // The value the sub-filter's parameter gets while not published.
    int SetParamValue(int index, double value);
    // An output curve of the aggregate itself, reading the description's
    // default function until the derived class points it elsewhere.
    int AddOutputCurve(const DataModel::Objects::IConstCurveInfo& info);
    void SetBypassRampTime(double milliseconds);

    int MapParam(int index, const DataModel::Objects::IConstParamInfo* info = nullptr);
    // -1 when the index is not below the sub-filter's parameter count.
    int MapParam(int index, const char* prefix, const char* suffix);
    int MapParams(const char* prefix, const char* suffix);
    int MapCustomProperty(int index, const DataModel::Objects::IConstCustomPropertyInfo* info = nullptr);
    int MapCustomProperties(const char* prefix, const char* suffix);
    int MapOutputParam(int index, const DataModel::Objects::IConstParamInfo* info = nullptr);
    int MapOutputParams(const char* prefix, const char* suffix);
    int MapPrivateOutputParam(int index, const DataModel::Objects::IConstParamInfo* info = nullptr);
    int MapPrivateOutputParams(const char* prefix, const char* suffix);
    int MapOutputString(int index, const DataModel::Objects::IConstStringInfo* info = nullptr);
    int MapOutputStrings(const char* prefix, const char* suffix);
    int MapOutputCurve(int index, const DataModel::Objects::IConstCurveInfo* info = nullptr);
    int MapOutputCurves(const char* prefix, const char* suffix);
    int MapOutputSurface(int index, const DataModel::Objects::IConstSurfaceInfo* info = nullptr);
    int MapOutputSurfaces(const char* prefix, const char* suffix);
    int MapOutputCustomProperty(int index,
                                const DataModel::Objects::IConstCustomPropertyInfo* info = nullptr);
    int MapOutputCustomProperties(const char* prefix, const char* suffix);

protected:
    // Descriptions the aggregate owns; each stays where it was created.
    template <class C, class I>
    class COwnDescriptions : public virtual Containers::IConstVector<I>
    {
    public:
        COwnDescriptions() = default;
        COwnDescriptions(const COwnDescriptions& other)
            : Containers::IConstCount(), Containers::IConstVector<I>()
        {
            for (const auto& item : other.m_items)
                m_items.push_back(std::make_unique<C>(*item));
        }
        int GetCount() const override { return static_cast<int>(m_items.size()); }
        const I& Get(int index) const override { return *m_items[static_cast<size_t>(index)]; }
        C& GetItem(int index) { return *m_items[static_cast<size_t>(index)]; }
        // A copy of `source`; returns its index.
        int Add(const I& source)
        {
            m_items.push_back(std::make_unique<C>());
            m_items.back()->Copy(source);
            return GetCount() - 1;
        }

    private:
        std::vector<std::unique_ptr<C>> m_items;
    };

    template <class I>
    using Map = Containers::TConstVectorMapper<I>;
    using Origins = Core::Array<MappedFilterItem>;
    using Flags = CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, DirtyFlags>;

    // The sub-filter of the current record, or null.
    IFilter* CurrentFilter() const;
    // Sub-filter i, or null.
    IFilter* FilterAt(int index) const
    {
        return index >= 0 && index < GetFiltersCount() ? GetFilterItem(index).GetFilter() : nullptr;
    }
    // The value of an own output curve (origin -1); the aggregate does not
    // own the function.
    void SetOwnOutputCurve(int index, const Math::IFunction& function);
    CFilterPropertiesVariations& GetScratchVariations() { return m_scratchVariations; }
    // Marks the parameters and custom properties flagged in either set of a
    // block, for the members' TakesChanges.
    void MarkChanges(const IConstFilterPropertiesVariations& variations);
    bool TakesChanges(int index) const
    {
        return GetFilterItem(index).TakesChanges(m_changedParams, m_changedCustomProperties);
    }

    int m_ioConfigurationIndex = -1;
    int m_inputsCount = 0;
    int m_outputsCount = 0;

private:
    class CProcessInfoHolder;

    template <class C, class I>
    int Publish(Map<I>& map, COwnDescriptions<C, I>& own, const Containers::IConstVector<I>& source,
                int index, const I* info);
    template <class C, class I, class TSingle>
    int PublishAll(const Containers::IConstVector<I>& source, const char* prefix, const char* suffix,
                   TSingle single);
    int AddOutputOrigin(Origins& origins, int index);
    void RepointMaps(const CAggregateFilter& other);

    std::vector<std::unique_ptr<CFilterItem>> m_items;
    CFilterProperties m_scratchProperties;
    CFilterPropertiesVariations m_scratchVariations;
    // Sized at Initialize: 1 where the block being run changes it.
    Core::Array<unsigned char> m_changedParams;
    Core::Array<unsigned char> m_changedCustomProperties;
    bool m_bypassed = false;
    COwnDescriptions<DataModel::Objects::CParamInfo, DataModel::Objects::IConstParamInfo> m_ownParams;
    COwnDescriptions<DataModel::Objects::CStringInfo, DataModel::Objects::IConstStringInfo> m_ownStrings;
    COwnDescriptions<DataModel::Objects::CCurveInfo, DataModel::Objects::IConstCurveInfo> m_ownCurves;
    COwnDescriptions<DataModel::Objects::CSurfaceInfo, DataModel::Objects::IConstSurfaceInfo> m_ownSurfaces;
    COwnDescriptions<DataModel::Objects::CCustomPropertyInfo, DataModel::Objects::IConstCustomPropertyInfo>
        m_ownCustomProperties;
    std::unique_ptr<CProcessInfoHolder> m_processInfo;
    bool m_widening = true;
    CFilterProductInfo m_productInfo;
    double m_enableCrossfadeTime = 10.0;
    Map<DataModel::Objects::IConstParamInfo> m_paramsMap;
    Map<DataModel::Objects::IConstStringInfo> m_stringsMap;
    Map<DataModel::Objects::IConstCurveInfo> m_curvesMap;
    Map<DataModel::Objects::IConstSurfaceInfo> m_surfacesMap;
    Map<DataModel::Objects::IConstCustomPropertyInfo> m_customPropertiesMap;
    Map<DataModel::Objects::IConstParamInfo> m_outputParamsMap;
    Origins m_outputParamsOrigins;
    Map<DataModel::Objects::IConstParamInfo> m_privateOutputParamsMap;
    Origins m_privateOutputParamsOrigins;
    Map<DataModel::Objects::IConstStringInfo> m_outputStringsMap;
    Origins m_outputStringsOrigins;
    Map<DataModel::Objects::IConstCurveInfo> m_outputCurvesMap;
    Origins m_outputCurvesOrigins;
    Map<DataModel::Objects::IConstSurfaceInfo> m_outputSurfacesMap;
    Origins m_outputSurfacesOrigins;
    Map<DataModel::Objects::IConstCustomPropertyInfo> m_outputCustomPropertiesMap;
    Origins m_outputCustomPropertiesOrigins;
    CDynamicParamsValues m_privateOutputParamsValues;
    CDynamicParamsValues m_outputParamsValues;
    Containers::ValueVector<const char*, const char*> m_outputStringsValues;
    Containers::TPointersValueVector<const Math::IFunction> m_outputCurvesValues;
    Containers::TPointersValueVector<const Math::IBinaryFunction> m_outputSurfacesValues;
    Containers::TPointersValueVector<const DataModel::Objects::IDynamicPropertyValue>
        m_outputCustomPropertiesValues;
    Flags m_outputStringsFlags;
    Flags m_outputCurvesFlags;
    Flags m_outputSurfacesFlags;
    Flags m_outputCustomPropertiesFlags;
};

} // namespace Morvo::Audio::DSP
