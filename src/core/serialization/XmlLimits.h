#pragma once

#include <string>
#include <string_view>

namespace Morvo::Serialization
{

// What a document may hold before the XML parser sees it: the parser checks
// each attribute against the earlier ones of its element, so one element
// with many attributes costs time quadratic in their number.
inline constexpr int kMaxXmlAttributesPerElement = 4096;
inline constexpr int kMaxXmlElements = 100000;
// The whole document's share of that check, in bytes of names compared at
// most: an attribute costs its name's length plus one for each earlier
// attribute of its element. Two elements of 4096 short names stay within it
// (about a quarter of a second), so many crowded elements cannot add up to
// many seconds.
inline constexpr long kMaxXmlAttributeCompareBytes = 1L << 27;

// One linear pass over the text: empty when it keeps the limits, else which
// one it breaks. Comments, CDATA sections, processing instructions and
// declarations are skipped; the text need not be well-formed.
std::string CheckXmlLimits(std::string_view text);

} // namespace Morvo::Serialization
