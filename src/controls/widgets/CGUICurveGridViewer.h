#pragma once

#include "controls/controllers/CCurveViewer.h"
#include "controls/widgets/CGridGraphics.h"
#include "gui/lightwidgets/CLightWidget.h"

namespace Morvo::DataModel::GUIWidgets
{

// The grid of a curve's axes, x lines always vertical whatever the
// viewer's orientation. It repaints through the axis configurations, which
// follow the viewer's re-binding to another curve. It lets the mouse
// through. The curve is borrowed (see CCurveViewer).
class CGUICurveGridViewer : public GUI::CLightWidget
{
public:
    explicit CGUICurveGridViewer(IConstCaptureCurve& curve);
    ~CGUICurveGridViewer() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_graphics; }

    Controls::CCurveViewer& GetViewer() { return m_viewer; }
    CGridGraphics& GetGridGraphics() { return m_graphics; }

private:
    Controls::CCurveViewer m_viewer;
    CGridGraphics m_graphics{*m_viewer.GetXConfig(), *m_viewer.GetYConfig()};
};

} // namespace Morvo::DataModel::GUIWidgets
