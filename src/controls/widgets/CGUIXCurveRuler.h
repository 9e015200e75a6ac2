#pragma once

#include "controls/controllers/CCurveViewer.h"
#include "controls/widgets/CGUIRulerGraphics.h"
#include "gui/lightwidgets/CLightWidget.h"

namespace Morvo::DataModel::GUIWidgets
{

// A horizontal ruler of a curve's x axis, whatever the viewer's
// orientation. It repaints through the axis configuration, which follows
// the viewer's re-binding to another curve. It lets the mouse through. The
// curve is borrowed (see CCurveViewer).
class CGUIXCurveRuler : public GUI::CLightWidget
{
public:
    explicit CGUIXCurveRuler(IConstCaptureCurve& curve);
    ~CGUIXCurveRuler() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_graphics; }

    Controls::CCurveViewer& GetViewer() { return m_viewer; }
    CGUIRulerGraphics& GetRulerGraphics() { return m_graphics; }

private:
    Controls::CCurveViewer m_viewer;
    CGUIRulerGraphics m_graphics{*m_viewer.GetXConfig()};
};

} // namespace Morvo::DataModel::GUIWidgets
