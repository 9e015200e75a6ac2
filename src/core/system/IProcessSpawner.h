#pragma once

namespace Morvo::System
{

// Starts programs. Implementations never go through a shell: every element
// of the argument vector reaches the program as one argument, unchanged.
class IProcessSpawner
{
public:
    // Starts argv[0] (looked up in PATH) with the null-terminated argument
    // vector and returns without waiting for it to end; true when the program
    // was started.
    virtual bool Spawn(const char* const* argv) = 0;
    virtual ~IProcessSpawner() = default;
};

} // namespace Morvo::System
