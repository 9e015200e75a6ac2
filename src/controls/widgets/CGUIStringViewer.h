#pragma once

#include "controls/controllers/CStringViewer.h"

#include "gui/lightwidgets/CLightWidget.h"

#include "graphics/2d/CTextDrawer.h"

namespace Morvo::DataModel::GUIWidgets
{

// A read-only text of a string of the model; it redraws, and with auto-size
// re-sizes, when the string changes. User-interface thread only.
class CGUIStringViewer : public GUI::CLightWidget
{
public:
    // The string is borrowed until the viewer is connected elsewhere.
    CGUIStringViewer(IConstCaptureString& string, bool transparent);
    ~CGUIStringViewer() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_drawer; }
    Controls::CStringViewer& GetViewer() { return m_viewer; }
    Graphics::CTextDrawer& GetTextDrawer() { return m_drawer; }

private:
    Controls::CStringViewer m_viewer;
    Graphics::CTextDrawer m_drawer;
};

} // namespace Morvo::DataModel::GUIWidgets
