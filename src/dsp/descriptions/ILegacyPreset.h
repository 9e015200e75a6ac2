#pragma once

#include "core/containers/IValueVector.h"

namespace Morvo::Audio::DSP
{

// A built-in program: type 0 sets the values, type 1 randomises the
// parameters whose value is not 0, other types do nothing. One value per
// input parameter of the filter, in parameter order.
class ILegacyPreset
{
public:
    virtual int GetType() const = 0;
    // Null when absent.
    virtual const char* GetName() const = 0;
    virtual const char* GetText() const = 0;
    virtual const Containers::IConstValueVector<double>& GetValues() const = 0;
    virtual ~ILegacyPreset() = default;
};

} // namespace Morvo::Audio::DSP
