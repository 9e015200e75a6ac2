/*
 * Runs several sub-filters as one filter. While it is being built, AddFilter appends a sub-filter
 * and the Map calls publish items of the latest one, noting which aggregate parameter feeds which
 * sub-filter parameter and which sub-filter an output comes from. Initialize then settles the
 * channel counts and prepares the sub-filters. After that, property updates are translated for one
 * sub-filter at a time through a shared scratch set, and UpdateOutputs and SyncOutputs carry
 * results back up. Copying clones the sub-filters and turns the maps and object values over to the
 * clones.
 */
#include "dsp/processing/CAggregateFilter.h"

#include "core/serialization/IDynamicPropertyValue.h"
#include "dsp/descriptions/CEnumToText.h"
#include "dsp/descriptions/CLegacyPresets.h"
#include "dsp/io/IOConfigurationFunctions.h"
#include "dsp/processing/CProcessBlock.h"
#include "dsp/processing/CProcessSettings.h"
#include "dsp/properties/VariationListFunctions.h"
#include "math/functions/IBinaryFunction.h"
#include "math/functions/IFunction.h"

#include <algorithm>
#include <cassert>
#include <string>
#include <type_traits>

namespace Morvo::Audio::DSP
{

using namespace DataModel::Objects;

// The own configuration grows while sub-filters are added.
class CAggregateFilter::CProcessInfoHolder : public CProcessInfo
{
public:
    CProcessInfoHolder() = default;
    // The aggregate's copy constructor casts its source to IProcessInfo to reach this constructor
    // instead of the implicit copy constructor; SetProcessInfo uses it too.
    explicit CProcessInfoHolder(const IProcessInfo& source) : CProcessInfo(source) {}

    // Takes the larger count on each side and never shrinks: after sub-filters with 2 and then 1
    // inputs the aggregate still has 2.
    void Widen(int inputs, int outputs)
    {
        if (inputs > GetInputs().GetCount())
            ResizeChannels(InputRecords(), inputs);
        if (outputs > GetOutputs().GetCount())
            ResizeChannels(OutputRecords(), outputs);
    }
};

namespace
{
// Bounds test for value vectors, flag lists and maps alike. An index of -1, used here for "not
// mapped", fails it as well.
template <class TValues>
bool Inside(const TValues& values, int index)
{
    return index >= 0 && index < values.GetCount();
}

// Moves a change flag from a sub-filter's output to the aggregate's.
void MoveFlag(DirtyFlags& from, int fromIndex, DirtyFlags& to, int toIndex)
{
    // A clean source flag leaves the target as it is, so a change already waiting there is not
    // lost.
    if (!Inside(from, fromIndex) || !from.Get(fromIndex).IsDirty())
        return;
    to.Get(toIndex).SetDirty();
    // Cleared once handed on, so that the same change is not reported again at the next refresh.
    from.Get(fromIndex).ClearDirty();
}

// Fills a scratch set from a sub-filter's stored values. They are written on each update but
// flagged as changed only on the first one, so the sub-filter is told about them once. The flags
// are indexed without a check of their own and must be at least as long as the values.
template <class TValues, class TStored>
void CopyStored(TValues& values, DirtyFlags& flags, const TStored& stored, bool first)
{
    const int count = std::min(values.GetCount(), stored.GetCount());
    for (int j = 0; j < count; ++j)
    {
        values.SetValue(j, stored.GetValue(j));
        if (first)
            flags.Get(j).SetDirty();
        else
            flags.Get(j).ClearDirty();
    }
}

// Writes the flag in both directions. The scratch set serves one sub-filter after another, so a
// flag left over from the previous one has to be cleared actively.
void SetFlag(Core::IDirty& flag, bool dirty)
{
    if (dirty)
        flag.SetDirty();
    else
        flag.ClearDirty();
}
} // namespace

// ---- CFilterItem ----

CAggregateFilter::CFilterItem::CFilterItem(const CFilterItem& other)
    : m_enableParam(other.m_enableParam), m_paramMap(other.m_paramMap),
      m_customPropertyMap(other.m_customPropertyMap), m_firstUpdate(other.m_firstUpdate),
      m_disabled(other.m_disabled), m_predicate(other.m_predicate), m_properties(other.m_properties)
{
    // The copy owns its clone even when the source record only refers to a sub-filter owned
    // elsewhere.
    if (other.m_filter)
        m_filter.Set(other.m_filter->Clone(), true);
    if (other.m_bypassManager)
    {
        m_bypassManager = std::make_unique<CFilterBypassManager>(*other.m_bypassManager);
        // The copy's manager runs the copy's own sub-filter, never the
        // source's.
        m_bypassManager->SetFilter(m_filter.Get());
    }
}

// Puts a sub-filter into the record and resets the stored values to that sub-filter's defaults.
// Parameter mappings are kept for indexes that existed before: going from 3 to 5 parameters,
// entries 3 and 4 start unmapped. Custom property mappings all go back to -1.
void CAggregateFilter::CFilterItem::SetFilter(IFilter* filter, bool owned)
{
    m_filter.Set(filter, owned);
    if (!filter)
        return;
    const ParamsInfo& params = filter->GetParamsInfo();
    const int oldCount = m_paramMap.GetCount();
    m_paramMap.SetCount(params.GetCount());
    for (int j = 0; j < m_paramMap.GetCount(); ++j)
    {
        if (j >= oldCount)
            m_paramMap[j].index = -1;
        m_paramMap[j].value = params.Get(j).GetDefault();
    }
    m_customPropertyMap.SetCount(filter->GetCustomPropertiesInfo().GetCount());
    for (int j = 0; j < m_customPropertyMap.GetCount(); ++j)
        m_customPropertyMap[j] = -1;
    m_properties.SetDefaults(*filter);
}

// Works out whether the sub-filter is switched off and passes the result to its bypass manager.
// Without an enable parameter or a manager there is nothing to decide, and the manager is left
// alone.
void CAggregateFilter::CFilterItem::EvaluateSwitch(const IConstFilterProperties& properties, bool bypassed)
{
    if (m_enableParam < 0 || !m_bypassManager)
        return;
    const Containers::IConstValueVector<double>& values = properties.GetParamsValues();
    // If the given set has no such parameter, m_disabled keeps its previous state.
    if (Inside(values, m_enableParam))
    {
        const double v = values.GetValue(m_enableParam);
        // Without a predicate NaN enables: only a value below 0.5 switches off.
        m_disabled = m_predicate ? !m_predicate(v) : v < 0.5;
    }
    // Either reason is enough: a sub-filter that is switched on stays bypassed while the whole
    // aggregate is.
    m_bypassManager->SetBypass(m_disabled || bypassed);
}

// Builds in scratch the property set that the sub-filter is to receive from the aggregate's set.
// Mapped items take value and change flag from the aggregate; the rest come from the record's
// stored values. The enable switch is evaluated on the way, so the bypass state follows the same
// set of values.
void CAggregateFilter::CFilterItem::UpdateProperties(const IConstFilterProperties& properties,
                                                     CFilterProperties& scratch, bool bypassed)
{
    IFilter* filter = m_filter.Get();
    if (!filter)
        return;
    EvaluateSwitch(properties, bypassed);
    // The scratch set may still have the shape of another sub-filter, so it is fitted to this one
    // before anything is written.
    scratch.Resize(*filter);

    const Containers::IConstValueVector<double>& values = properties.GetParamsValues();
    const ConstDirtyFlags& flags = properties.GetDirtyFlags(kParamsKind);
    Containers::IValueVector<double>& params = scratch.GetParamsValues();
    DirtyFlags& paramFlags = scratch.GetDirtyFlags(kParamsKind);
    const int paramsCount = std::min(m_paramMap.GetCount(), params.GetCount());
    // Counts asked once: each is a virtual call, every block under a ramp.
    const int valuesCount = values.GetCount();
    const int flagsCount = flags.GetCount();
    for (int j = 0; j < paramsCount; ++j)
    {
        const int index = m_paramMap[j].index;
        if (index < 0 || index >= valuesCount)
        {
            // Reached when the parameter is not published, and also when the given set is too
            // short to hold it. Both fall back to the constant that SetFilter or SetParamValue
            // stored.
            params.SetValue(j, m_paramMap[j].value);
            SetFlag(paramFlags.Get(j), m_firstUpdate);
            continue;
        }
        params.SetValue(j, values.GetValue(index));
        // The flag is the aggregate's alone; m_firstUpdate plays no part for a mapped parameter.
        // An index past the flag list counts as unchanged.
        SetFlag(paramFlags.Get(j), index < flagsCount && flags.Get(index).IsDirty());
    }

    // The record has no mapping for strings, curves and surfaces, so these three kinds are taken
    // from the stored set whatever the aggregate's set contains.
    CopyStored(scratch.GetStringsValues(), scratch.GetDirtyFlags(kStringsKind),
               m_properties.GetStringsValues(), m_firstUpdate);
    CopyStored(scratch.GetCurvesValues(), scratch.GetDirtyFlags(kCurvesKind), m_properties.GetCurvesValues(),
               m_firstUpdate);
    CopyStored(scratch.GetSurfacesValues(), scratch.GetDirtyFlags(kSurfacesKind),
               m_properties.GetSurfacesValues(), m_firstUpdate);

    // Custom properties follow the same rule as parameters: the aggregate's item where mapped and
    // present, otherwise the stored one, flagged on the first update.
    const Containers::IConstValueVector<CustomPropertyItem&>& customValues =
        properties.GetCustomPropertiesValues();
    const ConstDirtyFlags& customFlags = properties.GetDirtyFlags(kCustomPropertiesKind);
    Containers::IValueVector<CustomPropertyItem&>& custom = scratch.GetCustomPropertiesValues();
    DirtyFlags& customScratchFlags = scratch.GetDirtyFlags(kCustomPropertiesKind);
    const int customCount = std::min(m_customPropertyMap.GetCount(), custom.GetCount());
    for (int j = 0; j < customCount; ++j)
    {
        const int index = m_customPropertyMap[j];
        if (index < 0 || !Inside(customValues, index))
        {
            custom.SetValue(j, m_properties.GetCustomPropertiesValues().GetValue(j));
            SetFlag(customScratchFlags.Get(j), m_firstUpdate);
            continue;
        }
        custom.SetValue(j, customValues.GetValue(index));
        SetFlag(customScratchFlags.Get(j), Inside(customFlags, index) && customFlags.Get(index).IsDirty());
    }
    // Cleared last, because the steps above still read it.
    m_firstUpdate = false;
}

// Tells whether a change concerns this sub-filter. Both arrays are indexed by the aggregate's own
// indexes, as MarkChanges fills them, and a sub-filter is concerned when something mapped to it is
// marked. Unmapped items carry -1 and are passed over.
bool CAggregateFilter::CFilterItem::TakesChanges(const Core::Array<unsigned char>& params,
                                                 const Core::Array<unsigned char>& custom) const
{
    // The stored constants have not been delivered yet, so the sub-filter needs an update even
    // when no mark is set.
    if (m_firstUpdate)
        return true;
    // Beyond the marks (a map grown since Initialize) counts as changed.
    const auto marked = [](const Core::Array<unsigned char>& marks, int index)
    { return index >= 0 && (index >= marks.GetCount() || marks[index] != 0); };
    // The switch is held apart from m_paramMap, so a change of the enable parameter alone would be
    // missed by the loop below.
    if (marked(params, m_enableParam))
        return true;
    for (int j = 0; j < m_paramMap.GetCount(); ++j)
        if (marked(params, m_paramMap[j].index))
            return true;
    for (int j = 0; j < m_customPropertyMap.GetCount(); ++j)
        if (marked(custom, m_customPropertyMap[j]))
            return true;
    return false;
}

// Condenses the change flags of the current and next sets into one mark per published item, so
// that TakesChanges only has to look marks up. The arrays get their length in Initialize, and this
// method does not resize them.
void CAggregateFilter::MarkChanges(const IConstFilterPropertiesVariations& variations)
{
    const auto mark = [&variations](Core::Array<unsigned char>& marks, int kind)
    {
        const ConstDirtyFlags& current = variations.GetCurrentProperties().GetDirtyFlags(kind);
        const ConstDirtyFlags& next = variations.GetNextProperties().GetDirtyFlags(kind);
        const int currentCount = current.GetCount();
        const int nextCount = next.GetCount();
        // An item counts as changed when either set flags it. A set with fewer flags than there
        // are marks counts as unchanged for the remainder.
        for (int i = 0; i < marks.GetCount(); ++i)
            marks[i] = (i < currentCount && current.Get(i).IsDirty()) || (i < nextCount && next.Get(i).IsDirty());
    };
    mark(m_changedParams, kParamsKind);
    mark(m_changedCustomProperties, kCustomPropertiesKind);
}

// Translates a whole variations object for the sub-filter: both property sets, then the parameter
// variations entry by entry. If aggregate parameter 4 feeds sub-filter parameter 1, position 1 of
// each translated entry takes position 4 of the source entry.
void CAggregateFilter::CFilterItem::UpdateVariations(const IConstFilterPropertiesVariations& variations,
                                                     CFilterPropertiesVariations& scratch, bool bypassed)
{
    if (!m_filter)
        return;
    // The next set decides the final switch state; first-update flags go
    // into the current set only.
    UpdateProperties(variations.GetCurrentProperties(), scratch.GetCurrentProperties(), bypassed);
    UpdateProperties(variations.GetNextProperties(), scratch.GetNextProperties(), bypassed);

    const VariationsList& source = variations.GetVariations(kParamsKind);
    CVariationsList& target = scratch.GetVariations(kParamsKind);
    target.SetCount(source.GetCount());
    for (int e = 0; e < source.GetCount(); ++e)
    {
        const Containers::IConstValueVector<double>& from = source.Get(e);
        CDynamicParamsValues& to = target.GetItem(e);
        to.SetCount(m_paramMap.GetCount());
        for (int j = 0; j < m_paramMap.GetCount(); ++j)
        {
            const int index = m_paramMap[j].index;
            // A parameter held at a constant does not vary, so it gets 0. The position has to be
            // written in any case, because the entry may hold numbers from an earlier use.
            to.SetValue(j, index >= 0 && Inside(from, index) ? from.GetValue(index) : 0.0);
        }
    }
    // Entries that concern only other sub-filters' parameters consist of nothing but zeros by now.
    // Trimming has to wait until the whole list is translated.
    TrimZeroVariations(target);
    // Only parameter variations are passed down. The other kinds are emptied so that nothing from
    // an earlier use of the scratch object reaches this sub-filter.
    for (int kind = kStringsKind; kind < kPropertyKindsCount; ++kind)
        scratch.GetVariations(kind).SetCount(0);
}

// With a bypass manager the block goes to the manager, which runs the sub-filter itself; calling
// the sub-filter here as well would process the block twice. A record without either leaves the
// block untouched.
void CAggregateFilter::CFilterItem::Process(const CProcessBlock& block)
{
    if (m_bypassManager)
        m_bypassManager->Process(block);
    else if (m_filter)
        m_filter->Process(block);
}

// Takes the same route as Process, so that silent blocks also pass through the manager when there
// is one. An empty record answers false.
bool CAggregateFilter::CFilterItem::ProcessSilence(const CProcessBlock& block)
{
    if (m_bypassManager)
        return m_bypassManager->ProcessSilence(block);
    return m_filter ? m_filter->ProcessSilence(block) : false;
}

// ---- CAggregateFilter ----

CAggregateFilter::CAggregateFilter(int maxFilters)
    : m_processInfo(std::make_unique<CProcessInfoHolder>()),
      m_productInfo("", "", "", "", "", CFilterProductInfo::kUnclassified, "")
{
    // A negative maximum counts as 0. The number is only a reservation: more sub-filters can be
    // added, and since the vector holds pointers, the records stay in place when it grows.
    m_items.reserve(static_cast<size_t>(std::max(maxFilters, 0)));
}

// Copies in stages. The maps are first taken over still referring to the source's description
// lists, then the sub-filters are cloned, and RepointMaps turns the maps to the copy's lists.
// Numeric outputs and flags are plain copies, while object outputs are fetched anew below. The
// change marks are not taken over: until Initialize sizes them, TakesChanges treats mapped items
// as changed.
CAggregateFilter::CAggregateFilter(const CAggregateFilter& other)
    : IFilter(), m_ioConfigurationIndex(other.m_ioConfigurationIndex), m_inputsCount(other.m_inputsCount),
      m_outputsCount(other.m_outputsCount), m_scratchProperties(other.m_scratchProperties),
      m_scratchVariations(other.m_scratchVariations), m_bypassed(other.m_bypassed),
      m_ownParams(other.m_ownParams), m_ownStrings(other.m_ownStrings), m_ownCurves(other.m_ownCurves),
      m_ownSurfaces(other.m_ownSurfaces), m_ownCustomProperties(other.m_ownCustomProperties),
      m_processInfo(
          std::make_unique<CProcessInfoHolder>(static_cast<const IProcessInfo&>(*other.m_processInfo))),
      m_widening(other.m_widening), m_productInfo(other.m_productInfo),
      m_enableCrossfadeTime(other.m_enableCrossfadeTime), m_paramsMap(other.m_paramsMap),
      m_stringsMap(other.m_stringsMap), m_curvesMap(other.m_curvesMap), m_surfacesMap(other.m_surfacesMap),
      m_customPropertiesMap(other.m_customPropertiesMap), m_outputParamsMap(other.m_outputParamsMap),
      m_outputParamsOrigins(other.m_outputParamsOrigins),
      m_privateOutputParamsMap(other.m_privateOutputParamsMap),
      m_privateOutputParamsOrigins(other.m_privateOutputParamsOrigins),
      m_outputStringsMap(other.m_outputStringsMap), m_outputStringsOrigins(other.m_outputStringsOrigins),
      m_outputCurvesMap(other.m_outputCurvesMap), m_outputCurvesOrigins(other.m_outputCurvesOrigins),
      m_outputSurfacesMap(other.m_outputSurfacesMap), m_outputSurfacesOrigins(other.m_outputSurfacesOrigins),
      m_outputCustomPropertiesMap(other.m_outputCustomPropertiesMap),
      m_outputCustomPropertiesOrigins(other.m_outputCustomPropertiesOrigins),
      m_privateOutputParamsValues(other.m_privateOutputParamsValues),
      m_outputParamsValues(other.m_outputParamsValues), m_outputStringsFlags(other.m_outputStringsFlags),
      m_outputCurvesFlags(other.m_outputCurvesFlags), m_outputSurfacesFlags(other.m_outputSurfacesFlags),
      m_outputCustomPropertiesFlags(other.m_outputCustomPropertiesFlags)
{
    // Copying elements does not carry a vector's capacity along, so the reservation made by the
    // source's constructor is repeated.
    m_items.reserve(other.m_items.capacity());
    for (const auto& item : other.m_items)
        m_items.push_back(std::make_unique<CFilterItem>(*item));
    // Has to follow the cloning, because the description lists are matched through sub-filters at
    // the same position in both aggregates.
    RepointMaps(other);

    // Object values come from the copy's own sub-filters, so that nothing
    // points into the source.
    m_outputStringsValues.SetCount(m_outputStringsMap.GetCount());
    for (int k = 0; k < m_outputStringsMap.GetCount(); ++k)
    {
        const MappedFilterItem& origin = m_outputStringsOrigins[k];
        const IFilter* filter = FilterAt(origin.filterIndex);
        // The aggregate's own vector only gives the reference something to bind to when there is
        // no sub-filter; the next statement does not read from it in that case.
        const auto& values = filter ? filter->GetOutputStringsValues() : m_outputStringsValues;
        m_outputStringsValues.SetValue(
            k, filter && Inside(values, origin.itemIndex) ? values.GetValue(origin.itemIndex) : nullptr);
    }
    m_outputCurvesValues.SetCount(m_outputCurvesMap.GetCount());
    for (int k = 0; k < m_outputCurvesMap.GetCount(); ++k)
    {
        const MappedFilterItem& origin = m_outputCurvesOrigins[k];
        if (origin.filterIndex < 0)
        {
            // Readable at once: the description's default until the derived
            // class points it at its own function.
            m_outputCurvesValues.SetPointer(k, &m_outputCurvesMap.Get(k).GetDefaultFunction());
            // The default may differ from the function the source was showing, so the curve counts
            // as changed.
            m_outputCurvesFlags.Get(k).SetDirty();
            continue;
        }
        const IFilter* filter = FilterAt(origin.filterIndex);
        if (!filter)
            continue;
        // The values are asked of the clone, so the stored address belongs to an object of this
        // copy. A missing item is stored as null.
        const auto& values = filter->GetOutputCurvesValues();
        m_outputCurvesValues.SetPointer(
            k, Inside(values, origin.itemIndex) ? &values.GetValue(origin.itemIndex) : nullptr);
    }
    // Surfaces and custom properties have no counterpart to AddOutputCurve, so these loops need no
    // branch for outputs of the aggregate's own.
    m_outputSurfacesValues.SetCount(m_outputSurfacesMap.GetCount());
    for (int k = 0; k < m_outputSurfacesMap.GetCount(); ++k)
    {
        const MappedFilterItem& origin = m_outputSurfacesOrigins[k];
        const IFilter* filter = FilterAt(origin.filterIndex);
        if (!filter)
            continue;
        const auto& values = filter->GetOutputSurfacesValues();
        m_outputSurfacesValues.SetPointer(
            k, Inside(values, origin.itemIndex) ? &values.GetValue(origin.itemIndex) : nullptr);
    }
    m_outputCustomPropertiesValues.SetCount(m_outputCustomPropertiesMap.GetCount());
    for (int k = 0; k < m_outputCustomPropertiesMap.GetCount(); ++k)
    {
        const MappedFilterItem& origin = m_outputCustomPropertiesOrigins[k];
        const IFilter* filter = FilterAt(origin.filterIndex);
        if (!filter)
            continue;
        const auto& values = filter->GetOutputCustomPropertiesValues();
        m_outputCustomPropertiesValues.SetPointer(
            k, Inside(values, origin.itemIndex) ? &values.GetValue(origin.itemIndex) : nullptr);
    }
}

CAggregateFilter::~CAggregateFilter() = default;

// Each map entry names a description list by address plus an index into it. After the plain copy
// these addresses still lie in the source aggregate and would dangle once it is destroyed. The
// index is kept, which relies on a clone listing its descriptions in the same order as its
// original.
void CAggregateFilter::RepointMaps(const CAggregateFilter& other)
{
    auto repoint = [&](auto& map, const auto& otherOwn, const auto& own, auto getter)
    {
        for (int k = 0; k < map.GetCount(); ++k)
        {
            const auto* source = map.GetSource(k);
            // The description was added by the aggregate itself or renamed while publishing, so it
            // lives in the source's own list and has its twin at the same index of this one.
            if (source == &otherOwn)
            {
                map.SetEntry(k, &own, map.GetIndex(k));
                continue;
            }
            for (int i = 0; i < GetFiltersCount(); ++i)
            {
                const IFilter* from = other.GetFilterItem(i).GetFilter();
                const IFilter* to = GetFilterItem(i).GetFilter();
                // Otherwise the list belongs to a sub-filter and is recognised by address: the one
                // the source's sub-filter i returns is replaced by what clone i returns from the
                // same getter.
                if (from && to && source == &getter(*from))
                {
                    map.SetEntry(k, &getter(*to), map.GetIndex(k));
                    break;
                }
            }
        }
    };
    repoint(m_paramsMap, other.m_ownParams, m_ownParams,
            [](const IFilter& f) -> const ParamsInfo& { return f.GetParamsInfo(); });
    repoint(m_stringsMap, other.m_ownStrings, m_ownStrings,
            [](const IFilter& f) -> const StringsInfo& { return f.GetStringsInfo(); });
    repoint(m_curvesMap, other.m_ownCurves, m_ownCurves,
            [](const IFilter& f) -> const CurvesInfo& { return f.GetCurvesInfo(); });
    repoint(m_surfacesMap, other.m_ownSurfaces, m_ownSurfaces,
            [](const IFilter& f) -> const SurfacesInfo& { return f.GetSurfacesInfo(); });
    repoint(m_customPropertiesMap, other.m_ownCustomProperties, m_ownCustomProperties,
            [](const IFilter& f) -> const CustomPropertiesInfo& { return f.GetCustomPropertiesInfo(); });
    // Renamed output parameters are stored in m_ownParams together with the inputs, so the three
    // parameter maps share one own list. Only the getter for the sub-filter's list differs.
    repoint(m_outputParamsMap, other.m_ownParams, m_ownParams,
            [](const IFilter& f) -> const ParamsInfo& { return f.GetOutputParamsInfo(); });
    repoint(m_privateOutputParamsMap, other.m_ownParams, m_ownParams,
            [](const IFilter& f) -> const ParamsInfo& { return f.GetPrivateOutputParamsInfo(); });
    repoint(m_outputStringsMap, other.m_ownStrings, m_ownStrings,
            [](const IFilter& f) -> const StringsInfo& { return f.GetOutputStringsInfo(); });
    repoint(m_outputCurvesMap, other.m_ownCurves, m_ownCurves,
            [](const IFilter& f) -> const CurvesInfo& { return f.GetOutputCurvesInfo(); });
    repoint(m_outputSurfacesMap, other.m_ownSurfaces, m_ownSurfaces,
            [](const IFilter& f) -> const SurfacesInfo& { return f.GetOutputSurfacesInfo(); });
    repoint(m_outputCustomPropertiesMap, other.m_ownCustomProperties, m_ownCustomProperties,
            [](const IFilter& f) -> const CustomPropertiesInfo&
            { return f.GetOutputCustomPropertiesInfo(); });
}

void CAggregateFilter::SetProductInfo(const IConstFilterProductInfo& info)
{
    m_productInfo = info;
}

void CAggregateFilter::SetProcessInfo(const IProcessInfo& info)
{
    m_processInfo = std::make_unique<CProcessInfoHolder>(info);
    // A layout given explicitly is final: sub-filters added from here on no longer widen it. Those
    // added before have no influence either, because the holder they widened has just been
    // replaced.
    m_widening = false;
}

// Turns the aggregate's settings into settings for sub-filter index. Counts left negative are
// taken from the aggregate's current configuration, so m_ioConfigurationIndex must be set
// beforehand. The last step fits the counts to a configuration of the sub-filter and stores that
// configuration's index in settings.
void CAggregateFilter::PrepareSubFilterSettings(CProcessSettings& settings, int index)
{
    if (index < 0 || index >= GetFiltersCount())
        return;
    IFilter* filter = GetFilterItem(index).GetFilter();
    if (!filter)
        return;
    const IIOConfiguration& configuration = GetIOConfiguration();
    if (settings.inputsCount < 0)
        settings.inputsCount = configuration.GetInputs().GetCount();
    if (settings.outputsCount < 0)
        settings.outputsCount = configuration.GetOutputs().GetCount();
    AdaptSettingsToIOConfiguration(filter->GetProcessInfo(), settings);
}

// Prepares the aggregate and then its sub-filters in the order they were added. It can be
// repeated; each run starts the sub-filters' first update over again.
void CAggregateFilter::Initialize(double sampleRate, const CProcessSettings& settings)
{
    // Stored before anything else, because GetIOConfiguration, used here and in
    // PrepareSubFilterSettings, reads it.
    m_ioConfigurationIndex = settings.ioConfigurationIndex;
    const IIOConfiguration& configuration = GetIOConfiguration();
    m_inputsCount = settings.inputsCount >= 0 ? settings.inputsCount : configuration.GetInputs().GetCount();
    m_outputsCount =
        settings.outputsCount >= 0 ? settings.outputsCount : configuration.GetOutputs().GetCount();

    for (int i = 0; i < GetFiltersCount(); ++i)
    {
        CFilterItem& item = GetFilterItem(i);
        // Makes the next update flag the stored constants again, so that a newly initialised
        // sub-filter receives them as changes.
        item.m_firstUpdate = true;
        // Each sub-filter gets a fresh copy, since preparing the settings changes them and one
        // sub-filter's limits must not carry over to the next. The aggregate's index points into
        // the aggregate's list and means nothing in a sub-filter's, hence the -1.
        CProcessSettings copy = settings;
        copy.ioConfigurationIndex = -1;
        PrepareSubFilterSettings(copy, i);
        IFilter* filter = item.GetFilter();
        if (!filter)
            continue;
        filter->Initialize(sampleRate, copy);
        if (item.m_bypassManager)
        {
            item.m_bypassManager->Initialize(filter, sampleRate, settings.maxBlockSize);
            // SetBypassRampTime only reaches managers that exist when it is called. One created
            // later, by AddEnableParam for instance, gets the time here.
            item.m_bypassManager->SetRampTime(m_enableCrossfadeTime);
        }
    }

    // Reserved here so that block dispatches allocate nothing.
    m_changedParams.SetCount(m_paramsMap.GetCount());
    m_changedCustomProperties.SetCount(m_customPropertiesMap.GetCount());
    // Room for at least one variation, even when the settings ask for none or a negative number.
    const int capacity = std::max(settings.variationsCapacity, 1);
    for (int i = 0; i < GetFiltersCount(); ++i)
        if (const IFilter* filter = GetFilterItem(i).GetFilter())
            m_scratchVariations.Setup(*filter, capacity);

    // The sub-filters were given the same request in their copy of the settings, but they know
    // only their own defaults. This pass sends the published ones, which may differ where a
    // parameter was published with a changed description. It needs initialised sub-filters and
    // therefore comes last.
    if (settings.resetProperties)
    {
        CFilterProperties defaults;
        defaults.SetDefaults(*this);
        UpdateProperties(defaults);
    }
}

void CAggregateFilter::Stop()
{
    for (auto& item : m_items)
        if (item->GetFilter())
            item->GetFilter()->Stop();
}

void CAggregateFilter::UpdateProperties(const IConstFilterProperties& properties)
{
    for (auto& item : m_items)
    {
        IFilter* filter = item->GetFilter();
        if (!filter)
            continue;
        item->UpdateProperties(properties, m_scratchProperties, m_bypassed);
        // The sub-filter has to take what it needs during this call, because the same scratch set
        // is refilled for the next one.
        filter->UpdateProperties(m_scratchProperties);
        // No reference is held between dispatches.
        m_scratchProperties.ReleaseObjects();
    }
}

// An index of -1 or outside the list means the own configuration. The reference leads into
// m_processInfo and must not be kept across SetProcessInfo, which replaces that object.
const IIOConfiguration& CAggregateFilter::GetIOConfiguration() const
{
    const auto& list = m_processInfo->GetIOConfigurations();
    if (m_ioConfigurationIndex >= 0 && m_ioConfigurationIndex < list.GetCount())
        return list.Get(m_ioConfigurationIndex);
    return *m_processInfo;
}

// Properties are not sent again after this: m_firstUpdate stays as it is, and so do the switches
// and the bypass state.
void CAggregateFilter::Reset()
{
    for (auto& item : m_items)
    {
        if (item->GetFilter())
            item->GetFilter()->Reset();
        if (item->m_bypassManager)
            item->m_bypassManager->ResetRamp();
    }
}

// True only if each record can deal with bypass, through its manager or through the sub-filter
// itself; a single one that cannot makes the answer false. An aggregate without sub-filters
// answers true.
bool CAggregateFilter::HandlesBypass() const
{
    for (const auto& item : m_items)
        if (!item->m_bypassManager && !(item->GetFilter() && item->GetFilter()->HandlesBypass()))
            return false;
    return true;
}

void CAggregateFilter::SetBypass(bool bypassed)
{
    // Remembered because UpdateProperties combines it with the switches again at every update.
    m_bypassed = bypassed;
    for (auto& item : m_items)
    {
        // Ending the aggregate's bypass must not wake a sub-filter that its own switch holds off:
        // with bypassed false and m_disabled true the manager stays in bypass.
        if (item->m_bypassManager)
            item->m_bypassManager->SetBypass(item->m_enableParam >= 0 ? bypassed || item->m_disabled
                                                                      : bypassed);
        else if (item->GetFilter())
            item->GetFilter()->SetBypass(bypassed);
    }
}

// Lets the sub-filters bring their numbers up to date and then copies the published ones into the
// aggregate's vectors. Reversing the two steps would publish the values of the previous refresh.
void CAggregateFilter::UpdateOutputs()
{
    for (auto& item : m_items)
        if (item->GetFilter())
            item->GetFilter()->UpdateOutputs();
    // A sub-filter's values and their count are asked for once per run of
    // its origins, which come one after another.
    auto gather = [this](CDynamicParamsValues& values, const Origins& origins, bool isPrivate)
    {
        int current = -1;
        const Containers::IConstValueVector<double>* source = nullptr;
        int sourceCount = 0;
        const int count = std::min(values.GetCount(), origins.GetCount());
        for (int k = 0; k < count; ++k)
        {
            const MappedFilterItem& origin = origins[k];
            // With origins (0, 0), (0, 1), (1, 0) the vectors are asked for at the first and third
            // entry only. The test for a null source matters when a sub-filter is missing: a
            // second entry for it would otherwise go on with a null source and the count from an
            // earlier run.
            if (origin.filterIndex != current || !source)
            {
                current = origin.filterIndex;
                const IFilter* filter = FilterAt(current);
                source = !filter     ? nullptr
                         : isPrivate ? &filter->GetPrivateOutputParamsValues()
                                     : &filter->GetOutputParamsValues();
                if (!source)
                    continue;
                sourceCount = source->GetCount();
            }
            // A value the sub-filter does not have leaves the published number as it was.
            if (origin.itemIndex >= 0 && origin.itemIndex < sourceCount)
                values.SetValue(k, source->GetValue(origin.itemIndex));
        }
    };
    gather(m_outputParamsValues, m_outputParamsOrigins, false);
    gather(m_privateOutputParamsValues, m_privateOutputParamsOrigins, true);
}

void CAggregateFilter::SyncOutputs()
{
    // Comes first so that the loop below finds new values and flags. When a sub-filter is itself
    // an aggregate, this call has already moved its inner flags up, so one refresh carries a
    // change through the levels.
    for (auto& item : m_items)
        if (item->GetFilter())
            item->GetFilter()->SyncOutputs();

    // Re-points each object output at its sub-filter's value and moves the
    // sub-filter's change flag up. The origins of one sub-filter come one
    // after another: its value and flag vectors and their counts (virtual
    // calls, at every refresh) are asked for once per run of them.
    auto sync = [this](const Origins& origins, DirtyFlags& flags, auto valuesOf, auto flagsOf, auto publish)
    {
        int current = -1;
        IFilter* filter = nullptr;
        // The expression inside decltype is not evaluated, so naming *filter while the pointer is
        // null does no harm.
        const std::remove_reference_t<decltype(valuesOf(*filter))>* values = nullptr;
        DirtyFlags* from = nullptr;
        int valuesCount = 0;
        int flagsCount = 0;
        for (int k = 0; k < origins.GetCount(); ++k)
        {
            const MappedFilterItem& origin = origins[k];
            if (origin.filterIndex != current || !filter)
            {
                current = origin.filterIndex;
                filter = FilterAt(current);
                if (!filter)
                    continue;
                values = &valuesOf(*filter);
                from = &flagsOf(*filter);
                valuesCount = values->GetCount();
                flagsCount = from->GetCount();
            }
            const int index = origin.itemIndex;
            // The aggregate's own curves have the origin (-1, -1) and fail both range tests, so a
            // function set by SetOwnOutputCurve stays in place.
            if (index >= 0 && index < valuesCount)
                publish(k, *values, index);
            if (index < 0 || index >= flagsCount)
                continue;
            Core::IDirty& flag = from->Get(index);
            if (!flag.IsDirty())
                continue;
            // The sub-filter's flag is cleared as it is handed on, while the aggregate's stays
            // raised until its reader clears it. Several changes between two reads therefore merge
            // into one.
            flags.Get(k).SetDirty();
            flag.ClearDirty();
        }
    };
    sync(
        m_outputStringsOrigins, m_outputStringsFlags,
        [](IFilter & filter) -> const auto& { return filter.GetOutputStringsValues(); },
        [](IFilter& filter) -> DirtyFlags& { return filter.GetOutputStringsDirtyFlags(); },
        [this](int k, const auto& values, int index)
        { m_outputStringsValues.SetValue(k, values.GetValue(index)); });
    // Curves, surfaces and custom properties are published by address. The sub-filter's objects
    // must stay alive while the aggregate's outputs are read, and an object that moved is picked
    // up at the next call.
    sync(
        m_outputCurvesOrigins, m_outputCurvesFlags,
        [](IFilter & filter) -> const auto& { return filter.GetOutputCurvesValues(); },
        [](IFilter& filter) -> DirtyFlags& { return filter.GetOutputCurvesDirtyFlags(); },
        [this](int k, const auto& values, int index)
        { m_outputCurvesValues.SetPointer(k, &values.GetValue(index)); });
    sync(
        m_outputSurfacesOrigins, m_outputSurfacesFlags,
        [](IFilter & filter) -> const auto& { return filter.GetOutputSurfacesValues(); },
        [](IFilter& filter) -> DirtyFlags& { return filter.GetOutputSurfacesDirtyFlags(); },
        [this](int k, const auto& values, int index)
        { m_outputSurfacesValues.SetPointer(k, &values.GetValue(index)); });
    sync(
        m_outputCustomPropertiesOrigins, m_outputCustomPropertiesFlags,
        [](IFilter & filter) -> const auto& { return filter.GetOutputCustomPropertiesValues(); },
        [](IFilter& filter) -> DirtyFlags& { return filter.GetOutputCustomPropertiesDirtyFlags(); },
        [this](int k, const auto& values, int index)
        { m_outputCustomPropertiesValues.SetPointer(k, &values.GetValue(index)); });
}

const ILegacyPresets& CAggregateFilter::GetLegacyPresets() const
{
    // Built on the first call and shared by all aggregates that use this version, so the returned
    // reference stays valid.
    static const CLegacyPresets none;
    return none;
}

// ---- Building ----

const IProcessInfo& CAggregateFilter::GetProcessInfo() const
{
    return *m_processInfo;
}

// The target of the building calls: the sub-filter added last. It is null before the first
// AddFilter, and the calls that need a sub-filter then return without effect, those with a result
// giving -1.
IFilter* CAggregateFilter::CurrentFilter() const
{
    return m_items.empty() ? nullptr : m_items.back()->GetFilter();
}

void CAggregateFilter::SetOwnOutputCurve(int index, const Math::IFunction& function)
{
    assert(Inside(m_outputCurvesValues, index) && m_outputCurvesOrigins[index].filterIndex < 0 &&
           "only the aggregate's own output curves are set by the derived class");
    // Only the address is stored, so the function has to outlive its use here. No change flag is
    // raised; that is left to the caller.
    m_outputCurvesValues.SetPointer(index, &function);
}

// Opens the record that the following Map, SetParamValue and enable calls work on. All of them for
// one sub-filter have to come before the next AddFilter, as there is no way back to an earlier
// record through them.
void CAggregateFilter::AddFilter(IFilter* filter, bool owned)
{
    assert(filter && "every sub-filter record holds a sub-filter");
    m_items.push_back(std::make_unique<CFilterItem>());
    m_items.back()->SetFilter(filter, owned);
    if (!filter)
        return;
    m_scratchProperties.Resize(*filter);
    // Counts only the sub-filter's own configuration, not the further ones it lists. It applies
    // until SetProcessInfo fixes the layout.
    if (m_widening)
        m_processInfo->Widen(filter->GetProcessInfo().GetInputs().GetCount(),
                             filter->GetProcessInfo().GetOutputs().GetCount());
}

// Publishes a parameter that belongs to the aggregate. It feeds no sub-filter parameter; it can
// serve as a switch through SetEnableParam or be read by the derived class.
int CAggregateFilter::AddParam(const IConstParamInfo& info)
{
    return m_paramsMap.Add(&m_ownParams, m_ownParams.Add(info));
}

// Gives the latest sub-filter an on/off parameter of its own and returns the published index, or
// -1 when there is no sub-filter or it already has a switch. No predicate is set, so
// EvaluateSwitch uses its threshold: Off is 0.0 and disables, On is 1.0 and does not.
int CAggregateFilter::AddEnableParam(const char* name, bool on)
{
    if (!CurrentFilter() || m_items.back()->m_enableParam >= 0)
        return -1;
    const CParamInfo description(kParamBoolean, 0.0, 1.0, on ? 1.0 : 0.0, name, nullptr, nullptr,
                                 new CEnumToText("Off;On", 0));
    const int k = AddParam(description);
    CFilterItem& item = *m_items.back();
    item.m_enableParam = k;
    // EvaluateSwitch does nothing without a manager, so the switch would have no effect if none
    // were created.
    if (!item.m_bypassManager)
        item.m_bypassManager = std::make_unique<CFilterBypassManager>();
    return k;
}

// Uses a parameter that is already published as the switch, which lets one parameter control
// several sub-filters. The predicate receives its value and answers true for "enabled". The first
// switch given to a sub-filter stays; later calls are ignored.
void CAggregateFilter::SetEnableParam(int index, EnablePredicate predicate)
{
    if (!CurrentFilter())
        return;
    assert(Inside(m_paramsMap, index) && "an enable switch is a published input parameter");
    CFilterItem& item = *m_items.back();
    if (item.m_enableParam >= 0)
        return;
    item.m_enableParam = index;
    item.m_predicate = predicate;
    if (!item.m_bypassManager)
        item.m_bypassManager = std::make_unique<CFilterBypassManager>();
}

// Sets the constant for a parameter of the latest sub-filter, used as long as that parameter is
// not mapped. The result is the position of the sub-filter, not of the parameter. Call it before
// the first update: afterwards a new constant still reaches the sub-filter's set, but without a
// change flag.
int CAggregateFilter::SetParamValue(int index, double value)
{
    if (!CurrentFilter())
        return -1;
    CFilterItem& item = *m_items.back();
    if (index < 0 || index >= item.m_paramMap.GetCount())
        return -1;
    item.m_paramMap[index].value = value;
    return GetFiltersCount() - 1;
}

int CAggregateFilter::AddOutputCurve(const IConstCurveInfo& info)
{
    const int own = m_ownCurves.Add(info);
    const int k = m_outputCurvesMap.Add(&m_ownCurves, own);
    // Map, origins, values and flags are parallel lists sharing the index k and have to grow
    // together. The origin (-1, -1) marks a curve that comes from no sub-filter.
    m_outputCurvesOrigins.SetCount(k + 1);
    m_outputCurvesOrigins[k] = MappedFilterItem{-1, -1};
    m_outputCurvesValues.SetCount(k + 1);
    // Points at the description stored in m_ownCurves, not at info, which may be gone after the
    // call. The curve is thus readable before the derived class supplies a function.
    m_outputCurvesValues.SetPointer(k, &m_ownCurves.GetItem(own).GetDefaultFunction());
    m_outputCurvesFlags.SetCount(k + 1);
    m_outputCurvesFlags.Get(k).SetDirty();
    return k;
}

// Passes the time to the managers present now; Initialize hands the stored value to those created
// later.
void CAggregateFilter::SetBypassRampTime(double milliseconds)
{
    if (milliseconds == m_enableCrossfadeTime)
        return;
    m_enableCrossfadeTime = milliseconds;
    for (auto& item : m_items)
        if (item->m_bypassManager)
            item->m_bypassManager->SetRampTime(milliseconds);
}

// Adds one entry to a map and returns its published index. With info, the description goes into
// the aggregate's own list. Without it, the entry refers straight to the sub-filter's list, which
// must then live as long as the map. In the second case the index is checked by the assertion
// only.
template <class C, class I>
int CAggregateFilter::Publish(Map<I>& map, COwnDescriptions<C, I>& own,
                              const Containers::IConstVector<I>& source, int index, const I* info)
{
    if (info)
        return map.Add(&own, own.Add(*info));
    assert(Inside(source, index) && "a published index exists in the sub-filter");
    return map.Add(&source, index);
}

// Publishes a whole list in order through single, the matching one-item Map method. The result is
// the index of the last item, or -1 for an empty list; as entries are appended, 3 items with the
// result 7 occupy 5, 6 and 7.
template <class C, class I, class TSingle>
int CAggregateFilter::PublishAll(const Containers::IConstVector<I>& source, const char* prefix,
                                 const char* suffix, TSingle single)
{
    int result = -1;
    for (int i = 0; i < source.GetCount(); ++i)
    {
        // Without a new name no copy of the description is needed, and the entry can refer to the
        // sub-filter's own.
        if (!prefix && !suffix)
        {
            result = single(i, nullptr);
            continue;
        }
        C renamed;
        renamed.Copy(source.Get(i));
        const char* name = source.Get(i).GetName();
        // Null parts count as empty: prefix "Low ", name "Gain" and no suffix give "Low Gain".
        const std::string text =
            std::string(prefix ? prefix : "") + (name ? name : "") + (suffix ? suffix : "");
        renamed.SetName(text.c_str());
        result = single(i, &renamed);
    }
    return result;
}

// Notes that the output just published comes from item index of the latest sub-filter. It must run
// exactly once per published output, so that position k here and in the map mean the same output.
// Because records are only appended, the origins of one sub-filter lie side by side, which
// UpdateOutputs and SyncOutputs use to save calls.
int CAggregateFilter::AddOutputOrigin(Origins& origins, int index)
{
    const int k = origins.GetCount();
    origins.SetCount(k + 1);
    origins[k] = MappedFilterItem{GetFiltersCount() - 1, index};
    return k;
}

int CAggregateFilter::MapParam(int index, const IConstParamInfo* info)
{
    IFilter* filter = CurrentFilter();
    if (!filter)
        return -1;
    CFilterItem& item = *m_items.back();
    assert(index >= 0 && index < item.m_paramMap.GetCount() && "a published index exists in the sub-filter");
    const int k = Publish(m_paramsMap, m_ownParams, filter->GetParamsInfo(), index, info);
    // This is the link UpdateProperties follows. Publishing the same parameter twice yields two
    // aggregate parameters, but the later one overwrites the link and is the only one that feeds
    // the sub-filter.
    if (index >= 0 && index < item.m_paramMap.GetCount())
        item.m_paramMap[index].index = k;
    return k;
}

int CAggregateFilter::MapParam(int index, const char* prefix, const char* suffix)
{
    IFilter* filter = CurrentFilter();
    // An index outside the list gives -1 here before anything is published, whereas the overload
    // taking a description asserts.
    if (!filter || index < 0 || index >= filter->GetParamsInfo().GetCount())
        return -1;
    // The cast selects the overload that takes a description; null there means the sub-filter's
    // description is used unchanged.
    if (!prefix && !suffix)
        return MapParam(index, static_cast<const IConstParamInfo*>(nullptr));
    CParamInfo renamed;
    // The new name goes on a copy, so the sub-filter's own description keeps its name.
    renamed.Copy(filter->GetParamsInfo().Get(index));
    const char* name = renamed.GetName();
    const std::string text = std::string(prefix ? prefix : "") + (name ? name : "") + (suffix ? suffix : "");
    renamed.SetName(text.c_str());
    return MapParam(index, &renamed);
}

int CAggregateFilter::MapParams(const char* prefix, const char* suffix)
{
    IFilter* filter = CurrentFilter();
    if (!filter)
        return -1;
    return PublishAll<CParamInfo>(filter->GetParamsInfo(), prefix, suffix,
                                  [this](int i, const IConstParamInfo* info) { return MapParam(i, info); });
}

// Publishes a custom property and links it to the sub-filter's. Properties left unpublished keep
// the default that SetFilter stored in the record.
int CAggregateFilter::MapCustomProperty(int index, const IConstCustomPropertyInfo* info)
{
    IFilter* filter = CurrentFilter();
    if (!filter)
        return -1;
    CFilterItem& item = *m_items.back();
    const int k =
        Publish(m_customPropertiesMap, m_ownCustomProperties, filter->GetCustomPropertiesInfo(), index, info);
    if (index >= 0 && index < item.m_customPropertyMap.GetCount())
        item.m_customPropertyMap[index] = k;
    return k;
}

int CAggregateFilter::MapCustomProperties(const char* prefix, const char* suffix)
{
    IFilter* filter = CurrentFilter();
    if (!filter)
        return -1;
    return PublishAll<CCustomPropertyInfo>(filter->GetCustomPropertiesInfo(), prefix, suffix,
                                           [this](int i, const IConstCustomPropertyInfo* info)
                                           { return MapCustomProperty(i, info); });
}

// Publishes a numeric output. Nothing is written to the record's parameter map, since outputs are
// traced through their origin alone. The new slot receives its number at the next UpdateOutputs.
int CAggregateFilter::MapOutputParam(int index, const IConstParamInfo* info)
{
    IFilter* filter = CurrentFilter();
    if (!filter)
        return -1;
    const int k = Publish(m_outputParamsMap, m_ownParams, filter->GetOutputParamsInfo(), index, info);
    AddOutputOrigin(m_outputParamsOrigins, index);
    m_outputParamsValues.SetCount(k + 1);
    return k;
}

int CAggregateFilter::MapOutputParams(const char* prefix, const char* suffix)
{
    IFilter* filter = CurrentFilter();
    if (!filter)
        return -1;
    return PublishAll<CParamInfo>(filter->GetOutputParamsInfo(), prefix, suffix,
                                  [this](int i, const IConstParamInfo* info)
                                  { return MapOutputParam(i, info); });
}

// Private outputs have a map, origins and values of their own, so their indexes count separately
// and must not be mixed with those from MapOutputParam.
int CAggregateFilter::MapPrivateOutputParam(int index, const IConstParamInfo* info)
{
    IFilter* filter = CurrentFilter();
    if (!filter)
        return -1;
    const int k =
        Publish(m_privateOutputParamsMap, m_ownParams, filter->GetPrivateOutputParamsInfo(), index, info);
    AddOutputOrigin(m_privateOutputParamsOrigins, index);
    m_privateOutputParamsValues.SetCount(k + 1);
    return k;
}

int CAggregateFilter::MapPrivateOutputParams(const char* prefix, const char* suffix)
{
    IFilter* filter = CurrentFilter();
    if (!filter)
        return -1;
    return PublishAll<CParamInfo>(filter->GetPrivateOutputParamsInfo(), prefix, suffix,
                                  [this](int i, const IConstParamInfo* info)
                                  { return MapPrivateOutputParam(i, info); });
}

// Makes room for the string and its flag but does not fetch the value; SyncOutputs does that.
// Curves, surfaces and custom properties differ in being pointed at their value immediately.
int CAggregateFilter::MapOutputString(int index, const IConstStringInfo* info)
{
    IFilter* filter = CurrentFilter();
    if (!filter)
        return -1;
    const int k = Publish(m_outputStringsMap, m_ownStrings, filter->GetOutputStringsInfo(), index, info);
    AddOutputOrigin(m_outputStringsOrigins, index);
    m_outputStringsValues.SetCount(k + 1);
    m_outputStringsFlags.SetCount(k + 1);
    return k;
}

int CAggregateFilter::MapOutputStrings(const char* prefix, const char* suffix)
{
    IFilter* filter = CurrentFilter();
    if (!filter)
        return -1;
    return PublishAll<CStringInfo>(filter->GetOutputStringsInfo(), prefix, suffix,
                                   [this](int i, const IConstStringInfo* info)
                                   { return MapOutputString(i, info); });
}

int CAggregateFilter::MapOutputCurve(int index, const IConstCurveInfo* info)
{
    IFilter* filter = CurrentFilter();
    if (!filter)
        return -1;
    const int k = Publish(m_outputCurvesMap, m_ownCurves, filter->GetOutputCurvesInfo(), index, info);
    AddOutputOrigin(m_outputCurvesOrigins, index);
    m_outputCurvesValues.SetCount(k + 1);
    m_outputCurvesFlags.SetCount(k + 1);
    // Pointed at the sub-filter's curve now, so that it can be read before the first SyncOutputs.
    // A curve the sub-filter has no value for is null.
    const auto& values = filter->GetOutputCurvesValues();
    m_outputCurvesValues.SetPointer(k, Inside(values, index) ? &values.GetValue(index) : nullptr);
    // A change already waiting in the sub-filter moves up with the curve, once the aggregate's
    // flag list has room for it.
    MoveFlag(filter->GetOutputCurvesDirtyFlags(), index, m_outputCurvesFlags, k);
    return k;
}

int CAggregateFilter::MapOutputCurves(const char* prefix, const char* suffix)
{
    IFilter* filter = CurrentFilter();
    if (!filter)
        return -1;
    return PublishAll<CCurveInfo>(filter->GetOutputCurvesInfo(), prefix, suffix,
                                  [this](int i, const IConstCurveInfo* info)
                                  { return MapOutputCurve(i, info); });
}

// Works like MapOutputCurve: description and origin first, then the slots, and finally the
// sub-filter's current surface and its pending change flag.
int CAggregateFilter::MapOutputSurface(int index, const IConstSurfaceInfo* info)
{
    IFilter* filter = CurrentFilter();
    if (!filter)
        return -1;
    const int k = Publish(m_outputSurfacesMap, m_ownSurfaces, filter->GetOutputSurfacesInfo(), index, info);
    AddOutputOrigin(m_outputSurfacesOrigins, index);
    m_outputSurfacesValues.SetCount(k + 1);
    m_outputSurfacesFlags.SetCount(k + 1);
    const auto& values = filter->GetOutputSurfacesValues();
    m_outputSurfacesValues.SetPointer(k, Inside(values, index) ? &values.GetValue(index) : nullptr);
    MoveFlag(filter->GetOutputSurfacesDirtyFlags(), index, m_outputSurfacesFlags, k);
    return k;
}

int CAggregateFilter::MapOutputSurfaces(const char* prefix, const char* suffix)
{
    IFilter* filter = CurrentFilter();
    if (!filter)
        return -1;
    return PublishAll<CSurfaceInfo>(filter->GetOutputSurfacesInfo(), prefix, suffix,
                                    [this](int i, const IConstSurfaceInfo* info)
                                    { return MapOutputSurface(i, info); });
}

int CAggregateFilter::MapOutputCustomProperty(int index, const IConstCustomPropertyInfo* info)
{
    IFilter* filter = CurrentFilter();
    if (!filter)
        return -1;
    const int k = Publish(m_outputCustomPropertiesMap, m_ownCustomProperties,
                          filter->GetOutputCustomPropertiesInfo(), index, info);
    // The origin must carry the same position as the map entry just made; SyncOutputs uses it to
    // fetch the item again at each refresh.
    AddOutputOrigin(m_outputCustomPropertiesOrigins, index);
    m_outputCustomPropertiesValues.SetCount(k + 1);
    m_outputCustomPropertiesFlags.SetCount(k + 1);
    const auto& values = filter->GetOutputCustomPropertiesValues();
    m_outputCustomPropertiesValues.SetPointer(k, Inside(values, index) ? &values.GetValue(index) : nullptr);
    MoveFlag(filter->GetOutputCustomPropertiesDirtyFlags(), index, m_outputCustomPropertiesFlags, k);
    return k;
}

// Goes through MapOutputCustomProperty for each item, so origins, values and flags grow with the
// map. Returns the last published index, or -1 when there is no sub-filter or it has no such
// outputs.
int CAggregateFilter::MapOutputCustomProperties(const char* prefix, const char* suffix)
{
    IFilter* filter = CurrentFilter();
    if (!filter)
        return -1;
    return PublishAll<CCustomPropertyInfo>(filter->GetOutputCustomPropertiesInfo(), prefix, suffix,
                                           [this](int i, const IConstCustomPropertyInfo* info)
                                           { return MapOutputCustomProperty(i, info); });
}

} // namespace Morvo::Audio::DSP
