#pragma once

#include "controls/controllers/CParamControl.h"
#include "controls/widgets/CParamKnobKeyboardControl.h"
#include "controls/widgets/CParamSliderMouseTarget.h"
#include "controls/widgets/CPushableWidgetState.h"
#include "controls/widgets/CSkinParamLinearSliderGraphics.h"

#include "gui/lightwidgets/CLightWidget.h"

#include "core/events/TCommand.h"

namespace Morvo::DataModel::GUIWidgets
{

// A bar with a thumb that the mouse drags, the wheel and the keys step and
// a press on the track moves at once; drawn like the linear meter with one
// entry per widget state. The drag range follows the bar's inner length.
// It takes the focus when the mouse comes over it. The element handler
// connects the controller to the skin's parameter and loads the images.
// User-interface thread only.
class CSkinLinearParamSlider : public GUI::CLightWidget
{
public:
    // The parameter is borrowed until the controller is connected elsewhere.
    explicit CSkinLinearParamSlider(ICaptureParam& param);
    ~CSkinLinearParamSlider() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_graphics; }
    GUI::CKeyboardTarget& GetKeyboardTarget() override { return m_keyboardControl; }
    GUI::CMouseTarget& GetMouseTarget() override { return m_mouseControl; }

    // The bar's axis and the drag's; vertical by default.
    void SetHorizontal(bool horizontal);
    // Until the bar's size next changes.
    void SetPixelRange(int pixels);
    // The bar's length along its axis less both margins.
    virtual void UpdatePixelRange();

    Controls::CParamControl& GetController() { return m_controller; }
    CPushableWidgetState& GetPushableState() { return m_state; }
    CSkinParamLinearSliderGraphics& GetSliderGraphics() { return m_graphics; }
    CParamSliderMouseTarget& GetMouseControl() { return m_mouseControl; }
    CParamKnobKeyboardControl& GetKeyboardControl() { return m_keyboardControl; }

private:
    Controls::CParamControl m_controller;
    CPushableWidgetState m_state;
    CSkinParamLinearSliderGraphics m_graphics;
    CParamSliderMouseTarget m_mouseControl;
    CParamKnobKeyboardControl m_keyboardControl;
    Core::TCommand<CSkinLinearParamSlider> m_pixelRangeCommand{this,
                                                               &CSkinLinearParamSlider::UpdatePixelRange};
};

} // namespace Morvo::DataModel::GUIWidgets
