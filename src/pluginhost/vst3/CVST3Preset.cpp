/*
 * Applies a program by setting its parameter value on the controller first and then through the
 * handler, skipping whichever is null.
 */
#include "pluginhost/vst3/CVST3Preset.h"

namespace Morvo::Audio::VST3Host
{

void CVST3Preset::Apply()
{
    if (m_id < 0)
        return;
    const auto id = static_cast<ABI::ParamID>(m_id);
    if (m_controller != nullptr)
        m_controller->setParamNormalized(id, m_value);
    if (m_handler != nullptr)
        m_handler->performEdit(id, m_value);
}

} // namespace Morvo::Audio::VST3Host
