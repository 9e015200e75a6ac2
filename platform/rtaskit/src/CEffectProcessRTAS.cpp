/*
 * Gives an effect a default render that passes inputs through to outputs, and records extra output
 * stems with their channel positions.
 */
#include "rtaskit/CEffectProcessRTAS.h"

#include "rtaskit/CEffectTypeRTAS.h"
#include "rtaskit/StemFormats.h"

#include <algorithm>
#include <cstring>

namespace RTASKit
{

CEffectProcessRTAS::CEffectProcessRTAS() = default;

void CEffectProcessRTAS::RenderAudio(float** inputs, float** outputs, int32_t n)
{
    const int32_t through = std::min(GetNumInputs(), GetNumOutputs());
    for (int32_t i = 0; i < GetNumOutputBuffers(); ++i) {
        // With 2 channels through and 3 output buffers, two are copied and the third is silenced.
        // memmove allows an input and its output to overlap.
        if (i < through)
            std::memmove(outputs[i], inputs[i], size_t(n) * sizeof(float));
        else
            std::memset(outputs[i], 0, size_t(n) * sizeof(float));
    }
}

int32_t CEffectProcessRTAS::GetOutputStemFormat() const
{
    return GetEffectType() ? GetEffectType()->GetOutputStem() : kStemNone;
}

void CEffectProcessRTAS::AddAuxOutputStem(const CAOSInfo& info)
{
    CAOSInfo stem = info;
    stem.name[sizeof stem.name - 1] = '\0';
    // Counted from 1, and taken before this stem's own channels are added to m_auxChannels.
    stem.firstChannel = RequiredOutputBuffers() + 1;
    m_auxChannels += std::max(0, ChannelsOfStemFormat(stem.stem));
    m_auxStems.push_back(stem);
}

} // namespace RTASKit
