#pragma once

#include "pluginhost/vst3/abi/FUnknown.h"

namespace Morvo::Core
{
class CCharString;
}

namespace Morvo::Audio::VST3Host
{

// Conversions between the framework's UTF-8 texts and the UTF-16 texts of
// plug-ins. Malformed input becomes U+FFFD; neither reads past its limit.

// Reads text up to its terminator or maxUnits units, whichever comes first;
// a null text gives an empty string.
void Utf16ToUtf8(const ABI::TChar* text, int maxUnits, Core::CCharString& out);

// Writes at most capacity - 1 units and a terminator (nothing when capacity
// is below 1), never half a surrogate pair; answers the units written.
int Utf8ToUtf16(const char* text, ABI::TChar* out, int capacity);

} // namespace Morvo::Audio::VST3Host
