#pragma once

namespace Morvo::CoreUtilities
{

// Escapes a text for an XML attribute: '&', '<', '>', '"' and '\'' become
// entity references, bytes below 32 "&#xHH;". A well-formed hexadecimal
// character reference already in the text ("&#x", hex digits, ';') is kept
// as it is. Returns a new[] text that the caller delete[]s; null for a null
// or empty text.
char* EscapeXmlText(const char* text);

// Decodes every character reference (&amp; &lt; &gt; &quot; &apos;, &#N;,
// &#xH;) of a text; an '&' starting no reference stands for itself, and a
// malformed numeric reference ends the text. Returns a new[] text that the
// caller delete[]s; null for a null text or when the result is empty (a
// decoded character 0 ends the text).
char* UnescapeXmlText(const char* text);

// Decodes the reference at `position` (an '&'): stores its character and a
// count of 1, and returns the position after it. A numeric reference gives the
// low 8 bits of its number; null is returned for a malformed one. An '&' that
// starts no known reference gives '&' and the position after it.
const char* DecodeXmlReference(const char* position, char* character, int* count);

// The character at `position`, decoding a reference when it is an '&';
// returns the next position as DecodeXmlReference does.
const char* DecodeXmlCharacter(const char* position, char* character, int* count);

} // namespace Morvo::CoreUtilities
