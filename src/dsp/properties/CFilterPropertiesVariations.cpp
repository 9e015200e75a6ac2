/*
 * Carries input changes from a next set into a current set around each block and works out how
 * fast values travel between them. Both sets are members reached through two pointers, so
 * exchanging their roles moves no data. The next set's flags steer the cycle: ComputeVariations
 * builds increments from them, then Commit uses them to level the sets and clears them. Setup or
 * SetupWithDefaults comes first, as it sizes the sets and lists.
 */
#include "dsp/properties/CFilterPropertiesVariations.h"

#include "dsp/properties/CFilterPropertiesAdapter.h"

#include <utility>

namespace Morvo::Audio::DSP
{

namespace
{
// A flagged slot takes over the next set's item itself, not a clone, so after a commit both sets
// refer to one item.
template <class T>
void CommitItems(Containers::IValueVector<Core::IRefCountItem<T>&>& current,
                 const Containers::IConstValueVector<Core::IRefCountItem<T>&>& next,
                 const ConstDirtyFlags& flags)
{
    for (int i = 0; i < current.GetCount(); ++i)
        if (flags.Get(i).IsDirty())
            current.SetValue(i, next.GetValue(i));
}
} // namespace

CFilterPropertiesVariations::CFilterPropertiesVariations() : m_current(&m_first), m_next(&m_second) {}

CFilterPropertiesVariations::CFilterPropertiesVariations(const CFilterPropertiesVariations& other)
    : IConstFilterPropertiesVariations(), m_first(other.m_first), m_second(other.m_second)
{
    CopyFrom(other);
}

CFilterPropertiesVariations& CFilterPropertiesVariations::operator=(const CFilterPropertiesVariations& other)
{
    if (this != &other)
    {
        m_first = other.m_first;
        m_second = other.m_second;
        CopyFrom(other);
    }
    return *this;
}

void CFilterPropertiesVariations::CopyFrom(const CFilterPropertiesVariations& other)
{
    // The other object's pointers aim at its own members, so copying them would leave this object
    // working on foreign sets. Only the roles carry over: if the other's current set is its
    // m_second, so is this one's.
    const bool swapped = other.m_current == &other.m_second;
    m_current = swapped ? &m_second : &m_first;
    m_next = swapped ? &m_first : &m_second;
    for (int kind = 0; kind < kPropertyKindsCount; ++kind)
        m_variations[kind] = other.m_variations[kind];
}

void CFilterPropertiesVariations::Assign(const IConstFilterPropertiesVariations& source)
{
    if (&source == this)
        return;
    // Copied by role, not by member, since the source may hold its sets the other way round.
    m_current->Assign(source.GetCurrentProperties());
    m_next->Assign(source.GetNextProperties());
    for (int kind = 0; kind < kPropertyKindsCount; ++kind)
    {
        const VariationsList& list = source.GetVariations(kind);
        m_variations[kind].SetCount(list.GetCount());
        for (int j = 0; j < list.GetCount(); ++j)
            m_variations[kind].GetItem(j) = list.Get(j);
    }
}

void CFilterPropertiesVariations::ReserveLists(const IFilter& filter, int capacity)
{
    // At least one vector, so that ComputeVariations always has vector 0.
    if (capacity < 1)
        capacity = 1;
    int counts[kPropertyKindsCount];
    GetDescriptionCounts(filter, counts);
    // The lists are raised to full capacity so that each vector can be given its size; the count
    // of 0 set at the end keeps that storage for later blocks.
    for (CVariationsList& list : m_variations)
        list.SetCount(capacity);
    for (int j = 0; j < capacity; ++j)
        for (int kind = 0; kind < kPropertyKindsCount; ++kind)
            m_variations[kind].GetItem(j).SetCount(counts[kind]);
    for (CVariationsList& list : m_variations)
        list.SetCount(0);
}

void CFilterPropertiesVariations::Setup(const IFilter& filter, int capacity)
{
    m_current->Resize(filter);
    m_next->Resize(filter);
    ReserveLists(filter, capacity);
}

void CFilterPropertiesVariations::SetupWithDefaults(const IFilter& filter, int capacity)
{
    m_current->SetDefaults(filter);
    m_next->SetDefaults(filter);
    // SetDefaults flags both sets. With these flags cleared, ComputeVariations yields empty lists
    // until the owner flags a change.
    m_next->ClearDirtyFlags();
    ReserveLists(filter, capacity);
}

void CFilterPropertiesVariations::ComputeVariations(int samples)
{
    const double step = samples == 0 ? 0.0 : 1.0 / samples;

    const ConstDirtyFlags& paramFlags = m_next->GetDirtyFlags(kParamsKind);
    const Containers::IConstValueVector<double>& next = m_next->GetParamsValues();
    const Containers::IConstValueVector<double>& current = m_current->GetParamsValues();
    CVariationsList& params = m_variations[kParamsKind];
    params.SetCount(1);
    CDynamicParamsValues& increments = params.GetItem(0);
    increments.SetCount(paramFlags.GetCount());
    bool changed = false;
    // Counts asked once: each is a virtual call, every block.
    for (int i = 0, count = paramFlags.GetCount(); i < count; ++i)
    {
        const bool dirty = paramFlags.Get(i).IsDirty();
        // Over 4 samples, a flagged move from 1 to 3 gives (3 - 1) * 0.25 = 0.5 per sample.
        increments.SetValue(i, dirty ? (next.GetValue(i) - current.GetValue(i)) * step : 0.0);
        changed |= dirty;
    }
    // Flags decide, not increments: a flagged value equal to the current one still leaves a vector
    // of zeros in the list.
    if (!changed)
        params.SetCount(0);

    for (int kind = kStringsKind; kind < kPropertyKindsCount; ++kind)
    {
        const ConstDirtyFlags& flags = m_next->GetDirtyFlags(kind);
        CVariationsList& list = m_variations[kind];
        list.SetCount(1);
        CDynamicParamsValues& steps = list.GetItem(0);
        steps.SetCount(flags.GetCount());
        changed = false;
        for (int i = 0, count = flags.GetCount(); i < count; ++i)
        {
            const bool dirty = flags.Get(i).IsDirty();
            // Objects have no difference to divide, so the step is a share of the way from old to
            // new: 0.25 for 4 samples, adding up to 1 over the block.
            steps.SetValue(i, dirty ? step : 0.0);
            changed |= dirty;
        }
        if (!changed)
            list.SetCount(0);
    }
}

void CFilterPropertiesVariations::Commit()
{
    CFilterProperties& current = *m_current;
    const CFilterProperties& next = *m_next;

    const ConstDirtyFlags& paramFlags = next.GetDirtyFlags(kParamsKind);
    Containers::IValueVector<double>& params = current.GetParamsValues();
    const Containers::IConstValueVector<double>& nextParams = next.GetParamsValues();
    // The current set is levelled because the swap makes it the next one. If a parameter went from
    // 2 to 6 without this copy, the new next set would still hold 2, and the following Commit
    // would bring it back unflagged.
    for (int i = 0, count = params.GetCount(); i < count; ++i)
        if (paramFlags.Get(i).IsDirty())
            params.SetValue(i, nextParams.GetValue(i));
    CommitItems(current.GetStringsValues(), next.GetStringsValues(), next.GetDirtyFlags(kStringsKind));
    CommitItems(current.GetCurvesValues(), next.GetCurvesValues(), next.GetDirtyFlags(kCurvesKind));
    CommitItems(current.GetSurfacesValues(), next.GetSurfacesValues(), next.GetDirtyFlags(kSurfacesKind));
    CommitItems(current.GetCustomPropertiesValues(), next.GetCustomPropertiesValues(),
                next.GetDirtyFlags(kCustomPropertiesKind));

    std::swap(m_current, m_next);
    // Both sets need clearing: one carries the flags just handled, the other may still carry those
    // of SetupWithDefaults, which would now pass for changes.
    m_current->ClearDirtyFlags();
    m_next->ClearDirtyFlags();
    for (CVariationsList& list : m_variations)
        list.SetCount(0);
}

void CFilterPropertiesVariations::SetVariationsCount(int count)
{
    for (CVariationsList& list : m_variations)
        list.SetCount(count);
}

// Both sets can hold the same item after a Commit, so releasing one set alone could keep it alive.
void CFilterPropertiesVariations::ReleaseObjects()
{
    m_current->ReleaseObjects();
    m_next->ReleaseObjects();
}

} // namespace Morvo::Audio::DSP
