/*
 * Builds a text control in which mouse and keyboard handlers drive one controller, while a
 * separate viewer on the same parameter supplies the text to draw. The constructor hooks both
 * handlers into the base class's targets and connects the graphics; the destructor undoes both.
 */
#include "controls/widgets/CGUIParamTextControl.h"

#include "gui/widgets/SystemFunctions.h"

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

Graphics::CRGBColor SystemColor(int kind)
{
    const GUI::CRGBTriple c = GUI::GetSystemColor(kind);
    return {c.red, c.green, c.blue};
}

} // namespace

CGUIParamTextControl::CGUIParamTextControl(ICaptureParam& param, bool transparent)
    : m_controller(param), m_viewer(param), m_state(*this), m_graphics(&m_viewer, m_state),
      m_mouseControl(nullptr, *this, m_state, m_controller), m_keyboardControl(nullptr, m_controller, *this)
{
    // The qualified call reaches the base's own target; the override here would return
    // m_mouseControl and make it its own handler.
    CLightWidget::GetMouseTarget().SetHandler(&m_mouseControl);
    CLightWidget::GetKeyboardTarget().SetHandler(&m_keyboardControl);
    SetAutoFocus(true);
    SetMouseSensitive(true);
    ConnectContentGraphics();
    Graphics::CTextDrawer& drawer = m_graphics.GetTextDrawer();
    drawer.SetTransparent(transparent);
    drawer.SetBackgroundColor(SystemColor(3));
    // Holds until the state first changes; the colour table decides then.
    drawer.SetTextColor(SystemColor(0));
}

CGUIParamTextControl::~CGUIParamTextControl()
{
    // Members die before the base class, so it must let go of them here.
    DisconnectContentGraphics();
    CLightWidget::GetMouseTarget().SetHandler(nullptr);
    CLightWidget::GetKeyboardTarget().SetHandler(nullptr);
}

void CGUIParamTextControl::SetPixelRange(int pixels)
{
    m_mouseControl.SetPixelRange(pixels);
    m_keyboardControl.SetPixelRange(pixels);
}

} // namespace Morvo::DataModel::GUIWidgets
