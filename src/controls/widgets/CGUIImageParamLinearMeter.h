#pragma once

#include "controls/controllers/CParamViewer.h"
#include "controls/widgets/CGUIImageParamLinearMeterGraphics.h"

#include "gui/lightwidgets/CLightWidget.h"

namespace Morvo::DataModel::GUIWidgets
{

// A read-only bar of a parameter: a selected image revealed over a normal
// one in proportion to the position, with an optional thumb; its disabled
// look while the widget is disabled. It takes no mouse or keyboard input.
// The element handler connects the viewer and loads the images.
// User-interface thread only.
class CGUIImageParamLinearMeter : public GUI::CLightWidget
{
public:
    // The parameter is borrowed until the viewer is connected elsewhere.
    explicit CGUIImageParamLinearMeter(IConstCaptureParam& param);
    ~CGUIImageParamLinearMeter() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_graphics; }
    Controls::CParamViewer& GetViewer() { return m_viewer; }
    CGUIImageParamLinearMeterGraphics& GetMeterGraphics() { return m_graphics; }

private:
    Controls::CParamViewer m_viewer;
    CGUIImageParamLinearMeterGraphics m_graphics;
};

} // namespace Morvo::DataModel::GUIWidgets
