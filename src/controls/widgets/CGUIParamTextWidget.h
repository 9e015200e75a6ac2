#pragma once

#include "controls/controllers/CParamTextViewer.h"

#include "gui/lightwidgets/CLightWidget.h"

#include "graphics/2d/CTextDrawer.h"

namespace Morvo::DataModel::GUIWidgets
{

// A read-only text of a parameter's value, in the system window colours
// until the handler sets its own. It never takes the mouse. User-interface
// thread only.
class CGUIParamTextWidget : public GUI::CLightWidget
{
public:
    // The parameter is borrowed until the viewer is connected elsewhere.
    explicit CGUIParamTextWidget(IConstCaptureParam& param);
    ~CGUIParamTextWidget() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_drawer; }
    Controls::CParamTextViewer& GetViewer() { return m_viewer; }
    Graphics::CTextDrawer& GetTextDrawer() { return m_drawer; }

private:
    Controls::CParamTextViewer m_viewer;
    Graphics::CTextDrawer m_drawer;
};

} // namespace Morvo::DataModel::GUIWidgets
