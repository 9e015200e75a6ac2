#include "core/strings/TextExcerpt.h"

namespace Morvo::CoreUtilities
{

std::string TextExcerpt(std::string_view text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return std::string(text);
    std::size_t cut = maxBytes;
    // Never end inside a multi-byte character: back up over continuation bytes.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80)
        --cut;
    return std::string(text.substr(0, cut)) + "\xE2\x80\xA6";
}

std::string TextExcerpt(const char* text, std::size_t maxBytes)
{
    return text ? TextExcerpt(std::string_view(text), maxBytes) : std::string();
}

} // namespace Morvo::CoreUtilities
