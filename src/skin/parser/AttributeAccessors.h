#pragma once

#include "core/containers/INamedAttributes.h"

namespace Morvo::AppEngine
{

// Typed readers of element attributes. None fails: an absent or unreadable
// value gives the default. Numbers are read in the classic "C" locale,
// whatever the process locale, with strtol's and strtod's rule for what
// counts as consumed (leading blanks skipped, trailing text ignored).

struct SColor
{
    unsigned char r = 0;
    unsigned char g = 0;
    unsigned char b = 0;

    bool operator==(const SColor&) const = default;
};

// True when the attribute exists and equals `text` byte for byte.
bool AttributeEquals(const Containers::IConstNamedAttributes& attributes, const char* name, const char* text);

// Base 10; "12px" gives 12, "x7" the default.
int GetIntAttribute(const Containers::IConstNamedAttributes& attributes, const char* name, int defaultValue);
double GetFloatAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                         float defaultValue);
double GetDoubleAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                          double defaultValue);

// A value holding a "#" is read in hexadecimal from its second character on:
// red bits 16-23, green 8-15, blue 0-7, higher bits dropped.
SColor GetColorAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                         SColor defaultValue);

// The attribute as a path with normalised separators; a relative one is put
// below `baseFolder`. A new[] text the caller deletes, null when absent.
char* GetFilePathAttribute(const Containers::IConstNamedAttributes& attributes, const char* name,
                           const char* baseFolder);

} // namespace Morvo::AppEngine
