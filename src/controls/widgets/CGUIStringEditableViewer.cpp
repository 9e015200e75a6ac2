/*
 * Turns clicks on a string's text into edits through the same controller that feeds the text
 * drawer. The constructor installs the mouse handler on the base class's target and connects the
 * graphics; the destructor removes both. The handler owns the popup, which is thus kept until the
 * next left click or the end of the widget.
 */
#include "controls/widgets/CGUIStringEditableViewer.h"

#include "controls/widgets/FineEditPopupOpening.h"
#include "dsp/descriptions/IConstStringInfo.h"

namespace Morvo::DataModel::GUIWidgets
{

CGUIStringEditableViewer::CMouseEvents::~CMouseEvents() = default;

void CGUIStringEditableViewer::CMouseEvents::OnLeftClick(GUI::IMouseEvent& event)
{
    // The old popup and its window go before the new one exists.
    m_popup.reset();
    m_popup = std::make_unique<CGUISysStringFineEditDialog>(m_widget.m_controller);
    const Core::C2DPoint at = event.GetPosition();
    ShowFineEditPopup(*m_popup, m_widget, &at);
    CMouseTarget::OnLeftClick(event);
}

void CGUIStringEditableViewer::CMouseEvents::OnRightButtonDown(GUI::IMouseEvent&)
{
    Controls::CStringControl& controller = m_widget.m_controller;
    controller.BeginCapture();
    controller.SetValue(controller.GetInfo().GetDefault());
    controller.EndCapture();
}

CGUIStringEditableViewer::CGUIStringEditableViewer(ICaptureString& string, bool transparent)
    : m_controller(string), m_drawer(&m_controller), m_mouseEvents(*this)
{
    // Qualified because the override returns m_mouseEvents, which would then become its own
    // handler.
    CLightWidget::GetMouseTarget().SetHandler(&m_mouseEvents);
    m_drawer.SetTransparent(transparent);
    SetMouseSensitive(true);
    ConnectContentGraphics();
}

CGUIStringEditableViewer::~CGUIStringEditableViewer()
{
    DisconnectContentGraphics();
    CLightWidget::GetMouseTarget().SetHandler(nullptr);
}

} // namespace Morvo::DataModel::GUIWidgets
