/*
 * Decodes the two parameters of a window message into points, sizes, buttons, keys and counts. The
 * views keep no decoded copy: each query reads the borrowed native event again. Modifier keys are
 * the exception, since their state comes from the keyboard when asked and not from the message.
 */
#include "gui/events/CWin32Events.h"

#include "gui/events/KeyState.h"
#include "ws/codes.h"

namespace Morvo::GUI
{

namespace
{

Core::C2DPoint PointOf(intptr_t lParam, const Core::C2DVector& offset)
{
    // The int16_t casts keep the sign of coordinates left of or above the origin. With lParam
    // 0xFFF6000A the words give (10, -10), and an offset of (5, 20) makes it (15, 10).
    Core::C2DPoint point{int16_t(LowWord(uintptr_t(lParam))), int16_t(HighWord(uintptr_t(lParam)))};
    point += offset;
    return point;
}

} // namespace

Core::C2DRectangle CWin32OpenEvent::GetCreateRect() const
{
    const auto* info = reinterpret_cast<const ws::CreateInfo*>(Native().GetLParam());
    // Both pointers are tested because the rectangle comes from the record behind params, not from
    // the creation record itself.
    if (!info || !info->params)
        return {};
    const ws::CreateParams& params = *info->params;
    return Core::C2DRectangle(params.x, params.y, params.w, params.h);
}

Core::C2DPoint CWin32PositionEvent::GetPosition() const
{
    return PointOf(Native().GetLParam(), m_offset);
}

Core::C2DSize CWin32SizeEvent::GetSize() const
{
    const auto lParam = uintptr_t(Native().GetLParam());
    return Core::C2DSize{int16_t(LowWord(lParam)), int16_t(HighWord(lParam))};
}

Core::C2DPoint CWin32MouseEvent::GetPosition() const
{
    return PointOf(Native().GetLParam(), m_offset);
}

bool CWin32MouseEvent::IsModifierDown(EModifierKey key) const
{
    return IsModifierKeyDown(key);
}

bool CWin32MouseEvent::IsButtonDown(EMouseButton button) const
{
    const uintptr_t flags = Native().GetWParam();
    switch (button)
    {
    case EMouseButton::Left:
        return (flags & ws::mk::l_button) != 0;
    case EMouseButton::Right:
        return (flags & ws::mk::r_button) != 0;
    case EMouseButton::Middle:
        return (flags & ws::mk::m_button) != 0;
    case EMouseButton::Extra:
        return (flags & (ws::mk::x_button1 | ws::mk::x_button2)) != 0;
    }
    return false;
}

bool CWin32MouseEvent::IsAnyButtonDown() const
{
    // The mask leaves out bits 0x04 and 0x08: flags of 0x0008 answer false, 0x0009 true.
    return (Native().GetWParam() & 0x0073) != 0;
}

int CWin32MouseWheelEvent::GetWheelSteps() const
{
    // A high word of 0xFF10 is -240 and gives -2; a delta of 60 gives 0.
    return int16_t(HighWord(Native().GetWParam())) / 120;
}

bool CWin32MouseWheelEvent::IsModifierDown(EModifierKey key) const
{
    return IsModifierKeyDown(key);
}

EKeyKind CWin32KeyEvent::GetKey() const
{
    // The message must be tested first, since a character message carries a character code, not a
    // virtual key: '%' is 0x25, which as a virtual key is the left arrow.
    if (Native().GetMessage() == ws::msg::character)
        return EKeyKind::Character;
    return GetKeyKind(Native().GetWParam());
}

char CWin32KeyEvent::GetCharacter() const
{
    if (Native().GetMessage() == ws::msg::character)
        return char(Native().GetWParam() & 0xFF);
    return char(0xFF);
}

bool CWin32KeyEvent::IsModifierDown(EModifierKey key) const
{
    return IsModifierKeyDown(key);
}

int CWin32KeyEvent::GetRepeatCount() const
{
    return LowWord(uintptr_t(Native().GetLParam()));
}

} // namespace Morvo::GUI
