#pragma once

#include "pluginhost/vst2/abi/VSTInterface.h"

namespace Morvo::Audio::VSTHost::Abi
{

// Calls into a plug-in. Each one answers 0 (and does nothing) for a null
// effect or a null entry, so callers need not test either.

intptr_t Dispatch(AEffect* effect, int32_t opcode, int32_t index = 0, intptr_t value = 0, void* ptr = nullptr,
                  float opt = 0.0f);
float GetParameter(AEffect* effect, int32_t index);
void SetParameter(AEffect* effect, int32_t index, float value);

// A text request (effGetParamName, effGetParamLabel, effGetParamDisplay,
// effGetEffectName and the like) into a buffer of kVstTextBufferSize bytes
// that starts zeroed. The last byte is zeroed after the call, so a plug-in
// that fills the whole buffer gives a text of kVstTextBufferSize - 1
// characters rather than one without end.
void GetText(AEffect* effect, int32_t opcode, int32_t index, char (&buffer)[kVstTextBufferSize]);

// effEditGetRect: false when the plug-in hands out no rectangle.
bool GetEditorRect(AEffect* effect, ERect& rect);

} // namespace Morvo::Audio::VSTHost::Abi
