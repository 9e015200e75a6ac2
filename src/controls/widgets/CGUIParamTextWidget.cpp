/*
 * Shows a parameter as passive text: the viewer supplies the text, the drawer paints it in system
 * colours, and the mouse is ignored.
 */
#include "controls/widgets/CGUIParamTextWidget.h"

#include "gui/widgets/SystemFunctions.h"

namespace Morvo::DataModel::GUIWidgets
{

namespace
{

constexpr int kWindowText = 0;
constexpr int kWindow = 3;

Graphics::CRGBColor SystemColor(int kind)
{
    const GUI::CRGBTriple c = GUI::GetSystemColor(kind);
    return {c.red, c.green, c.blue};
}

} // namespace

CGUIParamTextWidget::CGUIParamTextWidget(IConstCaptureParam& param) : m_viewer(param), m_drawer(&m_viewer)
{
    m_drawer.SetBackgroundColor(SystemColor(kWindow));
    m_drawer.SetTextColor(SystemColor(kWindowText));
    ConnectContentGraphics();
    SetMouseSensitive(false);
}

CGUIParamTextWidget::~CGUIParamTextWidget()
{
    // The drawer dies before the base class, so it is disconnected while it still exists.
    DisconnectContentGraphics();
}

} // namespace Morvo::DataModel::GUIWidgets
