/*
 * Feeds mouse input to a control that shares m_size with the widget, so pointer positions are
 * measured against the same rectangle that is its content.
 */
#include "controls/widgets/CGUIParamMouseCoordinates.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIParamMouseCoordinates::CGUIParamMouseCoordinates(ICaptureParam& x, ICaptureParam& y)
    : m_x(x), m_y(y), m_mouseControl(nullptr, m_size, m_x, m_y)
{
    CLightWidget::GetMouseTarget().SetHandler(&m_mouseControl);
}

CGUIParamMouseCoordinates::~CGUIParamMouseCoordinates()
{
    CLightWidget::GetMouseTarget().SetHandler(nullptr);
}

} // namespace Morvo::DataModel::GUIWidgets
