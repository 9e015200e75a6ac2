#pragma once

#include "controls/controllers/CParamControl.h"
#include "controls/widgets/CGUIXYZoomSelectorGraphics.h"
#include "controls/widgets/CGUIXYZoomSelectorMouseControl.h"

#include "gui/lightwidgets/CLightWidget.h"

namespace Morvo::DataModel::GUIWidgets
{

// A rectangle in which a dragged selection becomes the new view: on
// release it writes the x and y zoom and offset parameters. While the
// pointer moves over it, x and y hold the position under the pointer. It
// does not apply the view itself; the skin connects the four parameters to
// what follows them. User-interface thread only.
class CGUIXYZoomSelector : public GUI::CLightWidget
{
public:
    // The parameters are borrowed until the controllers are connected
    // elsewhere.
    CGUIXYZoomSelector(ICaptureParam& x, ICaptureParam& y, ICaptureParam& xZoom, ICaptureParam& xOffset,
                       ICaptureParam& yZoom, ICaptureParam& yOffset);
    ~CGUIXYZoomSelector() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_graphics; }
    GUI::CMouseTarget& GetMouseTarget() override { return m_mouseControl; }

    Controls::CParamControl& GetXController() { return m_x; }
    Controls::CParamControl& GetYController() { return m_y; }
    Controls::CParamControl& GetXZoomController() { return m_xZoom; }
    Controls::CParamControl& GetYZoomController() { return m_yZoom; }
    Controls::CParamControl& GetXOffsetController() { return m_xOffset; }
    Controls::CParamControl& GetYOffsetController() { return m_yOffset; }
    CGUIXYZoomSelectorGraphics& GetSelectorGraphics() { return m_graphics; }
    CGUIXYZoomSelectorMouseControl& GetMouseControl() { return m_mouseControl; }

private:
    Controls::CParamControl m_x;
    Controls::CParamControl m_y;
    Controls::CParamControl m_xZoom;
    Controls::CParamControl m_yZoom;
    Controls::CParamControl m_xOffset;
    Controls::CParamControl m_yOffset;
    CGUIXYZoomSelectorGraphics m_graphics;
    CGUIXYZoomSelectorMouseControl m_mouseControl;
};

} // namespace Morvo::DataModel::GUIWidgets
