#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string_view>

namespace Morvo::AngelScriptEngine
{

// AngelScript's compiler fails an assertion, ending the process, on a void
// value used with a bitwise or shift operator ("f() & 1", "x |= f()"). Only
// the types tell such a text apart, so a text that uses these operators is
// compiled once in a child process first; the engine compiles it for real
// only when the child came through.

// True when the text (comments and string literals aside) holds '&' (not
// "&&" nor the "&in", "&out", "&inout" of a parameter), '|' (not "||"), '^'
// (not "^^"), "<<" or ">>", alone or in a compound assignment. Nested
// template arguments ("array<array<int>>") count too: a needless check
// costs time, never a result.
bool UsesBitwiseOperators(std::string_view text);

enum class EChildCompile
{
    kCompleted,
    // Died (of a signal, or through a crash handler's exit) or could not be
    // started.
    kFailed,
    kTimedOut,
    kOutOfMemory,
};

// Runs `compile` in a forked child and waits at most `limit` for it (then
// kills it); what the child allocates through the script allocator may
// pass `memoryLimit` by one allocation, which ends it. The child must not
// touch anything outside the process (no files, no logs): it ends with
// _exit, and what it changed goes with it.
EChildCompile CompileInChildProcess(const std::function<void()>& compile, std::chrono::milliseconds limit,
                                    std::size_t memoryLimit);

} // namespace Morvo::AngelScriptEngine
