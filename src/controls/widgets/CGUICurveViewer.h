#pragma once

#include "controls/controllers/CCurveViewer.h"
#include "controls/widgets/CCurveGraphics.h"
#include "gui/lightwidgets/CLightWidget.h"

namespace Morvo::DataModel::GUIWidgets
{

// The curve graph: a curve viewer and the drawer that plots it. It lets the
// mouse through to what lies behind it. The curve is borrowed (see
// CCurveViewer).
class CGUICurveViewer : public GUI::CLightWidget
{
public:
    explicit CGUICurveViewer(IConstCaptureCurve& curve);
    ~CGUICurveViewer() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_graphics; }

    Controls::CCurveViewer& GetViewer() { return m_viewer; }
    CCurveGraphics& GetCurveGraphics() { return m_graphics; }

private:
    Controls::CCurveViewer m_viewer;
    CCurveGraphics m_graphics{m_viewer};
};

} // namespace Morvo::DataModel::GUIWidgets
