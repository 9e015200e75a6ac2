#pragma once

#include "controls/widgets/CParamKnobMouseControl.h"

namespace Morvo::DataModel::GUIWidgets
{

class CSkinParamLinearSliderGraphics;

// The knob's mouse behaviour on a slider, plus one thing: a press on the
// track outside the thumb first puts the parameter where it was pressed,
// inside the gesture the drag then continues. The graphics are borrowed
// and must outlive the target. User-interface thread only.
class CParamSliderMouseTarget : public CParamKnobMouseControl
{
public:
    CParamSliderMouseTarget(GUI::ILightWidget& widget, CPushableWidgetState& state,
                            Controls::IParamControl& control, CSkinParamLinearSliderGraphics& graphics);

    // Kept here too: the track press must know it before the knob does.
    void SetResetModifierKey(int key);

    void OnLeftButtonDown(GUI::IMouseEvent& event) override;

private:
    Controls::IParamControl& m_control;
    CSkinParamLinearSliderGraphics& m_graphics;
    int m_resetKey = 0;
};

} // namespace Morvo::DataModel::GUIWidgets
