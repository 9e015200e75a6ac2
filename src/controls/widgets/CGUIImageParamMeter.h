#pragma once

#include "controls/controllers/CParamViewer.h"
#include "controls/widgets/CGUIImageParamMeterGraphics.h"
#include "controls/widgets/CInactiveWidgetState.h"

#include "gui/lightwidgets/CLightWidget.h"

namespace Morvo::DataModel::GUIWidgets
{

// A read-only film-strip display of a parameter: the viewer's position picks
// the frame, the widget's enabled state the strip. It takes no mouse or
// keyboard input. The element handler connects the viewer to the skin's
// parameter and loads the strips. User-interface thread only.
class CGUIImageParamMeter : public GUI::CLightWidget
{
public:
    // The parameter is borrowed until the viewer is connected elsewhere.
    explicit CGUIImageParamMeter(IConstCaptureParam& param);
    ~CGUIImageParamMeter() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_graphics; }
    Controls::CParamViewer& GetViewer() { return m_viewer; }
    CGUIImageParamMeterGraphics& GetMeterGraphics() { return m_graphics; }
    const CInactiveWidgetState& GetInactiveState() const { return m_inactiveState; }

private:
    Controls::CParamViewer m_viewer;
    CInactiveWidgetState m_inactiveState;
    CGUIImageParamMeterGraphics m_graphics;
};

} // namespace Morvo::DataModel::GUIWidgets
