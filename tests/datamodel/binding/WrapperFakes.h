/*
 * Gives wrapper tests an object to bind to that records what is done to it. Getters and setters
 * count their calls and move plain values, while the gesture methods count and then notify their
 * own event. Tests compare the counters to see whether a wrapper called in, and may notify the
 * public events themselves to play the object's part.
 */
#pragma once

#include "core/containers/C2DGeometry.h"
#include "core/events/CEventProvider.h"

namespace DataModelTests
{

enum class EShape
{
    // The numbers matter because SetShape receives an int: 2 comes out of GetShape as kSpiky.
    kRound = 0,
    kSquare = 1,
    kSpiky = 2,
};

// A bound object with one property of each type, its own events and a count
// of every call a wrapper makes into it. With `firesOnSet` each setter fires
// the change event, as objects that publish a value source do.
class Widget
{
public:
    bool IsShown() const
    {
        ++reads;
        return shown;
    }
    void SetShown(bool value)
    {
        ++writes;
        // Stored before Changed, so a listener that reads the property back sees the new value;
        // the other setters keep this order.
        shown = value;
        Changed();
    }
    int GetCount() const
    {
        ++reads;
        return count;
    }
    void SetCount(int value)
    {
        ++writes;
        count = value;
        Changed();
    }
    EShape GetShape() const
    {
        ++reads;
        return shape;
    }
    void SetShape(int value)
    {
        ++writes;
        shape = static_cast<EShape>(value);
        Changed();
    }
    float GetOpacity() const
    {
        ++reads;
        return opacity;
    }
    void SetOpacity(float value)
    {
        ++writes;
        opacity = value;
        Changed();
    }
    double GetGain() const
    {
        ++reads;
        return gain;
    }
    void SetGain(double value)
    {
        ++writes;
        gain = value;
        Changed();
    }
    const char* GetTitle() const
    {
        ++reads;
        return title;
    }
    void SetTitle(const char* value)
    {
        ++writes;
        // Only the pointer is kept, so the caller's text must outlive its use here.
        title = value;
        Changed();
    }
    Morvo::Core::C2DPoint GetPosition() const
    {
        ++reads;
        return position;
    }
    void SetPosition(const Morvo::Core::C2DPoint& value)
    {
        ++writes;
        position = value;
        Changed();
    }
    void BeginGesture()
    {
        ++gestures;
        begun.Notify();
    }
    void EndGesture()
    {
        ++gestures;
        ended.Notify();
    }

    bool shown = false;
    int count = 0;
    EShape shape = EShape::kRound;
    float opacity = 0.0f;
    double gain = 0.0;
    const char* title = nullptr;
    Morvo::Core::C2DPoint position{};
    bool firesOnSet = false;

    // Mutable because the const getters count too.
    mutable int reads = 0;
    int writes = 0;
    int gestures = 0;
    Morvo::Core::CEventProvider changed;
    Morvo::Core::CEventProvider begun;
    Morvo::Core::CEventProvider ended;

private:
    void Changed()
    {
        // Fires on each set, even if the value is the same as before.
        if (firesOnSet)
            changed.Notify();
    }
};

} // namespace DataModelTests
