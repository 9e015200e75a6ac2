/*
 * Decides which model paths count as exposed. Each added path is broken into its parents, and File
 * sorts every piece into the hashed exact set or the wildcard patterns, so exposing a deep path
 * exposes the objects that lead to it. IsExposed reads both sets, and Export replays them into
 * another set, optionally renaming a prefix.
 */
#include "skin/model/CSkinModelExposure.h"

#include "core/strings/StringFunctions.h"

#include <cstring>
#include <string>
#include <vector>

namespace Morvo::AppEngine
{

void CSkinModelExposure::File(const char* text)
{
    if (CoreUtilities::HasWildcard(text))
        m_patterns.insert(Core::CCharString(text));
    else
        m_exact.Insert(text);
}

// Files every prefix ending before a "." (and the whole path), then every
// prefix ending before a "[": list[2].x gives list[2], list[2].x, list.
void CSkinModelExposure::AddExposedPath(const char* path)
{
    // Every prefix is filed: a path past the limit would cost its length
    // squared.
    if (!path || !*path || strnlen(path, kMaxPathLength + 1) > kMaxPathLength)
        return;
    // Grows by one token per round, keeping the dots: a.b.* files a and a.b as exact paths and
    // a.b.* as a pattern.
    std::string prefix;
    for (const char* token = path;;)
    {
        const char* dot = std::strchr(token, '.');
        prefix.append(token, dot ? static_cast<size_t>(dot - token) : std::strlen(token));
        File(prefix.c_str());
        if (!dot)
            break;
        prefix += '.';
        token = dot + 1;
    }

    // Cuts at each bracket of the whole path: m.t[1][2] adds m.t and m.t[1].
    const char* bracket = std::strchr(path, '[');
    while (bracket)
    {
        File(std::string(path, static_cast<size_t>(bracket - path)).c_str());
        bracket = std::strchr(bracket + 1, '[');
    }
}

bool CSkinModelExposure::IsExposed(const char* path) const
{
    if (!path)
        return false;
    if (m_exact.Contains(path))
        return true;
    for (const Core::CCharString& pattern : m_patterns)
        if (CoreUtilities::WildcardMatch(path, pattern.GetString(), true, 0))
            return true;
    return false;
}

void CSkinModelExposure::Export(ISkinModelExposure& target, const char* prefix, const char* replacement) const
{
    // The added dot limits the match to whole tokens. With prefix a and replacement b, a.x becomes
    // b.x, while ab.x and a itself pass unchanged; with a null replacement a.x becomes x.
    std::string start = prefix ? prefix : "";
    if (!start.empty())
        start += '.';

    auto give = [&](const char* text)
    {
        if (!start.empty() && std::strncmp(text, start.c_str(), start.size()) == 0)
        {
            const char* rest = text + start.size();
            if (replacement)
                target.AddExposedPath((std::string(replacement) + "." + rest).c_str());
            else
                target.AddExposedPath(rest);
        }
        else
        {
            target.AddExposedPath(text);
        }
    };
    // The target may be this very set: export from copies.
    std::vector<std::string> texts;
    for (const char* text : m_exact)
        texts.emplace_back(text);
    for (const Core::CCharString& pattern : m_patterns)
        texts.emplace_back(pattern.GetString());
    for (const std::string& text : texts)
        give(text.c_str());
}

void CSkinModelExposure::Clear()
{
    m_exact.Clear();
    m_patterns.clear();
}

} // namespace Morvo::AppEngine
