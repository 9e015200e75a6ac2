/*
 * Shows part of another variations object by giving its two sets and its increment vectors the
 * same window. The number of vectors is read from the source when a window is set, so a list that
 * grows or shrinks later is not followed until SetWindow or Bind runs again.
 */
#include "dsp/properties/CFilterPropertiesVariationsAdapter.h"

namespace Morvo::Audio::DSP
{

namespace
{
bool ShowsOnlyZeros(const Containers::IConstValueVector<double>& view)
{
    for (int i = 0; i < view.GetCount(); ++i)
        if (!(view.GetValue(i) == 0.0))
            return false;
    return true;
}
} // namespace

CFilterPropertiesVariationsAdapter::CFilterPropertiesVariationsAdapter(
    const IConstFilterPropertiesVariations& source)
    : m_current(source.GetCurrentProperties()), m_next(source.GetNextProperties())
{
    Bind(source);
}

void CFilterPropertiesVariationsAdapter::Bind(const IConstFilterPropertiesVariations& source)
{
    // Stored first because SetWindow reads the lists through it.
    m_source = &source;
    m_current.Bind(source.GetCurrentProperties());
    m_next.Bind(source.GetNextProperties());
    for (int kind = 0; kind < kPropertyKindsCount; ++kind)
        SetWindow(kind, 0, -1);
}

void CFilterPropertiesVariationsAdapter::SetWindow(int kind, int offset, int count)
{
    m_current.SetWindow(kind, offset, count);
    m_next.SetWindow(kind, offset, count);

    const VariationsList& source = m_source->GetVariations(kind);
    ViewList& list = m_lists[kind];
    int kept = source.GetCount();
    list.SetCount(kept);
    const bool wholeRange = offset == 0 && count == -1;
    bool trimming = !wholeRange;
    // Runs from the last vector down, binding each one, but trims only until the first with a
    // non-zero value. A zero vector below that stays, since its position gives its order: of zero,
    // non-zero, zero, the first two are kept.
    for (int v = kept - 1; v >= 0; --v)
    {
        View& view = list.GetItem(v);
        view.Bind(&source.Get(v), offset, count);
        if (!trimming)
            continue;
        if (view.GetCount() < 1 || ShowsOnlyZeros(view))
            --kept;
        else
            trimming = false;
    }
    list.SetCount(kept);
}

void CFilterPropertiesVariationsAdapter::SetInstanceWindows(const IFilter& filter, int instance)
{
    int counts[kPropertyKindsCount];
    GetDescriptionCounts(filter, counts);
    for (int kind = 0; kind < kPropertyKindsCount; ++kind)
        SetWindow(kind, instance * counts[kind], counts[kind]);
}

void CFilterPropertiesVariationsAdapter::SetVariationsCount(int count)
{
    for (ViewList& list : m_lists)
        list.SetCount(count);
}

} // namespace Morvo::Audio::DSP
