#pragma once

#include "controls/controllers/CCurveViewer.h"
#include "controls/widgets/CGUIRulerGraphics.h"
#include "gui/lightwidgets/CLightWidget.h"

namespace Morvo::DataModel::GUIWidgets
{

// A vertical ruler of a curve's y axis, whatever the viewer's
// orientation. It repaints through the axis configuration, which follows
// the viewer's re-binding to another curve. It lets the mouse through. The
// curve is borrowed (see CCurveViewer).
class CGUIYCurveRuler : public GUI::CLightWidget
{
public:
    explicit CGUIYCurveRuler(IConstCaptureCurve& curve);
    ~CGUIYCurveRuler() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_graphics; }

    Controls::CCurveViewer& GetViewer() { return m_viewer; }
    CGUIRulerGraphics& GetRulerGraphics() { return m_graphics; }

private:
    Controls::CCurveViewer m_viewer;
    CGUIRulerGraphics m_graphics{*m_viewer.GetYConfig()};
};

} // namespace Morvo::DataModel::GUIWidgets
