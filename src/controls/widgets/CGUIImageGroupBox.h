#pragma once

#include "controls/widgets/CImageGroupBoxGraphics.h"

#include "gui/lightwidgets/CLightWidget.h"

namespace Morvo::DataModel::GUIWidgets
{

// A container whose background is a nine-image frame; its children are
// drawn over it. It is not mouse-sensitive unless the skin makes it so, and
// then takes the mouse only where a piece answers the hit test.
// User-interface thread only.
class CGUIImageGroupBox : public GUI::CLightWidget
{
public:
    CGUIImageGroupBox();
    ~CGUIImageGroupBox() override;

    Graphics::I2DGraphics* GetContentGraphics() override { return &m_graphics; }
    CImageGroupBoxGraphics& GetBoxGraphics() { return m_graphics; }

private:
    CImageGroupBoxGraphics m_graphics;
};

} // namespace Morvo::DataModel::GUIWidgets
