#pragma once

#include "controls/controllers/CParamControl.h"
#include "controls/widgets/CMouseCoordinatesMouseControl.h"

#include "gui/lightwidgets/CLightWidget.h"

#include "graphics/2d/C2DEmptyGraphics.h"

namespace Morvo::DataModel::GUIWidgets
{

// An invisible rectangle whose pointer position sets two parameters while
// the mouse moves over it, as positions from its bottom-left corner. It
// draws nothing and takes the mouse over its whole size. The element
// handler connects the controllers and sets the size. User-interface
// thread only.
class CGUIParamMouseCoordinates : public GUI::CLightWidget
{
public:
    // The parameters are borrowed until the controllers are connected
    // elsewhere.
    CGUIParamMouseCoordinates(ICaptureParam& x, ICaptureParam& y);
    ~CGUIParamMouseCoordinates() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_size; }
    GUI::CMouseTarget& GetMouseTarget() override { return m_mouseControl; }

    Controls::CParamControl& GetXController() { return m_x; }
    Controls::CParamControl& GetYController() { return m_y; }

private:
    Controls::CParamControl m_x;
    Controls::CParamControl m_y;
    Graphics::C2DEmptyGraphics m_size{true, true};
    CMouseCoordinatesMouseControl m_mouseControl;
};

} // namespace Morvo::DataModel::GUIWidgets
