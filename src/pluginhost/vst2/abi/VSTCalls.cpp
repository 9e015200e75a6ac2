/*
 * Wraps the calls through a plug-in's function pointers; the text and rectangle requests go
 * through Dispatch and so share its null checks.
 */
#include "pluginhost/vst2/abi/VSTCalls.h"

#include <cstring>

namespace Morvo::Audio::VSTHost::Abi
{

intptr_t Dispatch(AEffect* effect, int32_t opcode, int32_t index, intptr_t value, void* ptr, float opt)
{
    if (!effect || !effect->dispatcher)
        return 0;
    return effect->dispatcher(effect, opcode, index, value, ptr, opt);
}

float GetParameter(AEffect* effect, int32_t index)
{
    if (!effect || !effect->getParameter)
        return 0.0f;
    return effect->getParameter(effect, index);
}

void SetParameter(AEffect* effect, int32_t index, float value)
{
    if (effect && effect->setParameter)
        effect->setParameter(effect, index, value);
}

void GetText(AEffect* effect, int32_t opcode, int32_t index, char (&buffer)[kVstTextBufferSize])
{
    // A plug-in that ignores the request thus leaves an empty text, not stale bytes.
    std::memset(buffer, 0, sizeof buffer);
    Dispatch(effect, opcode, index, 0, buffer, 0.0f);
    buffer[kVstTextBufferSize - 1] = 0;
}

bool GetEditorRect(AEffect* effect, ERect& rect)
{
    // The plug-in stores the address of its own rectangle here; null means it gave none. The
    // caller gets a copy.
    ERect* answer = nullptr;
    Dispatch(effect, effEditGetRect, 0, 0, &answer, 0.0f);
    if (!answer)
        return false;
    rect = *answer;
    return true;
}

} // namespace Morvo::Audio::VSTHost::Abi
