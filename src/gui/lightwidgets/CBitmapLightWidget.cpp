/*
 * Listens to the image's events from construction until destruction, before the image member dies.
 */
#include "gui/lightwidgets/CBitmapLightWidget.h"

namespace Morvo::GUI::LightWidgets
{

CBitmapLightWidget::CBitmapLightWidget()
{
    ConnectContentGraphics();
}

CBitmapLightWidget::~CBitmapLightWidget()
{
    DisconnectContentGraphics();
}

} // namespace Morvo::GUI::LightWidgets
