#pragma once

#include "core/containers/TConstValueVectorAdapter.h"
#include "core/containers/TConstVectorAdapter.h"
#include "dsp/properties/IConstFilterProperties.h"

namespace Morvo::Audio::DSP
{

class IFilter;

// A read-only window on another property set: per kind, value i and flag i
// are the source's at offset + i. The source is borrowed; nothing of it is
// copied or referenced. With one source set holding several instances of a
// filter's values one after another, SetInstanceWindows shows each instance
// a set of its own.
class CFilterPropertiesAdapter : public virtual IConstFilterProperties
{
public:
    explicit CFilterPropertiesAdapter(const IConstFilterProperties& source);
    CFilterPropertiesAdapter(const CFilterPropertiesAdapter& other) = default;
    CFilterPropertiesAdapter& operator=(const CFilterPropertiesAdapter& other) = default;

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

    // Every view on the source's values and flags, offset 0, count -1.
    void Bind(const IConstFilterProperties& source);
    // Both views of the kind (0 to 4); a count of -1 shows the source's.
    void SetWindow(int kind, int offset, int count);
    // Per kind, offset instance × n and count n, n the filter's description
    // count of the kind.
    void SetInstanceWindows(const IFilter& filter, int instance);

private:
    template <class V>
    using View = Containers::TConstValueVectorAdapter<V>;

    View<double> m_params;
    View<StringItem&> m_strings;
    View<CurveItem&> m_curves;
    View<SurfaceItem&> m_surfaces;
    View<CustomPropertyItem&> m_customProperties;
    Containers::TConstVectorAdapter<Core::IDirty> m_flags[kPropertyKindsCount];
};

// The filter's description count of each kind, in kind order.
void GetDescriptionCounts(const IFilter& filter, int (&counts)[kPropertyKindsCount]);

} // namespace Morvo::Audio::DSP
