/*
 * Gives the text drawer its system colours and connects it as the widget's content for as long as
 * the widget lives.
 */
#include "gui/lightwidgets/CTextLightWidget.h"

#include "gui/widgets/SystemFunctions.h"

namespace Morvo::GUI::LightWidgets
{

namespace
{

Graphics::CRGBColor SystemColor(int kind)
{
    const CRGBTriple color = GetSystemColor(kind);
    return Graphics::CRGBColor{color.red, color.green, color.blue};
}

} // namespace

CTextLightWidget::CTextLightWidget(bool transparent)
{
    m_textDrawer.SetTransparent(transparent);
    m_textDrawer.SetBackgroundColor(SystemColor(3));
    m_textDrawer.SetTextColor(SystemColor(0));
    ConnectContentGraphics();
}

CTextLightWidget::~CTextLightWidget()
{
    // Done here, while the drawer still exists: members are destroyed before the base class
    // destructor runs.
    DisconnectContentGraphics();
}

} // namespace Morvo::GUI::LightWidgets
