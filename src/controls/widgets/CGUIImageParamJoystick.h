#pragma once

#include "controls/controllers/CParamControl.h"
#include "controls/widgets/CImageJoystickGraphics.h"
#include "controls/widgets/CPushableWidgetState.h"
#include "controls/widgets/CScratchPadKeyboardControl.h"
#include "controls/widgets/CScratchPadMouseControl.h"

#include "gui/lightwidgets/CLightWidget.h"

#include "core/events/TCommand.h"

namespace Morvo::DataModel::GUIWidgets
{

// A handle image moved by x horizontally and y vertically inside margins,
// with a third parameter z for the wheel, "+"/"-" and the numeric popup.
// Mouse and keys work as on the scratch pad, with the drag ranges kept
// equal to the handle's travel so that the handle follows the pointer. It
// takes the mouse only on the handle and the focus when the mouse comes
// over it. User-interface thread only.
class CGUIImageParamJoystick : public GUI::CLightWidget
{
public:
    // The parameters are borrowed until the controllers are connected
    // elsewhere.
    CGUIImageParamJoystick(ICaptureParam& x, ICaptureParam& y, ICaptureParam& z);
    ~CGUIImageParamJoystick() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_graphics; }
    GUI::CKeyboardTarget& GetKeyboardTarget() override { return m_keyboardControl; }
    GUI::CMouseTarget& GetMouseTarget() override { return m_mouseControl; }

    // The numeric popup on z, from the double click and the "e" key.
    void SetFineEditEnabled(bool enabled);

    Controls::CParamControl& GetXController() { return m_x; }
    Controls::CParamControl& GetYController() { return m_y; }
    Controls::CParamControl& GetZController() { return m_z; }
    CPushableWidgetState& GetPushableState() { return m_state; }
    CImageJoystickGraphics& GetJoystickGraphics() { return m_graphics; }
    CScratchPadMouseControl& GetMouseControl() { return m_mouseControl; }
    CScratchPadKeyboardControl& GetKeyboardControl() { return m_keyboardControl; }

private:
    void UpdatePixelRanges();

    Controls::CParamControl m_x;
    Controls::CParamControl m_y;
    Controls::CParamControl m_z;
    CPushableWidgetState m_state;
    CImageJoystickGraphics m_graphics;
    CScratchPadMouseControl m_mouseControl;
    CScratchPadKeyboardControl m_keyboardControl;
    Core::TCommand<CGUIImageParamJoystick> m_rangeListener{this, &CGUIImageParamJoystick::UpdatePixelRanges};
};

} // namespace Morvo::DataModel::GUIWidgets
