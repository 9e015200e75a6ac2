#pragma once

namespace Morvo::Audio::DSP
{

class ILegacyPreset;

// The built-in programs of a filter, in order.
class ILegacyPresets
{
public:
    virtual int GetCount() const = 0;
    // The programs of type 0.
    virtual int GetPlainCount() const = 0;
    // Not checked: callers pass an index below the count.
    virtual const ILegacyPreset& Get(int index) const = 0;
    virtual ~ILegacyPresets() = default;
};

} // namespace Morvo::Audio::DSP
