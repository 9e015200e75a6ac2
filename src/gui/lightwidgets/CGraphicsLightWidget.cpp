#include "gui/lightwidgets/CGraphicsLightWidget.h"

#include "graphics/2d/C2DEmptyGraphics.h"

namespace Morvo::GUI::LightWidgets
{

CGraphicsLightWidget::CGraphicsLightWidget(Graphics::I2DGraphics* graphics, bool owned)
    : m_graphics(graphics, owned)
{
    // Every widget operation asks the content, so there must always be one.
    if (!m_graphics)
        m_graphics.Set(new Graphics::C2DEmptyGraphics(true, false), true);
    ConnectContentGraphics();
}

CGraphicsLightWidget::~CGraphicsLightWidget()
{
    DisconnectContentGraphics();
}

} // namespace Morvo::GUI::LightWidgets
