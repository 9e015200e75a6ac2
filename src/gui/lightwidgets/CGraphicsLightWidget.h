#pragma once

#include "gui/lightwidgets/CLightWidget.h"

#include "core/containers/TOwnership.h"

namespace Morvo::GUI::LightWidgets
{

// Shows any 2D graphics object: its look, size and hits are the widget's.
class CGraphicsLightWidget : public CLightWidget
{
public:
    // An owned object is destroyed with the widget; a borrowed one must
    // outlive it. Without an object the widget holds an empty, transparent
    // one that takes no mouse.
    CGraphicsLightWidget(Graphics::I2DGraphics* graphics, bool owned);
    ~CGraphicsLightWidget() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return m_graphics.Get(); }

private:
    Core::TOwnership<Graphics::I2DGraphics> m_graphics;
};

} // namespace Morvo::GUI::LightWidgets
