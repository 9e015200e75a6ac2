/*
 * Reads a program's name from the plug-in and selects that program; the text GetName returns is
 * overwritten by the next call on the same preset.
 */
#include "pluginhost/vst2/CVSTPreset.h"

#include "pluginhost/vst2/abi/VSTCalls.h"

#include <cstring>

namespace Morvo::Audio::VSTHost
{

const char* CVSTPreset::GetName() const
{
    std::memset(m_name, 0, sizeof m_name);
    Abi::Dispatch(m_effect, Abi::effGetProgramNameIndexed, m_index, 0, m_name);
    m_name[kNameSize - 1] = 0;
    return m_name;
}

void CVSTPreset::Apply()
{
    if (m_effect && m_index < m_effect->numPrograms)
        Abi::Dispatch(m_effect, Abi::effSetProgram, 0, m_index);
}

} // namespace Morvo::Audio::VSTHost
