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

// One linear pass over the text: empty when it keeps both limits, else which
// one it breaks. Comments, CDATA sections, processing instructions and
// declarations are skipped; the text need not be well-formed.
std::string CheckXmlLimits(std::string_view text);

} // namespace Morvo::Serialization
