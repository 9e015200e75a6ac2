/*
 * Builds the substituted text in a separate string and assigns it only once the whole scan has
 * succeeded, which is how a refusal midway leaves the caller's text alone. The attribute version
 * runs that scan on each value of a snapshot and writes back just those that changed.
 */
#include "skin/parser/NamedValueSubstitution.h"

#include "core/containers/CNamedAttributes.h"
#include "skin/parser/CReplayBudget.h"

#include <cstring>

#include <memory>
#include <string>

namespace Morvo::AppEngine
{

// With x=1, y=2 and b unknown, "a$x$b$y$c" first gives "a1" with `copied` at 4. The candidate "b"
// between the inner delimiters is passed over, then "y" appends the pending "b" and "2", and the
// tail makes it "a1b2c".
bool SubstituteNamedValues(const Containers::IConstNamedAttributes& map, Core::CCharString& text,
                           char delimiter, CReplayBudget* budget)
{
    const char* start = text.GetString();
    if (!std::strchr(start, delimiter))
        return false;
    const std::string input = start;
    size_t open = input.find(delimiter);
    std::string output;
    size_t copied = 0;
    bool changed = false;
    for (;;)
    {
        // An unpaired last delimiter ends the scan and is copied with the tail.
        const size_t close = input.find(delimiter, open + 1);
        if (close == std::string::npos)
            break;
        const std::string name = input.substr(open + 1, close - open - 1);
        if (const char* value = map.GetValue(name.c_str()))
        {
            const size_t length = std::strlen(value);
            if (budget && int64_t(output.size() + (open - copied) + length) > CReplayBudget::kLongestValue)
            {
                budget->RefuseLongValue();
                return false;
            }
            // Bytes taken for earlier values of this text stay taken when a later one is refused.
            if (budget && !budget->TakeBytes(int64_t(length)))
                return false;
            changed = true;
            // After a replacement the shared delimiter lies before `copied`.
            if (open > copied)
                output.append(input, copied, open - copied);
            output.append(value, length);
            copied = close + 1;
        }
        open = close;
    }
    if (changed)
    {
        output.append(input, copied, std::string::npos);
        text.Assign(output.c_str(), false);
    }
    return changed;
}

bool SubstituteInAttributes(const Containers::IConstNamedAttributes& map,
                            Containers::INamedAttributes& attributes, char delimiter, CReplayBudget* budget)
{
    // Pairs are collected first: writing values back while iterating the
    // same map is not safe.
    const Containers::CNamedAttributes pairs(attributes);
    std::unique_ptr<Containers::IConstValueIterator<const char*>> names(pairs.CreateNameIterator());
    std::unique_ptr<Containers::IConstValueIterator<const char*>> values(pairs.CreateValueIterator());
    bool changed = false;
    for (names->First(), values->First(); !names->IsEnd() && !values->IsEnd(); names->Next(), values->Next())
    {
        Core::CCharString value(values->GetValue());
        // A refused value counts as unchanged, and the loop goes on to the next attribute.
        if (SubstituteNamedValues(map, value, delimiter, budget))
        {
            attributes.SetValue(names->GetValue(), value.GetString());
            changed = true;
        }
    }
    return changed;
}

} // namespace Morvo::AppEngine
