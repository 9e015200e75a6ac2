#pragma once

#include "dsp/descriptions/CLegacyPreset.h"
#include "dsp/descriptions/ILegacyPresets.h"

#include <memory>
#include <vector>

namespace Morvo::Audio::DSP
{

// An owned list of built-in programs, copied at construction and unchanged
// afterwards.
class CLegacyPresets : public virtual ILegacyPresets
{
public:
    // `presets` holds `count` records; without it the list is empty.
    explicit CLegacyPresets(int count = 0, const CLegacyPreset* presets = nullptr);
    CLegacyPresets(const CLegacyPresets& other);
    explicit CLegacyPresets(const ILegacyPresets& source);
    CLegacyPresets& operator=(const CLegacyPresets&) = delete;

    int GetCount() const override { return static_cast<int>(m_presets.size()); }
    int GetPlainCount() const override { return m_plainCount; }
    const ILegacyPreset& Get(int index) const override { return *m_presets[static_cast<size_t>(index)]; }

private:
    void Add(const ILegacyPreset& preset);

    std::vector<std::unique_ptr<CLegacyPreset>> m_presets;
    int m_plainCount = 0;
};

} // namespace Morvo::Audio::DSP
