/*
 * Presents another property set through one window per kind by pointing small views at the
 * source's own vectors and flags. The constructor binds at once, so a fresh adapter already shows
 * the whole source. Bind widens every window again, so windows must be set after it, not before.
 * GetDescriptionCounts supplies the per-kind sizes from which instance windows are worked out.
 */
#include "dsp/properties/CFilterPropertiesAdapter.h"

#include "dsp/processing/IFilter.h"

namespace Morvo::Audio::DSP
{

void GetDescriptionCounts(const IFilter& filter, int (&counts)[kPropertyKindsCount])
{
    counts[kParamsKind] = filter.GetParamsInfo().GetCount();
    counts[kStringsKind] = filter.GetStringsInfo().GetCount();
    counts[kCurvesKind] = filter.GetCurvesInfo().GetCount();
    counts[kSurfacesKind] = filter.GetSurfacesInfo().GetCount();
    counts[kCustomPropertiesKind] = filter.GetCustomPropertiesInfo().GetCount();
}

CFilterPropertiesAdapter::CFilterPropertiesAdapter(const IConstFilterProperties& source)
{
    Bind(source);
}

void CFilterPropertiesAdapter::Bind(const IConstFilterProperties& source)
{
    m_params.Bind(&source.GetParamsValues(), 0, -1);
    m_strings.Bind(&source.GetStringsValues(), 0, -1);
    m_curves.Bind(&source.GetCurvesValues(), 0, -1);
    m_surfaces.Bind(&source.GetSurfacesValues(), 0, -1);
    m_customProperties.Bind(&source.GetCustomPropertiesValues(), 0, -1);
    for (int kind = 0; kind < kPropertyKindsCount; ++kind)
        m_flags[kind].Bind(&source.GetDirtyFlags(kind), 0, -1);
}

void CFilterPropertiesAdapter::SetWindow(int kind, int offset, int count)
{
    switch (kind)
    {
    case kParamsKind:
        m_params.SetWindow(offset, count);
        break;
    case kStringsKind:
        m_strings.SetWindow(offset, count);
        break;
    case kCurvesKind:
        m_curves.SetWindow(offset, count);
        break;
    case kSurfacesKind:
        m_surfaces.SetWindow(offset, count);
        break;
    default:
        m_customProperties.SetWindow(offset, count);
        break;
    }
    // The flags move with the values, so that flag i keeps describing value i.
    m_flags[kind].SetWindow(offset, count);
}

void CFilterPropertiesAdapter::SetInstanceWindows(const IFilter& filter, int instance)
{
    int counts[kPropertyKindsCount];
    GetDescriptionCounts(filter, counts);
    // With 3 parameters per filter, instance 2 gets offset 6 and count 3: the source's values 6 to
    // 8.
    for (int kind = 0; kind < kPropertyKindsCount; ++kind)
        SetWindow(kind, instance * counts[kind], counts[kind]);
}

} // namespace Morvo::Audio::DSP
