/*
 * Holds a filter's input values in five kinds, with a dirty flag for each value that tells the
 * filter what to apply. SetCount resizes values and flags of a kind together, and Resize and
 * SetDefaults go through it with the counts of the filter's descriptions. Parameters are plain
 * numbers, while the other kinds are reference-counted items that the set holds by reference.
 * SetDefaults fills every kind and marks it all dirty, Assign mirrors another set including its
 * flags, and the dirty queries work on any set through its interface.
 */
#include "dsp/properties/CFilterProperties.h"

#include "core/serialization/IDynamicPropertyValue.h"
#include "dsp/descriptions/IConstCurveInfo.h"
#include "dsp/descriptions/IConstCustomPropertyInfo.h"
#include "dsp/descriptions/IConstParamInfo.h"
#include "dsp/descriptions/IConstStringInfo.h"
#include "dsp/descriptions/IConstSurfaceInfo.h"
#include "dsp/processing/IFilter.h"
#include "math/functions/IBinaryFunction.h"
#include "math/functions/IFunction.h"

namespace Morvo::Audio::DSP
{

using DataModel::Objects::IDynamicPropertyValue;

namespace
{
// Callers pass the same vector as `target` and `storage`: one view sets the size, the other stores
// through the value interface. The items themselves are handed over, not cloned, so both sets then
// refer to the same objects.
template <class T>
void AssignItems(Containers::IValueVector<Core::IRefCountItem<T>&>& target,
                 CFilterProperties::ItemVector<T>& storage,
                 const Containers::IConstValueVector<Core::IRefCountItem<T>&>& source)
{
    storage.SetCount(source.GetCount());
    for (int i = 0; i < source.GetCount(); ++i)
        target.SetValue(i, source.GetValue(i));
}

// Stores a new item holding `object` (when there is one) as the set's only
// reference.
template <class T, class TObject>
void StoreOwnedItem(CFilterProperties::ItemVector<const T&>& items, int index, TObject* object)
{
    if (!object)
    {
        // Empties the slot, so that an earlier item does not remain as if it were the new value.
        items.ReleaseValue(index);
        return;
    }
    auto* item = new Core::RefCountItem<const T&, Core::OwnedPtr<T>>(object);
    items.SetValue(index, *item);
    // SetValue took a reference for the set; dropping the creator's leaves the set as sole holder.
    // Without this the item would outlive its removal from the set and leak.
    item->Release();
}
} // namespace

CFilterProperties::CFilterProperties(const CFilterProperties& other)
    : IConstFilterProperties(), IFilterProperties(), m_params(other.m_params), m_strings(other.m_strings),
      m_curves(other.m_curves), m_surfaces(other.m_surfaces), m_customProperties(other.m_customProperties)
{
    for (int kind = 0; kind < kPropertyKindsCount; ++kind)
        m_flags[kind] = other.m_flags[kind];
}

CFilterProperties& CFilterProperties::operator=(const CFilterProperties& other)
{
    if (this != &other)
    {
        m_params = other.m_params;
        m_strings = other.m_strings;
        m_curves = other.m_curves;
        m_surfaces = other.m_surfaces;
        m_customProperties = other.m_customProperties;
        for (int kind = 0; kind < kPropertyKindsCount; ++kind)
            m_flags[kind] = other.m_flags[kind];
    }
    return *this;
}

// Copies from any implementation, reading only through the interface, so the source need not be a
// CFilterProperties.
void CFilterProperties::Assign(const IConstFilterProperties& source)
{
    if (&source == this)
        return;
    m_params = source.GetParamsValues();
    AssignItems(m_strings, m_strings, source.GetStringsValues());
    AssignItems(m_curves, m_curves, source.GetCurvesValues());
    AssignItems(m_surfaces, m_surfaces, source.GetSurfacesValues());
    AssignItems(m_customProperties, m_customProperties, source.GetCustomPropertiesValues());
    for (int kind = 0; kind < kPropertyKindsCount; ++kind)
    {
        const ConstDirtyFlags& flags = source.GetDirtyFlags(kind);
        m_flags[kind].SetCount(flags.GetCount());
        for (int i = 0; i < flags.GetCount(); ++i)
        {
            // A clean source flag must clear the one here, since it may still be set from earlier
            // use; the result mirrors the source and does not merge with it.
            if (flags.Get(i).IsDirty())
                m_flags[kind].Get(i).SetDirty();
            else
                m_flags[kind].Get(i).ClearDirty();
        }
    }
}

// `kind` must be below kPropertyKindsCount: the default branch serves custom properties, but the
// value also indexes m_flags.
void CFilterProperties::SetCount(int kind, int count)
{
    switch (kind)
    {
    case kParamsKind:
        m_params.SetCount(count);
        break;
    case kStringsKind:
        m_strings.SetCount(count);
        break;
    case kCurvesKind:
        m_curves.SetCount(count);
        break;
    case kSurfacesKind:
        m_surfaces.SetCount(count);
        break;
    default:
        m_customProperties.SetCount(count);
        break;
    }
    // Resized in step with the values, so that flag i always has a value i to describe.
    m_flags[kind].SetCount(count);
}

void CFilterProperties::Resize(const IFilter& filter)
{
    SetCount(kParamsKind, filter.GetParamsInfo().GetCount());
    SetCount(kStringsKind, filter.GetStringsInfo().GetCount());
    SetCount(kCurvesKind, filter.GetCurvesInfo().GetCount());
    SetCount(kSurfacesKind, filter.GetSurfacesInfo().GetCount());
    SetCount(kCustomPropertiesKind, filter.GetCustomPropertiesInfo().GetCount());
}

// Each kind is sized first, because the loops write values and flags by index. Everything is
// marked dirty, even where the default equals the old value, so that the filter's next
// UpdateProperties applies the whole set.
void CFilterProperties::SetDefaults(const IFilter& filter)
{
    const IFilter::ParamsInfo& params = filter.GetParamsInfo();
    SetCount(kParamsKind, params.GetCount());
    for (int i = 0; i < params.GetCount(); ++i)
    {
        m_params.SetValue(i, params.Get(i).GetDefault());
        m_flags[kParamsKind].Get(i).SetDirty();
    }

    const IFilter::StringsInfo& strings = filter.GetStringsInfo();
    SetCount(kStringsKind, strings.GetCount());
    for (int i = 0; i < strings.GetCount(); ++i)
    {
        const char* text = strings.Get(i).GetDefault();
        // A null default becomes an empty string, so the slot always gets an item.
        auto* item = new Core::RefCountItem<const char*, Core::CCharString>(text ? text : "");
        m_strings.SetValue(i, *item);
        item->Release();
        m_flags[kStringsKind].Get(i).SetDirty();
    }

    const IFilter::CurvesInfo& curves = filter.GetCurvesInfo();
    SetCount(kCurvesKind, curves.GetCount());
    for (int i = 0; i < curves.GetCount(); ++i)
    {
        // The clone passes to the new item, which owns it; the description's own default function
        // is not shared with the set.
        StoreOwnedItem<Math::IFunction>(m_curves, i, curves.Get(i).GetDefaultFunction().Clone());
        m_flags[kCurvesKind].Get(i).SetDirty();
    }

    const IFilter::SurfacesInfo& surfaces = filter.GetSurfacesInfo();
    SetCount(kSurfacesKind, surfaces.GetCount());
    for (int i = 0; i < surfaces.GetCount(); ++i)
    {
        StoreOwnedItem<Math::IBinaryFunction>(m_surfaces, i, surfaces.Get(i).GetDefaultFunction().Clone());
        m_flags[kSurfacesKind].Get(i).SetDirty();
    }

    const IFilter::CustomPropertiesInfo& custom = filter.GetCustomPropertiesInfo();
    SetCount(kCustomPropertiesKind, custom.GetCount());
    for (int i = 0; i < custom.GetCount(); ++i)
    {
        StoreOwnedItem<IDynamicPropertyValue>(m_customProperties, i, custom.Get(i).GetDefaultValue().Clone());
        m_flags[kCustomPropertiesKind].Get(i).SetDirty();
    }
}

// Empties the slots but keeps counts and dirty flags, so values and flags stay parallel.
// Parameters are skipped because plain numbers hold no references. Afterwards these slots have no
// item until one is stored again.
void CFilterProperties::ReleaseObjects()
{
    for (int i = 0; i < m_strings.GetCount(); ++i)
        m_strings.ReleaseValue(i);
    for (int i = 0; i < m_curves.GetCount(); ++i)
        m_curves.ReleaseValue(i);
    for (int i = 0; i < m_surfaces.GetCount(); ++i)
        m_surfaces.ReleaseValue(i);
    for (int i = 0; i < m_customProperties.GetCount(); ++i)
        m_customProperties.ReleaseValue(i);
}

void CFilterProperties::ClearDirtyFlags()
{
    for (DirtyCollection& flags : m_flags)
        for (int i = 0, count = flags.GetCount(); i < count; ++i)
            flags.Get(i).ClearDirty();
}

// Stops at the first dirty flag; a kind without values gives false.
bool CFilterProperties::HasDirtyValue(const IConstFilterProperties& properties, int kind)
{
    const ConstDirtyFlags& flags = properties.GetDirtyFlags(kind);
    for (int i = 0; i < flags.GetCount(); ++i)
        if (flags.Get(i).IsDirty())
            return true;
    return false;
}

bool CFilterProperties::HasAnyDirtyValue(const IConstFilterProperties& properties)
{
    for (int kind = 0; kind < kPropertyKindsCount; ++kind)
        if (HasDirtyValue(properties, kind))
            return true;
    return false;
}

} // namespace Morvo::Audio::DSP
