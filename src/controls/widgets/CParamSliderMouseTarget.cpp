/*
 * Turns a press on the slider's track into a position, sets it and then hands the press to the
 * knob's mouse controller, which goes on from the new place. A press on the thumb, or one with the
 * reset key held, skips the jump and goes straight to the knob code.
 */
#include "controls/widgets/CParamSliderMouseTarget.h"

#include "controls/controllers/IParamControl.h"
#include "controls/widgets/CSkinParamLinearSliderGraphics.h"

namespace Morvo::DataModel::GUIWidgets
{

CParamSliderMouseTarget::CParamSliderMouseTarget(GUI::ILightWidget& widget, CPushableWidgetState& state,
                                                 Controls::IParamControl& control,
                                                 CSkinParamLinearSliderGraphics& graphics)
    : CParamKnobMouseControl(nullptr, widget, state, control), m_control(control), m_graphics(graphics)
{
}

void CParamSliderMouseTarget::SetResetModifierKey(int key)
{
    m_resetKey = key;
    CParamKnobMouseControl::SetResetModifierKey(key);
}

void CParamSliderMouseTarget::OnLeftButtonDown(GUI::IMouseEvent& event)
{
    const Core::C2DPoint at = event.GetPosition();
    const Core::C2DPoint thumb = m_graphics.GetThumbPosition();
    // The thumb is tested in its own coordinates: a press at (50, 12) with the thumb at (40, 10)
    // tests (10, 2).
    const bool onThumb = m_graphics.GetThumb().HitTest({at.x - thumb.x, at.y - thumb.y});
    if (!onThumb && !event.IsModifierDown(GUI::EModifierKey(m_resetKey)))
    {
        const CMultiBitmapLinearDrawer& bar = m_graphics.GetBar();
        const Core::C2DSize size = bar.GetSize();
        const Core::C2DPoint offset = m_graphics.GetBarOffset();
        const int before = bar.GetMarginBefore();
        const int after = bar.GetMarginAfter();
        double position = 0.0;
        if (bar.IsHorizontal())
        {
            const double inner = double(size.width) - after - before;
            // Below one pixel of inner length there is nothing to divide by and the position stays
            // 0. Otherwise width 120, margins of 10, no offset and a press at x 35 give 25 / 100 =
            // 0.25.
            if (inner >= 1.0)
                position = (double(at.x) - before - offset.x) / inner;
        }
        else
        {
            const double inner = double(size.height) - before - after;
            // Here y grows downwards while the value grows upwards, so the margin after the bar
            // lies at the top. Height 120, margins of 10, no offset and a press at y 35 give 1 -
            // 0.25 = 0.75.
            if (inner >= 1.0)
                position = 1.0 - (double(at.y) - offset.y - after) / inner;
        }
        m_control.BeginCapture();
        m_control.SetPosition(position);
    }
    CParamKnobMouseControl::OnLeftButtonDown(event);
}

} // namespace Morvo::DataModel::GUIWidgets
