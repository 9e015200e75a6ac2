#pragma once

namespace Morvo::Core
{
class IEventProvider;
}

namespace Morvo::Layout
{

// How one child is placed inside its parent group. Alignments are 0 (left or
// top), 1 (centre), 2 (right or bottom). A relative size is a fraction of the
// parent's inner size, negative for none; flex is a share of the parent's
// spare space, 0 for none. Setters notify the changed event only when they
// change something; getters return what was set.
class ILayoutOptions
{
public:
    virtual void SetVAlign(int alignment) = 0;
    virtual void SetHAlign(int alignment) = 0;
    // Also marks the position as set, which alone counts as a change.
    virtual void SetHPosition(int x) = 0;
    virtual void SetVPosition(int y) = 0;
    virtual void SetRelativeWidth(float fraction) = 0;
    virtual void SetRelativeHeight(float fraction) = 0;
    virtual void SetFlex(float flex) = 0;
    virtual int GetVAlign() const = 0;
    virtual int GetHAlign() const = 0;
    virtual int GetHPosition() const = 0;
    virtual int GetVPosition() const = 0;
    virtual float GetRelativeWidth() const = 0;
    virtual float GetRelativeHeight() const = 0;
    virtual float GetFlex() const = 0;
    // Owned by the options, alive as long as they are.
    virtual Core::IEventProvider* GetChangedEvent() const = 0;
    virtual ~ILayoutOptions() = default;
};

} // namespace Morvo::Layout
