/*
 * Converts between plain text and text with XML entity and character references. Escaping goes
 * byte by byte and keeps hexadecimal references that are already there. Unescaping repeatedly
 * calls DecodeXmlCharacter, which hands each '&' to DecodeXmlReference and gets back the next
 * position, or null to stop. Both directions collect into a std::string and return a copy from
 * Duplicate that the caller owns.
 */
#include "core/strings/XmlText.h"

#include "core/strings/StringFunctions.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace Morvo::CoreUtilities
{

namespace
{
struct CNamedReference
{
    const char* name;
    char character;
};

const CNamedReference kNamedReferences[] = {
    {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''},
};

int DecimalValue(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : -1;
}

// Length of a well-formed "&#x<hex digits>;" at `text`, or 0.
size_t HexReferenceLength(const char* text)
{
    // The tests run left to right and stop at the first difference, so a short text is never read
    // beyond its terminator.
    if (text[0] != '&' || text[1] != '#' || text[2] != 'x')
        return 0;
    size_t i = 3;
    while (HexDigitValue(text[i]) >= 0)
        ++i;
    // At least one digit is required. "&#x41;" stops at index 5 and gives a length of 6.
    return i > 3 && text[i] == ';' ? i + 1 : 0;
}

char* Duplicate(const std::string& text)
{
    char* copy = new char[text.size() + 1];
    std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}
} // namespace

char* EscapeXmlText(const char* text)
{
    if (!text || !*text)
        return nullptr;
    std::string out;
    out.reserve(std::strlen(text) + 16);
    for (const char* at = text; *at; ++at)
    {
        const char c = *at;
        if (c == '&')
        {
            // Only a well-formed reference passes unchanged: a loose "&#x"
            // must not carry '<', '>' or '"' through unescaped.
            const size_t reference = HexReferenceLength(at);
            if (reference > 0)
            {
                out.append(at, reference);
                // One less than the length, because the loop adds the last step.
                at += reference - 1;
            }
            else
            {
                // Named and decimal references are not recognized here, so "&amp;" in the input
                // becomes "&amp;amp;" and unescaping gives back "&amp;".
                out += "&amp;";
            }
        }
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else if (c == '\'')
            out += "&apos;";
        else if (static_cast<unsigned char>(c) < 32)
        {
            // Two digits always suffice below 32, so the text takes 6 characters plus the
            // terminator; a line feed becomes "&#x0A;".
            char code[8];
            std::snprintf(code, sizeof code, "&#x%02X;",
                          static_cast<unsigned>(static_cast<unsigned char>(c)));
            out += code;
        }
        else
            out += c;
    }
    return Duplicate(out);
}

char* UnescapeXmlText(const char* text)
{
    if (!text)
        return nullptr;
    std::string out;
    // Decoded characters are not scanned again, so "&amp;lt;" gives "&lt;". When a malformed
    // reference returns null, the text decoded before it is kept.
    for (const char* at = text; at && *at;)
    {
        char c = 0;
        int count = 0;
        at = DecodeXmlCharacter(at, &c, &count);
        if (at)
            out += c;
    }
    return out.empty() || out[0] == 0 ? nullptr : Duplicate(out);
}

// The caller must pass a position holding '&', as this is not checked here. On null the character
// and count are left unwritten.
const char* DecodeXmlReference(const char* position, char* character, int* count)
{
    if (!position)
        return nullptr;
    char decoded = '&';
    const char* next = position + 1;
    // A text ending right after "&#" goes to the other branch, matches no name and so yields a
    // plain '&'.
    if (position[1] == '#' && position[2] != 0)
    {
        const bool hex = position[2] == 'x';
        if (hex && position[3] == 0)
            return nullptr;
        const char* digits = position + (hex ? 3 : 2);
        const char* end = std::strchr(digits, ';');
        if (!end)
            return nullptr;
        // Only the low 8 bits are kept, so a long run of digits cannot
        // overflow.
        unsigned value = 0;
        for (const char* at = digits; at < end; ++at)
        {
            const int digit = hex ? HexDigitValue(*at) : DecimalValue(*at);
            if (digit < 0)
                return nullptr;
            // Dropping the higher bits at each step does not change the low 8: "&#321;" runs
            // through 3 and 32 to 321, which leaves 65, the letter 'A'.
            value = (value * (hex ? 16 : 10) + static_cast<unsigned>(digit)) & 0xFF;
        }
        decoded = static_cast<char>(value);
        next = end + 1;
    }
    else
    {
        for (const CNamedReference& reference : kNamedReferences)
        {
            const size_t length = std::strlen(reference.name);
            if (std::strncmp(position, reference.name, length) == 0)
            {
                decoded = reference.character;
                next = position + length;
                break;
            }
        }
    }
    if (character)
        *character = decoded;
    if (count)
        *count = 1;
    return next;
}

const char* DecodeXmlCharacter(const char* position, char* character, int* count)
{
    if (!position)
        return nullptr;
    if (*position == '&')
        return DecodeXmlReference(position, character, count);
    if (character)
        *character = *position;
    if (count)
        *count = 1;
    return position + 1;
}

} // namespace Morvo::CoreUtilities
