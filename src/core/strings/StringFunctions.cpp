/*
 * Provides C-string searching, number parsing, ASCII case changes and wildcard matching that
 * accept null pointers. The search functions lean on StringLength, whose 0 for null lets one range
 * test cover missing text as well. Case changes go through two ASCII helpers, so bytes outside A-Z
 * and a-z are left alone whatever the process locale is.
 */
#include "core/strings/StringFunctions.h"

#include "core/strings/ClassicLocale.h"

#include <climits>
#include <cstring>

namespace Morvo::CoreUtilities
{

namespace
{
char AsciiLower(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

char AsciiUpper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}
} // namespace

int StringLength(const char* text)
{
    return text ? static_cast<int>(std::strlen(text)) : 0;
}

bool StringEquals(const char* a, const char* b)
{
    if (!a || !b)
        return !a && !b;
    return std::strcmp(a, b) == 0;
}

int FindChar(const char* text, char c, int start)
{
    if (!text)
        return -1;
    const int length = StringLength(text);
    for (int i = start < 0 ? 0 : start; i <= length; ++i)
        if (text[i] == c)
            return i;
    return -1;
}

int FindString(const char* text, const char* pattern, int start)
{
    if (start < 0)
        start = 0;
    // Null text needs no test of its own: its length is 0 and start is at least 0 here, so the
    // function returns before strstr sees the pointer.
    if (!pattern || start >= StringLength(text))
        return -1;
    const char* found = std::strstr(text + start, pattern);
    return found ? static_cast<int>(found - text) : -1;
}

int FindOneOf(const char* text, const char* set, int start)
{
    if (start < 0)
        start = 0;
    if (!set || start >= StringLength(text))
        return -1;
    // In "a,b;c" with the set ";" and start 2 this gives 1, and the caller adds start to get index
    // 3. When no character of the set follows, the result is the number of characters left, not
    // -1.
    return static_cast<int>(std::strcspn(text + start, set));
}

int ReverseFindChar(const char* text, char c, int position)
{
    if (!text)
        return -1;
    const int length = StringLength(text);
    // The position itself is searched, and the length counts as a position, so looking for
    // character 0 can find the terminator.
    if (position < 1 || position > length)
        position = length;
    for (int i = position; i >= 0; --i)
        if (text[i] == c)
            return i;
    return -1;
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

int ParseInt(const char* text, int* value, int base)
{
    if (!text)
        return 0;
    char* end = nullptr;
    const long result = Core::ClassicStrToL(text, &end, base);
    // The value is clamped because long is wider than int on 64-bit Linux. It is stored even when
    // the returned count is 0, so callers should look at the count.
    if (value)
        *value = result > INT_MAX ? INT_MAX : result < INT_MIN ? INT_MIN : static_cast<int>(result);
    return static_cast<int>(end - text);
}

int ParseDouble(const char* text, double* value)
{
    if (!text)
        return 0;
    char* end = nullptr;
    const double result = Core::ClassicStrToD(text, &end);
    if (value)
        *value = result;
    return static_cast<int>(end - text);
}

void CapitalizeFirst(char* text)
{
    if (text && *text)
        *text = AsciiUpper(*text);
}

void MakeUpper(char* text)
{
    for (; text && *text; ++text)
        *text = AsciiUpper(*text);
}

void MakeLower(char* text)
{
    for (; text && *text; ++text)
        *text = AsciiLower(*text);
}

bool HasWildcard(const char* text)
{
    return text && std::strchr(text, '*');
}

// Scans without recursion by remembering only the latest '*'. A mismatch after it first moves on
// through the text; once the text runs out, the part after the '*' is tried again from successive
// anchors. With "ababac" and "*abac" the first scan misses the match starting at index 2, and the
// retry from there finds it.
bool WildcardMatch(const char* text, const char* pattern, bool caseSensitive, char end)
{
    if (!text)
        text = "";
    if (!pattern)
        pattern = "";
    const auto ends = [end](char c)
    {
        return c == 0 || c == end;
    };
    const auto fold = [caseSensitive](char c)
    {
        return caseSensitive ? c : AsciiLower(c);
    };

    // `resume` is the pattern position just after the last '*', `anchor` the
    // text position that '*' is retried from once the text runs out.
    int t = 0;
    int p = 0;
    int resume = -1;
    int anchor = -1;
    for (;;)
    {
        if (ends(text[t]))
        {
            if (ends(pattern[p]))
                return true;
            // A '*' left over at the end of the text matches an empty run.
            if (pattern[p] == '*')
            {
                ++p;
                continue;
            }
            // Without an earlier '*', or with the anchor at the end of the text, no start is left
            // to try. This bound also makes the loop finish.
            if (anchor < 0 || ends(text[anchor]))
                return false;
            t = anchor++;
            p = resume;
            continue;
        }
        const char c = fold(text[t]);
        const char d = fold(pattern[p]);
        // An ended pattern never equals a live text character, even when the
        // end character is a letter that folding would make equal.
        if (c == d && !ends(pattern[p]))
        {
            ++t;
            ++p;
        }
        else if (pattern[p] == '*')
        {
            resume = ++p;
            anchor = t;
            if (ends(pattern[p]))
                return true;
        }
        else
        {
            if (resume < 0)
                return false;
            // The mismatching character may itself begin the part after the '*', and t moves past
            // it below, so that first pattern character then counts as matched. In "aab" against
            // "*ab" the second 'a' is used this way.
            if (p != resume)
                p = c == fold(pattern[resume]) ? resume + 1 : resume;
            ++t;
        }
    }
}

} // namespace Morvo::CoreUtilities
