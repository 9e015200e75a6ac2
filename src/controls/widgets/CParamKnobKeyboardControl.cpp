/*
 * Turns key presses into steps, resets and a numeric popup for one control. WantsKey claims the
 * keys, OnKeyDown acts on them, and OnKeyUp closes the gesture that Step opened, with m_stepping
 * carrying that fact between them. Both key handlers set fine mode from Shift and pass the event
 * on.
 */
#include "controls/widgets/CParamKnobKeyboardControl.h"

#include "controls/controllers/IParamControl.h"
#include "controls/widgets/FineEditPopupOpening.h"

#include "core/events/INativeEvent.h"

#include "ws/codes.h"

#include <algorithm>

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

// Must list the same keys as the switch in OnKeyDown. Shift is here as well because its press and
// release switch fine mode.
bool IsStepOrCommandKey(const GUI::IKeyEvent& event)
{
    switch (event.GetKey())
    {
    case GUI::EKeyKind::Shift:
    case GUI::EKeyKind::Up:
    case GUI::EKeyKind::Down:
    case GUI::EKeyKind::Left:
    case GUI::EKeyKind::Right:
    case GUI::EKeyKind::PageUp:
    case GUI::EKeyKind::PageDown:
        return true;
    case GUI::EKeyKind::Character:
        switch (event.GetCharacter())
        {
        case '+':
        case '-':
        case 'd':
        case 'D':
        case 'e':
        case 'E':
            return true;
        default:
            return false;
        }
    default:
        return false;
    }
}

} // namespace

CParamKnobKeyboardControl::CParamKnobKeyboardControl(GUI::IKeyboardTarget* handler,
                                                     Controls::IParamControl& control,
                                                     GUI::ILightWidget& widget)
    : CKeyboardTarget(handler), m_control(control), m_widget(widget)
{
}

CParamKnobKeyboardControl::~CParamKnobKeyboardControl() = default;

// Returns the distance of one step on the 0 to 1 range. With 11 visible positions it is 1 / 10 =
// 0.1, and fine mode has no effect. A count of 0 or less means a continuous mapping: a pixel range
// of 60 gives 1/60, or 1/600 in fine mode with factor 10.
double CParamKnobKeyboardControl::StepSize() const
{
    const double visible = m_control.GetVisiblePositionsCount();
    // A mapping of one position or less has no step; (v - 1) would be 0
    // or negative.
    if (visible > 1.0)
        return 1.0 / (visible - 1.0);
    // Also keeps a zero pixel range from being divided by below.
    if (visible > 0.0 || m_pixelRange == 0.0)
        return 0.0;
    const int factor = m_control.GetFineFactor();
    const double scale = m_control.IsFineMode() && factor > 0 ? 1.0 / factor : 1.0;
    return scale / m_pixelRange;
}

void CParamKnobKeyboardControl::Step(int steps, bool page)
{
    double delta = steps * StepSize();
    if (page)
        delta *= m_control.GetPageFactor();
    // Leaving before BeginCapture means that a key without effect opens no gesture.
    if (delta == 0.0)
        return;
    // Tells OnKeyUp that a gesture is open, and makes WantsKey claim the next release, whichever
    // key it comes from.
    m_stepping = true;
    m_control.BeginCapture();
    m_control.SetPosition(m_control.GetPosition() + delta);
}

void CParamKnobKeyboardControl::OpenPopup()
{
    // Destroys the old popup first; plain assignment would build the new one while the old still
    // existed.
    m_popup.reset();
    m_popup = std::make_unique<CGUISysParamFineEditDialog>(m_control);
    ShowFineEditPopup(*m_popup, m_widget, nullptr);
}

void CParamKnobKeyboardControl::OnKeyDown(GUI::IKeyEvent& event)
{
    // Must come before the switch, because StepSize reads the fine mode.
    m_control.SetFineMode(event.IsModifierDown(GUI::EModifierKey::Shift));
    // Held keys may arrive merged into one event, so the count multiplies the step; anything below
    // 1 counts as a single press.
    const int count = std::max(event.GetRepeatCount(), 1);
    // On a reversed control the larger value lies at the lower position, so "+" steps down: a
    // count of 2 gives -2. The arrow and page keys ignore the reversal.
    const int plus = m_control.IsReversed() ? -count : count;
    switch (event.GetKey())
    {
    case GUI::EKeyKind::Up:
    case GUI::EKeyKind::Right:
        Step(count, false);
        break;
    case GUI::EKeyKind::Down:
    case GUI::EKeyKind::Left:
        Step(-count, false);
        break;
    case GUI::EKeyKind::PageUp:
        Step(count, true);
        break;
    case GUI::EKeyKind::PageDown:
        Step(-count, true);
        break;
    case GUI::EKeyKind::Character:
        switch (event.GetCharacter())
        {
        case '+':
            Step(plus, false);
            break;
        case '-':
            Step(-plus, false);
            break;
        case 'd':
        case 'D':
            m_control.ResetToDefault();
            break;
        case 'e':
        case 'E':
            OpenPopup();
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

void CParamKnobKeyboardControl::OnKeyUp(GUI::IKeyEvent& event)
{
    m_control.SetFineMode(event.IsModifierDown(GUI::EModifierKey::Shift));
    // Ends the gesture once, on the first release after a step; later releases find the flag
    // cleared.
    if (m_stepping)
    {
        m_stepping = false;
        m_control.EndCapture();
    }
    CKeyboardTarget::OnKeyUp(event);
}

bool CParamKnobKeyboardControl::WantsKey(GUI::IKeyEvent& event)
{
    // "+" and "-" come as characters, but their keys go up as other keys:
    // any release ends an open step.
    if (m_stepping && event.GetNativeEvent().GetMessage() == ws::msg::key_up)
        return true;
    // Keys not used here are still claimed if the handler wants them.
    return IsStepOrCommandKey(event) || CKeyboardTarget::WantsKey(event);
}

} // namespace Morvo::DataModel::GUIWidgets
