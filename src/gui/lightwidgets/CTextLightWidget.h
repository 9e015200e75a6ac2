#pragma once

#include "gui/lightwidgets/CLightWidget.h"

#include "graphics/2d/CTextDrawer.h"

#include "datamodel/binding/CCaptureText.h"

namespace Morvo::GUI::LightWidgets
{

// One line of text: the widget draws its text drawer, which follows the
// text value, so setting the text redraws the widget and, while the drawer
// sizes itself, resizes it. Starts empty, in the window text colour on the
// window colour.
class CTextLightWidget : public CLightWidget
{
public:
    // A transparent widget fills no background and fades with its opacity.
    explicit CTextLightWidget(bool transparent);
    ~CTextLightWidget() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_textDrawer; }

    DataModel::CCaptureText& GetText() { return m_text; }
    Graphics::CTextDrawer& GetTextDrawer() { return m_textDrawer; }

private:
    // The drawer reads the text, so it comes after it.
    DataModel::CCaptureText m_text;
    Graphics::CTextDrawer m_textDrawer{&m_text};
};

} // namespace Morvo::GUI::LightWidgets
