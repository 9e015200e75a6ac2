#include "skin/parser/NamedValueSubstitution.h"

#include "core/containers/CNamedAttributes.h"

#include <memory>
#include <string>

namespace Morvo::AppEngine
{

bool SubstituteNamedValues(const Containers::IConstNamedAttributes& map, Core::CCharString& text,
                           char delimiter)
{
    const std::string input = text.GetString();
    size_t open = input.find(delimiter);
    if (open == std::string::npos)
        return false;
    std::string output;
    size_t copied = 0;
    bool changed = false;
    for (;;)
    {
        const size_t close = input.find(delimiter, open + 1);
        if (close == std::string::npos)
            break;
        const std::string name = input.substr(open + 1, close - open - 1);
        if (const char* value = map.GetValue(name.c_str()))
        {
            changed = true;
            // After a replacement the shared delimiter lies before `copied`.
            if (open > copied)
                output.append(input, copied, open - copied);
            output += value;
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
                            Containers::INamedAttributes& attributes, char delimiter)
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
        if (SubstituteNamedValues(map, value, delimiter))
        {
            attributes.SetValue(names->GetValue(), value.GetString());
            changed = true;
        }
    }
    return changed;
}

} // namespace Morvo::AppEngine
