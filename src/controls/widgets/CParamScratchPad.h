#pragma once

#include "controls/controllers/CParamControl.h"
#include "controls/widgets/CScratchPadKeyboardControl.h"
#include "controls/widgets/CScratchPadMouseControl.h"

#include "gui/lightwidgets/CLightWidget.h"

#include "graphics/2d/C2DEmptyGraphics.h"

namespace Morvo::DataModel::GUIWidgets
{

// An invisible rectangle that changes up to three parameters: a left drag
// moves x and y relative to the drag, the wheel and "+"/"-" move z, the
// arrow and page keys step x and y. It draws nothing, takes the mouse over
// its whole size and the focus when the mouse comes over it. The element
// handler connects the three controllers to the skin's parameters.
// User-interface thread only.
class CParamScratchPad : public GUI::CLightWidget
{
public:
    // The parameters are borrowed until the controllers are connected
    // elsewhere.
    CParamScratchPad(ICaptureParam& x, ICaptureParam& y, ICaptureParam& z);
    ~CParamScratchPad() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_size; }
    GUI::CKeyboardTarget& GetKeyboardTarget() override { return m_keyboardControl; }
    GUI::CMouseTarget& GetMouseTarget() override { return m_mouseControl; }

    // Both controllers; 0 switches the axis off, a negative range reverses
    // it.
    void SetXPixelRange(int pixels);
    void SetYPixelRange(int pixels);
    void SetZPixelRange(int pixels);
    // Rounded to the nearest pixel, halves away from zero.
    int GetXPixelRange() const { return m_mouseControl.GetXPixelRange(); }
    int GetYPixelRange() const { return m_mouseControl.GetYPixelRange(); }
    int GetZPixelRange() const { return m_mouseControl.GetZPixelRange(); }
    // The numeric popup on z, from the double click and the "e" key.
    void SetFineEditEnabled(bool enabled);
    // 0 Alt (the default), 1 Shift, 2 Control.
    void SetResetModifierKey(int key) { m_mouseControl.SetResetModifierKey(key); }

    Controls::CParamControl& GetXController() { return m_x; }
    Controls::CParamControl& GetYController() { return m_y; }
    Controls::CParamControl& GetZController() { return m_z; }
    CScratchPadMouseControl& GetMouseControl() { return m_mouseControl; }
    CScratchPadKeyboardControl& GetKeyboardControl() { return m_keyboardControl; }

private:
    Controls::CParamControl m_x;
    Controls::CParamControl m_y;
    Controls::CParamControl m_z;
    Graphics::C2DEmptyGraphics m_size{true, true};
    CScratchPadMouseControl m_mouseControl;
    CScratchPadKeyboardControl m_keyboardControl;
};

} // namespace Morvo::DataModel::GUIWidgets
