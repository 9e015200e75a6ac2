/*
 * Fits a display name into a character budget by giving up the least telling parts first, and
 * packs decimal digits into a 32-bit code. ShortenText works out how many characters must still go
 * once the spaces are gone. If none, it edits a copy itself; otherwise it may substitute and start
 * over once, and then hands that excess to DropLetters. There the words go through a chain of
 * passes sharing one excess counter, so whichever pass brings it to zero ends the work.
 */
#include "core/strings/ShortenText.h"

#include "core/strings/CCharString.h"
#include "core/strings/ParamValueText.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Morvo::CoreUtilities
{

namespace
{
bool IsLowerLetter(char c)
{
    return c >= 'a' && c <= 'z';
}

// ispunct of the classic locale, whatever locale the process runs in.
bool IsPunctuation(char c)
{
    return c >= 33 && c <= 126 && !(c >= '0' && c <= '9') && !(c >= 'a' && c <= 'z') &&
           !(c >= 'A' && c <= 'Z');
}

bool IsRemovablePunctuation(char c, bool punctuation)
{
    return punctuation && IsPunctuation(c) && c != '(' && c != ')';
}

bool IsVowel(char c)
{
    // The test for 0 is needed because strchr also finds the terminator of its string. Upper-case
    // vowels are not in the set and so survive the vowel pass.
    return c != 0 && std::strchr("aeiouy", c) != nullptr;
}

// Runs one pass over the words from the last to the first, each from its end
// to its start; `remove` decides on the character at an index of a word.
// Stops as soon as the excess is used up.
template <class Rule>
void RunPass(std::vector<std::string>& words, int& excess, Rule remove)
{
    // Going backwards, an erase shifts only characters that were already examined, so the index
    // stays right.
    for (auto word = words.rbegin(); word != words.rend() && excess > 0; ++word)
        for (int i = static_cast<int>(word->size()) - 1; i >= 0 && excess > 0; --i)
            if (remove(*word, i))
            {
                word->erase(static_cast<size_t>(i), 1);
                --excess;
            }
}

void DropLetters(Core::CCharString& result, const char* text, int excess, bool punctuation)
{
    std::vector<std::string> words;
    for (const char* at = text; *at;)
    {
        const char* end = std::strchr(at, ' ');
        if (!end)
            end = at + std::strlen(at);
        // Leading, trailing and repeated spaces add no empty word.
        if (end > at)
            words.emplace_back(at, end);
        at = *end ? end + 1 : end;
    }

    // This pass may remove a first character too, so a word like "-" becomes empty. The later
    // passes cope because they convert the size to int before subtracting.
    if (punctuation)
        RunPass(words, excess,
                [](const std::string& word, int i) { return IsRemovablePunctuation(word[i], true); });
    RunPass(words, excess, [](const std::string& word, int i) { return i > 0 && IsVowel(word[i]); });
    RunPass(words, excess,
            [punctuation](const std::string& word, int i)
            {
                return i > 0 && word[i] == word[i - 1] &&
                       (IsLowerLetter(word[i]) || IsRemovablePunctuation(word[i], punctuation));
            });

    const auto removable = [punctuation](char c)
    {
        return IsLowerLetter(c) || IsRemovablePunctuation(c, punctuation);
    };
    // Unlike RunPass, this finishes one word before it touches the one before it: inner characters
    // from the end, then the last character. Capitals and digits are not removable and stay.
    for (auto word = words.rbegin(); word != words.rend() && excess > 0; ++word)
    {
        for (int i = static_cast<int>(word->size()) - 2; i >= 1 && excess > 0; --i)
            if (removable((*word)[i]))
            {
                word->erase(static_cast<size_t>(i), 1);
                --excess;
            }
        if (word->size() >= 2 && excess > 0 && removable(word->back()))
        {
            word->pop_back();
            --excess;
        }
    }

    std::string joined;
    for (const std::string& word : words)
        joined += word;
    // Here excess is the joined length minus the limit, so the cut leaves exactly the limit, or
    // nothing for a negative one.
    if (excess > 0)
        joined.resize(joined.size() > static_cast<size_t>(excess) ? joined.size() - excess : 0);
    result.Assign(joined.c_str(), false);
}
} // namespace

void ShortenText(Core::CCharString& result, const char* text, int maxLength,
                 const STextSubstitution* substitutions, bool removePunctuation)
{
    if (!text)
        text = "";
    const int length = static_cast<int>(std::strlen(text));
    if (length < maxLength)
    {
        result.Assign(text, false);
        return;
    }
    int spaces = 0;
    for (const char* at = text; *at; ++at)
        spaces += *at == ' ';

    // "Filter Cutoff Freq" has 18 characters and 2 spaces, so a limit of 8 gives an excess of 8;
    // DropLetters then yields "FltrCtfF".
    const int excess = length - maxLength - spaces;
    if (excess <= 0)
    {
        // Only as many spaces go as needed, the last ones first.
        std::string shortened(text);
        int surplus = length - maxLength;
        for (int i = length - 1; i >= 0 && surplus > 0; --i)
            if (shortened[static_cast<size_t>(i)] == ' ')
            {
                shortened.erase(static_cast<size_t>(i), 1);
                --surplus;
            }
        result.Assign(shortened.c_str(), false);
        return;
    }

    if (substitutions && substitutions->pattern)
    {
        Core::CCharString substituted(text);
        for (; substitutions->pattern; ++substitutions)
            substituted.ReplaceAll(substitutions->pattern, substitutions->replacement);
        // The replacements may change both length and spaces, so everything is computed again.
        // Passing null for the table ends the recursion after this one call.
        ShortenText(result, substituted.GetString(), maxLength, nullptr, removePunctuation);
        return;
    }
    DropLetters(result, text, excess, removePunctuation);
}

int MakeFourCharCode(int value)
{
    Core::CCharString text;
    IntToString(&value, text, false);
    const char* digits = text.GetString();
    const int length = text.GetLength();
    uint32_t code = 0;
    for (int i = 0; i < 4; ++i)
    {
        // For 12345 the indexes run from 1 to 4 and give 0x32333435; for 7 they run from -3 to 0,
        // and the three negative ones become '0'.
        const int index = length - 4 + i;
        const char c = index >= 0 ? digits[index] : '0';
        code = (code << 8) | static_cast<unsigned char>(c);
    }
    return static_cast<int>(code);
}

} // namespace Morvo::CoreUtilities
