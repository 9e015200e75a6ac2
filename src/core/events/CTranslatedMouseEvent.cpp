/*
 * Answers each query by asking the wrapped event at that moment, caching nothing and adjusting
 * only the position.
 */
#include "core/events/CTranslatedMouseEvent.h"

namespace Morvo::GUI::Private
{

CTranslatedMouseEvent::CTranslatedMouseEvent(IMouseEvent& source) : m_offset(0, 0), m_source(source) {}

INativeEvent& CTranslatedMouseEvent::GetNativeEvent()
{
    return m_source.GetNativeEvent();
}

Core::C2DPoint CTranslatedMouseEvent::GetPosition() const
{
    // Shifts a local copy: a source at (10, 20) with offset (-4, 5) gives (6, 25), and the source
    // keeps its own position.
    Core::C2DPoint position = m_source.GetPosition();
    position += m_offset;
    return position;
}

bool CTranslatedMouseEvent::IsModifierDown(EModifierKey key) const
{
    return m_source.IsModifierDown(key);
}

bool CTranslatedMouseEvent::IsButtonDown(EMouseButton button) const
{
    return m_source.IsButtonDown(button);
}

bool CTranslatedMouseEvent::IsAnyButtonDown() const
{
    return m_source.IsAnyButtonDown();
}

} // namespace Morvo::GUI::Private
