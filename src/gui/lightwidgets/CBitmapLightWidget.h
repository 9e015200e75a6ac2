#pragma once

#include "gui/lightwidgets/CLightWidget.h"

#include "graphics/images/CImageGraphics.h"

namespace Morvo::GUI::LightWidgets
{

// Shows an image. Its hit test is the image's, so the mouse passes through
// the pixels its mask leaves out to the widgets below. The image, its fill
// mode and its opacity are set on GetImage.
class CBitmapLightWidget : public CLightWidget
{
public:
    CBitmapLightWidget();
    ~CBitmapLightWidget() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_image; }

    Graphics::CImageGraphics& GetImage() { return m_image; }
    Core::C2DRectangle GetOpaqueContentArea() override { return m_image.GetOpaqueArea(); }

private:
    Graphics::CImageGraphics m_image{true};
};

} // namespace Morvo::GUI::LightWidgets
