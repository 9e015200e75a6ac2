/*
 * Joins six parameter controllers, the selection's outline and a mouse control that works on them
 * into one widget.
 */
#include "controls/widgets/CGUIXYZoomSelector.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIXYZoomSelector::CGUIXYZoomSelector(ICaptureParam& x, ICaptureParam& y, ICaptureParam& xZoom,
                                       ICaptureParam& xOffset, ICaptureParam& yZoom, ICaptureParam& yOffset)
    : m_x(x), m_y(y), m_xZoom(xZoom), m_yZoom(yZoom), m_xOffset(xOffset), m_yOffset(yOffset),
      m_mouseControl(nullptr, m_graphics, m_x, m_y, m_xZoom, m_yZoom, m_xOffset, m_yOffset)
{
    // The qualified call reaches the base's target; the override would return the mouse control,
    // making it its own handler.
    CLightWidget::GetMouseTarget().SetHandler(&m_mouseControl);
    ConnectContentGraphics();
}

CGUIXYZoomSelector::~CGUIXYZoomSelector()
{
    DisconnectContentGraphics();
    CLightWidget::GetMouseTarget().SetHandler(nullptr);
}

} // namespace Morvo::DataModel::GUIWidgets
