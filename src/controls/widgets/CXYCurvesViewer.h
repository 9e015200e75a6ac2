#pragma once

#include "controls/controllers/CCurveViewer.h"
#include "controls/widgets/CXYCurvesGraphics.h"
#include "gui/lightwidgets/CLightWidget.h"

namespace Morvo::DataModel::GUIWidgets
{

// The XY curves graph: a viewer for each of the two curves and the drawer
// that plots one against the other. It only displays and lets the mouse
// through. The curves are borrowed (see CCurveViewer).
class CXYCurvesViewer : public GUI::CLightWidget
{
public:
    CXYCurvesViewer(IConstCaptureCurve& xCurve, IConstCaptureCurve& yCurve);
    ~CXYCurvesViewer() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_graphics; }

    Controls::CCurveViewer& GetXViewer() { return m_xViewer; }
    Controls::CCurveViewer& GetYViewer() { return m_yViewer; }
    CXYCurvesGraphics& GetCurvesGraphics() { return m_graphics; }

private:
    Controls::CCurveViewer m_xViewer;
    Controls::CCurveViewer m_yViewer;
    CXYCurvesGraphics m_graphics{m_xViewer, m_yViewer};
};

} // namespace Morvo::DataModel::GUIWidgets
