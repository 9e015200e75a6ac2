/*
 * Turns right clicks and key presses on a menu button into position changes of one parameter. Key
 * events arrive in CKeys, which calls Step on its owner; Step begins a capture and sets
 * m_stepping, and the next key up handled clears the flag and ends the capture. Resets begin and
 * end a capture of their own and leave m_stepping alone.
 */
#include "controls/widgets/CSkinParamDropDownUserControl.h"

#include "controls/controllers/CParamControl.h"

#include "core/events/INativeEvent.h"

#include "ws/codes.h"

#include <algorithm>

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

// Has to name the same keys that CKeys::OnKeyDown acts on, because WantsKey claims them through
// this function.
bool IsOwnKey(const GUI::IKeyEvent& event)
{
    switch (event.GetKey())
    {
    case GUI::EKeyKind::Up:
    case GUI::EKeyKind::Down:
    case GUI::EKeyKind::Left:
    case GUI::EKeyKind::Right:
        return true;
    case GUI::EKeyKind::Character:
        switch (event.GetCharacter())
        {
        case '+':
        case '-':
        case 'd':
        case 'D':
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

} // namespace

CSkinParamDropDownUserControl::CSkinParamDropDownUserControl(Controls::CParamControl& control)
    : m_control(control)
{
}

void CSkinParamDropDownUserControl::Step(int count)
{
    m_stepping = true;
    m_control.BeginCapture();
    const int positions = m_control.GetPositionsCount();
    // n positions have n - 1 gaps: with 5 positions a count of -2 moves by -2 / 4 = -0.5. Fewer
    // than two positions leave nothing to step to, and one would make the divisor zero.
    if (positions >= 2)
        m_control.SetPosition(m_control.GetPosition() + double(count) / (positions - 1));
}

void CSkinParamDropDownUserControl::OnRightClick(GUI::IMouseEvent& event)
{
    CMouseTarget::OnRightClick(event);
    m_control.BeginCapture();
    m_control.ResetToDefault();
    m_control.EndCapture();
}

void CSkinParamDropDownUserControl::CKeys::OnKeyDown(GUI::IKeyEvent& event)
{
    // A repeat count of 0 or less still makes one step.
    const int repeat = std::max(event.GetRepeatCount(), 1);
    // Reversal affects the characters but not the arrows: with a repeat of 3 on a reversed
    // control, "+" steps by -3 and "-" by 3.
    const int plus = m_owner.m_control.IsReversed() ? -repeat : repeat;
    switch (event.GetKey())
    {
    case GUI::EKeyKind::Up:
    case GUI::EKeyKind::Left:
        m_owner.Step(-repeat);
        break;
    case GUI::EKeyKind::Down:
    case GUI::EKeyKind::Right:
        m_owner.Step(repeat);
        break;
    case GUI::EKeyKind::Character:
        switch (event.GetCharacter())
        {
        case '+':
            m_owner.Step(plus);
            break;
        case '-':
            m_owner.Step(-plus);
            break;
        case 'd':
        case 'D':
            m_owner.m_control.BeginCapture();
            m_owner.m_control.ResetToDefault();
            m_owner.m_control.EndCapture();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    CKeyboardTarget::OnKeyDown(event);
}

void CSkinParamDropDownUserControl::CKeys::OnKeyUp(GUI::IKeyEvent& event)
{
    // "+" and "-" come as characters but go up as other keys: any release
    // ends an open step.
    if (m_owner.m_stepping)
    {
        m_owner.m_stepping = false;
        m_owner.m_control.EndCapture();
    }
    CKeyboardTarget::OnKeyUp(event);
}

bool CSkinParamDropDownUserControl::CKeys::WantsKey(GUI::IKeyEvent& event)
{
    // IsOwnKey may not know the key that goes up after "+" or "-", so while a step is open every
    // key up message is claimed.
    if (m_owner.m_stepping && event.GetNativeEvent().GetMessage() == ws::msg::key_up)
        return true;
    return IsOwnKey(event) || CKeyboardTarget::WantsKey(event);
}

} // namespace Morvo::DataModel::GUIWidgets
