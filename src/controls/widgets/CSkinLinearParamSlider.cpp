/*
 * Wires a parameter controller, a pushable state and the slider graphics to the mouse and keyboard
 * controllers that share them. A size change of the bar runs UpdatePixelRange, which hands its
 * inner length to both input controllers as their range. The destructor undoes the connections
 * while the members still exist.
 */
#include "controls/widgets/CSkinLinearParamSlider.h"

namespace Morvo::DataModel::GUIWidgets
{

CSkinLinearParamSlider::CSkinLinearParamSlider(ICaptureParam& param)
    : m_controller(param), m_state(*this), m_graphics(m_controller, GetState()),
      m_mouseControl(*this, m_state, m_controller, m_graphics),
      m_keyboardControl(nullptr, m_controller, *this)
{
    CLightWidget::GetMouseTarget().SetHandler(&m_mouseControl);
    CLightWidget::GetKeyboardTarget().SetHandler(&m_keyboardControl);
    SetAutoFocus(true);
    ConnectContentGraphics();
    // The range is not computed here: the controllers keep their initial ranges until the bar's
    // size changes or a caller sets one.
    m_graphics.GetBar().GetSizeChangedEvent()->AddListener(m_pixelRangeCommand);
}

CSkinLinearParamSlider::~CSkinLinearParamSlider()
{
    DisconnectContentGraphics();
    m_graphics.GetBar().GetSizeChangedEvent()->RemoveListener(&m_pixelRangeCommand);
    CLightWidget::GetMouseTarget().SetHandler(nullptr);
    CLightWidget::GetKeyboardTarget().SetHandler(nullptr);
}

void CSkinLinearParamSlider::SetHorizontal(bool horizontal)
{
    // The bar and the drag must agree on the axis, so change them together.
    m_graphics.GetBar().SetHorizontal(horizontal);
    m_mouseControl.SetDragHorizontal(horizontal);
}

void CSkinLinearParamSlider::SetPixelRange(int pixels)
{
    m_mouseControl.SetPixelRange(pixels);
    m_keyboardControl.SetPixelRange(pixels);
}

void CSkinLinearParamSlider::UpdatePixelRange()
{
    const CMultiBitmapLinearDrawer& bar = m_graphics.GetBar();
    const Core::C2DSize size = bar.GetSize();
    const int length = bar.IsHorizontal() ? size.width : size.height;
    // A horizontal bar 120 wide with margins of 8 and 12 gives 100.
    SetPixelRange(length - bar.GetMarginAfter() - bar.GetMarginBefore());
}

} // namespace Morvo::DataModel::GUIWidgets
