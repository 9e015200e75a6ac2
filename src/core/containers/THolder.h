#pragma once

namespace Morvo::Core
{

// Holds one member as a base class, so that it is constructed before the
// bases listed after it (which may keep a reference to it). N tells several
// holders of the same type apart.
template <class T, int N = 0>
struct THolder
{
    T held;
};

} // namespace Morvo::Core
