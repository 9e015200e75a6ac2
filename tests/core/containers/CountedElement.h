#pragma once

// Element type that counts its constructions, copies, assignments and live
// instances, so tests can tell how a container treated its elements.
struct CountedElement
{
    static inline int live = 0;
    static inline int constructed = 0;
    static inline int copied = 0;
    static inline int assigned = 0;

    static void ResetCounters() { live = constructed = copied = assigned = 0; }

    int value = 0;

    CountedElement() { ++live, ++constructed; }
    CountedElement(int v) : value(v) { ++live, ++constructed; }
    CountedElement(const CountedElement& other) : value(other.value) { ++live, ++copied; }
    CountedElement& operator=(const CountedElement& other)
    {
        value = other.value;
        ++assigned;
        return *this;
    }
    ~CountedElement() { --live; }
};
