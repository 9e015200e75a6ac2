/*
 * Converts a 16-byte id to and from hexadecimal text, two digits per byte in stored order.
 */
#include "pluginhost/vst3/host/FUID.h"

#include "core/strings/CCharString.h"
#include "core/strings/StringFunctions.h"

#include <cstring>

namespace Morvo::Audio::VST3Host
{

void FUID::ToString(Core::CCharString& text) const
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    char buffer[33];
    for (int i = 0; i < 16; ++i)
    {
        // The high half of the byte comes first: 0x4D gives '4', then 'D'.
        buffer[2 * i] = kDigits[m_id.bytes[i] >> 4];
        buffer[2 * i + 1] = kDigits[m_id.bytes[i] & 0xF];
    }
    buffer[32] = 0;
    text.Assign(buffer, false);
}

bool FUID::FromString(const char* text)
{
    if (text == nullptr || std::strlen(text) != 32)
        return false;
    ABI::TUID id{};
    for (int i = 0; i < 16; ++i)
    {
        const int high = CoreUtilities::HexDigitValue(text[2 * i]);
        const int low = CoreUtilities::HexDigitValue(text[2 * i + 1]);
        if (high < 0 || low < 0)
            return false;
        id.bytes[i] = static_cast<std::uint8_t>(high * 16 + low);
    }
    // Assigned only once all 16 bytes are decoded, so a bad digit late in the text cannot leave a
    // half-changed id.
    m_id = id;
    return true;
}

} // namespace Morvo::Audio::VST3Host
