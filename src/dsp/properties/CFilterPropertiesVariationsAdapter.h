#pragma once

#include "core/containers/TDynamicCollection.h"
#include "dsp/properties/CFilterPropertiesAdapter.h"
#include "dsp/properties/IConstFilterPropertiesVariations.h"

namespace Morvo::Audio::DSP
{

// A read-only window on another variations object: both sets and every
// variation vector seen through the same window per kind. A window on a part
// whose values do not change shows an empty list, as a variations object of
// that part alone would. The source is borrowed and must outlive the view.
class CFilterPropertiesVariationsAdapter : public virtual IConstFilterPropertiesVariations
{
public:
    explicit CFilterPropertiesVariationsAdapter(const IConstFilterPropertiesVariations& source);

    const IConstFilterProperties& GetCurrentProperties() const override { return m_current; }
    const IConstFilterProperties& GetNextProperties() const override { return m_next; }
    const VariationsList& GetVariations(int kind) const override { return m_lists[kind]; }

    // Both set views on the source's sets, every kind on the whole range.
    void Bind(const IConstFilterPropertiesVariations& source);
    // The window of the kind (0 to 4; count -1: the source's count). Unless
    // it is the whole range, trailing vectors that show only zeros are left
    // out of the list.
    void SetWindow(int kind, int offset, int count);
    // Per kind, offset instance × n and count n, n the filter's description
    // count of the kind.
    void SetInstanceWindows(const IFilter& filter, int instance);
    // Every list view's count.
    void SetVariationsCount(int count);

private:
    using View = Containers::TConstValueVectorAdapter<double>;
    using ViewList =
        CoreUtilities::TDynamicCollection<View, Containers::IConstValueVector<double>, VariationsList>;

    CFilterPropertiesAdapter m_current;
    CFilterPropertiesAdapter m_next;
    ViewList m_lists[kPropertyKindsCount];
    const IConstFilterPropertiesVariations* m_source = nullptr;
};

} // namespace Morvo::Audio::DSP
