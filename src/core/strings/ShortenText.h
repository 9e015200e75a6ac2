#pragma once

namespace Morvo::Core
{
class CCharString;
}

namespace Morvo::CoreUtilities
{

// One replacement applied to a name before its letters are dropped; a table
// ends with an entry whose pattern is null.
struct STextSubstitution
{
    const char* pattern;
    const char* replacement;
};

// Shortens a display name to at most maxLength characters for host displays:
// first spaces are dropped (the last ones first); when that is not enough,
// the optional substitutions are applied and then, word by word from the last
// word, punctuation (with `removePunctuation`), lower-case vowels, doubled
// letters and inner lower-case letters go, each word keeping its first
// character; what is still too long is cut. A text shorter than maxLength is
// taken as it is. A null text gives the empty result.
void ShortenText(Core::CCharString& result, const char* text, int maxLength,
                 const STextSubstitution* substitutions, bool removePunctuation);

// Packs the last (up to) four characters of the decimal text of `value` into a
// 32-bit code, the last character in the lowest byte; missing high characters
// are '0'. So 7 gives "0007" and 12345 gives "2345".
int MakeFourCharCode(int value);

} // namespace Morvo::CoreUtilities
