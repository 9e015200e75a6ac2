#pragma once

#include "core/events/IMouseEvent.h"

namespace Morvo::GUI::Private
{

// A mouse event seen from another origin: answers the position of the
// wrapped event moved by an offset and passes every other question to it.
// Used to hand a window's mouse event on to a windowless widget in that
// widget's coordinates. The source is borrowed and must outlive the event
// and all its copies; copies wrap the same source.
class CTranslatedMouseEvent : public virtual IMouseEvent
{
public:
    // Offset (0, 0): answers the source's position until the creator sets
    // another offset, before passing the event on.
    explicit CTranslatedMouseEvent(IMouseEvent& source);
    CTranslatedMouseEvent(const CTranslatedMouseEvent& other) = default;

    void SetOffset(const Core::C2DVector& offset) { m_offset = offset; }
    const Core::C2DVector& GetOffset() const { return m_offset; }

    INativeEvent& GetNativeEvent() override;
    // The source's position of the moment plus the offset, not clamped.
    Core::C2DPoint GetPosition() const override;
    bool IsModifierDown(EModifierKey key) const override;
    bool IsButtonDown(EMouseButton button) const override;
    bool IsAnyButtonDown() const override;

private:
    Core::C2DVector m_offset;
    IMouseEvent& m_source;
};

} // namespace Morvo::GUI::Private
