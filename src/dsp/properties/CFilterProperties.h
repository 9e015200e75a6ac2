#pragma once

#include "core/containers/CDirty.h"
#include "core/containers/TDynamicCollection.h"
#include "core/containers/ValueVector.h"
#include "dsp/properties/CDynamicParamsValues.h"
#include "dsp/properties/IFilterProperties.h"

namespace Morvo::Audio::DSP
{

class IFilter;

// A property set: parameter values by value, object values as shared
// counted items, one dirty flag per value. Copies share the items (one
// reference more each) and copy values and flags. Storage only grows, so
// once sized for a filter, storing values and flags allocates nothing. One
// thread at a time.
class CFilterProperties : public virtual IFilterProperties
{
public:
    template <class T>
    using ItemVector = Containers::ValueVector<Core::IRefCountItem<T>&, Core::RefCountItemPtr<T>>;
    using DirtyCollection = CoreUtilities::TDynamicCollection<Core::CDirty, Core::IDirty, DirtyFlags>;

    CFilterProperties() = default;
    CFilterProperties(const CFilterProperties& other);
    CFilterProperties& operator=(const CFilterProperties& other);

    const Containers::IConstValueVector<double>& GetParamsValues() const override { return m_params; }
    const Containers::IConstValueVector<StringItem&>& GetStringsValues() const override { return m_strings; }
    const Containers::IConstValueVector<CurveItem&>& GetCurvesValues() const override { return m_curves; }
    const Containers::IConstValueVector<SurfaceItem&>& GetSurfacesValues() const override
    {
        return m_surfaces;
    }
    const Containers::IConstValueVector<CustomPropertyItem&>& GetCustomPropertiesValues() const override
    {
        return m_customProperties;
    }
    const ConstDirtyFlags& GetDirtyFlags(int kind) const override { return m_flags[kind]; }

    Containers::IValueVector<double>& GetParamsValues() override { return m_params; }
    Containers::IValueVector<StringItem&>& GetStringsValues() override { return m_strings; }
    Containers::IValueVector<CurveItem&>& GetCurvesValues() override { return m_curves; }
    Containers::IValueVector<SurfaceItem&>& GetSurfacesValues() override { return m_surfaces; }
    Containers::IValueVector<CustomPropertyItem&>& GetCustomPropertiesValues() override
    {
        return m_customProperties;
    }
    DirtyFlags& GetDirtyFlags(int kind) override { return m_flags[kind]; }

    // Counts, values, shared items and flag states of any set.
    void Assign(const IConstFilterProperties& source);
    // Every kind sized for the filter's descriptions. Kept values and flags
    // stay as they were; storage never shrinks; new object slots are empty.
    void Resize(const IFilter& filter);
    // Sized as Resize, every value its description's default (object values
    // as new items holding clones, referenced by this set alone) and every
    // flag set.
    void SetDefaults(const IFilter& filter);
    // Every object slot released and empty; counts, parameters and flags
    // stay.
    void ReleaseObjects();
    void ClearDirtyFlags();

    // Whether a flag of the kind is set, for any implementation.
    static bool HasDirtyValue(const IConstFilterProperties& properties, int kind);
    static bool HasAnyDirtyValue(const IConstFilterProperties& properties);

private:
    void SetCount(int kind, int count);

    CDynamicParamsValues m_params;
    ItemVector<const char*> m_strings;
    ItemVector<const Math::IFunction&> m_curves;
    ItemVector<const Math::IBinaryFunction&> m_surfaces;
    ItemVector<const DataModel::Objects::IDynamicPropertyValue&> m_customProperties;
    DirtyCollection m_flags[kPropertyKindsCount];
};

} // namespace Morvo::Audio::DSP
