/*
 * Maps enumerated attribute words to the integers that widget setters take. Each public reader
 * supplies its own word table to one shared linear search, so a new word needs just a table entry.
 */
#include "elements/AttributeWords.h"

#include <cstring>
#include <initializer_list>

namespace Morvo::AppEngine
{

namespace
{

struct SWord
{
    const char* word;
    int value;
};

int ReadWord(const Containers::IConstNamedAttributes& attributes, const char* name,
             std::initializer_list<SWord> words)
{
    const char* value = attributes.GetValue(name);
    // An absent attribute has to leave before the loop, because strcmp must not be given a null
    // pointer.
    if (!value)
        return 0;
    for (const SWord& word : words)
        if (std::strcmp(value, word.word) == 0)
            return word.value;
    return 0;
}

} // namespace

int ReadPenStyle(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    return ReadWord(attributes, name, {{"dash", 1}, {"dot", 2}, {"dash_dot", 3}, {"dash_dot_dot", 4}});
}

int ReadCurveGraphStyle(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    return ReadWord(attributes, name, {{"bargraph", 1}, {"filled", 2}});
}

int ReadXYGraphStyle(const Containers::IConstNamedAttributes& attributes, const char* name)
{
    return ReadWord(attributes, name, {{"curve", 1}});
}

int ReadResetModifierKey(const Containers::IConstNamedAttributes& attributes)
{
    // The table has no word for 1, so callers see 2 or 0 here.
    return ReadWord(attributes, "reset_modifier_key", {{"ctrl", 2}});
}

} // namespace Morvo::AppEngine
