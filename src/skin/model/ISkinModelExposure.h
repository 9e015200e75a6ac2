#pragma once

namespace Morvo::AppEngine
{

// A set of object paths: ids with sub-object suffixes (".default") or item
// indexes ("[2]"), possibly with the wildcard "*". Adding a path adds its
// prefixes, so that the objects a path goes through count as named too.
class ISkinModelExposure
{
public:
    virtual void AddExposedPath(const char* path) = 0;
    virtual bool IsExposed(const char* path) const = 0;
    // Adds every path to `target`. Paths beginning with `prefix` and a dot
    // lose that start, or get `replacement` and a dot in its place when a
    // replacement is given; an empty prefix copies every path unchanged.
    virtual void Export(ISkinModelExposure& target, const char* prefix, const char* replacement) const = 0;
    virtual ~ISkinModelExposure() = default;
};

} // namespace Morvo::AppEngine
