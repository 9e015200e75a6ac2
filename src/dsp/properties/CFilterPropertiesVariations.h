#pragma once

#include "dsp/properties/CFilterProperties.h"
#include "dsp/properties/IConstFilterPropertiesVariations.h"

namespace Morvo::Audio::DSP
{

// A list of variation vectors that its owner fills.
using CVariationsList =
    CoreUtilities::TDynamicCollection<CDynamicParamsValues, Containers::IConstValueVector<double>,
                                      VariationsList>;

// The double buffer through which input changes reach a running filter: the
// current set (values at a block's start), the next set (values at its end,
// flagged where they change) and per kind a list of increments.
//
// The owner's cycle: write changes into GetNextProperties and flag them;
// before a block of n samples with a flag set, ComputeVariations(n) and hand
// this object with the block; after it, Commit. After Setup the cycle
// allocates nothing. One thread at a time.
class CFilterPropertiesVariations : public virtual IConstFilterPropertiesVariations
{
public:
    CFilterPropertiesVariations();
    // Copies both sets (items shared) and the lists; the copy's current and
    // next take the roles the source's sets hold.
    CFilterPropertiesVariations(const CFilterPropertiesVariations& other);
    CFilterPropertiesVariations& operator=(const CFilterPropertiesVariations& other);

    const IConstFilterProperties& GetCurrentProperties() const override { return *m_current; }
    const IConstFilterProperties& GetNextProperties() const override { return *m_next; }
    const VariationsList& GetVariations(int kind) const override { return m_variations[kind]; }

    // Where the owner writes changes.
    CFilterProperties& GetNextProperties() { return *m_next; }
    // For a wrapper that fills both sets itself.
    CFilterProperties& GetCurrentProperties() { return *m_current; }
    CVariationsList& GetVariations(int kind) { return m_variations[kind]; }

    // Both sets as the source's (values copied, items shared, flags copied)
    // and every list as the source's; storage never shrinks.
    void Assign(const IConstFilterPropertiesVariations& source);
    // Sizes both sets for the filter (values kept) and reserves `capacity`
    // vectors per list (at least one) of the right sizes; the lists are left
    // empty.
    void Setup(const IFilter& filter, int capacity);
    // As Setup, with both sets at the defaults: every flag of the current
    // set set, none of the next.
    void SetupWithDefaults(const IFilter& filter, int capacity);
    // Vector 0 of each kind with a flag set in the next set: per parameter
    // (next − current) / samples, per object 1 / samples, 0 where not
    // flagged (every step 0 for 0 samples). Kinds without a flag get an
    // empty list.
    void ComputeVariations(int samples);
    // Flagged values taken over into the current set, the roles exchanged,
    // every flag cleared and every list emptied.
    void Commit();
    // Every list's count; storage never shrinks.
    void SetVariationsCount(int count);
    // The object items of both sets released.
    void ReleaseObjects();

private:
    void ReserveLists(const IFilter& filter, int capacity);
    void CopyFrom(const CFilterPropertiesVariations& other);

    CFilterProperties m_first;
    CFilterProperties m_second;
    CFilterProperties* m_current;
    CFilterProperties* m_next;
    CVariationsList m_variations[kPropertyKindsCount];
};

} // namespace Morvo::Audio::DSP
