#pragma once

#include "core/containers/IValueVector.h"
#include "core/containers/IVector.h"

namespace Morvo::Audio::DSP
{

class IConstFilterProperties;

// Per kind, a list of vectors of per-sample increments: vector 0 the first
// order, vector j the order j + 1.
using VariationsList = Containers::IConstVector<Containers::IConstValueVector<double>>;

// The input values that change during one block: the values at its start,
// those at its end (flagged where they change) and how they move between.
class IConstFilterPropertiesVariations
{
public:
    virtual const IConstFilterProperties& GetCurrentProperties() const = 0;
    virtual const IConstFilterProperties& GetNextProperties() const = 0;
    // The list of kind 0 to 4; the kind is not checked.
    virtual const VariationsList& GetVariations(int kind) const = 0;
    virtual ~IConstFilterPropertiesVariations() = default;
};

} // namespace Morvo::Audio::DSP
