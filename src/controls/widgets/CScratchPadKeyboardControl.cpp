/*
 * Translates key presses into steps on three parameter controls. WantsKey claims the keys,
 * OnKeyDown picks the control, the sign and the size, and Step opens a capture that OnKeyUp
 * closes. The flag m_stepping links them: a step that moves something sets it, and until it is
 * cleared a key release is claimed whatever key it belongs to.
 */
#include "controls/widgets/CScratchPadKeyboardControl.h"

#include "controls/controllers/IParamControl.h"
#include "controls/widgets/FineEditPopupOpening.h"
#include "controls/widgets/ScratchPadSteps.h"

#include "gui/widgets/ILightWidget.h"

#include "core/events/INativeEvent.h"

#include "ws/codes.h"

#include <algorithm>

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

// Keep this list in step with the switch in OnKeyDown: a key handled there but absent here arrives
// only if the base class wants it. "e" is claimed even while the popup is disabled.
bool IsStepOrCommandKey(const GUI::IKeyEvent& event)
{
    switch (event.GetKey())
    {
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

CScratchPadKeyboardControl::CScratchPadKeyboardControl(GUI::IKeyboardTarget* handler,
                                                       GUI::ILightWidget& widget, Controls::IParamControl& x,
                                                       Controls::IParamControl& y, Controls::IParamControl& z)
    : CKeyboardTarget(handler), m_widget(widget), m_x(x), m_y(y), m_z(z)
{
}

CScratchPadKeyboardControl::~CScratchPadKeyboardControl() = default;

void CScratchPadKeyboardControl::SetFineMode(bool fine)
{
    m_x.SetFineMode(fine);
    m_y.SetFineMode(fine);
    m_z.SetFineMode(fine);
}

void CScratchPadKeyboardControl::Step(Controls::IParamControl& control, double range, int steps, bool page)
{
    double delta = steps * ScratchPadStepSize(control, range);
    if (page)
        delta *= control.GetPageFactor();
    if (delta == 0.0)
        return;
    // Set only past the zero test, so a key that moved nothing leaves OnKeyUp no gesture to end.
    m_stepping = true;
    control.BeginCapture();
    control.SetPosition(control.GetPosition() + delta);
}

void CScratchPadKeyboardControl::OpenPopup()
{
    // Assignment alone would build the new dialog before destroying the old one, and for a moment
    // both would refer to z.
    m_popup.reset();
    m_popup = std::make_unique<CGUISysParamFineEditDialog>(m_z);
    const Core::C2DSize size = m_widget.GetSize();
    const Core::C2DPoint centre(size.width / 2, size.height / 2);
    ShowFineEditPopup(*m_popup, m_widget, &centre);
}

void CScratchPadKeyboardControl::OnKeyDown(GUI::IKeyEvent& event)
{
    // Comes before the switch, so the controls are already in the right mode when Step asks for
    // the step size.
    SetFineMode(event.IsModifierDown(GUI::EModifierKey::Shift));
    // A repeat count of 0 or less still counts as one press.
    const int count = std::max(event.GetRepeatCount(), 1);
    // On a reversed z the larger value lies at the smaller position, so the sign flips: with a
    // count of 2, "+" steps by -2 and "-" by 2.
    const int plus = m_z.IsReversed() ? -count : count;
    switch (event.GetKey())
    {
    case GUI::EKeyKind::Left:
        Step(m_x, m_xRange, -count, false);
        break;
    case GUI::EKeyKind::Right:
        Step(m_x, m_xRange, count, false);
        break;
    case GUI::EKeyKind::Up:
        Step(m_y, m_yRange, count, false);
        break;
    case GUI::EKeyKind::Down:
        Step(m_y, m_yRange, -count, false);
        break;
    case GUI::EKeyKind::PageUp:
        Step(m_y, m_yRange, count, true);
        break;
    case GUI::EKeyKind::PageDown:
        Step(m_y, m_yRange, -count, true);
        break;
    case GUI::EKeyKind::Character:
        switch (event.GetCharacter())
        {
        case '+':
            Step(m_z, m_zRange, plus, false);
            break;
        case '-':
            Step(m_z, m_zRange, -plus, false);
            break;
        case 'd':
        case 'D':
            for (Controls::IParamControl* control : {&m_x, &m_y, &m_z})
                control->ResetToDefault();
            break;
        case 'e':
        case 'E':
            if (m_fineEdit)
                OpenPopup();
            break;
        default:
            break;
        }
        break;
    default:
        break;
    }
    // The handler gets the key after the parameters have changed, and also gets keys that did
    // nothing here.
    CKeyboardTarget::OnKeyDown(event);
}

void CScratchPadKeyboardControl::OnKeyUp(GUI::IKeyEvent& event)
{
    if (m_stepping)
    {
        m_stepping = false;
        for (Controls::IParamControl* control : {&m_x, &m_y, &m_z})
            control->EndCapture();
    }
    SetFineMode(event.IsModifierDown(GUI::EModifierKey::Shift));
    CKeyboardTarget::OnKeyUp(event);
}

bool CScratchPadKeyboardControl::WantsKey(GUI::IKeyEvent& event)
{
    // "+" and "-" come as characters, but their keys go up as other keys:
    // any release ends an open step.
    if (m_stepping && event.GetNativeEvent().GetMessage() == ws::msg::key_up)
        return true;
    return IsStepOrCommandKey(event) || CKeyboardTarget::WantsKey(event);
}

} // namespace Morvo::DataModel::GUIWidgets
