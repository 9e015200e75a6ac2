#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Morvo::CoreUtilities
{

// How much of a text from outside (a skin's formula, path or attribute) a
// message quotes.
inline constexpr std::size_t kMaxQuotedText = 200;

// The text as a message quotes it: whole when it has at most maxBytes bytes,
// else its first bytes up to a UTF-8 character boundary and "…". A null text
// gives "".
std::string TextExcerpt(std::string_view text, std::size_t maxBytes = kMaxQuotedText);
std::string TextExcerpt(const char* text, std::size_t maxBytes = kMaxQuotedText);

} // namespace Morvo::CoreUtilities
