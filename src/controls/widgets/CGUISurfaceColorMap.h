#pragma once

#include "controls/controllers/CSurfaceViewer.h"
#include "controls/widgets/CGUISurfaceColorMapDrawer.h"
#include "gui/lightwidgets/CLightWidget.h"

namespace Morvo::DataModel::GUIWidgets
{

// The surface colour map: a surface shown flat, its value as a colour. It
// lets the mouse through. The surface is borrowed (see CSurfaceViewer).
class CGUISurfaceColorMap : public GUI::CLightWidget
{
public:
    explicit CGUISurfaceColorMap(IConstCaptureSurface& surface);
    ~CGUISurfaceColorMap() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_drawer; }

    Controls::CSurfaceViewer& GetViewer() { return m_viewer; }
    CGUISurfaceColorMapDrawer& GetMapDrawer() { return m_drawer; }

private:
    Controls::CSurfaceViewer m_viewer;
    CGUISurfaceColorMapDrawer m_drawer{m_viewer};
};

} // namespace Morvo::DataModel::GUIWidgets
