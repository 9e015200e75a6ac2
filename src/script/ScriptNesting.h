#pragma once

#include <string_view>

namespace Morvo::AngelScriptEngine
{

// AngelScript's parser and compiler recurse once per level of nesting:
// brackets and blocks, statements that take a statement without braces
// (if, else, while, for, do, switch; an "else if" chain is one level a link)
// and chained assignments and conditions within one expression. A text nested
// deeper than this is refused before the compiler sees it, so no script can
// exhaust the stack.
constexpr int kMaxScriptNesting = 256;

struct SScriptPosition
{
    int line = 0; // 1-based; 0: none
    int column = 0;
};

// Where the text first nests deeper than kMaxScriptNesting, or line 0. A
// linear scan that skips comments and string literals.
SScriptPosition FindExcessiveNesting(std::string_view text);

} // namespace Morvo::AngelScriptEngine
