/*
 * Fills a preset list during construction by copying each source record through Add, which also
 * counts the presets of type 0.
 */
#include "dsp/descriptions/CLegacyPresets.h"

namespace Morvo::Audio::DSP
{

CLegacyPresets::CLegacyPresets(int count, const CLegacyPreset* presets)
{
    if (!presets)
        return;
    for (int i = 0; i < count; ++i)
        Add(presets[i]);
}

CLegacyPresets::CLegacyPresets(const CLegacyPresets& other) : CLegacyPresets(static_cast<const ILegacyPresets&>(other))
{
}

CLegacyPresets::CLegacyPresets(const ILegacyPresets& source)
{
    for (int i = 0; i < source.GetCount(); ++i)
        Add(source.Get(i));
}

void CLegacyPresets::Add(const ILegacyPreset& preset)
{
    m_presets.push_back(std::make_unique<CLegacyPreset>(preset));
    // Counting once is enough, because Get hands the records out as const and Add runs from the
    // constructors alone.
    if (preset.GetType() == 0)
        ++m_plainCount;
}

} // namespace Morvo::Audio::DSP
